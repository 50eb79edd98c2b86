// All Solutions on several threads, and in parts merged afterwards, writes the listing of the
// single run byte for byte: random small puzzles under every option that can be split, cut
// at every depth, and two larger puzzles of whole and of half hexagons.

#include "app/pack.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "solver/part_listing.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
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
                   std::int64_t wanted, const TempDir& dir, std::mt19937& g) {
    std::vector<std::string> paths;
    for (int k = 1; k <= parts; ++k) {
        ListingRequest part;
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

void expectSameListings(const PuzzleSetup& setup, std::uint32_t seed, std::int64_t wanted,
                        std::mt19937& g) {
    TempDir dir;
    ListingRequest single;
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
    ASSERT_EQ(merged(setup, seed, parts, 1 + static_cast<int>(g() % 2), wanted, dir, g), expected)
        << parts << " parts";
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
    const PuzzleSetup tetrahexes = [](Workspace& ws) {
        useFamilies(ws.set, ws.setAttributes, {4});
        ws.area.parallelogram(2, 7);
    };
    const PuzzleSetup halves = [](Workspace& ws) {
        // The dohexes and the trihexes grown by a half hexagon, in a hexagon of side 2 with
        // the void check on.
        useFamilies(ws.set, ws.setAttributes, {2});
        addToSet(ws.set, ws.setAttributes, kindHalfhex);
        ws.set.freetotals();
        ws.area = hexagonArea(2);
        ws.searchOptions.voidCheck = true;
    };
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

TEST(SplitListing, LastPlacesLateRunsWholeAndRefusesParts) {
    TempDir dir;
    Workspace ws(1);
    useFamilies(ws.set, ws.setAttributes, {4});
    ws.area.parallelogram(2, 7);
    ws.searchOptions.coverLastPlacesLate = true;
    ScriptedHost host;
    ListingRequest request;
    request.listingPath = dir.path("parts");
    request.parts = 2;
    EXPECT_THROW(allSolutions(ws, host, request), InputError);
}

} // namespace
} // namespace korvallo
