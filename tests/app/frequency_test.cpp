/*
 * Tests the frequency commands on small hand-made puzzles. Determine Frequencies packs the area a
 * given number of times and counts, per piece, the packings that used it. Pack With Minimum
 * Frequency keeps the packing whose pieces have the smallest total of frequencies. The frequency
 * files save and load those counts. Each test builds a seeded Workspace, installs a set of bars
 * with useSet and the nine-hexagon rhomb, then runs a command against a ScriptedHost that records
 * beeps, messages, progress rows and Stop requests; the helpers read results back in 1-based piece
 * or slot order.
 */
#include "app/frequency_commands.h"
#include "app/pack.h"
#include "base/fileio.h"
#include "solution/frequencies.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <memory>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Three hexagons in a row; neighbours in a row differ by 2 in x, the same step rhomb uses.
const TStein bar = hexes({{0, 0}, {2, 0}, {4, 0}});

// Three rows of three hexagons, each row shifted half a hexagon to the right.
Tflaeche rhomb() {
    // Trace: y=0 gives (0,0),(2,0),(4,0); y=1 gives (1,0),(3,0),(5,0); y=2 gives
    // (2,1),(4,1),(6,1). That is nine hexagons, so exactly three bars fill it.
    std::vector<Place> places;
    for (int y = 0; y < 3; ++y)
        for (int x = y; x <= y + 4; x += 2)
            places.push_back({x, (y - x % 2) / 2});
    return areaOf(places);
}

// Pieces are numbered from 1, so index 0 of the result is piece 1.
std::vector<int> frequenciesOf(const PieceSet& set) {
    std::vector<int> f;
    for (int i = 1; i <= set.piececount; ++i)
        f.push_back(set.piece(i).frequency);
    return f;
}

// Piece numbers in slot order, with slots numbered from 1, so two packings with the same pieces in
// other slots give different vectors.
std::vector<int> numbersOf(const TSolution& s) {
    std::vector<int> n;
    for (int i = 1; i <= s.count; ++i)
        n.push_back(s.slots[i].number);
    return n;
}

} // namespace

