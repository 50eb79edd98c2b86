// How honest the progress estimate of All Solutions is: a quarter of the way through a run
// (the first report at 25% or more), the finish it predicts against the real one, in seconds
// (what the user sees: elapsed / fraction) and in placements (the estimate itself, whatever
// else the machine is doing). Also counts reports whose fraction went down (must be 0).

#include "app/pack.h"
#include "app/workspace.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "quiet_host.h"
#include "set/generate.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

using namespace korvallo;

namespace {

class ProgressHost : public QuietHost {
  public:
    void showProgress(const SearchProgress& p) override {
        if (p.fraction < last.fraction) ++decreases;
        last = p;
        if (!quarter && p.fraction >= 0.25) {
            quarter = true;
            atQuarter = p;
        }
    }
    SearchProgress last;
    SearchProgress atQuarter;
    bool quarter = false;
    int decreases = 0;
};

// 0: the trihexes and tetrahexes in the hexagon of side 4 (about a second); 1: the dohex,
// the trihexes and the tetrahexes in that hexagon with two more hexagons in a row on its
// right; 2: the polyhexes of 1 to 4 cells in the 4 by 10 parallelogram (a minute or more).
void setUp(Workspace& ws, int puzzle) {
    if (puzzle == 0) {
        useFamilies(ws.set, ws.setAttributes, {3, 4});
        ws.area = hexagonArea(4);
    } else if (puzzle == 1) {
        useFamilies(ws.set, ws.setAttributes, {2, 3, 4});
        ws.area = areaFromDrawing("      []  []  []  []\n"
                                  "    []  []  []  []  []\n"
                                  "  []  []  []  []  []  []\n"
                                  "[]  []  []  []  []  []  []  []  []\n"
                                  "  []  []  []  []  []  []\n"
                                  "    []  []  []  []  []\n"
                                  "      []  []  []  []\n",
                                  "the hexagon with a tail");
    } else {
        useFamilies(ws.set, ws.setAttributes, {1, 2, 3, 4});
        ws.area.parallelogram(2, 10);
    }
}

void BM_ProgressPrediction(benchmark::State& state) {
    Workspace ws(1);
    setUp(ws, static_cast<int>(state.range(0)));
    ListingRequest request;
    request.listingPath = "/tmp/korvallo_bench_progress.txt";
    request.jobs = static_cast<int>(state.range(1));
    request.progress = true;
    for (auto _ : state) {
        ProgressHost host;
        const auto start = std::chrono::steady_clock::now();
        allSolutions(ws, host, request);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double placements = static_cast<double>(ws.board.panel.placements);
        if (!host.quarter) {
            state.SkipWithError("no report at a quarter of the run");
            break;
        }
        const SearchProgress& q = host.atQuarter;
        state.counters["seconds"] = seconds;
        state.counters["fraction_at_report"] = q.fraction;
        state.counters["time_error"] = q.seconds / q.fraction / seconds - 1;
        state.counters["placement_error"] =
            static_cast<double>(q.placements) / q.fraction / placements - 1;
        state.counters["decreases"] = host.decreases;
    }
    std::remove(request.listingPath.c_str());
}
BENCHMARK(BM_ProgressPrediction)
    ->ArgNames({"puzzle", "jobs"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
