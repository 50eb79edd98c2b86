#include "base/errors.h"
#include "render/fourcolors.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

std::unique_ptr<TSolution> solutionOf(const std::vector<TStein>& pieces) {
    auto s = std::make_unique<TSolution>();
    s->count = static_cast<int>(pieces.size());
    for (int i = 1; i <= s->count; ++i) {
        s->slots[i] = pieces[static_cast<std::size_t>(i - 1)];
        s->slots[i].number = i;
    }
    return s;
}

std::vector<int> coloursOf(const TSolution& s) {
    std::vector<int> c;
    for (int i = 1; i <= s.count; ++i)
        c.push_back(s.slots[i].color);
    return c;
}

// Two pieces are neighbours when a triangle of one and a triangle of the other share a side:
// across a hexagon edge, or inside one hexagon.
std::map<int, std::set<int>> neighboursOf(const TSolution& s) {
    std::map<std::tuple<int, int, int>, int> owner;
    for (int i = 1; i <= s.count; ++i)
        for (int c = 1; c <= s.slots[i].count; ++c)
            for (int k = 0; k < 6; ++k)
                if ((s.slots[i].cells[c].mask >> k) & 1)
                    owner[{s.slots[i].cells[c].x, s.slots[i].cells[c].y, k}] = i;
    std::map<int, std::set<int>> result;
    for (auto [key, a] : owner) {
        auto [x, y, k] = key;
        std::tuple<int, int, int> touching[] = {
            {x + neighbourDx[k], y + neighbourDy[k], (k + 3) % 6}, {x, y, (k + 1) % 6}};
        for (auto t : touching) {
            auto it = owner.find(t);
            if (it != owner.end() && it->second != a) {
                result[a].insert(it->second);
                result[it->second].insert(a);
            }
        }
    }
    return result;
}

void expectProperColouring(const TSolution& s) {
    for (int i = 1; i <= s.count; ++i) {
        EXPECT_GE(s.slots[i].color, 1) << i;
        EXPECT_LE(s.slots[i].color, 4) << i;
    }
    for (const auto& [a, others] : neighboursOf(s))
        for (int b : others)
            EXPECT_NE(s.slots[a].color, s.slots[b].color) << a << " " << b;
}

// The plain search written out again, without any budget: the colouring fourColors must give
// whenever this finds one. Pieces in the order they first appear scanning columns (triangles
// south-west, south-east, east, north-east, north-west, west), each trying the previous
// colour plus 2 first, then the following ones cyclically.
std::optional<std::vector<int>> plainSearchColours(const TSolution& s) {
    std::map<std::tuple<int, int, int>, int> owner;
    for (int i = 1; i <= s.count; ++i)
        for (int c = 1; c <= s.slots[i].count; ++c)
            for (int k = 0; k < 6; ++k)
                if ((s.slots[i].cells[c].mask >> k) & 1)
                    owner[{s.slots[i].cells[c].x, s.slots[i].cells[c].y, k}] = i;
    std::vector<int> order;
    std::set<int> seen;
    for (int x = 0; x <= fourColorsMaxX; ++x)
        for (int y = 0; y <= fourColorsMaxY; ++y)
            for (int t : {4, 5, 0, 1, 2, 3})
                if (auto it = owner.find({x, y, t});
                    it != owner.end() && seen.insert(it->second).second)
                    order.push_back(it->second);
    std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(s.count) + 1);
    for (const auto& [a, others] : neighboursOf(s))
        neighbours[static_cast<std::size_t>(a)].assign(others.begin(), others.end());
    std::vector<int> colours(static_cast<std::size_t>(s.count) + 1, 0);
    std::function<bool(std::size_t, int)> assign = [&](std::size_t depth, int previous) {
        if (depth == order.size()) return true;
        const int p = order[depth];
        for (int a = 1; a <= 4; ++a) {
            const int candidate = (previous + a) % 4 + 1;
            bool free = true;
            for (int q : neighbours[static_cast<std::size_t>(p)])
                free = free && colours[static_cast<std::size_t>(q)] != candidate;
            if (!free) continue;
            colours[static_cast<std::size_t>(p)] = candidate;
            if (assign(depth + 1, candidate)) return true;
        }
        colours[static_cast<std::size_t>(p)] = 0;
        return false;
    };
    if (!assign(0, 4)) return std::nullopt;
    colours.erase(colours.begin());
    return colours;
}

