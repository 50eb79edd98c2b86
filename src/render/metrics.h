#pragma once
// Pixel metrics of the hexagon drawing, derived from the hexagon size s.

#include <cstdint>

namespace korvallo {

struct Metrics {
    std::int32_t radius = 10;   // 2s: edge length, centre to top corner
    std::int32_t halfWidth = 8; // (26s) div 15: horizontal step between lattice columns
    std::int32_t rowStep = 15;  // 3s: vertical step between lattice rows
    std::int32_t halfEdge = 5;  // s: centre to the four side corners, vertically

    static Metrics forSize(int s) { return {2 * s, (26 * s) / 15, 3 * s, s}; }
};

} // namespace korvallo
