// The four-colouring on inputs that defeat its plain search: lone hexagons ahead of five
// pieces that all touch one another, ahead of a graph without five such pieces that has no
// colouring, and ahead of pieces that force the plain search to backtrack over them; then
// whole packings of a few hundred connected pieces, and the guided search alone on them.

#include "render/fourcolors.h"
#include "solution/solution.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace korvallo;

namespace {

struct Graph {
    int pieces;
    std::vector<std::pair<int, int>> edges;
    int early = 0; // pieces that also hold a hexagon in column 0, ahead of the lone ones
};

const Graph fiveClique{
    5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}};
const Graph wheelWithTwoHubs{7,
                             {{0, 1},
                              {1, 2},
                              {2, 3},
                              {3, 4},
                              {4, 0},
                              {5, 0},
                              {5, 1},
                              {5, 2},
                              {5, 3},
                              {5, 4},
                              {6, 0},
                              {6, 1},
                              {6, 2},
                              {6, 3},
                              {6, 4},
                              {5, 6}}};
const Graph forcedAlike{
    5, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}, 2};

TStein hexagons(const std::vector<std::pair<int, int>>& cells) {
    TStein p;
    for (auto [x, y] : cells)
        p.append({x, y, 63});
    p.triangles = p.area();
    return p;
}

std::unique_ptr<TSolution> solutionOf(const std::vector<std::vector<std::pair<int, int>>>& pieces) {
    auto s = std::make_unique<TSolution>();
    for (const auto& cells : pieces) {
        s->slots[++s->count] = hexagons(cells);
        s->slots[s->count].number = s->count;
    }
    return s;
}

// `lone` single hexagons in columns 4..16, then the graph's pieces, each edge two
// side-by-side hexagons in rows right of them.
std::unique_ptr<TSolution> graphPacking(const Graph& g, int lone) {
    std::vector<std::vector<std::pair<int, int>>> cells(static_cast<std::size_t>(lone + g.pieces));
    for (int k = 0; k < lone; ++k)
        cells[static_cast<std::size_t>(k)].push_back({4 + 4 * (k / 13), 4 * (k % 13)});
    for (int i = 0; i < g.early; ++i)
        cells[static_cast<std::size_t>(lone + i)].push_back({0, 4 * i});
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const int x = 24 + 6 * static_cast<int>(k % 12), y = 2 * static_cast<int>(k / 12);
        cells[static_cast<std::size_t>(lone + g.edges[k].first)].push_back({x, y});
        cells[static_cast<std::size_t>(lone + g.edges[k].second)].push_back({x + 2, y});
    }
    return solutionOf(cells);
}

// A packing of a 22 by 14 parallelogram into random connected pieces of one to three
// hexagons, some hexagons split between two pieces (about 190 pieces).
std::unique_ptr<TSolution> randomPacking(unsigned seed) {
    constexpr int columns = 22, rows = 14;
    std::mt19937 rng(seed);
    std::set<std::pair<int, int>> taken;
    std::vector<std::pair<int, int>> places;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            places.push_back({2 * c + r, r});
    std::shuffle(places.begin(), places.end(), rng);
    const int dx[6] = {2, 1, -1, -2, -1, 1}, dy[6] = {0, -1, -1, 0, 1, 1};
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (auto start : places) {
        if (!taken.insert(start).second) continue;
        std::vector<std::pair<int, int>> piece{start};
        const std::size_t size = 1 + rng() % 3;
        for (int attempt = 0; attempt < 8 && piece.size() < size; ++attempt) {
            const auto from = piece[rng() % piece.size()];
            const std::size_t k = rng() % 6;
            const std::pair<int, int> next{from.first + dx[k], from.second + dy[k]};
            if (next.second < 0 || next.second >= rows || next.first < next.second ||
                next.first > 2 * (columns - 1) + next.second || !taken.insert(next).second)
                continue;
            piece.push_back(next);
        }
        pieces.push_back(piece);
    }
    auto s = solutionOf(pieces);
    // Every fifth single hexagon split into two halves held by two pieces.
    const int whole = s->count;
    for (int i = 1; i <= whole; i += 5) {
        if (s->slots[i].count != 1) continue;
        s->slots[++s->count] = s->slots[i];
        s->slots[s->count].number = s->count;
        s->slots[i].cells[1].mask = 28;
        s->slots[s->count].cells[1].mask = 35;
    }
    return s;
}

// Of the first 100 random packings the colouring accepts, the seed of the one whose colouring
// takes the most steps.
unsigned hardestRandomPacking() {
    unsigned hardest = 0;
    long long most = -1;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        auto s = randomPacking(seed);
        try {
            const long long steps = fourColors(*s).steps;
            if (steps > most) {
                most = steps;
                hardest = seed;
            }
        } catch (const std::exception&) {
            // more neighbours than the colouring's tables hold
        }
    }
    return hardest;
}

// A parallelogram of `columns` by `rows` hexagons packed with dohexes laid along the rows.
std::unique_ptr<TSolution> dohexPacking(int columns, int rows) {
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; c += 2)
            pieces.push_back({{2 * c + r, r}, {2 * c + 2 + r, r}});
    return solutionOf(pieces);
}

void colourRepeatedly(benchmark::State& state, TSolution& s, const FourColorsLimits& limits) {
    FourColorsResult r;
    for (auto _ : state) {
        r = fourColors(s, nullptr, limits);
        benchmark::DoNotOptimize(s.slots[1].color);
    }
    state.counters["steps"] = static_cast<double>(r.steps);
    state.counters["coloured"] = r.outcome == FourColorsOutcome::coloured;
}

void BM_FourColorsAfterLoneHexagons(benchmark::State& state, const Graph* graph) {
    auto s = graphPacking(*graph, static_cast<int>(state.range(0)));
    colourRepeatedly(state, *s, {});
}
BENCHMARK_CAPTURE(BM_FourColorsAfterLoneHexagons, fiveClique, &fiveClique)
    ->Arg(8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(14)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FourColorsAfterLoneHexagons, noColouringWithoutClique, &wheelWithTwoHubs)
    ->Arg(8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(14)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FourColorsAfterLoneHexagons, backtrackingOverThem, &forcedAlike)
    ->Arg(8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(14)
    ->Arg(40)
    ->Unit(benchmark::kMicrosecond);

// Arg 0: as the command runs; arg 1: no first share, the guided search alone.
void BM_FourColorsRandomPacking(benchmark::State& state) {
    static const unsigned seed = hardestRandomPacking();
    auto s = randomPacking(seed);
    state.SetLabel("seed " + std::to_string(seed) + ", " + std::to_string(s->count) + " pieces");
    colourRepeatedly(state, *s,
                     {fourColorsStepBudget, state.range(0) ? 0 : fourColorsFirstOrderSteps});
}
BENCHMARK(BM_FourColorsRandomPacking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FourColorsDohexPacking(benchmark::State& state) {
    auto s = dohexPacking(40, 12); // 240 pieces
    colourRepeatedly(state, *s,
                     {fourColorsStepBudget, state.range(0) ? 0 : fourColorsFirstOrderSteps});
}
BENCHMARK(BM_FourColorsDohexPacking)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
