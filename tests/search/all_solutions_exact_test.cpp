// All Solutions lists every packing the search can reach exactly once, whatever the options.
//
// The counter here is the search at its plainest: no rule about placement orders, so a
// packing in which two pieces share a hexagon is reached once per valid order, and each
// arrival is recognised by its placements. Its distinct packings must be what All Solutions
// lists: the same number, the same pieces in each, the same per-piece counts. Random small
// puzzles with half hexagons, every orientation kind and every option that can make one
// placement order valid and the other not (a partial target, the three bounds, the void
// check, the blocked last quarter) hold the rule to that.

#include "app/pack.h"
#include "app/workspace.h"
#include "pieces/stein.h"
#include "search/baustelle.h"
#include "search/bounds.h"
#include "search/voidcheck.h"
#include "set/pieceset.h"
#include "support/pieces_util.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/search_util.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::pieceOf;
using testing::Place;
using testing::Puzzle;
using testing::randomPuzzle;
using testing::ScriptedHost;
using testing::setUp;
using testing::useSet;

using Packing = std::vector<std::array<int, 3>>; // sorted (set position, base, orientation)

// Every arrival of the plain search, by packing. Runs on a workspace prepared like the one
// the search runs on, with the same seed, so the orientation tables are shuffled alike and
// the blocked last quarter is released at the same moment.
class PlainCounter {
  public:
    explicit PlainCounter(Workspace& ws) : ws_(ws), b_(ws.board) {}

    std::map<Packing, int> run() {
        PieceSet& set = ws_.set;
        const SearchOptions& o = ws_.searchOptions;
        if (b_.partialArea != 0) b_.targetArea = b_.partialArea;
        half_ = b_.targetArea / 2;
        for (int j = 1; j <= set.piececount; ++j)
            if (set.locked[j] == 0) b_.freeList[++freeCount_] = j;
        if (b_.targetArea > set.totals.freearea) return {};
        for (int q = 1; q <= freeCount_; ++q) {
            Tsteinlagen& table = *set.tables[b_.freeList[q]];
            for (int i = table.lagecount; i >= 2; --i) {
                const int r = static_cast<int>(ws_.rng.below(static_cast<std::uint32_t>(i)));
                std::swap(table.lage[r + 1], table.lage[i]);
                std::swap(table.lageparity[r + 1], table.lageparity[i]);
            }
        }
        voidCheck_ = o.voidCheck;
        for (int q = 1; q <= freeCount_; ++q)
            voidCheck_ = voidCheck_ && voidCheckHolds(set.piece(b_.freeList[q]));
        for (int i = 1; i <= b_.fillCount; ++i)
            voidCheck_ = voidCheck_ && voidCheckHoldsForPlace(cell(b_.fillOrder[i]));
        if (o.coverLastPlacesLate) {
            for (int i = std::max(1, (3 * b_.fillCount) / 4); i <= b_.fillCount; ++i)
                cell(b_.fillOrder[i]) = static_cast<std::uint8_t>(cell(b_.fillOrder[i]) + 130);
            blocked_ = true;
        }
        path_.assign(static_cast<std::size_t>(set.piececount) + 2, {});
        node(1, 1, 0);
        return arrivals_;
    }

  private:
    std::uint8_t& cell(int p) { return b_.cells.at(static_cast<std::size_t>(p)); }

    void node(int d, int f, int a) {
        const SearchOptions& o = ws_.searchOptions;
        const FreeTotals& t = ws_.set.totals;
        if (voidCheck_ && !b_.lueckentest(b_.fillOrder[f], t.minarea, t.maxarea)) return;
        if (blocked_ && a > half_) {
            for (int i = std::max(1, (3 * b_.fillCount) / 4); i <= b_.fillCount; ++i)
                cell(b_.fillOrder[i]) = static_cast<std::uint8_t>(cell(b_.fillOrder[i]) - 130);
            blocked_ = false;
        }
        if (a >= b_.targetArea) {
            Packing p(path_.begin() + 1, path_.begin() + d);
            std::sort(p.begin(), p.end());
            ++arrivals_[p];
            return;
        }
        while (f <= b_.fillCount && cell(b_.fillOrder[f]) == 63)
            ++f;
        if (f > b_.fillCount) return;
        const int target = b_.fillOrder[f];
        const bool parity = ws_.setAttributes.paritymode != 0;
        for (int q = freeCount_; q >= 1; --q) {
            const int j = b_.freeList[q];
            const TStein& p = ws_.set.piece(j);
            const int r = b_.targetArea - a;
            if (frequencyBoundRejects(o, p.frequency, d, aboveF_, r) ||
                edgingBoundRejects(o, edging_, p.edging, d, r) ||
                connectionBoundRejects(o, p.connection, d, aboveC_, r))
                continue;
            edging_ += p.edging;
            aboveF_ += p.frequency > o.frequencyL;
            aboveC_ += p.connection > o.connectionL;
            std::swap(b_.freeList[q], b_.freeList[freeCount_]);
            --freeCount_;
            const Tsteinlagen& table = *ws_.set.tables[j];
            for (int k = 1; k <= table.lagecount; ++k)
                for (int i = 1; i <= p.count; ++i) {
                    const int base = target - table.lage[k][i].offset;
                    if (parity && (table.lageparity[k] + base) % 2 != 0) continue;
                    bool fits = true;
                    for (int m = 1; m <= p.count && fits; ++m) {
                        const int pos = base + table.lage[k][m].offset;
                        const int v = pos < 0 || pos > 12500 ? 255 : cell(pos);
                        fits = v == 0 || v + table.lage[k][m].mask == 63;
                    }
                    if (!fits) continue;
                    for (int m = 1; m <= p.count; ++m)
                        cell(base + table.lage[k][m].offset) +=
                            static_cast<std::uint8_t>(table.lage[k][m].mask);
                    path_[static_cast<std::size_t>(d)] = {j, base, k};
                    node(d + 1, f, a + p.triangles);
                    for (int m = 1; m <= p.count; ++m)
                        cell(base + table.lage[k][m].offset) -=
                            static_cast<std::uint8_t>(table.lage[k][m].mask);
                }
            ++freeCount_;
            std::swap(b_.freeList[q], b_.freeList[freeCount_]);
            edging_ -= p.edging;
            aboveF_ -= p.frequency > o.frequencyL;
            aboveC_ -= p.connection > o.connectionL;
        }
    }

