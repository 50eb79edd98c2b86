#pragma once
// The free pattern grid: the editing model of the free pattern editor, 81 columns by 31 rows
// of places with the same (column, row) addressing as the area. The editor's operations
// live beside it; the area takes its contents from here and puts them back.
//
// Invariant kept by the editor: numbers 1..lastNumber are each on exactly one place, and
// `area` is the total of the occupied places (6 per hexagon, 3 per half hexagon).

#include <array>
#include <cstdint>

namespace korvallo {

constexpr int gridColumns = 81; // 0..80
constexpr int gridRows = 31;    // 0..30

struct FreePatternGrid {
    // 0 empty; -1 occupied without a fill-order number; 1, 2, ... its fill-order position.
    std::array<std::array<std::int32_t, gridRows>, gridColumns> number{};
    // Triangle mask of an occupied place; meaningless where number is 0.
    std::array<std::array<std::int32_t, gridRows>, gridColumns> mask{};
    std::int32_t lastNumber = 0;
    // The entries of place (c, r), which the caller keeps within the grid.
    std::int32_t& numberAt(int c, int r) {
        return number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
    std::int32_t numberAt(int c, int r) const {
        return number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
    std::int32_t& maskAt(int c, int r) {
        return mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
    std::int32_t maskAt(int c, int r) const {
        return mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
    std::int32_t area = 0;    // triangles
    bool fillorderOn = false; // the "Fillorder" check box: clicks record the fill order

    friend bool operator==(const FreePatternGrid&, const FreePatternGrid&) = default;
};

} // namespace korvallo
