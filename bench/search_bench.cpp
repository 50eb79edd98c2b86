// The search's speed: All Solutions of a hexagon puzzle with its listing, the time "Pack"
// needs to a first packing of the pentahexes, and the raw placement rate of the search loop;
// the same for the general route, which half hexagons, the void check and the blocked last
// quarter take.

#include "app/pack.h"
#include "app/workspace.h"
#include "hard_puzzles.h"
#include "pattern/hexagon_area.h"
#include "quiet_host.h"
#include "search_puzzles.h"
#include "set/generate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace korvallo;
using korvallo::bench::halfCornerArea;
using korvallo::bench::useHalfHexagonPieces;

namespace {

void useFamilies(Workspace& ws, std::initializer_list<int> sizes) {
    korvallo::useFamilies(ws.set, ws.setAttributes, sizes);
}

SearchContext contextFor(Workspace& ws, Host& host) {
    return searchContext(ws, host);
}

// All Solutions of the workspace's puzzle again and again, its listing written to `path`:
// the packings found and the placements per second.
void listAllSolutions(benchmark::State& state, Workspace& ws, const std::string& path) {
    QuietHost host;
    std::int64_t placements = 0;
    for (auto _ : state) {
        allSolutions(ws, host, path);
        placements += ws.board.report.placementCounter;
    }
    state.counters["solutions"] = ws.board.panel.tries;
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
}

// The same search without a listing stream: the difference to listAllSolutions is what
// writing the listing costs.
void countAllSolutions(benchmark::State& state, Workspace& ws) {
    QuietHost host;
    std::int64_t placements = 0;
    for (auto _ : state) {
        bench::countAllSolutions(ws, host);
        placements += ws.board.report.placementCounter;
    }
    state.counters["solutions"] = ws.board.panel.tries;
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
}

// 3 trihexes + 7 tetrahexes into the hexagon of side 4: 147,480 packings, listed to a file
// (listed: 1) or only counted (listed: 0).
void BM_AllSolutionsHexagon4(benchmark::State& state) {
    Workspace ws(1);
    useFamilies(ws, {3, 4});
    ws.area = hexagonArea(4);
    if (state.range(0) != 0)
        listAllSolutions(state, ws, "/tmp/korvallo_bench_listing.txt");
    else
        countAllSolutions(state, ws);
}
BENCHMARK(BM_AllSolutionsHexagon4)
    ->ArgName("listed")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// "Pack" of the puzzle `setUp` makes in a fresh workspace for each of `seeds` seeds: the time
// to the first packing, reported as its median, 90th percentile and maximum, with the runs
// taken on average and the seeds that covered the area.
template <class SetUp>
void timeToFirstPacking(benchmark::State& state, std::size_t seeds, SetUp setUp) {
    for (auto _ : state) {
        std::vector<double> seconds;
        long long runs = 0, covered = 0;
        for (std::size_t seed = 1; seed <= seeds; ++seed) {
            Workspace ws(static_cast<std::uint32_t>(seed));
            QuietHost host;
            setUp(ws);
            const auto start = std::chrono::steady_clock::now();
            covered += pack(ws, host) ? 1 : 0;
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            runs += ws.board.panel.tries;
        }
        std::sort(seconds.begin(), seconds.end());
        state.counters["median_s"] = seconds[seeds / 2 - 1] / 2 + seconds[seeds / 2] / 2;
        state.counters["p90_s"] = seconds[(9 * seeds) / 10 - 1];
        state.counters["max_s"] = seconds.back();
        state.counters["runs_mean"] = static_cast<double>(runs) / static_cast<double>(seeds);
        state.counters["covered"] = static_cast<double>(covered);
    }
}

// "Pack" of the 22 pentahexes into the 11 by 10 rhombus (parallelogram(11, 5)) over 50 seeds.
void BM_PackPentahexes(benchmark::State& state) {
    timeToFirstPacking(state, 50, [](Workspace& ws) {
        useFamilies(ws, {5});
        ws.area.parallelogram(11, 5);
    });
}
BENCHMARK(BM_PackPentahexes)->Iterations(1)->Unit(benchmark::kSecond);

// "Pack" of the 32 trihexes grown by a half hexagon into `rows` rows of `columns` places with
// two half corners (the general route) over 30 seeds. The short runs of "Pack" gain from
// what the search keeps between runs.
void BM_PackHalfHexagons(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    timeToFirstPacking(state, 30, [&](Workspace& ws) {
        useFamilies(ws, {3});
        addToSet(ws.set, ws.setAttributes, kindHalfhex);
        buildtables(ws.set, ws.setAttributes);
        ws.area = halfCornerArea(columns, rows);
    });
}
BENCHMARK(BM_PackHalfHexagons)
    ->ArgNames({"columns", "rows"})
    ->Args({13, 6})
    ->Args({17, 5})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Runs one search after another on the workspace's puzzle and reports placements per second.
void placementRate(benchmark::State& state, Workspace& ws) {
    QuietHost host;
    ws.set.freetotals();
    SearchContext context = contextFor(ws, host);
    std::int64_t placements = 0;
    for (auto _ : state) {
        ws.board.belegemitfolge(ws.area);
        int remaining = 0;
        benchmark::DoNotOptimize(ws.board.bauen(context, remaining));
        placements += ws.board.report.placementCounter;
    }
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
}

// Limited runs of the pentahex puzzle back to back: placements per second of the loop.
void BM_PlacementRate(benchmark::State& state) {
    Workspace ws(7);
    useFamilies(ws, {5});
    ws.area.parallelogram(11, 5);
    placementRate(state, ws);
}
BENCHMARK(BM_PlacementRate)->Unit(benchmark::kMillisecond);

// All Solutions of the 13 half-hexagon pieces in 9 places, two of them half hexagons (the
// pieces are more than the area needs, so each packing uses some of them), with the void
// check on.
void BM_AllSolutionsHalfHexagons(benchmark::State& state) {
    Workspace ws(1);
    useHalfHexagonPieces(ws);
    ws.area = halfCornerArea(static_cast<int>(state.range(1)));
    ws.searchOptions.voidCheck = state.range(0) != 0;
    listAllSolutions(state, ws, "/tmp/korvallo_bench_listing_half.txt");
}
BENCHMARK(BM_AllSolutionsHalfHexagons)
    ->ArgNames({"void", "columns"})
    ->Args({0, 5})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond);

