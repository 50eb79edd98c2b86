#pragma once
// The board of the search: one byte per hexagon position holding the covered triangles
// (0..63), 255 outside the area, 130..193 for a last-quarter place the search keeps
// blocked. Every block of `stride` positions holds two lattice rows, so the neighbour
// across triangle k is a constant offset and an orientation is a list of (offset, mask).

#include "pieces/checked_array.h"

#include <array>
#include <cstdint>

namespace korvallo {

struct Tflaeche;

constexpr int boardSize = 12501; // positions 0..12500

struct LatticePos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const LatticePos&, const LatticePos&) = default;
};

struct Tbaustelle {
    std::array<std::uint8_t, boardSize> cells{};
    std::int32_t originColumn = 0;
    std::int32_t originRow = 0;
    std::int32_t stride = 0;
    std::int32_t originIndex = 0;
    std::int32_t fillCount = 0;
    std::int32_t lastRunDepth = 0;
    std::int32_t targetArea = 0;
    bool allSolutions = false;
    bool runExhausted = false;
    bool completeSearch = false;
    bool stopRequested = false;
    std::int32_t breadth = 35;
    std::int32_t maxPlacements = 500;
    std::int32_t partialArea = 0;
    bool areaQuestionAnswered = false;
    CheckedArray<std::int32_t, 0, storeSlots> fillOrder{"board fill order"};
    CheckedArray<std::int32_t, 0, storeSlots> solutionCounts{"solution counts"};
    // Positions of the unlocked pieces, reordered by the search.
    CheckedArray<std::int32_t, 1, storeSlots> freeList{"free list"};

    Tbaustelle(int originColumn, int originRow, int stride);

    int index(int column, int row) const;
    LatticePos koos(int position) const;
};

} // namespace korvallo
