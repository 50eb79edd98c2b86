// "Pack" of areas drawn in reading order, in the fill order as drawn and in the orders that
// follow the shape (Pattern > Fill Order): the processor time to the first packing over 21
// seeds, one seed after the other on one core. A seed as drawn may take minutes on the 15 by 11 and
// the 22 by 5 parallelogram, so there each gives up after two minutes (givenUp counts them,
// with two minutes each), and those two benchmarks take up to 42 minutes; run them alone
// (--benchmark_filter).

#include "hard_puzzles.h"

#include <benchmark/benchmark.h>

using namespace korvallo;
using namespace korvallo::bench;

namespace {

// Arguments: the puzzle (hard_puzzles.h: 0 15 by 11 one-sided, 1 10 by 11, 2 22 by 5), the
// order (0 as drawn, 1 along the short side, 2 from the tightest place) and the seconds after
// which a seed gives up.
void BM_PackFillOrder(benchmark::State& state) {
    const int puzzle = static_cast<int>(state.range(0));
    const auto rule = static_cast<FillOrderRule>(state.range(1));
    const double limit = static_cast<double>(state.range(2));
    for (auto _ : state) {
        const PackTimes t = timeSeeds(puzzle, rule, PackEngine::standard, 21, limit);
        state.counters["median_s"] = t.median;
        state.counters["p90_s"] = t.p90;
        state.counters["max_s"] = t.max;
        state.counters["givenUp"] = t.givenUp;
        state.counters["placements_median"] = t.medianPlacements;
    }
}
BENCHMARK(BM_PackFillOrder)
    ->ArgNames({"puzzle", "order", "limit_s"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}, {600}})
    ->Args({0, 0, 120})
    ->Args({1, 0, 120})
    ->Args({2, 0, 120})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The orders themselves: reordering the 15 by 11 parallelogram (the tightest place counts the
// placements of the 33 one-sided pentahexes on it).
void BM_ChooseFillOrder(benchmark::State& state) {
    Workspace ws(1);
    hardPuzzle(ws, state.range(1) == 0 ? 0 : 3);
    const auto rule = static_cast<FillOrderRule>(state.range(0));
    for (auto _ : state) {
        Tflaeche area = ws.area;
        applyFillOrder(area, rule, ws.set, ws.setAttributes, ws.board);
        benchmark::DoNotOptimize(area.fillOrder[1]);
    }
}
BENCHMARK(BM_ChooseFillOrder)
    ->ArgNames({"order", "hexahexes"})
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
