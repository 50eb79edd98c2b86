#pragma once
// Geometry of the pieces view without a canvas: the slot grid, the slot under a mouse
// point, the six totals texts and the scroll range. The painter and the mouse handler both
// use it, so a click always hits the slot that was drawn there.

#include "render/metrics.h"
#include "set/pieceset.h"

#include <array>
#include <functional>
#include <string>

namespace korvallo {

struct PiecesLayout {
    std::int32_t slotWidth = 1;
    std::int32_t slotHeight = 1;
    std::int32_t labelWidth = 0;
    std::int32_t slotsPerRow = 1;
};

// Text width in pixels of a slot label, as the canvas measures it.
using TextWidth = std::function<int(const std::string&)>;

// Slots sized to the largest piece and the widest label; as many per row as fit into
// `surfaceWidth` less 10 pixels, at least one.
PiecesLayout layoutPieces(const PieceSet& set, const Metrics& m, int surfaceWidth,
                          const TextWidth& textWidth);

struct SlotOrigin {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
};

// Drawing origin of slot i (0-based): the label sits at (x0, y0 - 10), the piece at
// (x0 + labelWidth + 2 + halfWidth, y0).
SlotOrigin slotOrigin(const PiecesLayout& layout, const Metrics& m, int i);

// The 0-based slot under surface point (X, Y), or -1 when the point selects no piece. The
// divisions truncate toward zero, so a point a little left of or above the first slot
// still selects it.
int slotAt(const PiecesLayout& layout, int X, int Y, int piececount);

// Vertical scroll range of the pieces view: y0 of the last slot + 50 (less below hexagon
// size 5, as the labels shrink too), or more when the pieces of the last row reach further
// down (large hexagon sizes), so none is cut off.
int piecesVerticalRange(const PiecesLayout& layout, const Metrics& m, int piececount);

// Shortest general notation with up to 15 significant digits: 4, 4.5, 2.33333333333333.
std::string formatGeneral(double value);

struct PlacedText {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string text;
};

// The six totals above the slots, over the unlocked pieces; sizes in hexagons.
std::array<PlacedText, 6> totalsTexts(const FreeTotals& totals);

} // namespace korvallo
