#include "render/fourcolors.h"
#include "render/svg.h"
#include "solution/solution.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace korvallo;

// A parallelogram of `columns` by `rows` hexagons packed with dohexes laid along the rows.
static std::unique_ptr<TSolution> dohexPacking(int columns, int rows) {
    auto s = std::make_unique<TSolution>();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; c += 2) {
            TStein& p = s->slots[++s->count];
            p.count = 0;
            p.append({2 * c + r, r, 63});
            p.append({2 * c + 2 + r, r, 63});
            p.number = s->count;
        }
    return s;
}

// SVG text of a whole packing: the boundary walk of every piece.
static void BM_SvgDocument(benchmark::State& state) {
    auto s = dohexPacking(40, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(svgDocument(*s, {}, 5, 0).size());
    state.SetItemsProcessed(state.iterations() * s->count);
}
BENCHMARK(BM_SvgDocument);

// "4 Colors" on a packing close to the 250 pieces it accepts.
static void BM_FourColors(benchmark::State& state) {
    auto s = dohexPacking(40, 12); // 240 pieces, x up to 89
    for (auto _ : state) {
        fourColors(*s);
        benchmark::DoNotOptimize(s->slots[1].color);
    }
}
BENCHMARK(BM_FourColors);
