// All Solutions on several threads, and in parts merged afterwards, writes the listing of the
// single run byte for byte: random small puzzles under every option that can be split, cut
// at every depth, and two larger puzzles of whole and of half hexagons.

#include "app/pack.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "enumerate/part_listing.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/child_process.h"
#include "support/pieces_util.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace korvallo {
namespace {

using testing::Puzzle;
using testing::ScriptedHost;
using testing::TempDir;

// A run that does not start writes no listing: "" then.
std::string contents(const std::string& path) {
    if (!std::filesystem::exists(path)) return {};
    const Bytes b = readFile(path);
    return std::string(b.begin(), b.end());
}

// A puzzle on a fresh workspace, as a command starts it.
using PuzzleSetup = std::function<void(Workspace&)>;

// The listing, and the placements after it: the single run's count however it was split.
std::string listing(const PuzzleSetup& setup, std::uint32_t seed, const ListingRequest& request,
                    long long* placements = nullptr) {
    Workspace ws(seed);
    setup(ws);
    ScriptedHost host;
    host.answers.assign(4, true);
    allSolutions(ws, host, request);
    if (placements != nullptr) *placements = ws.board.panel.placements;
    return contents(request.listingPath);
}

// Parts 1..n, each on `jobs` threads, merged in a shuffled order.
std::string merged(const PuzzleSetup& setup, std::uint32_t seed, int parts, int jobs,
                   std::int64_t wanted, const TempDir& dir, std::mt19937& g, ListingEngine engine) {
    std::vector<std::string> paths;
    for (int k = 1; k <= parts; ++k) {
        ListingRequest part;
        part.engine = engine;
        part.listingPath = dir.path("part" + std::to_string(k));
        part.part = k;
        part.parts = parts;
        part.jobs = jobs;
        part.wantedSubtrees = wanted;
        listing(setup, seed, part);
        paths.push_back(part.listingPath);
    }
    std::shuffle(paths.begin(), paths.end(), g);
    std::ostringstream out;
    mergeParts(paths, out, "merged");
    return out.str();
}

// The tetrahexes in the parallelogram of 2 by 7.
void tetrahexes(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {4});
    ws.area.parallelogram(2, 7);
}

// The dohexes and the trihexes grown by a half hexagon, in a hexagon of side 2.
PuzzleSetup halvesWithVoidCheck(bool voidCheck) {
    return [voidCheck](Workspace& ws) {
        useFamilies(ws.set, ws.setAttributes, {2});
        addToSet(ws.set, ws.setAttributes, kindHalfhex);
        ws.set.freetotals();
        ws.area = hexagonArea(2);
        ws.searchOptions.voidCheck = voidCheck;
    };
}

void expectSameListings(const PuzzleSetup& setup, std::uint32_t seed, std::int64_t wanted,
                        std::mt19937& g, ListingEngine engine = ListingEngine::standard) {
    TempDir dir;
    ListingRequest single;
    single.engine = engine;
    single.listingPath = dir.path("single");
    long long placements = 0;
    const std::string expected = listing(setup, seed, single, &placements);
    if (expected.empty()) return;
    for (const int jobs : {2, 3}) {
        ListingRequest split = single;
        split.listingPath = dir.path("jobs" + std::to_string(jobs));
        split.jobs = jobs;
        split.wantedSubtrees = wanted;
        long long splitPlacements = 0;
        ASSERT_EQ(listing(setup, seed, split, &splitPlacements), expected) << jobs << " threads";
        EXPECT_EQ(splitPlacements, placements) << jobs << " threads";
    }
    const int parts = 2 + static_cast<int>(g() % 3);
    ASSERT_EQ(merged(setup, seed, parts, 1 + static_cast<int>(g() % 2), wanted, dir, g, engine),
              expected)
        << parts << " parts";
}

// The exact-cover engine numbers its own subtrees: split and merged, it lists what its single
// run lists, wherever the tree is cut.
TEST(SplitListing, TheConstrainedEngineListsItsSingleRunOnAnyNumberOfThreadsAndParts) {
    std::mt19937 g(3535);
    for (int i = 0; i < 150; ++i) {
        Puzzle z = testing::randomPuzzle(g);
        z.options = {};
        z.partialArea = 0;
        SCOPED_TRACE("puzzle " + std::to_string(i) + ": " + z.text);
        const std::int64_t wanted = 1 + static_cast<std::int64_t>(g() % 12);
        expectSameListings([&z](Workspace& ws) { testing::setUp(ws, z); },
                           100u + static_cast<std::uint32_t>(i), wanted, g,
                           ListingEngine::constrained);
        if (HasFatalFailure()) return;
    }
    for (const PuzzleSetup& setup :
         std::vector<PuzzleSetup>{tetrahexes, halvesWithVoidCheck(false)}) {
        expectSameListings(setup, 3, 64, g, ListingEngine::constrained);
        expectSameListings(setup, 4, wantedSubtrees, g, ListingEngine::constrained);
    }
}

