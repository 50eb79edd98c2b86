#include "render/pieces_layout.h"

#include <algorithm>
#include <cstdio>

namespace korvallo {

PiecesLayout layoutPieces(const PieceSet& set, const Metrics& m, int surfaceWidth,
                          const TextWidth& textWidth) {
    int maxP = 0, maxQ = 0, maxT = 0;
    for (int i = 1; i <= set.piececount; ++i) {
        int w = 0, h = 0;
        set.piece(i).ausdehnung(w, h);
        const int p = (w + 2) * m.halfWidth;
        const int q = (h + 1) * m.rowStep;
        const int t = textWidth(std::to_string(i));
        if (i == 1 || p > maxP) maxP = p;
        if (i == 1 || q > maxQ) maxQ = q;
        maxT = std::max(maxT, t);
    }
    PiecesLayout l;
    l.labelWidth = maxT;
    // A slot is never narrower or lower than one pixel, so the click arithmetic can divide
    // by it whatever the hexagon size.
    l.slotWidth = std::max(1, maxP + l.labelWidth + 5);
    l.slotHeight = std::max(1, maxQ + 10);
    l.slotsPerRow = std::max(1, (surfaceWidth - 10) / l.slotWidth);
    return l;
}

SlotOrigin slotOrigin(const PiecesLayout& layout, const Metrics& m, int i) {
    return {(i % layout.slotsPerRow) * layout.slotWidth + 5,
            (i / layout.slotsPerRow) * layout.slotHeight + m.rowStep + 65};
}

int slotAt(const PiecesLayout& layout, int X, int Y, int piececount) {
    const int slot =
        (X - 5) / layout.slotWidth + ((Y - 65) / layout.slotHeight) * layout.slotsPerRow;
    if (slot < 0 || slot >= piececount) return -1;
    return slot;
}

int piecesVerticalRange(const PiecesLayout& layout, const Metrics& m, int piececount) {
    const int y0 = slotOrigin(layout, m, std::max(0, piececount - 1)).y0;
    // The tallest piece of the last row has its lowest centres slotHeight - 10 - rowStep
    // below y0 and reaches 2 halfEdge further; from a hexagon size of about 8 that is more
    // than the 50 pixels, and the last row would be cut off.
    const int pieceBottom = y0 - m.rowStep + layout.slotHeight - 10 + 2 * m.halfEdge;
    // Below the start-up size the margin shrinks with the pieces and their labels, so that
    // hundreds of small pieces fit a window whole.
    const int margin = std::min(50, 10 * m.halfEdge);
    return std::max(y0 + margin, pieceBottom + 5);
}

std::string formatGeneral(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::array<PlacedText, 6> totalsTexts(const FreeTotals& t) {
    return {{{10, 10, "Pieces: " + std::to_string(t.freecount)},
             {210, 10, "Minimum Size: " + formatGeneral(t.minarea / 6.0)},
             {410, 10, "Maximum Size: " + formatGeneral(t.maxarea / 6.0)},
             {10, 30, "Total Area: " + formatGeneral(t.freearea / 6.0)},
             {210, 30, "Number of Bordersquares: " + std::to_string(t.edgingsum)},
             {410, 30, "Sum of Frequencies: " + std::to_string(t.frequencysum)}}};
}

} // namespace korvallo
