// Pack Most Constrained First: the processor time to the first packing of the hard puzzles
// drawn in reading order (21 seeds, one core), Complete Search proving that a puzzle has no packing
// beside the fill-order search's, the hexahexes on two cores within a time limit, and the
// placement rate of the search.

#include "app/pack.h"
#include "app/pack_streams.h"
#include "app/search_options.h"
#include "hard_puzzles.h"
#include "pattern/hexagon_area.h"
#include "quiet_host.h"
#include "search/constrained_pack.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <mutex>

using namespace korvallo;
using namespace korvallo::bench;

namespace {

// Argument: the puzzle (hard_puzzles.h: 0 15 by 11 one-sided, 1 10 by 11, 2 22 by 5).
void BM_PackConstrained(benchmark::State& state) {
    const int puzzle = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const PackTimes t =
            timeSeeds(puzzle, FillOrderRule::asDrawn, PackEngine::constrained, 21, 600);
        state.counters["median_s"] = t.median;
        state.counters["p90_s"] = t.p90;
        state.counters["max_s"] = t.max;
        state.counters["givenUp"] = t.givenUp;
        state.counters["placements_median"] = t.medianPlacements;
    }
}
BENCHMARK(BM_PackConstrained)
    ->ArgName("puzzle")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Puzzles without a packing, in their fill order as drawn (reading order):
// 0: the 7 tetrahexes in the triangle of side 7, which they cannot fill;
// 1: the dohex, the trihexes and the tetrahexes (39 hexagons) in a hexagon of side 4 drawn
//    with two single places below it, which no piece can take: the fill order meets them
//    last, after every way of filling the hexagon.
void impossiblePuzzle(Workspace& ws, int puzzle) {
    std::string drawing;
    if (puzzle == 0) {
        generateFamily(ws.set, ws.setAttributes, 4);
        for (int r = 0; r < 7; ++r) {
            drawing += std::string(2 * static_cast<std::size_t>(r), ' ');
            for (int c = 0; c < 7 - r; ++c)
                drawing += "[]  ";
            drawing += '\n';
        }
    } else {
        useFamilies(ws.set, ws.setAttributes, {2, 3, 4});
        drawing = "      []  []  []  []\n"
                  "    []  []  []  []  []\n"
                  "  []  []  []  []  []  []\n"
                  "[]  []  []  []  []  []  []\n"
                  "  []  []  []  []  []  []\n"
                  "    []  []  []  []  []\n"
                  "      []  []  []  []\n"
                  "\n"
                  "      []      []\n";
    }
    ws.area = areaFromDrawing(drawing, "the area");
}

// Arguments: the puzzle, the search (0 the fill-order search, 1 the constrained one).
void BM_CompleteSearchProof(benchmark::State& state) {
    for (auto _ : state) {
        Workspace ws(1);
        impossiblePuzzle(ws, static_cast<int>(state.range(0)));
        toggleCompleteSearch(ws);
        QuietHost host;
        const bool covered = packWith(
            state.range(1) == 0 ? PackEngine::standard : PackEngine::constrained, ws, host);
        if (covered || !ws.board.report.runExhausted) state.SkipWithError("no proof");
        state.counters["placements"] = static_cast<double>(ws.board.panel.placements);
    }
}
BENCHMARK(BM_CompleteSearchProof)
    ->ArgNames({"puzzle", "constrained"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 82 hexahexes in the holed triangle of side 31 on two threads, each an independent Pack
// stream, for at most `limit` seconds of processor time each (state.range(1)): the time until
// a stream covers the area, else the limit, and the most hexagons covered in any run of
// either stream.
// Arguments: the search (0 the fill-order search as drawn, 1 from the tightest place, 2 the
// constrained search), the limit in seconds.
void BM_Hexahexes(benchmark::State& state) {
    const int search = static_cast<int>(state.range(0));
    const double limit = static_cast<double>(state.range(1));
    for (auto _ : state) {
        std::atomic<bool> covered{false};
        std::mutex lock;
        int mostPieces = 0;
        double firstCovered = limit;
        std::vector<std::thread> threads;
        for (int stream = 0; stream < 2; ++stream)
            threads.emplace_back([&, stream] {
                const PackTime t =
                    timePack(3, search == 1 ? FillOrderRule::tightest : FillOrderRule::asDrawn,
                             search == 2 ? PackEngine::constrained : PackEngine::standard,
                             streamSeed(1, stream), limit);
                const std::scoped_lock guard(lock);
                mostPieces = std::max(mostPieces, t.mostPieces);
                if (t.covered) {
                    covered = true;
                    firstCovered = std::min(firstCovered, t.seconds);
                }
            });
        for (std::thread& t : threads)
            t.join();
        state.counters["covered"] = covered ? 1 : 0;
        state.counters["seconds"] = firstCovered;
        state.counters["most_hexagons"] = 6 * mostPieces;
    }
}
BENCHMARK(BM_Hexahexes)
    ->ArgNames({"search", "limit_s"})
    ->ArgsProduct({{0, 1, 2}, {60, 600}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Runs of the constrained search back to back on the 15 by 11 parallelogram, each given up
// after 20,000 placements: placements per second.
void BM_ConstrainedPlacementRate(benchmark::State& state) {
    Workspace ws(7);
    hardPuzzle(ws, 0);
    ws.set.freetotals();
    QuietHost host;
    SearchContext context = searchContext(ws, host);
    ConstrainedSearch search;
    std::int64_t placements = 0;
    for (auto _ : state) {
        ws.board.belegemitfolge(ws.area);
        int remaining = 0;
        benchmark::DoNotOptimize(search.run(ws.board, context, 20000, remaining));
        placements += ws.board.report.placementCounter;
    }
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConstrainedPlacementRate)->Unit(benchmark::kMillisecond);

} // namespace