TEST(SplitListing, RandomPuzzlesCutAtEveryDepth) {
    std::mt19937 g(1612);
    for (int i = 0; i < 150; ++i) {
        Puzzle z = testing::randomPuzzle(g);
        // The blocked last quarter cannot be split (see below).
        z.options.coverLastPlacesLate = false;
        SCOPED_TRACE("puzzle " + std::to_string(i) + ": " + z.text);
        const std::int64_t wanted = 1 + static_cast<std::int64_t>(g() % 12);
        expectSameListings([&z](Workspace& ws) { testing::setUp(ws, z); },
                           100u + static_cast<std::uint32_t>(i), wanted, g);
        if (HasFatalFailure()) return;
    }
}

TEST(SplitListing, LargerPuzzlesOfWholeAndHalfHexagons) {
    std::mt19937 g(7);
    const PuzzleSetup halves = halvesWithVoidCheck(true);
    for (const auto& [name, setup] : std::vector<std::pair<std::string, PuzzleSetup>>{
             {"tetrahexes", tetrahexes}, {"halves", halves}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        ListingRequest single;
        single.listingPath = dir.path("single");
        ASSERT_NE(listing(setup, 3, single).find("Solutions: "), std::string::npos);
        expectSameListings(setup, 3, 64, g);
        expectSameListings(setup, 4, wantedSubtrees, g);
    }
}

TEST(SplitListing, LastPlacesLateRunsWholeAndRefusesPartsAndCheckpoints) {
    TempDir dir;
    const PuzzleSetup late = [](Workspace& ws) {
        useFamilies(ws.set, ws.setAttributes, {4});
        ws.area.parallelogram(2, 7);
        ws.searchOptions.coverLastPlacesLate = true;
    };
    ListingRequest single;
    single.listingPath = dir.path("single");
    const std::string expected = listing(late, 1, single);
    ASSERT_NE(expected.find("Solutions: "), std::string::npos);
    ListingRequest threads = single;
    threads.listingPath = dir.path("threads");
    threads.jobs = 3;
    threads.progress = true;
    EXPECT_EQ(listing(late, 1, threads), expected);

    ListingRequest parts = single;
    parts.listingPath = dir.path("parts");
    parts.parts = 2;
    ListingRequest checkpointed = single;
    checkpointed.listingPath = dir.path("checkpointed");
    checkpointed.checkpoint = [](const ListingCheckpoint&) {};
    for (const ListingRequest* refused : {&parts, &checkpointed}) {
        Workspace ws(1);
        late(ws);
        ScriptedHost host;
        EXPECT_THROW(allSolutions(ws, host, *refused), InputError);
        EXPECT_FALSE(std::filesystem::exists(refused->listingPath));
    }
}

// 300 monohexes in a hexagon of side 10: a tree whose first subtree holds more packings than
// any run could list, so the listing's next segment never ends. What a stopped run found must
// reach its listing all the same, and waiting packings must not pile up.
TEST(SplitListing, AStopInsideAnEndlessSegmentKeepsWhatWasFound) {
    TempDir dir;
    Workspace ws(3);
    testing::useSet(ws, std::vector<TStein>(300, testing::hexes({{0, 0}})));
    ws.area = hexagonArea(10);
    // Stop after some progress reports (about ten a second).
    struct StopsAfterLooks : ScriptedHost {
        bool stopRequested() override { return statuses.size() >= 3; }
    } host;
    ListingRequest request;
    request.listingPath = dir.path("listing");
    request.jobs = 2;
    request.wantedSubtrees = 16;
    ListingRequest::Totals totals;
    request.totals = &totals;
    ASSERT_EQ(allSolutions(ws, host, request), ListingOutcome::stopped);
    const std::string text = contents(request.listingPath);
    EXPECT_GT(totals.listed, 0);
    EXPECT_NE(text.find("\nSolutions: " + std::to_string(totals.listed) + "\n"), std::string::npos);
    EXPECT_NE(text.find("    1: "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 35), "Stopped: the listing is incomplete\n");
}

// The window's Stop box stays ticked after a stop. The plan of a run must not depend on it, or
// the run's resume, planned with the box ticked, would take itself for another run.
TEST(SplitListing, StopTickedAtTheStartLeavesNoCheckpointAndDoesNotChangeTheRun) {
    // The trihexes and tetrahexes in the hexagon of side 4: a run of some seconds.
    const PuzzleSetup demo = [](Workspace& ws) {
        useFamilies(ws.set, ws.setAttributes, {3, 4});
        ws.area = hexagonArea(4);
    };
    TempDir dir;
    ListingRequest whole;
    whole.listingPath = dir.path("whole");
    whole.jobs = 2;
    const std::string expected = listing(demo, 5, whole);

    std::vector<ListingCheckpoint> saved;
    ListingRequest request;
    request.listingPath = dir.path("listing");
    request.jobs = 2;
    request.wantedSubtrees = 64;
    request.checkpointSeconds = 0;
    request.listingWhenStopped = true;
    request.checkpoint = [&saved](const ListingCheckpoint& c) { saved.push_back(c); };
    auto run = [&](ScriptedHost& host, const ListingCheckpoint* resume) {
        Workspace ws(5);
        demo(ws);
        ListingRequest r = request;
        r.resumeFrom = resume;
        return allSolutions(ws, host, r);
    };
    // Stop ticked before the run: nothing to go on with, and a listing that says it stopped.
    ScriptedHost ticked;
    ticked.stop = true;
    EXPECT_EQ(run(ticked, nullptr), ListingOutcome::stopped);
    for (const ListingCheckpoint& c : saved)
        EXPECT_TRUE(c.finished) << "a checkpoint for a run that did nothing";
    EXPECT_FALSE(std::filesystem::exists(partialListingPath(request.listingPath)));
    EXPECT_NE(contents(request.listingPath).find("Stopped: the listing is incomplete"),
              std::string::npos);

    // Stopped part of the way, resumed with the box still ticked (refused before: "of another
    // run"), then resumed for good.
    saved.clear();
    // Stop once some packings are found (the main thread looks about ten times a second).
    struct StopsAfterPackings : ScriptedHost {
        bool stopRequested() override { return !statuses.empty() && statuses.back().tries >= 2000; }
    } stops;
    ASSERT_EQ(run(stops, nullptr), ListingOutcome::stopped);
    ASSERT_FALSE(saved.empty());
    const ListingCheckpoint stoppedAt = saved.back();
    ASSERT_FALSE(stoppedAt.finished);
    saved.clear();
    ScriptedHost stillTicked;
    stillTicked.stop = true;
    EXPECT_EQ(run(stillTicked, &stoppedAt), ListingOutcome::stopped);
    const ListingCheckpoint again = saved.empty() ? stoppedAt : saved.back();
    ScriptedHost goesOn;
    EXPECT_EQ(run(goesOn, &again), ListingOutcome::complete);
    EXPECT_EQ(contents(request.listingPath), expected);
}

// An ordinary user may not have a checkpointed run replace a listing they may not write,
// whatever the folder allows; the run is refused before it searches.
TEST(SplitListing, ACheckpointedRunRefusesAListingTheUserMayNotWrite) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    ::chmod(dir.dir().c_str(), 0777);
    const std::string path = dir.path("listing");
    writeFile(path, Bytes{'o', 'l', 'd', '\n'});
    ::chmod(path.c_str(), 0444);
    const std::string result = testing::inChild([&] {
        if (!testing::becomeOrdinaryUser()) return std::string("cannot change the user");
        Workspace ws(1);
        useFamilies(ws.set, ws.setAttributes, {4});
        ws.area.parallelogram(2, 7);
        ScriptedHost host;
        ListingRequest request;
        request.listingPath = path;
        request.checkpoint = [](const ListingCheckpoint&) {};
        try {
            allSolutions(ws, host, request);
        } catch (const WriteError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    });
    EXPECT_NE(result.find("may not be written"), std::string::npos) << result;
    EXPECT_EQ(contents(path), "old\n");
    EXPECT_FALSE(std::filesystem::exists(partialListingPath(path)));
}

} // namespace
} // namespace korvallo
