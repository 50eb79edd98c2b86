// The search on several threads: All Solutions split among them, whose listing must not
// change, and "Pack" as independent restart streams, the first packing winning.

#include "app/pack.h"
#include "app/pack_streams.h"
#include "app/workspace.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "quiet_host.h"
#include "set/generate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace korvallo;

namespace {

// All Solutions on `jobs` threads (state.range(1); 0: one per core, the command line's
// default) of a puzzle (state.range(0)): 0, the trihexes and tetrahexes in the hexagon of side
// 4 (147,480 packings); 1, the polyhexes of 1 to 4 cells in the 4 by 10 parallelogram (65,870
// packings); 2, the pentahexes in the 3 by 5 parallelogram (a run of a tenth of a second on
// one thread, where splitting must not cost more than it gains). Wall time: the threads'
// CPU time is not the measure here. With checkpoints (state.range(2)) the run keeps them as
// the command line's --checkpoint does, every 30 seconds: the workers then number the nodes
// below the cut, so that a checkpoint can stand inside a segment.
void BM_AllSolutionsJobs(benchmark::State& state) {
    Workspace ws(1);
    if (state.range(0) == 0) {
        korvallo::useFamilies(ws.set, ws.setAttributes, {3, 4});
        ws.area = hexagonArea(4);
    } else if (state.range(0) == 1) {
        korvallo::useFamilies(ws.set, ws.setAttributes, {1, 2, 3, 4});
        ws.area.parallelogram(2, 10);
    } else {
        korvallo::useFamilies(ws.set, ws.setAttributes, {5});
        ws.area.parallelogram(3, 5);
    }
    QuietHost host;
    ListingRequest request;
    request.listingPath = "/tmp/korvallo_bench_listing_jobs.txt";
    request.jobs = state.range(1) != 0 ? static_cast<int>(state.range(1)) : coreCount();
    if (state.range(2) != 0) request.checkpoint = [](const ListingCheckpoint&) {};
    for (auto _ : state)
        allSolutions(ws, host, request);
    state.counters["solutions"] = ws.board.panel.tries;
    std::remove(request.listingPath.c_str());
}
BENCHMARK(BM_AllSolutionsJobs)
    ->ArgNames({"puzzle", "jobs", "checkpoints"})
    ->Args({0, 1, 0})
    ->Args({0, 2, 0})
    ->Args({1, 1, 0})
    ->Args({1, 2, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({2, 1, 0})
    ->Args({2, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Pack" of the 33 one-sided pentahexes into the parallelogram of 15 by 11 hexagons (both
// sides straight), on one stream and on two, seed by seed: the median time to the first
// packing over 21 seeds for each, and their ratio. A run of one seed on one stream can take
// minutes, so the whole benchmark takes about half an hour.
void BM_PackOneSidedPentahexesJobs(benchmark::State& state) {
    const int seeds = 21;
    std::string drawing;
    for (int row = 0; row < 11; ++row) {
        drawing += std::string(2 * static_cast<std::size_t>(row), ' ');
        for (int column = 0; column < 15; ++column)
            drawing += "[]  ";
        drawing += '\n';
    }
    const Tflaeche area = areaFromDrawing(drawing, "the parallelogram of 15 by 11");
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (auto _ : state) {
        std::vector<double> one, two;
        for (int seed = 1; seed <= seeds; ++seed) {
            for (const int jobs : {1, 2}) {
                Workspace ws(static_cast<std::uint32_t>(seed));
                ws.setAttributes.onesided = 1;
                korvallo::useFamilies(ws.set, ws.setAttributes, {5});
                ws.area = area;
                QuietHost host;
                const auto start = std::chrono::steady_clock::now();
                const PackStreamsOutcome outcome =
                    packStreams(ws, host, jobs, static_cast<std::uint32_t>(seed));
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!outcome.covered) state.SkipWithError("a run ended without a packing");
                (jobs == 1 ? one : two).push_back(seconds);
            }
        }
        state.counters["median_s_jobs1"] = median(one);
        state.counters["median_s_jobs2"] = median(two);
        state.counters["ratio"] = median(two) / median(one);
    }
}
BENCHMARK(BM_PackOneSidedPentahexesJobs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
