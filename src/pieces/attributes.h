#pragma once
// The set attributes: four bytes at the head of every set and solution file.

#include <cstdint>

namespace korvallo {

struct TSetAttributes {
    std::uint8_t onesided = 0;    // 1: pieces may not be flipped
    std::uint8_t paritymode = 0;  // non-zero: parity mode of the search and the drawing
    std::uint8_t reserved = 0;    // kept as read, never used on its own
    std::uint8_t orientation = 0; // 0 free, 1 magnetized, 2 polarized, 3 orthogonal magnetized

    friend bool operator==(const TSetAttributes&, const TSetAttributes&) = default;
};

} // namespace korvallo
