#include "base/errors.h"
#include "render/fourcolors.h"
#include "support/pieces_util.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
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
        std::mt19937 rng(seed);
        std::map<std::pair<int, int>, int> owner;
        std::vector<std::pair<int, int>> places;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 12; ++c)
                places.push_back({2 * c + r, r});
        std::shuffle(places.begin(), places.end(), rng);
        std::vector<std::vector<std::pair<int, int>>> pieces;
        for (auto start : places) {
            if (owner.count(start)) continue;
            int id = static_cast<int>(pieces.size());
            pieces.push_back({start});
            owner[start] = id;
            int size = 1 + static_cast<int>(rng() % 3);
            auto& piece = pieces[static_cast<std::size_t>(id)];
            while (static_cast<int>(piece.size()) < size) {
                auto from = piece[rng() % piece.size()];
                int k = static_cast<int>(rng() % 6);
                std::pair<int, int> next{from.first + neighbourDx[k], from.second + neighbourDy[k]};
                bool inside = next.second >= 0 && next.second < 6 && next.first >= next.second &&
                              next.first <= 22 + next.second;
                if (!inside || owner.count(next)) break;
                owner[next] = id;
                piece.push_back(next);
            }
        }
        std::vector<TStein> steine;
        for (const auto& cells : pieces)
            steine.push_back(hexes(cells));
        // Split the first cell of every fifth single-hexagon piece into two halves.
        const std::size_t whole = steine.size();
        for (std::size_t i = 0; i < whole; i += 5) {
            if (steine[i].count != 1) continue;
            TStein other = steine[i];
            steine[i].cells[1].mask = 28;
            other.cells[1].mask = 35;
            steine.push_back(other);
        }
        auto s = solutionOf(steine);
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
