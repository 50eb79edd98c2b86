#include "pieces/stein.h"

#include <benchmark/benchmark.h>

using namespace korvallo;

// Canonical form of a pentahex: the inner step of every generation command.
static void BM_NormlagePentahex(benchmark::State& state) {
    TStein p;
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}})
        p.append({x, y, 63});
    TSetAttributes a;
    for (auto _ : state) {
        TStein q = p;
        q.normlage(a);
        benchmark::DoNotOptimize(q.cells[1].x);
    }
}
BENCHMARK(BM_NormlagePentahex);
