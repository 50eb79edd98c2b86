#pragma once
// A piece: up to 16 hexagon cells on the lattice, each with the triangles it covers.
//
// Lattice: (x, y) with x + y even; y is the row, growing downward. Direction k (0 east,
// 1 north-east, 2 north-west, 3 west, 4 south-west, 5 south-east) leads to the neighbour
// across the edge of triangle k; triangle k of a cell meets triangle (k+3) mod 6 of that
// neighbour. A mask is six bits, bit k for triangle k: 63 is a full hexagon and 7, 14, 28,
// 56, 49, 35 are the six half hexagons.
//
// Contracts the rest of the system relies on: six `drehe` are the identity, two `klappe`
// are the identity up to `ordne`, `normlage` is idempotent, and `maxrand` leaves the piece
// in corner position with its orientation and cell order unchanged.

#include "base/bytestream.h"
#include "base/checked_array.h"
#include "pieces/attributes.h"

#include <array>
#include <cstdint>
#include <memory>

namespace korvallo {

struct TCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t mask = 0;
    friend bool operator==(const TCell&, const TCell&) = default;
};

constexpr int fullHex = 63;

// Neighbour offsets by direction k.
constexpr int neighbourDx[6] = {2, 1, -1, -2, -1, 1};
constexpr int neighbourDy[6] = {0, -1, -1, 0, 1, 1};

// The six half hexagons: halfHexMasks[k] holds the triangles k, k + 1 and k + 2 (mod 6).
constexpr std::array<int, 6> halfHexMasks = {7, 14, 28, 56, 49, 35};
// k for the half hexagon halfHexMasks[k], -1 for any other mask.
constexpr int halfHexIndex(int mask) {
    for (int k = 0; k < 6; ++k)
        if (halfHexMasks[static_cast<std::size_t>(k)] == mask) return k;
    return -1;
}
constexpr bool isHalfHex(int mask) {
    return halfHexIndex(mask) >= 0;
}

int popcount6(int mask); // triangles among bits 0..5

struct TStein;
// Reads the piece record of the `index`-th piece of a set or solution file: RangeError
// naming the piece and the file for a count above 16 (after the 16th cell, as loadfrom()),
// ReadError for a negative count (no piece has one: the record is damaged) or a short file.
TStein readPieceRecord(ByteReader& in, int index);
// The first cell (1..count) that lies on the position of an earlier cell, or 0. A piece covers
// each position at most once; such a piece can come only from a hand-made file.
int repeatedCell(const TStein& p);
// True when the cells are joined through shared edges: a cell with triangle k and its
// neighbour in direction k with triangle (k + 3) mod 6. Cells that meet only at a corner, or
// along an edge whose two triangles the piece does not both hold, are not joined.
bool edgeConnected(const TStein& p);

struct TStein {
    std::int32_t number = 0;
    std::int32_t count = 0;
    std::int32_t triangles = 0;
    CheckedArray<TCell, 1, maxCells> cells{"piece cells"};
    std::uint8_t parity = 0;
    std::int32_t edging = 0;
    std::int32_t frequency = 0;
    std::int32_t connection = 0;
    std::int32_t color = 0;

    // Piece record: count, number, parity, then count cells (x, y, mask). A count above 16
    // fails with RangeError after the 16th cell; a short stream with ReadError.
    void loadfrom(ByteReader& in);
    void saveto(ByteWriter& out) const;
    // Copies everything but frequency and color, which keep this piece's values.
    void copy(const TStein& source);
    int area() const;
    // Appends a cell; RangeError when the piece already has 16.
    void append(const TCell& cell);

    // Orientations and canonical form.
    void ecke();
    void ordne();
    void drehe();
    void klappe(const TSetAttributes& attributes);
    int vergleich(const TStein& other) const;
    void normlage(const TSetAttributes& attributes);
    bool symmetric(const TSetAttributes& attributes) const;

    // Measures.
    void maxrand();
    void ausdehnung(int& maxcol, int& maxrow) const;

    // Growth: each returns a new piece in canonical form, or nullptr where the addition
    // cannot go. The piece itself is never changed.
    std::unique_ptr<TStein> erweitern(int cell, int side, const TSetAttributes& attributes) const;
    std::unique_ptr<TStein> addhex(int cell, int direction, const TSetAttributes& attributes) const;
    std::unique_ptr<TStein> ergmoeglich(const TStein& addition, int cell, int additionCell,
                                        int mode, const TSetAttributes& attributes) const;

    // Cells 1..count equal, in order (numbers and measures are not compared).
    bool sameCells(const TStein& other) const;
};

long long cellKey(const TCell& c);
// The same order as a comparison, for any coordinates (the key assumes small ones): row,
// column, mask.
// Inline: the symmetry analysis sorts every packing's cells with it.
inline bool cellLess(const TCell& a, const TCell& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.mask < b.mask;
}

} // namespace korvallo
