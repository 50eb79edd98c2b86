#pragma once
// The area to be packed: a mask per place (column c, row r) and the fill order in which the
// search visits the places. Place (c, r) is the lattice cell x = c, y = 2r + (c mod 2).
//
// Invariants after every operation: fillOrder[1..count] names each place with a non-zero
// mask exactly once, and no other; count <= 2000; xmax and ymax cover every place.

#include "pattern/freepattern.h"
#include "pieces/stein.h"

#include <array>
#include <cstdint>
#include <memory>

namespace korvallo {

struct TSolution;

struct TPlace {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    friend bool operator==(const TPlace&, const TPlace&) = default;
};

constexpr int areaColumns = 151; // 0..150
constexpr int areaRows = 50;     // 0..49

// The box (xmax, ymax) an area may declare. Every place lies in the box, so a non-empty
// area's box lies in the grid; an empty area keeps the box of what emptied it, down to the
// box of the free pattern editor's empty grid (-80, -30). A box outside these bounds is no
// area's, and the drawing would size itself by it.
constexpr int lowestBoxColumn = -(gridColumns - 1);
constexpr int lowestBoxRow = -(gridRows - 1);

struct Tflaeche {
    std::int32_t xmax = 0;
    std::int32_t ymax = 0;
    // Stored column by column (the 50 rows of column 0 first), as in the pattern file.
    std::array<std::uint8_t, areaColumns * areaRows> maskData{};
    CheckedArray<TPlace, 1, storeSlots> fillOrder{"fill order"};
    std::int32_t count = 0;
    std::int32_t area = 0;

    // Checked access to mask[c][r]; RangeError outside 0..150 x 0..49.
    std::uint8_t& mask(int c, int r);
    std::uint8_t mask(int c, int r) const;

    // The sheared block of 2a bands of b places, filled band-diagonal by band-diagonal; a
    // side of 0 gives an empty area. InputError (area unchanged) when a side is negative or
    // the block (or, empty, its box) does not fit the 2000 places or the grid.
    void parallelogram(int a, int b);
    // Takes away every triangle the placed pieces cover and drops the places that become
    // empty, keeping the fill order's sequence; xmax and ymax stay. InputError (area
    // unchanged) when a piece covers a triangle that is not part of the area.
    void restflaeche(const TSolution& solution);
    // The places as one piece's cells in column-by-column scan order, not moved to the
    // origin; nullptr when there are more than 16 places.
    std::unique_ptr<TStein> toPiece() const;
    // Replaces the area by the grid's pattern, moved to row 0 and column 0 or 1. A complete
    // fill order on the grid is kept, otherwise the scan order is used. InputError (area
    // unchanged) for a pattern of more than 2000 places.
    void getfreepattern(const FreePatternGrid& grid);
    // Puts the area into the grid two columns and two rows in, numbered in fill order, and
    // switches the fill-order mode on. InputError (grid unchanged) when a place lies beyond
    // column 78 or row 28.
    void setfreepattern(FreePatternGrid& grid) const;

    friend bool operator==(const Tflaeche& a, const Tflaeche& b) {
        return a.xmax == b.xmax && a.ymax == b.ymax && a.maskData == b.maskData &&
               a.count == b.count && a.area == b.area && a.fillOrder == b.fillOrder;
    }
};

} // namespace korvallo
