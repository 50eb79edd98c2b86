/*
 * Checks the commands that act on a workspace's solution: packing, saving, loading, converting it
 * to another set, adding a saved solution at an offset, four-colouring and writing SVG. Each test
 * builds a seeded Workspace, sets its set, area or solution slots directly, calls one command and
 * then checks the slots, the view mode and what the ScriptedHost recorded as messages and
 * warnings. Solution slots run from 1 to count.
 */
#include "app/pack.h"
#include "app/solution_commands.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "render/svg.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Collects the set's piece number of each slot in slot order, so two solutions can be compared by
// which pieces fill which slots.
std::vector<int> numbersOf(const TSolution& s) {
    std::vector<int> n;
    for (int i = 1; i <= s.count; ++i)
        n.push_back(s.slots[i].number);
    return n;
}

} // namespace

// A packing survives saving, loading into another workspace and converting to a set that
// holds the same shapes in the reverse order.
TEST(SolutionCommands, PackSaveLoadConvertRoundTrip) {
    TempDir dir;
    Workspace ws(17);
    ScriptedHost host;
    // Three rows of three hexagons, each row shifted half a hexagon to the right, and four
    // different pieces of nine hexagons together.
    useSet(ws, {hexes({{0, 0}, {2, 0}, {4, 0}}), hexes({{0, 0}, {2, 0}, {1, 1}}),
                hexes({{0, 0}, {2, 0}}), hexes({{0, 0}})});
    std::vector<Place> places;
    // Builds nine places, three per row: for y = 1, x runs 1, 3, 5 and (y - x % 2) / 2 is 0,
    // giving (1,0), (3,0), (5,0). The four pieces hold 3 + 3 + 2 + 1 = 9 hexagons, so a packing
    // uses every piece.
    for (int y = 0; y < 3; ++y)
        for (int x = y; x <= y + 4; x += 2)
            places.push_back({x, (y - x % 2) / 2});
    ws.area = areaOf(places);
    ASSERT_TRUE(pack(ws, host));
    ASSERT_EQ(ws.solution.count, 4);
    saveSolutionCommand(ws, dir.path("p.sol"));

    Workspace other(1);
    std::vector<TStein> reversed;
    // Reverses the piece order, so with four pieces, piece n of ws becomes piece 5 - n of other,
    // which the loop below checks as piececount + 1 - n.
    for (int i = ws.set.piececount; i >= 1; --i)
        reversed.push_back(ws.set.piece(i));
    useSet(other, reversed);
    other.view.viewMode = piecesView;
    loadSolutionCommand(other, dir.path("p.sol"));
    EXPECT_EQ(other.view.viewMode, solutionView);
    // Loading keeps the numbers from the file; only the conversion renumbers the slots into the
    // reversed set.
    EXPECT_EQ(numbersOf(other.solution), numbersOf(ws.solution));
    ASSERT_TRUE(convertSolutionToNewSet(other, host));
    for (int i = 1; i <= 4; ++i) {
        const int n = ws.solution.slots[i].number;
        EXPECT_EQ(other.solution.slots[i].number, ws.set.piececount + 1 - n);
        EXPECT_TRUE(other.solution.slots[i].sameCells(ws.solution.slots[i]));
    }
    // The round trip passes only if the conversion did not end with the warning about a missing
    // shape.
    EXPECT_TRUE(host.messages.empty() ||
                host.messages.back() != "New set doesn't include solution!");
}

TEST(SolutionCommands, ConvertToASetWithoutTheShapeWarns) {
    Workspace ws(2);
    ScriptedHost host;
    useSet(ws, {hexes({{0, 0}, {2, 0}})});
    // The three-in-a-row slot has no match in a set whose one piece has two hexagons, so the
    // conversion must fail and leave the slot's number at 5.
    ws.solution.count = 1;
    ws.solution.slots[1] = hexes({{0, 0}, {2, 0}, {4, 0}});
    ws.solution.slots[1].number = 5;
    EXPECT_FALSE(convertSolutionToNewSet(ws, host));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "New set doesn't include solution!");
    EXPECT_EQ(host.warnings, std::vector<std::string>{"New set doesn't include solution!"});
    EXPECT_EQ(ws.solution.slots[1].number, 5);
}

TEST(SolutionCommands, AddSolutionShiftsAndShowsTheSolution) {
    TempDir dir;
    Workspace ws(2);
    ws.solution.count = 1;
    ws.solution.slots[1] = hexes({{0, 0}});
    saveSolutionCommand(ws, dir.path("one.sol"));
    ws.view.viewMode = 0;
    addSolutionCommand(ws, dir.path("one.sol"), 2, 0);
    EXPECT_EQ(ws.view.viewMode, solutionView);
    ASSERT_EQ(ws.solution.count, 2);
    EXPECT_EQ(describe(ws.solution.slots[2]), "(2, 0, 63)");
    EXPECT_EQ(ws.solution.xRange, 2 * ws.view.metrics.halfWidth);
    // A second add at offset (1, 0) is refused with InputError, and the count stays at 2.
    EXPECT_THROW(addSolutionCommand(ws, dir.path("one.sol"), 1, 0), InputError);
    EXPECT_EQ(ws.solution.count, 2);
}

TEST(SolutionCommands, FourColorsCommand) {
    Workspace ws(2);
    ws.solution.count = 2;
    ws.solution.slots[1] = hexes({{0, 0}});
    ws.solution.slots[2] = hexes({{2, 0}});
    ws.view.pieceColour = 0x808080;
    ws.view.viewMode = piecesView;
    // The two neighbouring slots get different colours, pieceColour is cleared to 0 and the
    // solution view is shown.
    fourColorsCommand(ws);
    EXPECT_EQ(ws.solution.slots[1].color, 2);
    EXPECT_EQ(ws.solution.slots[2].color, 4);
    EXPECT_EQ(ws.view.pieceColour, 0u);
    EXPECT_EQ(ws.view.viewMode, solutionView);

    // Beyond the map's limits: nothing of the command happens.
    ws.solution.slots[2] = hexes({{200, 0}});
    ws.view.pieceColour = 0x808080;
    ws.view.viewMode = piecesView;
    // A slot out of the map's range throws RangeError before any colour, pieceColour or view mode
    // is changed.
    EXPECT_THROW(fourColorsCommand(ws), RangeError);
    EXPECT_EQ(ws.solution.slots[1].color, 2);
    EXPECT_EQ(ws.view.pieceColour, 0x808080u);
    EXPECT_EQ(ws.view.viewMode, piecesView);

    // An empty solution still shows the solution view.
    ws.solution.count = 0;
    fourColorsCommand(ws);
    EXPECT_EQ(ws.view.viewMode, solutionView);
}

TEST(SolutionCommands, SaveAsSvgUsesTheViewSettings) {
    TempDir dir;
    Workspace ws(2);
    ws.solution.count = 1;
    ws.solution.slots[1] = hexes({{0, 0}});
    ws.view.hexSize = 6;
    ws.view.pieceColour = 0xC86432;
    ws.view.viewMode = piecesView;
    // The file must equal svgDocument built with the view's hexSize and pieceColour, and writing
    // it must not change the view mode.
    saveAsSvgCommand(ws, dir.path("s.svg"));
    Bytes b = readFile(dir.path("s.svg"));
    EXPECT_EQ(std::string(b.begin(), b.end()),
              svgDocument(ws.solution, ws.setAttributes, 6, 0xC86432));
    EXPECT_EQ(ws.view.viewMode, piecesView);
}
