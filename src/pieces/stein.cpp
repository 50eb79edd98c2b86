/*
 * Implements the piece record, its copying and area, and the orientation machinery. ecke moves a
 * piece into corner position, ordne sorts its cells by cellKey, drehe turns it by 60 degrees and
 * klappe mirrors it as the set's orientation says. normlage combines these to keep the least
 * orientation under vergleich, and symmetric compares the allowed turns with the mirror image. The
 * free functions check records from files for repeated positions, edge connection and damaged
 * counts.
 */
#include "pieces/stein.h"

#include "base/errors.h"
#include "pieces/lattice_isometry.h"

#include <algorithm>
#include <array>

namespace korvallo {

// Only bits 0..5 count, so higher bits a file may hold add nothing to the area: 7 gives 3, 63
// gives 6.
int popcount6(int mask) {
    int n = 0;
    for (int k = 0; k < 6; ++k)
        n += (mask >> k) & 1;
    return n;
}

void TStein::loadfrom(ByteReader& in) {
    // A negative count skips the cell loop; readPieceRecord rejects it afterwards.
    count = in.i32();
    number = in.i32();
    parity = in.u8();
    for (int c = 1; c <= count; ++c) {
        TCell& cell = cells[c]; // the 17th cell fails here, before its bytes are read
        cell.x = in.i32();
        cell.y = in.i32();
        cell.mask = in.i32();
    }
}

void TStein::saveto(ByteWriter& out) const {
    out.i32(count);
    out.i32(number);
    out.u8(parity);
    for (int c = 1; c <= count; ++c) {
        const TCell& cell = cells[c];
        out.i32(cell.x);
        out.i32(cell.y);
        out.i32(cell.mask);
    }
}

void TStein::copy(const TStein& source) {
    number = source.number;
    count = source.count;
    cells = source.cells;
    edging = source.edging;
    connection = source.connection;
    parity = source.parity;
    triangles = source.triangles;
}

int TStein::area() const {
    int sum = 0;
    for (int c = 1; c <= count; ++c)
        sum += popcount6(cells[c].mask);
    return sum;
}

void TStein::append(const TCell& cell) {
    // Cells are indexed from 1, so the new one goes at count + 1; the index is checked before
    // ++count, so a failed append leaves count unchanged.
    cells[count + 1] = cell;
    ++count;
}

bool TStein::sameCells(const TStein& other) const {
    if (count != other.count) return false;
    for (int c = 1; c <= count; ++c)
        if (!(cells[c] == other.cells[c])) return false;
    return true;
}

long long cellKey(const TCell& c) {
    // Orders by row, then column, then mask, as long as x stays in 0..31 and the mask in 0..63.
    // Example: (2, 1, 63) gives 2 · ((32 + 2) · 64 + 63) = 4478.
    return 2LL * ((32LL * c.y + c.x) * 64 + c.mask);
}

// Values from files can be anything; coordinates are computed wide and wrapped back to 32
// bits so that nonsense input gives nonsense cells, never undefined behaviour.
static std::int32_t wrap(long long v) {
    return static_cast<std::int32_t>(v);
}

void TStein::ecke() {
    if (count <= 0) return;
    long long mx = cells[1].x, my = cells[1].y;
    for (int c = 2; c <= count; ++c) {
        mx = std::min<long long>(mx, cells[c].x);
        my = std::min<long long>(my, cells[c].y);
    }
    // Lowering mx by one when mx + my is odd keeps the shift a lattice translation, so every cell
    // keeps x + y even. Example: cells (1, 1) and (2, 0) give minima (1, 0), so mx becomes 0 and
    // the cells stay where they are.
    if ((mx + my) % 2 != 0) mx -= 1;
    for (int c = 1; c <= count; ++c) {
        cells[c].x = wrap(cells[c].x - mx);
        cells[c].y = wrap(cells[c].y - my);
    }
}

void TStein::ordne() {
    // Selection sort: only a strictly smaller key replaces best, so of two equal keys the earlier
    // stays first.
    for (int i = 1; i < count; ++i) {
        int best = i;
        for (int j = i + 1; j <= count; ++j)
            if (cellKey(cells[j]) < cellKey(cells[best])) best = j;
        if (best != i) std::swap(cells[i], cells[best]);
    }
}

static int turnMask(int m) {
    // Each half hexagon becomes the next one a triangle further on, as triangle k becomes k + 1: 7
    // (triangles 0, 1, 2) becomes 14 (1, 2, 3).
    switch (m) {
    case 7:
        return 14;
    case 14:
        return 28;
    case 28:
        return 56;
    case 56:
        return 49;
    case 49:
        return 35;
    case 35:
        return 7;
    default:
        return m; // 63 and anything a file may hold stay as they are
    }
}

void TStein::drehe() {
    for (int c = 1; c <= count; ++c) {
        long long x = cells[c].x, y = cells[c].y;
        turnPosition(x, y);
        cells[c].x = wrap(x);
        cells[c].y = wrap(y);
        cells[c].mask = turnMask(cells[c].mask);
    }
    // Turning moves cells to negative coordinates, (2, 0) to (1, −1) for instance, so the piece is
    // moved back into corner position.
    ecke();
}

static int mirrorLeftRight(int m) {
    // x → −x sends triangle k to 3 − k (mod 6): 0 and 3, 1 and 2, 4 and 5 swap.
    static constexpr int swapTo[6] = {3, 2, 1, 0, 5, 4};
    int r = m & ~63;
    for (int k = 0; k < 6; ++k)
        if (m & (1 << k)) r |= 1 << swapTo[k];
    return r;
}

static int mirrorTopBottom(int m) {
    // y → −y sends triangle k to −k (mod 6), so 7 and 49, 14 and 56 swap; 28, 35 and 63 are their
    // own mirror images.
    switch (m) {
    case 7:
        return 49;
    case 49:
        return 7;
    case 14:
        return 56;
    case 56:
        return 14;
    default:
        return m;
    }
}

void TStein::klappe(const TSetAttributes& attributes) {
    for (int c = 1; c <= count; ++c) {
        if (attributes.orientation == 3) {
            cells[c].y = wrap(-static_cast<long long>(cells[c].y));
            cells[c].mask = mirrorTopBottom(cells[c].mask);
        } else {
            cells[c].x = wrap(-static_cast<long long>(cells[c].x));
            cells[c].mask = mirrorLeftRight(cells[c].mask);
        }
    }
    // Corner position and sorted cells make the mirrored piece comparable with vergleich.
    ecke();
    ordne();
}

int TStein::vergleich(const TStein& other) const {
    // Cell count first, then cell keys in order; the result orders shapes only when both pieces
    // are sorted by ordne.
    if (count < other.count) return -1;
    if (count > other.count) return 1;
    for (int c = 1; c <= count; ++c) {
        long long a = cellKey(cells[c]), b = cellKey(other.cells[c]);
        if (a != b) return a < b ? -1 : 1;
    }
    return 0;
}

// One pass over the allowed turns: odd orientations allow none, 2 allows the half turn.
static void turnPass(TStein& piece, TStein& best, const TSetAttributes& attributes) {
    if (attributes.orientation % 2 == 1) {
        if (piece.vergleich(best) < 0) best = piece;
        return;
    }
    for (int t = 0; t < 6; ++t) {
        piece.drehe();
        // Three drehe per round make a half turn, so the six rounds visit the start and the half
        // turn three times each; other even orientations visit all six turns.
        if (attributes.orientation == 2) {
            piece.drehe();
            piece.drehe();
        }
        piece.ordne();
        if (piece.vergleich(best) < 0) best = piece;
    }
}

void TStein::normlage(const TSetAttributes& attributes) {
    // Sorting first lets best start as this piece in comparable form.
    ordne();
    TStein best = *this;
    turnPass(*this, best, attributes);
    // A onesided value of 1 leaves the mirror images out.
    if (attributes.onesided != 1) {
        klappe(attributes);
        turnPass(*this, best, attributes);
    }
    // Only the cells take the canonical form; the other fields stay as they were.
    count = best.count;
    cells = best.cells;
}

bool TStein::symmetric(const TSetAttributes& attributes) const {
    TStein m = *this;
    m.klappe(attributes);
    TStein p = *this;
    p.ecke();
    p.ordne();
    // With no turns allowed the piece is symmetric only when it equals its own mirror image.
    if (attributes.orientation % 2 == 1) return p.vergleich(m) == 0;
    for (int t = 0; t < 6; ++t) {
        p.drehe();
        if (attributes.orientation == 2) {
            p.drehe();
            p.drehe();
        }
        p.ordne();
        if (p.vergleich(m) == 0) return true;
    }
    return false;
}

int repeatedCell(const TStein& p) {
    // Only positions are compared, so two half hexagons on one position count as repeated; the
    // later index is returned.
    for (int m = 2; m <= p.count; ++m)
        for (int e = 1; e < m; ++e)
            if (p.cells[m].x == p.cells[e].x && p.cells[m].y == p.cells[e].y) return m;
    return 0;
}

bool edgeConnected(const TStein& p) {
    if (p.count <= 1) return true;
    std::array<bool, maxCells + 1> reached{};
    std::array<int, maxCells> stack{};
    int top = 0;
    // Depth-first search from cell 1; each cell is pushed at most once, so maxCells stack slots
    // suffice.
    reached[1] = true;
    stack[static_cast<std::size_t>(top++)] = 1;
    int seen = 1;
    while (top > 0) {
        const TCell c = p.cells[stack[static_cast<std::size_t>(--top)]];
        for (int m = 1; m <= p.count; ++m) {
            if (reached[static_cast<std::size_t>(m)]) continue;
            const TCell n = p.cells[m];
            for (int k = 0; k < 6; ++k)
                if (n.x == c.x + neighbourDx[k] && n.y == c.y + neighbourDy[k] &&
                    (c.mask >> k & 1) != 0 && (n.mask >> ((k + 3) % 6) & 1) != 0) {
                    reached[static_cast<std::size_t>(m)] = true;
                    stack[static_cast<std::size_t>(top++)] = m;
                    ++seen;
                    break;
                }
        }
    }
    // Every cell must be reached from cell 1.
    return seen == p.count;
}

TStein readPieceRecord(ByteReader& in, int index) {
    // The offset is taken before loading, so the ReadError points at the start of the record.
    const std::size_t offset = in.offset();
    TStein p;
    try {
        p.loadfrom(in);
    } catch (const RangeError& e) {
        // The table name gains the piece index and file; index and bounds are passed on unchanged.
        throw RangeError(e.table + " (piece " + std::to_string(index) + " of " + in.source() + ")",
                         e.index, e.low, e.high);
    }
    if (p.count < 0)
        throw ReadError(in.source(), offset,
                        "piece " + std::to_string(index) + " has the cell count " +
                            std::to_string(p.count) + ", which no piece has");
    return p;
}

} // namespace korvallo