// A graph laid out as a packing of pieces whose hexagons need not touch. `lone` single
// hexagons in columns 4..16 take slots 1..lone and come early in the colouring order; graph
// piece i takes slot lone + 1 + i and, for every edge, one of two side-by-side hexagons in
// rows right of them. The first `early` graph pieces also hold a hexagon in column 0, so they
// come first of all.
struct Graph {
    int pieces;
    std::vector<std::pair<int, int>> edges;
    int early = 0;
};

std::unique_ptr<TSolution> packingOf(const Graph& g, int lone) {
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
    std::vector<TStein> pieces;
    for (const auto& c : cells)
        pieces.push_back(hexes(c));
    return solutionOf(pieces);
}

const Graph fiveClique{
    5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}};
// A five-cycle and two touching hubs that touch all of it: no five pieces all touch one
// another (the cycle has no triangle), yet it needs three colours and the hubs two more.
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
// Pieces 0 and 1 come first and do not touch; pieces 2, 3, 4 all touch one another and both
// of them, so 0 and 1 must share a colour. The plain search gives them different colours
// first and finds out only at the last three pieces.
const Graph forcedAlike{
    5, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}, 2};

// A random packing of a `columns` by `rows` parallelogram into connected pieces of one to
// `largest` hexagons; the first cell of every fifth single hexagon is split into two halves
// held by two pieces.
std::vector<TStein> randomPacking(unsigned seed, int columns, int rows, int largest) {
    std::mt19937 rng(seed);
    std::map<std::pair<int, int>, int> owner;
    std::vector<std::pair<int, int>> places;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            places.push_back({2 * c + r, r});
    std::shuffle(places.begin(), places.end(), rng);
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (auto start : places) {
        if (owner.count(start)) continue;
        const int id = static_cast<int>(pieces.size());
        pieces.push_back({start});
        owner[start] = id;
        const int size = 1 + static_cast<int>(rng() % static_cast<unsigned>(largest));
        auto& piece = pieces[static_cast<std::size_t>(id)];
        for (int attempt = 0; attempt < 8 && static_cast<int>(piece.size()) < size; ++attempt) {
            auto from = piece[rng() % piece.size()];
            const int k = static_cast<int>(rng() % 6);
            std::pair<int, int> next{from.first + neighbourDx[k], from.second + neighbourDy[k]};
            const bool inside = next.second >= 0 && next.second < rows &&
                                next.first >= next.second &&
                                next.first <= 2 * (columns - 1) + next.second;
            if (!inside || owner.count(next)) continue;
            owner[next] = id;
            piece.push_back(next);
        }
    }
    std::vector<TStein> steine;
    for (const auto& cells : pieces)
        steine.push_back(hexes(cells));
    const std::size_t whole = steine.size();
    for (std::size_t i = 0; i < whole; i += 5) {
        if (steine[i].count != 1) continue;
        TStein other = steine[i];
        steine[i].cells[1].mask = 28;
        other.cells[1].mask = 35;
        steine.push_back(other);
    }
    return steine;
}

std::size_t mostNeighbours(const TSolution& s) {
    std::size_t most = 0;
    for (const auto& [piece, others] : neighboursOf(s))
        most = std::max(most, others.size());
    return most;
}

} // namespace

