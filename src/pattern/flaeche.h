#pragma once
// The area to be packed: a mask per place (column c, row r) and the fill order in which the
// search visits the places. Place (c, r) is the lattice cell x = c, y = 2r + (c mod 2).
//
// Invariants after every operation: fillOrder[1..count] names each place with a non-zero
// mask exactly once, and no other; count <= 2000; xmax and ymax cover every place.

#include "pieces/stein.h"

#include <array>
#include <cstdint>
#include <memory>

namespace korvallo {

struct TSolution;
struct FreePatternGrid;

struct TPlace {
    std::uint8_t column = 0;
    std::uint8_t row = 0;
    friend bool operator==(const TPlace&, const TPlace&) = default;
};

constexpr int areaColumns = 151; // 0..150
constexpr int areaRows = 50;     // 0..49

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

    friend bool operator==(const Tflaeche& a, const Tflaeche& b) {
        return a.xmax == b.xmax && a.ymax == b.ymax && a.maskData == b.maskData &&
               a.count == b.count && a.area == b.area && a.fillOrder == b.fillOrder;
    }
};

} // namespace korvallo