// Only all three bars cover nine hexagons, so each of the 3 packings counts every bar once. The 40
// given to bar 2 must be reset first, or it would end at 43. One beep marks the end.
TEST(DetermineFrequencies, EveryPackingUsesEveryPiece) {
    Workspace ws(3);
    ScriptedHost host;
    useSet(ws, {bar, bar, bar});
    ws.area = rhomb();
    ws.set.piece(2).frequency = 40; // reset first
    determineFrequencies(ws, host, 3);
    EXPECT_EQ(frequenciesOf(ws.set), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(host.beeps, 1);
}

// With Stop already requested, only the pack that is running finishes, so each bar is counted once
// and the command still beeps once.
TEST(DetermineFrequencies, StopEndsAfterTheRunningPack) {
    Workspace ws(3);
    ScriptedHost host;
    host.stop = true;
    useSet(ws, {bar, bar, bar});
    ws.area = rhomb();
    determineFrequencies(ws, host, 100);
    EXPECT_EQ(frequenciesOf(ws.set), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(host.beeps, 1);
}

// Four bars for nine hexagons: each packing uses three, so 10 packings add up to 30. With the same
// count of 10, none of the four bars is locked.
TEST(DetermineFrequencies, HighFrequencyLockAfterAsManyPacksLocksNothing) {
    Workspace ws(5);
    ScriptedHost host;
    useSet(ws, {bar, bar, bar, bar});
    ws.area = rhomb();
    determineFrequencies(ws, host, 10);
    int total = 0;
    for (int f : frequenciesOf(ws.set))
        total += f;
    EXPECT_EQ(total, 30); // three of the four bars in each packing
    lockHighFrequencies(ws.set, 10);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(ws.set.locked[i], 0);
}

// Bar 1 starts at 10 and bar 2 at 1; a total of 1 means the kept packing leaves out bar 1 and uses
// bars 2, 3 and 4.
TEST(PackWithMinimumFrequency, KeepsThePackingOfLeastFrequency) {
    Workspace ws(11);
    ScriptedHost host;
    useSet(ws, {bar, bar, bar, bar});
    ws.area = rhomb();
    ws.set.piece(1).frequency = 10;
    ws.set.piece(2).frequency = 1;
    packWithMinimumFrequency(ws, host, 60);
    ASSERT_EQ(ws.solution.count, 3);
    EXPECT_EQ(host.messages.back(), "Total of frequencies: 1");
    auto numbers = numbersOf(ws.solution);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ws.view.viewMode, 2);
    EXPECT_GE(host.solutionShown, 1);
}

// With every frequency at zero each packing totals 0, so all tie; the result must be the first
// packing, the one a plain Pack makes from the same seed 21.
TEST(PackWithMinimumFrequency, TiesKeepTheEarlierPacking) {
    auto first = [](Workspace& ws) {
        useSet(ws, {bar, bar, bar, bar});
        ws.area = rhomb();
    };
    Workspace once(21);
    ScriptedHost host;
    first(once);
    ASSERT_TRUE(pack(once, host));

    Workspace ws(21);
    first(ws);
    packWithMinimumFrequency(ws, host, 8);
    EXPECT_EQ(host.messages.back(), "Total of frequencies: 0");
    ASSERT_EQ(ws.solution.count, once.solution.count);
    for (int i = 1; i <= ws.solution.count; ++i) {
        EXPECT_EQ(ws.solution.slots[i].number, once.solution.slots[i].number);
        EXPECT_TRUE(ws.solution.slots[i].sameCells(once.solution.slots[i]));
    }
}

// A count of 0 or below starts no search: the one-bar solution placed here stays, the status panel
// never opens, and the message says no packing was made.
TEST(PackWithMinimumFrequency, NoCountMakesNoPacking) {
    Workspace ws(4);
    ScriptedHost host;
    useSet(ws, {bar, bar, bar});
    ws.area = rhomb();
    ws.solution.count = 1;
    ws.solution.slots[1] = bar;
    for (int n : {0, -5}) {
        packWithMinimumFrequency(ws, host, n);
        EXPECT_EQ(ws.solution.count, 1);
        EXPECT_TRUE(ws.solution.slots[1].sameCells(bar));
        EXPECT_EQ(host.statusPanelShown, 0); // no search started
        ASSERT_FALSE(host.messages.empty());
        EXPECT_NE(host.messages.back().find("No packing made"), std::string::npos);
    }
}

// Four bytes plus four per piece. Loading sets view mode 1 even when mode 2 was showing.
TEST(FrequencyFiles, LoadShowsThePiecesView) {
    TempDir dir;
    Workspace ws(1);
    ws.set.piece(1).frequency = 6;
    saveFrequenciesCommand(ws, dir.path("f.fqs"));
    EXPECT_EQ(readFile(dir.path("f.fqs")).size(),
              4u + 4u * static_cast<unsigned>(ws.set.piececount));
    ws.set.piece(1).frequency = 0;
    ws.view.viewMode = 2;
    loadFrequenciesCommand(ws, dir.path("f.fqs"));
    EXPECT_EQ(ws.set.piece(1).frequency, 6);
    EXPECT_EQ(ws.view.viewMode, 1);
}

// The progress rows count the packings made: the share rises to the whole and the last report
// names every packing, or those made until "Stop".
TEST(DetermineFrequencies, ReportsTheShareOfPackingsMade) {
    // With 7 packings the progress shares never fall; a stopped run ends after the first packing,
    // at 1 of 7 (about 0.143), and a full run ends at 7 and 1.0 with nothing remaining.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        Workspace ws(3);
        ScriptedHost host;
        host.stop = stop;
        useSet(ws, {bar, bar, bar});
        ws.area = rhomb();
        determineFrequencies(ws, host, 7);
        ASSERT_FALSE(host.progress.empty());
        for (std::size_t i = 1; i < host.progress.size(); ++i)
            EXPECT_GE(host.progress[i].fraction, host.progress[i - 1].fraction);
        const SearchProgress& last = host.progress.back();
        EXPECT_EQ(last.packings, stop ? 1 : 7);
        EXPECT_DOUBLE_EQ(last.fraction, stop ? 1.0 / 7 : 1.0);
        EXPECT_GE(last.remaining, 0);
        if (!stop) {
            EXPECT_EQ(last.remaining, 0);
        }
    }
}
