// Pattern > Fill Order on the workspace: a rule reorders the area as it was drawn, As Drawn
// gives that order back, an area that came later counts as drawn, and the order is what a
// pattern file keeps.

#include "app/fill_order_commands.h"
#include "app/pack.h"
#include "app/workspace.h"
#include "base/errors.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "support/packing_check.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>
#include <string>

namespace korvallo {
namespace {

// The 15 by 11 parallelogram drawn in reading order, and the one-sided pentahexes.
void pentahexParallelogram(Workspace& ws) {
    ws.setAttributes.onesided = 1;
    generateFamily(ws.set, ws.setAttributes, 5);
    std::string drawing;
    for (int row = 0; row < 11; ++row) {
        drawing += std::string(2 * static_cast<std::size_t>(row), ' ');
        for (int column = 0; column < 15; ++column)
            drawing += "[]  ";
        drawing += '\n';
    }
    ws.area = areaFromDrawing(drawing, "the drawing");
}

bool sameOrder(const Tflaeche& a, const Tflaeche& b) {
    if (a.count != b.count) return false;
    for (int i = 1; i <= a.count; ++i)
        if (!(a.fillOrder[i] == b.fillOrder[i])) return false;
    return true;
}

TEST(FillOrderCommands, ARuleReordersAsDrawnGivesTheOrderBack) {
    Workspace ws(1);
    pentahexParallelogram(ws);
    const Tflaeche drawn = ws.area;
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::asDrawn);

    chooseFillOrder(ws, FillOrderRule::shortSide);
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::shortSide);
    EXPECT_FALSE(sameOrder(ws.area, drawn));
    Tflaeche shortSide = drawn;
    fillAlongShortSide(shortSide);
    EXPECT_TRUE(ws.area == shortSide);

    // The next rule starts from the drawn order, not from the last rule's.
    chooseFillOrder(ws, FillOrderRule::tightest);
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::tightest);
    Tflaeche tightest = drawn;
    applyFillOrder(tightest, FillOrderRule::tightest, ws.set, ws.setAttributes, ws.board);
    EXPECT_TRUE(ws.area == tightest);
    // The tightest place of the parallelogram is an acute corner: its top left or bottom
    // right (the first and the last place drawn).
    EXPECT_TRUE(ws.area.fillOrder[1] == drawn.fillOrder[1] ||
                ws.area.fillOrder[1] == drawn.fillOrder[drawn.count]);

    chooseFillOrder(ws, FillOrderRule::asDrawn);
    EXPECT_TRUE(ws.area == drawn);
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::asDrawn);
}

TEST(FillOrderCommands, AnAreaThatCameLaterCountsAsDrawn) {
    Workspace ws(1);
    pentahexParallelogram(ws);
    chooseFillOrder(ws, FillOrderRule::shortSide);
    ws.area.parallelogram(10, 5); // Load Pattern, the editor, Remaining Area...
    const Tflaeche later = ws.area;
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::asDrawn);
    chooseFillOrder(ws, FillOrderRule::asDrawn);
    EXPECT_TRUE(ws.area == later);
    chooseFillOrder(ws, FillOrderRule::shortSide);
    chooseFillOrder(ws, FillOrderRule::asDrawn);
    EXPECT_TRUE(ws.area == later);
}

TEST(FillOrderCommands, AnOrderNumberedByHandInTheEditorStaysAsDrawn) {
    Workspace ws(1);
    // Three places in a row, numbered right to left by hand.
    FreePatternGrid& grid = ws.freePattern.grid;
    for (int c = 0; c < 3; ++c) {
        grid.numberAt(2 * c, 0) = 3 - c;
        grid.maskAt(2 * c, 0) = 63;
    }
    grid.lastNumber = 3;
    grid.area = 18;
    grid.fillorderOn = true;
    const FreePatternGrid drawnGrid = grid;
    ws.area.getfreepattern(grid);
    const Tflaeche byHand = ws.area;
    EXPECT_EQ(byHand.fillOrder[1], (TPlace{4, 0}));

    chooseFillOrder(ws, FillOrderRule::shortSide);
    EXPECT_FALSE(ws.area == byHand);
    EXPECT_EQ(grid.number, drawnGrid.number); // the editor keeps the numbers
    EXPECT_EQ(grid.lastNumber, 3);
    ws.area.getfreepattern(grid); // the editor closed again
    EXPECT_TRUE(ws.area == byHand);
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::asDrawn);
}

TEST(FillOrderCommands, ThePatternFileKeepsTheOrder) {
    Workspace ws(1);
    pentahexParallelogram(ws);
    chooseFillOrder(ws, FillOrderRule::tightest);
    const Tflaeche read = patternFromBytes(patternBytes(ws.area), "the pattern");
    EXPECT_TRUE(read == ws.area);
}

TEST(FillOrderCommands, PackFindsValidPackingsInEveryOrderAndASeedGivesItsPacking) {
    for (const FillOrderRule rule :
         {FillOrderRule::asDrawn, FillOrderRule::shortSide, FillOrderRule::tightest}) {
        SCOPED_TRACE(fillOrderRuleName(rule));
        std::string packings[2];
        for (std::string& packing : packings) {
            Workspace ws(11);
            pentahexParallelogram(ws);
            // An area Pack fills in a blink in every order: 4 rows of 10 hexagons.
            std::string drawing;
            for (int row = 0; row < 4; ++row)
                drawing += std::string(2 * static_cast<std::size_t>(row), ' ') +
                           "[]  []  []  []  []  []  []  []  []  []\n";
            ws.area = areaFromDrawing(drawing, "the drawing");
            chooseFillOrder(ws, rule);
            testing::ScriptedHost host;
            ASSERT_TRUE(pack(ws, host));
            EXPECT_EQ(testing::packingFault(ws), "");
            for (int i = 1; i <= ws.solution.count; ++i)
                packing += std::to_string(ws.solution.slots[i].number) + ": " +
                           testing::describe(ws.solution.slots[i]) + "\n";
        }
        EXPECT_EQ(packings[0], packings[1]);
    }
}

TEST(FillOrderCommands, AnAreaTheSearchCannotPackIsRefusedUnchanged) {
    Workspace ws(1);
    ws.area.parallelogram(1, 1);
    ws.area.mask(145, 0) = 63; // beyond the board's last area column
    ws.area.fillOrder[++ws.area.count] = {145, 0};
    ws.area.area += 6;
    const Tflaeche before = ws.area;
    EXPECT_THROW(chooseFillOrder(ws, FillOrderRule::tightest), InputError);
    EXPECT_TRUE(ws.area == before);
    EXPECT_EQ(shownFillOrder(ws), FillOrderRule::asDrawn);
}

} // namespace
} // namespace korvallo
