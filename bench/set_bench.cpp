#include "set/generate.h"

#include <benchmark/benchmark.h>

using namespace korvallo;

// "Pentahexes" then "Add Halfhex": 741 pieces with their orientation tables, the largest
// generation the menus offer that fits the store.
static void BM_PentahexesAddHalfhex(benchmark::State& state) {
    const TSetAttributes attributes{};
    for (auto _ : state) {
        PieceSet set;
        generateFamily(set, attributes, 5);
        addToSet(set, attributes, kindHalfhex);
        benchmark::DoNotOptimize(set.piececount);
    }
}
BENCHMARK(BM_PentahexesAddHalfhex)->Unit(benchmark::kMillisecond);

// The half-hexagon step alone, without the tables.
static void BM_AddHalfhexStep(benchmark::State& state) {
    const TSetAttributes attributes{};
    for (auto _ : state) {
        state.PauseTiming();
        PieceSet set;
        generateSet(set, 5, kindFamily, attributes);
        state.ResumeTiming();
        generateSet(set, 1, kindHalfhex, attributes);
        benchmark::DoNotOptimize(set.piececount);
    }
}
BENCHMARK(BM_AddHalfhexStep)->Unit(benchmark::kMillisecond);

// The orientation tables of the 741 pieces.
static void BM_BuildTables741(benchmark::State& state) {
    const TSetAttributes attributes{};
    PieceSet set;
    generateSet(set, 5, kindFamily, attributes);
    generateSet(set, 1, kindHalfhex, attributes);
    for (auto _ : state) {
        buildtables(set, attributes);
        benchmark::DoNotOptimize(set.tablecount);
    }
}
BENCHMARK(BM_BuildTables741)->Unit(benchmark::kMillisecond);