    Workspace& ws_;
    Tbaustelle& b_;
    int freeCount_ = 0, half_ = 0, aboveF_ = 0, aboveC_ = 0;
    long long edging_ = 0;
    bool blocked_ = false, voidCheck_ = false;
    std::vector<std::array<int, 3>> path_;
    std::map<Packing, int> arrivals_;
};

struct Listing {
    int solutions = -1;
    std::multiset<std::vector<int>> pieces; // per listed packing, its set positions sorted
    std::vector<int> perPiece;
};

Listing parse(const std::string& text) {
    Listing out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Solutions: ", 0) == 0) {
            out.solutions = std::stoi(line.substr(11));
        } else if (out.solutions < 0) {
            std::vector<int> ps;
            std::istringstream items(line.substr(line.find(':') + 1));
            std::string item;
            while (std::getline(items, item, ','))
                ps.push_back(std::stoi(item));
            std::sort(ps.begin(), ps.end());
            out.pieces.insert(ps);
        } else {
            out.perPiece.push_back(std::stoi(line.substr(line.find(':') + 1)));
        }
    }
    return out;
}

// The search's listing against the plain counter's distinct packings.
void expectExact(const Puzzle& z, std::uint32_t seed) {
    Workspace ws(seed), plain(seed);
    setUp(ws, z);
    setUp(plain, z);
    ws.board.allSolutions = plain.board.allSolutions = true;
    ScriptedHost host;
    host.answers.assign(4, true);
    std::ostringstream listingText;
    int remaining = 0;
    {
        SearchContext context = searchContext(ws, host);
        context.listing = &listingText;
        ws.board.bauen(context, remaining);
    }
    const std::map<Packing, int> arrivals = PlainCounter(plain).run();
    const Listing listing = parse(listingText.str());
    if (!ws.board.report.runStarted) {
        EXPECT_TRUE(arrivals.empty());
        return;
    }
    std::multiset<std::vector<int>> expected;
    std::vector<int> perPiece(static_cast<std::size_t>(ws.set.piececount), 0);
    for (const auto& [packing, count] : arrivals) {
        std::vector<int> ps;
        for (const auto& placement : packing) {
            ps.push_back(placement[0]);
            ++perPiece[static_cast<std::size_t>(placement[0] - 1)];
        }
        std::sort(ps.begin(), ps.end());
        expected.insert(ps);
    }
    ASSERT_EQ(listing.solutions, static_cast<int>(arrivals.size()));
    EXPECT_EQ(listing.pieces, expected);
    EXPECT_EQ(listing.perPiece, perPiece);
    // Complete Search finds a packing exactly when there is one to list. Not with the last
    // quarter blocked: there what is reachable depends on the order of the search, and
    // Complete Search shuffles the free pieces.
    if (z.options.coverLastPlacesLate) return;
    Workspace complete(seed);
    setUp(complete, z);
    complete.board.completeSearch = true;
    EXPECT_EQ(testing::runOnce(complete, host, remaining), !arrivals.empty());
}

TEST(AllSolutionsExact, RandomHalfHexagonPuzzlesUnderEveryOption) {
    std::mt19937 g(20261216);
    int withPairs = 0;
    for (int i = 0; i < 1000; ++i) {
        const Puzzle z = randomPuzzle(g);
        SCOPED_TRACE("puzzle " + std::to_string(i) + ": " + z.text);
        expectExact(z, 7u + static_cast<std::uint32_t>(i));
        if (HasFatalFailure()) return;
        withPairs += std::any_of(z.places.begin(), z.places.end(),
                                 [](const Place& p) { return p.mask != 63; });
    }
    EXPECT_GT(withPairs, 100); // the generator does make puzzles with half hexagons
}

// The cases that lost packings under the rule "an empty target takes a partial cell only
// with triangle 0", each with the count the plain search gives.
TEST(AllSolutionsExact, OrdersThatOnlyOneWayReachThePacking) {
    struct Case {
        std::string name;
        Puzzle z;
    };
    const TStein halfOneSided = pieceOf({{0, 0, 63}, {2, 0, 56}});
    std::vector<Case> cases;
    {
        Puzzle z; // a hexagon and every half hexagon, two places, a target of one hexagon
        z.pieces.push_back(pieceOf({{0, 0, 63}}));
        for (int m : halfHexMasks)
            z.pieces.push_back(pieceOf({{0, 0, m}}));
        z.places = {{0, 0}, {1, 0}};
        z.partialArea = 6;
        cases.push_back({"partial target", z});
    }
    {
        Puzzle z; // one-sided magnetized: the piece cannot turn, so only one order fits
        z.pieces = {halfOneSided};
        z.attributes.onesided = 1;
        z.attributes.orientation = 1;
        z.places = {{2, 0}, {0, 0}};
        z.partialArea = 6;
        cases.push_back({"magnetized, partial target", z});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed : {1u, 2u, 3u})
            expectExact(c.z, seed);
    }
}

} // namespace
} // namespace korvallo
