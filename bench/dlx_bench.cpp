// The search beside a yardstick: All Solutions of a puzzle on one thread, without a listing,
// and Algorithm X on dancing links counting the same packings (dlx_counter.h). The search's
// benchmark runs both, one after the other in every iteration, and reports `vs_dlx`: the
// search's processor time over the counter's, measured in the same process, so that a run on
// a busy or a different machine still says how the search stands.

#include "dlx_counter.h"
#include "hard_puzzles.h"
#include "pattern/hexagon_area.h"
#include "quiet_host.h"
#include "search_puzzles.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

using namespace korvallo;

namespace {

// 0: the 3 trihexes and 7 tetrahexes in the hexagon of side 4 (147,480 packings, whole
// hexagons); 1: the 13 half-hexagon pieces in three rows of six places, two of them half
// hexagons (94,812 packings, spare pieces, the general route).
void yardstickPuzzle(Workspace& ws, int puzzle) {
    if (puzzle == 0) {
        useFamilies(ws.set, ws.setAttributes, {3, 4});
        ws.area = hexagonArea(4);
    } else {
        bench::useHalfHexagonPieces(ws);
        ws.area = bench::halfCornerArea(6);
    }
}

std::uint64_t dlxCount(Workspace& ws, std::uint64_t* nodes = nullptr) {
    ws.board.belegemitfolge(ws.area);
    return bench::countExactCovers(bench::packingCover(ws.board, ws.set, ws.setAttributes), nodes);
}

void BM_DlxCount(benchmark::State& state) {
    Workspace ws(1);
    yardstickPuzzle(ws, static_cast<int>(state.range(0)));
    std::uint64_t packings = 0;
    for (auto _ : state)
        packings = dlxCount(ws);
    state.counters["solutions"] = static_cast<double>(packings);
}
BENCHMARK(BM_DlxCount)->ArgName("puzzle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The timed part is the search alone (engine 0: the fill-order search, 1: the exact-cover
// engine); the counter's run before it is paused.
void BM_AllSolutionsVsDlx(benchmark::State& state) {
    Workspace ws(1);
    yardstickPuzzle(ws, static_cast<int>(state.range(0)));
    QuietHost host;
    double searchSeconds = 0, dlxSeconds = 0;
    std::uint64_t dlxNodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double start = bench::threadSeconds();
        const std::uint64_t expected = dlxCount(ws, &dlxNodes);
        dlxSeconds += bench::threadSeconds() - start;
        state.ResumeTiming();
        start = bench::threadSeconds();
        const int found = bench::countAllSolutions(ws, host, state.range(1) != 0);
        searchSeconds += bench::threadSeconds() - start;
        if (static_cast<std::uint64_t>(found) != expected) {
            state.SkipWithError(("the search found " + std::to_string(found) +
                                 " packings, the exact-cover counter " + std::to_string(expected))
                                    .c_str());
            break;
        }
    }
    state.counters["solutions"] = ws.board.panel.tries;
    // The two trees: the search's follows the fill order, the counter's takes the most
    // constrained item first.
    state.counters["placements"] = static_cast<double>(ws.board.report.placementCounter);
    state.counters["dlx_nodes"] = static_cast<double>(dlxNodes);
    state.counters["vs_dlx"] = dlxSeconds > 0 ? searchSeconds / dlxSeconds : 0;
}
BENCHMARK(BM_AllSolutionsVsDlx)
    ->ArgNames({"puzzle", "engine"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The commands whose order nothing binds, as `all-solutions --count [--distinct] --jobs 1`
// runs them (the engine they choose by themselves, the split engine on one worker), beside
// the counter's raw count: mode 0 counts, 1 counts the distinct packings. `vs_dlx` is the
// command's processor time, over all its threads, over the counter's.
void BM_CountVsDlx(benchmark::State& state) {
    Workspace ws(1);
    yardstickPuzzle(ws, static_cast<int>(state.range(0)));
    QuietHost host;
    ListingRequest request;
    request.countOnly = true;
    request.distinct = state.range(1) == 1;
    request.engine = ListingEngine::automatic;
    ListingRequest::Totals totals;
    request.totals = &totals;
    double commandSeconds = 0, dlxSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double start = bench::threadSeconds();
        const std::uint64_t expected = dlxCount(ws);
        dlxSeconds += bench::threadSeconds() - start;
        state.ResumeTiming();
        start = bench::processSeconds();
        allSolutions(ws, host, request);
        commandSeconds += bench::processSeconds() - start;
        const long long raw = request.distinct ? totals.raw : totals.listed;
        if (static_cast<std::uint64_t>(raw) != expected) {
            state.SkipWithError(("the command counted " + std::to_string(raw) +
                                 " packings, the exact-cover counter " + std::to_string(expected))
                                    .c_str());
            break;
        }
    }
    state.counters["listed"] = static_cast<double>(totals.listed);
    state.counters["placements"] = static_cast<double>(ws.board.report.placementCounter);
    state.counters["vs_dlx"] = dlxSeconds > 0 ? commandSeconds / dlxSeconds : 0;
}
BENCHMARK(BM_CountVsDlx)
    ->ArgNames({"puzzle", "distinct"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
