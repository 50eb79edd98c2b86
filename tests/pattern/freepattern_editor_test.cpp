#include "pattern/freepattern_editor.h"

#include <gtest/gtest.h>
#include <vector>

namespace korvallo {
namespace {

int numberAt(const FreePatternEditor& e, int c, int r) {
    return e.grid.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}
int maskAt(const FreePatternEditor& e, int c, int r) {
    return e.grid.mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

// The surface point at the centre of place (c, r).
void pressPlace(FreePatternEditor& e, int c, int r) {
    e.press(10 * c, 18 * (2 * r + c % 2));
}

int occupied(const FreePatternEditor& e) {
    int n = 0;
    for (const auto& column : e.grid.number)
        for (int v : column)
            n += v != 0;
    return n;
}

TEST(FreePatternEditor, PlaceUnderAPoint) {
    EXPECT_EQ(placeAt(15, 0), (GridPlace{2, 0}));  // c = 1 raised to the row's parity
    EXPECT_EQ(placeAt(10, 18), (GridPlace{1, 0})); // odd column, lattice row 1
    EXPECT_EQ(placeAt(0, 26), (GridPlace{1, 0}));  // lattice row 1 needs an odd column
}

TEST(FreePatternEditor, ClickPutsDownAndTakesAwayWithoutFillOrder) {
    FreePatternEditor e;
    pressPlace(e, 4, 3);
    EXPECT_EQ(numberAt(e, 4, 3), -1);
    EXPECT_EQ(maskAt(e, 4, 3), 63);
    EXPECT_EQ(e.sizeText(), " 1.00");
    pressPlace(e, 4, 3);
    EXPECT_EQ(numberAt(e, 4, 3), 0);
    EXPECT_EQ(e.sizeText(), " 0.00");

    // A half-hexagon tool on an occupied place takes it away whatever its shape.
    pressPlace(e, 4, 3);
    e.tool = 5;
    pressPlace(e, 4, 3);
    EXPECT_EQ(numberAt(e, 4, 3), 0);
    pressPlace(e, 4, 3);
    EXPECT_EQ(maskAt(e, 4, 3), 49);
    EXPECT_EQ(e.sizeText(), " 0.50");
}

TEST(FreePatternEditor, ToolsHaveTheirMasks) {
    const std::pair<int, int> tools[] = {{1, 63}, {2, 28}, {3, 35}, {4, 14},
                                         {5, 49}, {6, 7},  {7, 56}};
    FreePatternEditor e;
    int c = 2;
    for (const auto& [tag, mask] : tools) {
        e.tool = tag;
        pressPlace(e, c, 1);
        EXPECT_EQ(maskAt(e, c, 1), mask) << tag;
        c += 2;
    }
    EXPECT_EQ(e.grid.area, 6 + 6 * 3);
    EXPECT_EQ(e.sizeText(), " 4.00");
}

TEST(FreePatternEditor, FillOrderNumbersAndUndoesOnlyFromTheEnd) {
    FreePatternEditor e;
    e.setFillorder(true);
    pressPlace(e, 2, 1);
    pressPlace(e, 4, 1);
    pressPlace(e, 6, 1);
    EXPECT_EQ(numberAt(e, 4, 1), 2);
    pressPlace(e, 4, 1); // not the last: nothing
    EXPECT_EQ(numberAt(e, 4, 1), 2);
    pressPlace(e, 6, 1); // the last: taken away
    EXPECT_EQ(numberAt(e, 6, 1), 0);
    EXPECT_EQ(e.grid.lastNumber, 2);
    pressPlace(e, 8, 1);
    EXPECT_EQ(numberAt(e, 8, 1), 3);
}

TEST(FreePatternEditor, SwitchingFillOrderKeepsPlacesAndNumbersThemByClicks) {
    FreePatternEditor e;
    pressPlace(e, 2, 1);
    pressPlace(e, 4, 1);
    e.setFillorder(true);
    EXPECT_EQ(numberAt(e, 2, 1), -1);
    pressPlace(e, 4, 1);
    pressPlace(e, 2, 1);
    EXPECT_EQ(numberAt(e, 4, 1), 1);
    EXPECT_EQ(numberAt(e, 2, 1), 2);

    e.setFillorder(false);
    EXPECT_EQ(numberAt(e, 4, 1), -1);
    EXPECT_EQ(numberAt(e, 2, 1), -1);
    EXPECT_EQ(e.grid.lastNumber, 0);
}

TEST(FreePatternEditor, DragPaintsOncePerPlaceEnteredAndOnlyWithThePlainLeftButton) {
    FreePatternEditor e;
    pressPlace(e, 2, 1);
    for (int X = 20; X <= 60; X += 2)
        e.drag(X, 36, true, false);
    EXPECT_EQ(occupied(e), 3);     // places 2, 4, 6 of lattice row 2 (4 was entered only once)
    e.drag(80, 36, true, true);    // Shift held
    e.drag(100, 36, false, false); // another button held too
    EXPECT_EQ(occupied(e), 3);
}

TEST(FreePatternEditor, FillCoversTheInsideOfARing) {
    FreePatternEditor e;
    // The six neighbours of place (10, 5) (even column): a closed ring.
    for (auto [c, r] :
         std::vector<std::pair<int, int>>{{11, 5}, {9, 5}, {12, 5}, {8, 5}, {9, 4}, {11, 4}})
        pressPlace(e, c, r);
    e.tool = fillTool;
    pressPlace(e, 10, 5);
    EXPECT_EQ(occupied(e), 7);
    EXPECT_EQ(numberAt(e, 10, 5), -1);
    EXPECT_EQ(e.tool, fillTool);
}

TEST(FreePatternEditor, FillOfAnEmptyGridTakesEveryPlaceInRecursionOrder) {
    FreePatternEditor e;
    e.setFillorder(true);
    e.tool = fillTool;
    pressPlace(e, 0, 0);
    EXPECT_EQ(occupied(e), 2511);
    EXPECT_EQ(e.grid.lastNumber, 2511);
    EXPECT_EQ(e.grid.area, 6 * 2511);
    // Depth first, east first: the first row is walked to its end before anything else.
    for (int c = 0; c <= 80; ++c)
        EXPECT_EQ(numberAt(e, c, 0), c + 1) << c;
    // From (80, 0) (even) the walk goes west: (79, 0) is taken, (82, 0) and (78, 0) are out
    // or taken, then (79, -1) is outside and (81, -1) too; it backs up to (79, 0) (odd),
    // whose neighbours (78, 1) and (80, 1) come next.
    EXPECT_EQ(numberAt(e, 78, 1), 82);
}

TEST(FreePatternEditor, ClickBeyondTheGridOnlyMovesTheLastPlace) {
    FreePatternEditor e;
    e.press(10 * 85, 0);
    EXPECT_EQ(e.lastPlace, (GridPlace{86, 0}));
    EXPECT_EQ(occupied(e), 0);
}

TEST(FreePatternEditor, ClearEmptiesTheGrid) {
    FreePatternEditor e;
    pressPlace(e, 2, 1);
    pressPlace(e, 4, 1);
    e.clear();
    EXPECT_EQ(occupied(e), 0);
    EXPECT_EQ(e.grid.area, 0);
    EXPECT_EQ(e.sizeText(), " 0.00");
}

// The fill tool pressed outside every closed outline asks first; No leaves the grid, Yes
// fills as the tool always did. Inside a ring nothing is asked.
TEST(FreePatternEditor, AnOpenFillAsksFirst) {
    FreePatternEditor e;
    for (auto [c, r] :
         std::vector<std::pair<int, int>>{{11, 5}, {9, 5}, {12, 5}, {8, 5}, {9, 4}, {11, 4}})
        pressPlace(e, c, r);
    e.tool = fillTool;
    EXPECT_EQ(e.fillRegion(10, 5).places, 1);
    EXPECT_FALSE(e.fillRegion(10, 5).open);
    EXPECT_TRUE(e.fillRegion(40, 20).open);
    EXPECT_EQ(e.fillRegion(40, 20).places, 2511 - 7);
    EXPECT_EQ(e.fillRegion(11, 5).places, 0); // occupied

    std::vector<int> asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](int places) {
            asked.push_back(places);
            return yes;
        };
    };
    e.press(10 * 10, 18 * 10, answer(true)); // inside the ring: (10, 5)
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(occupied(e), 7);
    e.press(10 * 40, 18 * 40, answer(false)); // (40, 20), outside
    EXPECT_EQ(asked, std::vector<int>{2511 - 7});
    EXPECT_EQ(occupied(e), 7);
    // A drag never floods: it cannot ask.
    e.drag(10 * 42, 18 * 40, true, false);
    EXPECT_EQ(occupied(e), 7);
    e.press(10 * 40, 18 * 40, answer(true));
    EXPECT_EQ(occupied(e), 2511);
}

// Every kind of step comes back with undo and goes again with redo, in order; a new step
// drops the redo list; a press that changes nothing is no step.
TEST(FreePatternEditor, UndoAndRedoEveryStep) {
    FreePatternEditor e;
    std::vector<FreePatternGrid> states{e.grid};
    auto stepped = [&] { states.push_back(e.grid); };
    pressPlace(e, 2, 1); // a press
    stepped();
    e.drag(30, 36, true, false); // the drag that follows belongs to the press
    e.drag(40, 36, true, false);
    states.back() = e.grid;
    e.press(10 * 85, 0); // beyond the grid: nothing changes, no step
    e.setFillorder(true);
    stepped();
    pressPlace(e, 4, 1); // numbers it
    stepped();
    e.tool = fillTool; // a fill inside nothing closed, answered Yes
    e.press(10 * 40, 18 * 40, [](int) { return true; });
    stepped();
    e.setFillorder(false); // drops every number
    stepped();
    e.clear();
    stepped();
    e.change([](FreePatternGrid& g) { g.numberAt(3, 3) = 7; });
    stepped();

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(e.undo()) << i;
        EXPECT_TRUE(e.grid == states[i - 1]) << i;
    }
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(e.redo()) << i;
        EXPECT_TRUE(e.grid == states[i]) << i;
    }
    EXPECT_FALSE(e.redo());

    e.undo();
    e.undo();
    EXPECT_TRUE(e.canRedo());
    e.tool = 1;
    pressPlace(e, 50, 3);
    EXPECT_FALSE(e.canRedo());
    EXPECT_TRUE(e.undo());
    EXPECT_TRUE(e.grid == states[states.size() - 3]);
}

TEST(FreePatternEditor, UndoKeepsItsDepth) {
    FreePatternEditor e;
    for (std::size_t i = 0; i < FreePatternEditor::undoDepth + 3; ++i)
        pressPlace(e, 2, 1);
    std::size_t undone = 0;
    while (e.undo())
        ++undone;
    EXPECT_EQ(undone, FreePatternEditor::undoDepth);
    EXPECT_EQ(numberAt(e, 2, 1), -1); // as after the third press: the three oldest steps went
}

} // namespace
} // namespace korvallo
