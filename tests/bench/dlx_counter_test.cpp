// The exact-cover counter the benchmarks measure the search against counts what All
// Solutions counts: on whole hexagons, on half hexagons, with spare pieces, under the
// attributes that change the placements (one-sided, parity mode, fixed turns).

#include "app/pack.h"
#include "app/workspace.h"
#include "dlx_counter.h"
#include "search_puzzles.h"
#include "set/generate.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace korvallo {
namespace {

using bench::countExactCovers;
using bench::ExactCover;

std::uint64_t dlxCount(Workspace& ws) {
    ws.board.belegemitfolge(ws.area);
    return countExactCovers(bench::packingCover(ws.board, ws.set, ws.setAttributes));
}

// The packings the All Solutions command reports (its listing goes to a scratch file). The
// random puzzles take the same search without the listing, which spares a file per puzzle.
int allSolutionsCount(Workspace& ws) {
    testing::TempDir dir;
    testing::ScriptedHost host;
    host.answers = {true, true}; // go on when the area is no multiple of the piece size
    ws.board.panel.tries = 0;
    allSolutions(ws, host, dir.path("listing.txt"));
    return ws.board.panel.tries;
}

TEST(ExactCoverCount, CountsCoversOfHandMadeMatrices) {
    struct Case {
        const char* what;
        ExactCover cover;
        std::uint64_t covers;
    };
    const Case cases[] = {
        // Knuth's example: items a..g, one cover ({a, d}, {b, g}, {c, e, f}).
        {"seven items", {7, 7, {{2, 4}, {0, 3, 6}, {1, 2, 5}, {0, 3, 5}, {1, 6}, {3, 4, 6}}}, 1},
        // Item 2 secondary: at most one of the options holding it.
        {"a secondary item", {3, 2, {{0, 2}, {1, 2}, {0}, {1}}}, 3},
        // Item 1 has no option: nothing covers.
        {"an item without options", {2, 2, {{0}}}, 0},
        {"no primary item", {1, 0, {{0}}}, 1},
        {"two ways each for two items", {2, 2, {{0}, {0}, {1}, {1}, {0, 1}}}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countExactCovers(c.cover), c.covers) << c.what;
}

TEST(ExactCoverCount, PackingsOfSmallPuzzlesAreThoseAllSolutionsFinds) {
    struct Case {
        const char* what;
        std::function<void(Workspace&)> setUp;
        bool wholeHexagons;
        bool piecesPrimary;
    };
    const Case cases[] = {
        {"the tetrahexes in the 7 by 4 parallelogram",
         [](Workspace& ws) {
             generateFamily(ws.set, ws.setAttributes, 4);
             ws.area.parallelogram(7, 2);
         },
         true, true},
        {"the trihexes and tetrahexes in the 4 by 4 parallelogram (spare pieces)",
         [](Workspace& ws) {
             useFamilies(ws.set, ws.setAttributes, {3, 4});
             ws.area.parallelogram(4, 2);
         },
         true, false},
        {"the 13 half-hexagon pieces in three rows of four (spare pieces)",
         [](Workspace& ws) {
             bench::useHalfHexagonPieces(ws);
             ws.area = bench::halfCornerArea(4);
         },
         false, false},
        {"the 7 dohexes grown by a half hexagon in 17.5 places",
         [](Workspace& ws) {
             generateFamily(ws.set, ws.setAttributes, 2);
             addToSet(ws.set, ws.setAttributes, kindHalfhex);
             ws.area = bench::halfCornerArea(6); // one half place made whole: 105 triangles
             ws.area.mask(5, 2) = 63;
             ws.area.area += 3;
         },
         false, true},
    };
    for (const Case& c : cases) {
        Workspace ws(1);
        c.setUp(ws);
        ws.set.freetotals();
        ws.board.belegemitfolge(ws.area);
        const ExactCover cover = bench::packingCover(ws.board, ws.set, ws.setAttributes);
        EXPECT_EQ(cover.items - cover.primary, c.piecesPrimary ? 0 : ws.set.piececount) << c.what;
        EXPECT_EQ(cover.primary, (c.wholeHexagons ? ws.area.count : ws.area.area) +
                                     (c.piecesPrimary ? ws.set.piececount : 0))
            << c.what;
        const std::uint64_t counted = dlxCount(ws);
        EXPECT_GT(counted, 0u) << c.what;
        EXPECT_EQ(counted, static_cast<std::uint64_t>(allSolutionsCount(ws))) << c.what;
    }
}

// Random small puzzles with half hexagons, copies and every orientation kind. The options
// that keep packings out are cleared: a partial target, the bounds, and the blocked last
// quarter, whose places open only once half the target is covered, so that a packing which
// needs them earlier is never reached. The void check may stay: it only cuts off what
// cannot be covered.
TEST(ExactCoverCount, RandomPuzzlesCountAsAllSolutionsCounts) {
    std::mt19937 g(20240611);
    int covered = 0;
    for (int i = 0; i < 1000; ++i) {
        testing::Puzzle z = testing::randomPuzzle(g);
        z.partialArea = 0;
        z.options.frequencyBound = z.options.edgingBound = z.options.connectionBound = false;
        z.options.coverLastPlacesLate = false;
        Workspace ws(static_cast<std::uint32_t>(i + 1));
        testing::setUp(ws, z);
        const std::uint64_t counted = dlxCount(ws);
        testing::ScriptedHost host;
        host.answers = {true};
        ASSERT_EQ(counted, static_cast<std::uint64_t>(bench::countAllSolutions(ws, host)))
            << z.text;
        covered += counted > 0 ? 1 : 0;
    }
    // Enough of them have packings for the comparison to mean something.
    EXPECT_GT(covered, 60);
}

} // namespace
} // namespace korvallo
