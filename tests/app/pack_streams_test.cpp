// "Pack" on several streams: one stream is the plain "Pack", and the winner's seed makes the
// winner's packing again on one stream. Determine Frequencies on several threads: the counts
// are those of the runs made one by one, each seeded from the seed and its number.

#include "app/frequency_commands.h"
#include "app/pack.h"
#include "app/pack_streams.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/scripted_host.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace korvallo {
namespace {

using testing::ScriptedHost;

// The demonstration puzzle: the trihexes and tetrahexes in the hexagon of side 4.
void demonstration(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

bool samePacking(const TSolution& a, const TSolution& b) {
    if (a.count != b.count) return false;
    for (int i = 1; i <= a.count; ++i)
        if (a.slots[i].number != b.slots[i].number || !a.slots[i].sameCells(b.slots[i]))
            return false;
    return true;
}

TEST(PackStreams, OneStreamIsPackAndTheWinnersSeedMakesItsPackingAgain) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Workspace streams(99), single(99), plain(seed);
        for (Workspace* ws : {&streams, &single, &plain})
            demonstration(*ws);
        ScriptedHost host;
        const PackStreamsOutcome won = packStreams(streams, host, 3, seed);
        ASSERT_TRUE(won.covered);
        EXPECT_EQ(won.seed, streamSeed(seed, won.stream));

        const PackStreamsOutcome again = packStreams(single, host, 1, won.seed);
        EXPECT_TRUE(again.covered);
        EXPECT_TRUE(samePacking(single.solution, streams.solution));
        EXPECT_EQ(single.board.panel.tries, streams.board.panel.tries);

        EXPECT_TRUE(pack(plain, host));
        Workspace oneStream(99);
        demonstration(oneStream);
        packStreams(oneStream, host, 1, seed);
        EXPECT_TRUE(samePacking(oneStream.solution, plain.solution));
    }
}

TEST(PackStreams, SeedsOfStreamsDiffer) {
    std::set<std::uint32_t> seeds;
    for (std::uint32_t seed = 0; seed < 50; ++seed)
        for (int stream = 0; stream < 8; ++stream)
            seeds.insert(streamSeed(seed, stream));
    EXPECT_EQ(seeds.size(), 400u);
    EXPECT_EQ(streamSeed(77, 0), 77u);
}

// Four of the 22 pentahexes fill the parallelogram of 5 by 2, so the runs differ in which.
void fourPentahexes(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {5});
    ws.area.parallelogram(5, 2);
}

std::vector<int> frequencies(const Workspace& ws) {
    std::vector<int> counts;
    for (int i = 1; i <= ws.set.piececount; ++i)
        counts.push_back(ws.set.piece(i).frequency);
    return counts;
}

TEST(IndependentRuns, FrequenciesAreTheRunsOwnWhateverTheThreads) {
    const std::uint32_t seed = 7;
    const int runs = 30;
    // Run r alone: a "Pack" on a fresh workspace seeded from the seed and r.
    Workspace expected(1);
    fourPentahexes(expected);
    for (int r = 0; r < runs; ++r) {
        Workspace one(streamSeed(seed, r));
        fourPentahexes(one);
        ScriptedHost host;
        ASSERT_TRUE(pack(one, host));
        one.solution.addfreq(expected.set);
    }
    for (const int jobs : {1, 2, 3}) {
        SCOPED_TRACE(jobs);
        Workspace ws(99);
        fourPentahexes(ws);
        ScriptedHost host;
        EXPECT_EQ(determineFrequencies(ws, host, runs, jobs, seed), runs);
        EXPECT_EQ(frequencies(ws), frequencies(expected));
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST(IndependentRuns, StopCountsOnlyTheRunsMadeAndNoticesComeOnce) {
    Workspace ws(1);
    fourPentahexes(ws);
    ws.set.piece(1).frequency = 5; // counts of an earlier command are reset
    ScriptedHost host;
    host.stopAfterPolls = 3;
    const int made = determineFrequencies(ws, host, 1000000, 2, 7);
    EXPECT_LT(made, 1000000);
    int total = 0;
    for (const int n : frequencies(ws))
        total += n;
    EXPECT_EQ(total, 4 * made);

    // Too few pieces: every run refuses, and the user hears it once.
    Workspace tooSmall(1);
    useFamilies(tooSmall.set, tooSmall.setAttributes, {3});
    tooSmall.area.parallelogram(5, 2);
    ScriptedHost refused;
    EXPECT_EQ(determineFrequencies(tooSmall, refused, 8, 2, 7), 8);
    EXPECT_EQ(refused.messages.size(), 1u);
    EXPECT_FALSE(tooSmall.board.report.runStarted);
}

} // namespace
} // namespace korvallo
