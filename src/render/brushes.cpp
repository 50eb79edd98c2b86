/*
 * Builds the 8 by 8 fill patterns of the piece drawing from a colour and the set's orientation;
 * prepareBrushes calls buildBrush twice, once for the ordinary pattern and once for the parity
 * pattern.
 */
#include "render/brushes.h"

namespace korvallo {

Colour halfBright(Colour c) {
    // Halving each channel: 0xFF8000 becomes 0x7F4000.
    return rgb(redOf(c) >> 1, greenOf(c) >> 1, blueOf(c) >> 1);
}

namespace {

void column(Brush8& b, int col, int fromRow, int toRow, Colour line) {
    for (int r = fromRow; r <= toRow; ++r)
        b.at(col, r) = line;
}

void row(Brush8& b, int r, int fromCol, int toCol, Colour line) {
    for (int c = fromCol; c <= toCol; ++c)
        b.at(c, r) = line;
}

} // namespace

void buildBrush(Brush8& bitmap, Colour fill, Colour line, int kind) {
    // The fill comes first so that the lines drawn afterwards overwrite it.
    bitmap.pixels.fill(fill);
    switch (kind) {
    case 1:
        // One cross about pixel (1, 1), the other about (5, 4); case 3 draws the same with columns
        // and rows exchanged.
        column(bitmap, 1, 0, 4, line);
        row(bitmap, 1, 0, 2, line);
        column(bitmap, 5, 3, 7, line);
        row(bitmap, 4, 4, 6, line);
        break;
    case 2:
        // Odd columns 1, 3, 5, 7: one-pixel stripes with one-pixel gaps.
        for (int c = 1; c < 8; c += 2)
            column(bitmap, c, 0, 7, line);
        break;
    case 3:
        row(bitmap, 1, 0, 4, line);
        column(bitmap, 1, 0, 2, line);
        row(bitmap, 5, 3, 7, line);
        column(bitmap, 4, 4, 6, line);
        break;
    case 4:
        for (int r = 1; r < 8; r += 2)
            row(bitmap, r, 0, 7, line);
        break;
    default:
        break;
    }
}

Brushes prepareBrushes(Colour colour, const TSetAttributes& attributes) {
    Brushes b;
    const int kind = attributes.orientation;
    buildBrush(b.brushA, colour, halfBright(colour), kind);
    // In parity mode the lines take the full colour on white instead of the half-bright shade.
    if (attributes.paritymode != 0)
        buildBrush(b.brushB, white, colour, kind);
    else
        buildBrush(b.brushB, colour, halfBright(colour), kind);
    return b;
}

} // namespace korvallo
