/*
 * Tests the view commands on a Workspace: parsing the hex size and the metrics derived from it,
 * zoom steps, the search for a fitting size, the info items, the status panel per view, and
 * locking pieces by click. Each test starts from a fresh fixture workspace, but the steps inside
 * one test build on each other. For example, the zoom cases set a start size before every step,
 * while the panel test relies on the choice made just before each call.
 */
#include "app/view_commands.h"
#include "base/errors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korvallo {
namespace {

class ViewCommands : public ::testing::Test {
  protected:
    // Google Test builds a new fixture for each TEST_F, so no test sees another's changes.
    Workspace ws{1u};
};

TEST_F(ViewCommands, HexSizeRefusesWhatIsNoUsableSize) {
    // A leading space is accepted, and the radius is derived as twice the size (12 gives 24).
    setHexSize(ws, " 12");
    EXPECT_EQ(ws.view.hexSize, 12);
    EXPECT_EQ(ws.view.metrics.radius, 24);
    // None of these is a whole number from 1 to 200. Each must raise InputError with the fixed
    // text "Input Error" and leave the size from before, 12, untouched.
    for (const char* bad : {"x", "", "0", "-3", "201", "1.5"}) {
        try {
            setHexSize(ws, bad);
            ADD_FAILURE() << bad;
        } catch (const InputError& e) {
            EXPECT_STREQ(e.what(), "Input Error");
        }
        EXPECT_EQ(ws.view.hexSize, 12) << bad;
    }
}

TEST_F(ViewCommands, ZoomStepsFromAnySizeAndStopsAtTheEnds) {
    struct Case {
        int from;
        bool in; // Zoom In, else Zoom Out
        bool changes;
        int to;
    };
    // A size between two steps moves to the next step in the chosen direction: 9 goes to 10 or 8,
    // and 150 goes to 160 or 128. At the ends, 200 in and 1 out, the call returns false and the
    // size stays.
    const Case cases[] = {
        {5, true, true, 6},      {5, false, true, 4},     {8, true, true, 10},
        {10, false, true, 8},    {9, true, true, 10},     {9, false, true, 8}, // between steps
        {150, true, true, 160},  {150, false, true, 128}, {199, true, true, 200},
        {200, true, false, 200}, {1, false, false, 1},    {2, false, true, 1},
    };
    for (const Case& c : cases) {
        setHexSize(ws, std::to_string(c.from));
        EXPECT_EQ(c.in ? zoomIn(ws) : zoomOut(ws), c.changes) << c.from << (c.in ? " in" : " out");
        EXPECT_EQ(ws.view.hexSize, c.to) << c.from << (c.in ? " in" : " out");
        // After every step the metrics must be recomputed, equal to those Metrics::forSize gives
        // for the new size.
        EXPECT_EQ(ws.view.metrics.halfWidth, Metrics::forSize(c.to).halfWidth) << c.from;
    }
    // In and out again come back to a step.
    setHexSize(ws, "16");
    // Starting from a step, five zooms in and five out come back to the same size.
    for (int i = 0; i < 5; ++i)
        zoomIn(ws);
    for (int i = 0; i < 5; ++i)
        zoomOut(ws);
    EXPECT_EQ(ws.view.hexSize, 16);
}

TEST_F(ViewCommands, FitTakesTheLargestSizeThatFits) {
    // The predicate accepts every size up to the limit, so the largest size that fits is the limit
    // itself. The row step is then three times it; a limit of 37 gives 111.
    for (const int limit : {1, 2, 37, 199, 200}) {
        setHexSize(ws, "5");
        fitHexSize(ws, [limit](int size) { return size <= limit; });
        EXPECT_EQ(ws.view.hexSize, limit);
        EXPECT_EQ(ws.view.metrics.rowStep, 3 * limit);
    }
    // When no size fits, the smallest size, 1, is taken.
    fitHexSize(ws, [](int) { return false; });
    EXPECT_EQ(ws.view.hexSize, 1);
    std::vector<int> asked;
    // Every size the search asks about must lie within 1 to maxHexSize.
    fitHexSize(ws, [&asked](int size) {
        asked.push_back(size);
        return size <= 50;
    });
    for (const int size : asked)
        EXPECT_TRUE(size >= 1 && size <= maxHexSize) << size;
}

TEST_F(ViewCommands, InfoItemsExcludeEachOther) {
    // Turning on the connection info turns off the edging info. Toggling it again leaves all three
    // items off.
    toggleInfo(ws, InfoItem::edging);
    toggleInfo(ws, InfoItem::connection);
    EXPECT_FALSE(ws.view.edgingInfo);
    EXPECT_TRUE(ws.view.connectionInfo);
    toggleInfo(ws, InfoItem::connection);
    EXPECT_FALSE(ws.view.edgingInfo || ws.view.frequencies || ws.view.connectionInfo);
}

TEST_F(ViewCommands, ViewsDecideThePanel) {
    // The panel hidden by toggleStatusBox stays hidden through the next viewSolution. viewPieces
    // hides the panel even after it is toggled back, and it switches the view mode.
    viewSolution(ws);
    EXPECT_TRUE(ws.view.statusPanelVisible);
    toggleStatusBox(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    viewSolution(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    toggleStatusBox(ws);
    viewPieces(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    EXPECT_EQ(ws.view.viewMode, piecesView);
}

TEST_F(ViewCommands, ClickTogglesTheLockOnlyWhileLockByClickIsChecked) {
    // Clicking piece 2 sets entry 3 of both locked and clicklocked. While lock-by-click is off, a
    // click returns false and keeps the lock. Piece 7 is refused, and a second click on piece 2
    // clears both entries.
    EXPECT_TRUE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 1);
    EXPECT_EQ(ws.set.clicklocked[3], 1);
    toggleLockByClick(ws);
    EXPECT_FALSE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 1);
    toggleLockByClick(ws);
    EXPECT_FALSE(clickPiece(ws, 7)); // beyond the seven tetrahexes
    EXPECT_TRUE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 0);
    EXPECT_EQ(ws.set.clicklocked[3], 0);
}

} // namespace
} // namespace korvallo