TEST(FourColors, SmallCases) {
    struct Case {
        const char* name;
        std::vector<TStein> pieces;
        std::vector<int> colours;
    };
    const Case cases[] = {
        {"one piece", {hexes({{0, 0}, {2, 0}})}, {2}},
        {"two touching", {hexes({{0, 0}}), hexes({{2, 0}})}, {2, 4}},
        {"two apart", {hexes({{0, 0}}), hexes({{8, 4}})}, {2, 4}},
        // Colouring order by columns: (0, 0), then (1, 1), then (2, 0).
        {"three touching", {hexes({{0, 0}}), hexes({{1, 1}}), hexes({{2, 0}})}, {2, 4, 3}},
        {"three touching, slots in another order",
         {hexes({{2, 0}}), hexes({{0, 0}}), hexes({{1, 1}})},
         {3, 2, 4}},
    };
    for (const Case& c : cases) {
        auto s = solutionOf(c.pieces);
        fourColors(*s);
        EXPECT_EQ(coloursOf(*s), c.colours) << c.name;
    }
}

// Piece P reaches into the hexagon (4, 2) with maskP and comes first in the colouring order
// (it also holds (0, 0)); Q, alone in column 1, comes second and gets 4; R holds only maskR
// of (4, 2) and comes third. R first tries 4 + 2 = 2, P's colour: it keeps 2 exactly when P
// and R are not neighbours, and takes 3 when they are.
TEST(FourColors, NeighboursInsideOneHexagon) {
    struct Case {
        int maskP, maskR;
        int colourR;
    };
    const Case cases[] = {
        {2, 4, 2},  // triangles 1 and 2 only: not neighbours
        {2, 1, 3},  // triangles 1 and 0
        {7, 56, 3}, // complementary halves
        {14, 49, 3}, {28, 35, 3},
    };
    for (const Case& c : cases) {
        auto s = solutionOf(
            {pieceOf({{0, 0, 63}, {4, 2, c.maskP}}), hexes({{1, 7}}), pieceOf({{4, 2, c.maskR}})});
        fourColors(*s);
        EXPECT_EQ(coloursOf(*s), (std::vector<int>{2, 4, c.colourR})) << c.maskP << "/" << c.maskR;
    }
}

TEST(FourColors, TooManyNeighboursFailAndChangeNothing) {
    // A row of four hexagons has twelve neighbour places; fill `n` of them with single pieces.
    const std::pair<int, int> around[] = {{1, 0},  {3, 0}, {5, 0}, {7, 0}, {9, 0}, {0, 1},
                                          {10, 1}, {1, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}};
    for (int n : {10, 11, 12}) {
        std::vector<TStein> pieces{hexes({{2, 1}, {4, 1}, {6, 1}, {8, 1}})};
        for (int i = 0; i < n; ++i)
            pieces.push_back(hexes({around[i]}));
        auto s = solutionOf(pieces);
        for (int i = 1; i <= s->count; ++i)
            s->slots[i].color = 7;
        if (n <= 10) {
            fourColors(*s);
            expectProperColouring(*s);
        } else {
            EXPECT_THROW(fourColors(*s), RangeError) << n;
            EXPECT_EQ(coloursOf(*s), std::vector<int>(static_cast<std::size_t>(n + 1), 7));
        }
    }
}

TEST(FourColors, LimitsOfTheMap) {
    struct Case {
        std::vector<TStein> pieces;
        bool fails;
    };
    const Case cases[] = {
        {{hexes({{100, 50}})}, false},
        {{hexes({{102, 0}})}, true},
        {{hexes({{1, 51}})}, true},
        {{hexes({{-2, 0}})}, true},
    };
    for (const Case& c : cases) {
        auto s = solutionOf(c.pieces);
        if (c.fails)
            EXPECT_THROW(fourColors(*s), RangeError);
        else
            EXPECT_NO_THROW(fourColors(*s));
    }
    std::vector<TStein> many;
    for (int i = 0; i < 251; ++i)
        many.push_back(hexes({{2 * (i % 50) + (i / 50) % 2, i / 50}}));
    auto s = solutionOf(many);
    EXPECT_THROW(fourColors(*s), RangeError);
    many.pop_back();
    s = solutionOf(many);
    fourColors(*s);
    expectProperColouring(*s);
}

