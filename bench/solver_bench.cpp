// The search's speed: All Solutions of a hexagon puzzle with its listing, the time "Pack"
// needs to a first packing of the pentahexes, and the raw placement rate of the search loop.

#include "app/pack.h"
#include "app/workspace.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace korvallo;

namespace {

class QuietHost : public Host {
  public:
    void message(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void processEvents() override {}
    bool stopRequested() override { return false; }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}
};

void useFamilies(Workspace& ws, std::initializer_list<int> sizes) {
    korvallo::useFamilies(ws.set, ws.setAttributes, sizes);
}

SearchContext contextFor(Workspace& ws, Host& host) {
    return searchContext(ws, host);
}

// 3 trihexes + 7 tetrahexes into the hexagon of side 4: 147,480 packings, listed to a file.
void BM_AllSolutionsHexagon4(benchmark::State& state) {
    Workspace ws(1);
    QuietHost host;
    useFamilies(ws, {3, 4});
    ws.area = hexagonArea(4);
    const std::string path = "/tmp/korvallo_bench_listing.txt";
    std::int64_t placements = 0;
    for (auto _ : state) {
        allSolutions(ws, host, path);
        placements += ws.board.placementCounter;
    }
    state.counters["solutions"] = ws.board.panel.tries;
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
    std::remove(path.c_str());
}
BENCHMARK(BM_AllSolutionsHexagon4)->Unit(benchmark::kMillisecond);

// "Pack" of the 22 pentahexes into the 11 by 10 rhombus (parallelogram(11, 5)): time to the
// first packing over 50 seeds. Reports the median, the 90th percentile and the runs taken.
void BM_PackPentahexes(benchmark::State& state) {
    const int seeds = 50;
    for (auto _ : state) {
        std::vector<double> seconds;
        long long runs = 0, covered = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            Workspace ws(static_cast<std::uint32_t>(seed));
            QuietHost host;
            useFamilies(ws, {5});
            ws.area.parallelogram(11, 5);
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
        state.counters["runs_mean"] = static_cast<double>(runs) / seeds;
        state.counters["covered"] = static_cast<double>(covered);
    }
}
BENCHMARK(BM_PackPentahexes)->Iterations(1)->Unit(benchmark::kSecond);

// Limited runs of the pentahex puzzle back to back: placements per second of the loop.
void BM_PlacementRate(benchmark::State& state) {
    Workspace ws(7);
    QuietHost host;
    useFamilies(ws, {5});
    ws.area.parallelogram(11, 5);
    ws.set.freetotals();
    SearchContext context = contextFor(ws, host);
    std::int64_t placements = 0;
    for (auto _ : state) {
        ws.board.belegemitfolge(ws.area);
        int remaining = 0;
        benchmark::DoNotOptimize(ws.board.bauen(context, remaining));
        placements += ws.board.placementCounter;
    }
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlacementRate)->Unit(benchmark::kMillisecond);

} // namespace
