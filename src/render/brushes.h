#pragma once
// Colours and the 8 by 8 fill patterns of the piece drawing, as plain data. The painting
// layer turns a `Brush8` into a pattern fill; nothing here knows a canvas.
//
// A colour is 0xRRGGBB. A pattern's line pixels show the set's `orientation` attribute
// (crosses for magnetized, stripes for polarized) in the half-bright shade of the fill, so
// a restricted set can be told apart at a glance; in parity mode the second pattern is
// white with lines in the piece's colour.

#include "pieces/attributes.h"

#include <array>
#include <cstdint>

namespace korvallo {

using Colour = std::uint32_t; // 0xRRGGBB

constexpr Colour black = 0x000000;
constexpr Colour white = 0xFFFFFF;
constexpr Colour silver = 0xC0C0C0;
constexpr Colour yellow = 0xFFFF00;
constexpr Colour aqua = 0x00FFFF;
constexpr Colour lime = 0x00FF00;
constexpr Colour maroon = 0x800000;
constexpr Colour red = 0xFF0000;

constexpr int redOf(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int greenOf(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr Colour rgb(int r, int g, int b) {
    return (static_cast<Colour>(r & 0xFF) << 16) | (static_cast<Colour>(g & 0xFF) << 8) |
           static_cast<Colour>(b & 0xFF);
}

// Per-piece colours, indexed 0..7: red, lime, yellow, aqua, fuchsia, purple, green, blue.
constexpr std::array<Colour, 8> colourTable = {0xFF0000, 0x00FF00, 0xFFFF00, 0x00FFFF,
                                               0xFF00FF, 0x800080, 0x008000, 0x0000FF};

// Each of red, green and blue shifted right by one bit.
Colour halfBright(Colour c);

// One 8 by 8 pattern; pixel (column, row), both 0..7.
struct Brush8 {
    std::array<Colour, 64> pixels{};
    Colour at(int column, int row) const {
        return pixels[static_cast<std::size_t>(row * 8 + column)];
    }
    Colour& at(int column, int row) { return pixels[static_cast<std::size_t>(row * 8 + column)]; }
    friend bool operator==(const Brush8&, const Brush8&) = default;
};

// Fills the whole pattern with `fill`, then draws the lines of `kind` in `line`:
// 0 none, 1 two upright crosses, 2 vertical stripes, 3 the crosses turned by a quarter,
// 4 horizontal stripes. Any other kind (an attribute byte from a foreign file) is plain.
void buildBrush(Brush8& bitmap, Colour fill, Colour line, int kind);

struct Brushes {
    Brush8 brushA; // the pattern of every piece
    Brush8 brushB; // the second pattern, used only in parity mode
};

// The two patterns for a colour under the set attributes (kind = `orientation`).
Brushes prepareBrushes(Colour colour, const TSetAttributes& attributes);

} // namespace korvallo
