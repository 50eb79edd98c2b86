#include "render/pieces_layout.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::hexes;

// Labels 7 pixels per character.
int sevenPerChar(const std::string& t) {
    return 7 * static_cast<int>(t.size());
}

PieceSet setOf(const std::vector<TStein>& pieces) {
    PieceSet s;
    s.firstslot = 1;
    s.piececount = static_cast<int>(pieces.size());
    s.lastslot = s.piececount;
    for (int i = 1; i <= s.piececount; ++i) {
        s.store[i] = std::make_unique<TStein>(pieces[static_cast<std::size_t>(i - 1)]);
        s.store[i]->number = i;
    }
    return s;
}

TEST(PiecesLayout, SlotsFitTheLargestPieceAndTheWidestLabel) {
    std::vector<TStein> pieces(10, hexes({{0, 0}}));
    pieces[3] = hexes({{0, 0}, {2, 0}, {4, 0}, {6, 0}}); // x up to 6
    pieces[5] = hexes({{0, 0}, {1, 1}, {0, 2}});         // y up to 2
    const PieceSet set = setOf(pieces);
    const Metrics m = Metrics::forSize(5);
    const PiecesLayout l = layoutPieces(set, m, 500, sevenPerChar);
    EXPECT_EQ(l.labelWidth, 14); // "10"
    EXPECT_EQ(l.slotWidth, (6 + 2) * 8 + 14 + 5);
    EXPECT_EQ(l.slotHeight, (2 + 1) * 15 + 10);
    EXPECT_EQ(l.slotsPerRow, (500 - 10) / l.slotWidth);

    EXPECT_EQ(layoutPieces(set, m, 20, sevenPerChar).slotsPerRow, 1);
}

TEST(PiecesLayout, ClickArithmeticTruncatesTowardZero) {
    const PiecesLayout l{50, 40, 7, 4};
    const struct {
        int X, Y, count, slot;
    } cases[] = {
        {5, 65, 9, 0},     // the origin corner of slot 0
        {4, 64, 9, 0},     // a little left and above still truncates to 0
        {55, 65, 9, 1},    // one slot to the right
        {5, 105, 9, 4},    // one row down: slotsPerRow further
        {205, 65, 9, 4},   // past the row's end counts on into the next row
        {5, 185, 9, -1},   // slot 12 of 9 pieces
        {5, 145, 9, 8},    // the last piece
        {-100, 65, 9, -1}, // left of everything
        {5, 65, 0, -1},    // an empty set
    };
    for (const auto& c : cases)
        EXPECT_EQ(slotAt(l, c.X, c.Y, c.count), c.slot) << c.X << "," << c.Y;
}

TEST(PiecesLayout, SlotOriginsAndScrollRange) {
    const PiecesLayout l{50, 40, 7, 4};
    const Metrics m = Metrics::forSize(5);
    EXPECT_EQ(slotOrigin(l, m, 0).x0, 5);
    EXPECT_EQ(slotOrigin(l, m, 0).y0, 15 + 65);
    EXPECT_EQ(slotOrigin(l, m, 5).x0, 55);
    EXPECT_EQ(slotOrigin(l, m, 5).y0, 40 + 15 + 65);
    EXPECT_EQ(piecesVerticalRange(l, m, 9), 2 * 40 + 15 + 65 + 50);
}

// At a large size the last row's pieces reach past y0 + 50: the range takes their bottom.
TEST(PiecesLayout, TheRangeHoldsTheLastRowWhole) {
    std::vector<TStein> pieces(5, hexes({{0, 0}, {2, 0}}));
    pieces[4] = hexes({{0, 0}, {1, 1}, {0, 2}}); // the last piece, y up to 2
    const PieceSet set = setOf(pieces);
    const Metrics m = Metrics::forSize(20);
    const PiecesLayout l = layoutPieces(set, m, 1000, sevenPerChar);
    const int y0 = slotOrigin(l, m, 4).y0;
    const int bottom = y0 + 2 * m.rowStep + 2 * m.halfEdge; // the lowest corner drawn
    EXPECT_GT(bottom, y0 + 50);
    EXPECT_GE(piecesVerticalRange(l, m, set.piececount), bottom);
}

TEST(PiecesLayout, GeneralNumberFormat) {
    EXPECT_EQ(formatGeneral(4.0), "4");
    EXPECT_EQ(formatGeneral(4.5), "4.5");
    EXPECT_EQ(formatGeneral(14 / 6.0), "2.33333333333333");
    EXPECT_EQ(formatGeneral(100 / 6.0), "16.6666666666667");
    EXPECT_EQ(formatGeneral(0.0), "0");
}

TEST(PiecesLayout, TotalsTextsWithSizesInHexagons) {
    FreeTotals t;
    t.freecount = 3;
    t.minarea = 21;
    t.maxarea = 24;
    t.freearea = 69;
    t.edgingsum = 17;
    t.frequencysum = 5;
    const auto texts = totalsTexts(t);
    EXPECT_EQ(texts[0].text, "Pieces: 3");
    EXPECT_EQ(texts[1].text, "Minimum Size: 3.5");
    EXPECT_EQ(texts[2].text, "Maximum Size: 4");
    EXPECT_EQ(texts[3].text, "Total Area: 11.5");
    EXPECT_EQ(texts[4].text, "Number of Bordersquares: 17");
    EXPECT_EQ(texts[5].text, "Sum of Frequencies: 5");
    EXPECT_EQ(texts[2].x, 410);
    EXPECT_EQ(texts[3].y, 30);
}

} // namespace
} // namespace korvallo