TEST(FourColors, EmptySolutionColoursNothing) {
    auto s = std::make_unique<TSolution>();
    s->slots[1].color = 3; // a stale slot keeps its index
    fourColors(*s);
    EXPECT_EQ(s->slots[1].color, 3);
}

// Random packings of a 12 by 6 parallelogram into connected pieces of one to three hexagons,
// some with a hexagon split into two halves between two pieces. A packing where some piece
// has more than ten neighbours must fail and colour nothing.
TEST(FourColors, RandomPackingsAreProperlyColoured) {
    int coloured = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        auto s = solutionOf(randomPacking(seed, 12, 6, 3));
        SCOPED_TRACE(seed);
        std::size_t most = 0;
        for (const auto& [piece, others] : neighboursOf(*s))
            most = std::max(most, others.size());
        if (most <= 10) {
            fourColors(*s);
            expectProperColouring(*s);
            ++coloured;
        } else {
            EXPECT_THROW(fourColors(*s), RangeError);
            for (int i = 1; i <= s->count; ++i)
                EXPECT_EQ(s->slots[i].color, 0);
        }
    }
    EXPECT_GE(coloured, 20);
}

// Inputs on which the plain search alone would run for ages: each ends with its outcome, a
// colouring only when one exists, and the colours untouched otherwise. Steps, not time, show
// that the work stays small.
TEST(FourColors, HardPackingsEndAndChangeNothingUnlessColoured) {
    struct Case {
        const char* name;
        const Graph& graph;
        int lone;
        FourColorsLimits limits;
        int stopAfterPolls;
        FourColorsOutcome outcome;
        long long mostSteps;
        std::string message;
    };
    const FourColorsLimits plenty;
    const Case cases[] = {
        {"five-clique after 40 lone hexagons", fiveClique, 40, plenty, -1,
         FourColorsOutcome::impossible, 0,
         "No four-colouring: placed pieces 41, 42, 43, 44 and 45 all touch one another. The "
         "colours are unchanged."},
        {"five-clique, no step to spend",
         fiveClique,
         40,
         {0, 0},
         -1,
         FourColorsOutcome::impossible,
         0,
         "No four-colouring: placed pieces 41, 42, 43, 44 and 45 all touch one another. The "
         "colours are unchanged."},
        {"five-chromatic without a five-clique after 40 lone hexagons", wheelWithTwoHubs, 40,
         plenty, -1, FourColorsOutcome::impossible, fourColorsFirstOrderSteps + 200,
         "No four-colouring: the packing has none. The colours are unchanged."},
        {"backtracking over 40 lone hexagons", forcedAlike, 40, plenty, -1,
         FourColorsOutcome::coloured, fourColorsFirstOrderSteps + 400, ""},
        {"the same, Stop never asked", forcedAlike, 40, plenty, 1000000,
         FourColorsOutcome::coloured, fourColorsFirstOrderSteps + 400, ""},
        {"the same on a budget of 1000 steps",
         forcedAlike,
         40,
         {1000, fourColorsFirstOrderSteps},
         -1,
         FourColorsOutcome::gaveUp,
         1001,
         "The four-colouring gave up after 1001 steps. The colours are unchanged."},
        {"the same, budget spent after the plain search",
         forcedAlike,
         40,
         {30, 0},
         -1,
         FourColorsOutcome::gaveUp,
         31,
         "The four-colouring gave up after 31 steps. The colours are unchanged."},
        {"the same, Stop at the first poll", forcedAlike, 40, plenty, 1, FourColorsOutcome::stopped,
         fourColorsPollSteps, "The four-colouring was stopped. The colours are unchanged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = packingOf(c.graph, c.lone);
        for (int i = 1; i <= s->count; ++i)
            s->slots[i].color = 7;
        ScriptedHost host;
        host.stopAfterPolls = c.stopAfterPolls;
        const FourColorsResult r = fourColors(*s, &host, c.limits);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_LE(r.steps, c.mostSteps);
        EXPECT_EQ(fourColorsMessage(r), c.message);
        if (c.outcome == FourColorsOutcome::coloured) {
            expectProperColouring(*s);
            EXPECT_EQ(s->slots[c.lone + 1].color, s->slots[c.lone + 2].color);
        } else {
            EXPECT_EQ(coloursOf(*s), std::vector<int>(static_cast<std::size_t>(s->count), 7));
        }
        if (c.stopAfterPolls >= 0) {
            EXPECT_GE(host.polls, 1); // the host was asked, and only Stop ends the colouring
        }
        if (c.outcome == FourColorsOutcome::stopped) {
            EXPECT_EQ(host.polls, 1);
        }
    }
}

// Whether the plain search finishes inside its first share or the guided search takes over
// (a first share of 0), the colouring is the one the plain search reaches without a budget.
TEST(FourColors, GuidedSearchGivesThePlainSearchsColouring) {
    struct Case {
        std::string name;
        std::unique_ptr<TSolution> solution;
        bool pastFirstShare; // the plain search alone needs more than its first share
    };
    std::vector<Case> cases;
    cases.push_back({"pieces forced alike", packingOf(forcedAlike, 0), false});
    cases.push_back({"pieces forced alike after 3", packingOf(forcedAlike, 3), false});
    cases.push_back({"pieces forced alike after 8", packingOf(forcedAlike, 8), true});
    cases.push_back({"no colouring", packingOf(wheelWithTwoHubs, 0), false});
    cases.push_back({"no colouring after 3", packingOf(wheelWithTwoHubs, 3), false});
    for (unsigned seed = 1; seed <= 30; ++seed) {
        auto s = solutionOf(randomPacking(seed, 12, 6, 3));
        if (mostNeighbours(*s) <= 10)
            cases.push_back({"random " + std::to_string(seed), std::move(s), false});
    }
    ASSERT_GE(cases.size(), 25u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = plainSearchColours(*c.solution);
        for (long long share : {0LL, fourColorsFirstOrderSteps}) {
            auto s = std::make_unique<TSolution>(*c.solution);
            const FourColorsResult r = fourColors(*s, nullptr, {fourColorsStepBudget, share});
            if (expected) {
                EXPECT_EQ(r.outcome, FourColorsOutcome::coloured) << share;
                EXPECT_EQ(coloursOf(*s), *expected) << share;
            } else {
                EXPECT_EQ(r.outcome, FourColorsOutcome::impossible) << share;
            }
            if (share > 0) {
                EXPECT_EQ(r.steps > share, c.pastFirstShare);
            }
        }
    }
}

// Packings of a few hundred connected pieces: the plain search colours them inside its first
// share, and the guided search alone gives the same colouring, far inside the budget.
TEST(FourColors, RealPackingsGetThePlainColouringFarInsideTheBudget) {
    int coloured = 0;
    for (unsigned seed = 1; seed <= 14; ++seed) {
        const auto packing = solutionOf(randomPacking(seed, 22, 14, 3));
        SCOPED_TRACE(seed);
        ASSERT_LE(packing->count, fourColorsMaxPieces);
        ASSERT_GE(packing->count, 150);
        if (mostNeighbours(*packing) > 10) continue;
        const auto expected = plainSearchColours(*packing);
        ASSERT_TRUE(expected);
        for (long long share : {fourColorsFirstOrderSteps, 0LL}) {
            auto s = std::make_unique<TSolution>(*packing);
            const FourColorsResult r = fourColors(*s, nullptr, {fourColorsStepBudget, share});
            EXPECT_EQ(r.outcome, FourColorsOutcome::coloured) << share;
            EXPECT_LE(r.steps, share > 0 ? share : fourColorsStepBudget / 1000) << share;
            EXPECT_EQ(coloursOf(*s), *expected) << share;
        }
        ++coloured;
    }
    EXPECT_GE(coloured, 10);
}
