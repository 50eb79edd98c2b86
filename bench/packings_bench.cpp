// What the packings file costs beside the listing: All Solutions of the polyhexes of 1 to 4
// cells in the 4 by 10 parallelogram with straight sides (14,809,060 packings) on one
// thread, writing the listing alone (0) or the listing and the packings file (1). The CPU
// time is the process's: with the packings file the listing is written on the main thread
// while a worker searches. The files' sizes per packing are reported as counters; the files
// go to /tmp and are removed.

#include "app/pack.h"
#include "quiet_host.h"
#include "search_puzzles.h"
#include "set/generate.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace korvallo;

namespace {

void BM_AllSolutionsWithPackings(benchmark::State& state) {
    Workspace ws(1);
    useFamilies(ws.set, ws.setAttributes, {1, 2, 3, 4});
    ws.area = bench::straightParallelogram4x10();
    QuietHost host;
    ListingRequest request;
    request.listingPath = "/tmp/korvallo_bench_packings_listing.txt";
    if (state.range(0) == 1) request.packingsPath = "/tmp/korvallo_bench_packings.packings";
    // 2: the listing alone on the split engine that a packings file takes (the progress
    // estimate makes a one-thread run take it; its probes cost about 2% of the search).
    if (state.range(0) == 2) request.progress = true;
    for (auto _ : state)
        allSolutions(ws, host, request);
    const auto packings = static_cast<double>(ws.board.panel.tries);
    state.counters["solutions"] = packings;
    state.counters["listing_bytes_per_packing"] =
        static_cast<double>(std::filesystem::file_size(request.listingPath)) / packings;
    if (!request.packingsPath.empty()) {
        state.counters["packings_bytes_per_packing"] =
            static_cast<double>(std::filesystem::file_size(request.packingsPath)) / packings;
        std::remove(request.packingsPath.c_str());
    }
    std::remove(request.listingPath.c_str());
}
BENCHMARK(BM_AllSolutionsWithPackings)
    ->ArgNames({"packings"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

} // namespace