// Limited runs of the half-hexagon pieces on four rows, with the void check and the last
// quarter blocked: the general route's placement rate in "Pack".
void BM_PlacementRateGeneral(benchmark::State& state) {
    Workspace ws(7);
    useHalfHexagonPieces(ws);
    ws.area = halfCornerArea(5);
    ws.searchOptions.voidCheck = true;
    ws.searchOptions.coverLastPlacesLate = true;
    placementRate(state, ws);
}
BENCHMARK(BM_PlacementRateGeneral)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The distinct packings of the trihexes and tetrahexes in the hexagon of side 4 (12,290) on
// one thread, to set beside BM_AllSolutionsJobs/puzzle:0/jobs:1.
void BM_AllDistinctSolutionsHexagon4(benchmark::State& state) {
    Workspace ws(1);
    useFamilies(ws, {3, 4});
    ws.area = hexagonArea(4);
    QuietHost host;
    ListingRequest request;
    request.listingPath = "/tmp/korvallo_bench_listing_distinct.txt";
    request.distinct = true;
    for (auto _ : state)
        allSolutions(ws, host, request);
    state.counters["solutions"] = ws.board.panel.tries;
    std::remove(request.listingPath.c_str());
}
BENCHMARK(BM_AllDistinctSolutionsHexagon4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Distinct against raw, counted without a listing on one thread, raw (0) and distinct (1), by
// the fill-order search (engine 0) or the engine the command chooses by itself (1, the
// exact-cover engine). The CPU time is the process's. Puzzle 0: the polyhexes of 1 to 4 cells in
// the 4 by 10 parallelogram with straight sides (a group of two, the half turn; 14,809,060 raw
// packings). Puzzle 1: any 8 of the 22 pentahexes in the 8 by 5 parallelogram drawn row by
// row (the half turn again): with spare pieces no piece breaks the symmetry, and every raw
// packing goes through the class test.
void BM_CountDistinctVsRaw(benchmark::State& state) {
    Workspace ws(1);
    if (state.range(0) == 0) {
        useFamilies(ws, {1, 2, 3, 4});
        ws.area = bench::straightParallelogram4x10();
    } else {
        useFamilies(ws, {5});
        ws.area = bench::drawnParallelogram(8, 5);
    }
    QuietHost host;
    ListingRequest request;
    request.countOnly = true;
    request.distinct = state.range(1) == 1;
    request.engine = state.range(2) == 0 ? ListingEngine::standard : ListingEngine::automatic;
    ListingRequest::Totals totals;
    request.totals = &totals;
    for (auto _ : state)
        allSolutions(ws, host, request);
    state.counters["listed"] = static_cast<double>(totals.listed);
    state.counters["raw"] = static_cast<double>(request.distinct ? totals.raw : totals.listed);
}
BENCHMARK(BM_CountDistinctVsRaw)
    ->ArgNames({"puzzle", "distinct", "engine"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

} // namespace
