// The search against a literal transcription of its algorithm: same seed, same tables, same
// options, so every placement, every draw, the recorded packing, the counters, the board and
// the All Solutions listing must come out identical. The transcription is slow and plain on
// purpose: checked tables, every anchor of every orientation tested cell by cell in order.

#include "app/workspace.h"
#include "pattern/hexagon_area.h"
#include "search/baustelle.h"
#include "search/bounds.h"
#include "set/generate.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::pieceOf;
using testing::ScriptedHost;
using testing::useSet;

// Runs the search once as a plain recursive transcription that works straight on the workspace's
// board, set tables and random generator. run() does the setup and the shuffles and hands over to
// node(), which places pieces depth by depth. The per-run tallies live in the fields below. Each
// run is meant to use a fresh object, because the listing stream out_ is never cleared.
class ReferenceRun {
  public:
    ReferenceRun(Workspace& ws, Host& host) : ws_(ws), b_(ws.board), host_(host) {}

    // Returns true when the run never starts (the free area is too small, or the area question is
    // answered No) or when the covered area reached the target. remaining is the target minus the
    // most area ever covered: a target of 222 with at most 216 covered gives 6.
    bool run(int& remaining, std::string& listing) {
        PieceSet& set = ws_.set;
        const FreeTotals& t = set.totals;
        remaining = 0; // a run that does not start reports nothing remaining
        b_.report.placementCounter = 0;
        counter_ = 0;
        deepest_ = most_ = found_ = 0;
        ws_.solution.count = 0;
        // Any nonzero parity mode turns on the parity filter for anchors in node().
        parity_ = ws_.setAttributes.paritymode != 0;
        if (b_.allSolutions) b_.report.solutionCounts.fill(0);
        edging_ = aboveF_ = aboveC_ = freeCount_ = 0;
        // A nonzero partialArea overwrites targetArea on the board itself, so later runs keep the
        // reduced target.
        if (b_.partialArea != 0) b_.targetArea = b_.partialArea;
        half_ = b_.targetArea / 2;
        // Two mean free-piece areas short of the target: with a target of 120 and a mean of 20
        // this is 80. The middle placement limit in node() compares against it.
        nearly_ = b_.targetArea - 2 * t.meanarea;
        breadth_ = b_.breadth;
        // Only a limited run stops on placement counts; complete searches and enumerations run
        // until they end or the host reports a stop.
        limited_ = !(b_.completeSearch || b_.allSolutions);
        // Collects the unlocked pieces into the 1-based free list in piece order; freeCount_ ends
        // as their number.
        for (int j = 1; j <= set.piececount; ++j)
            if (set.locked[j] == 0) b_.freeList[++freeCount_] = j;
        // Returns before any shuffle, so the random generator draws nothing and remaining stays 0.
        if (b_.targetArea > t.freearea) {
            host_.message("Number of free pieces is too small.");
            return true;
        }
        // Asked only when all free pieces have one area and the target is no multiple of it.
        // Example: dohexes of 12 against an 18-triangle target leave 6. A Yes is stored on the
        // board so later runs skip the question.
        if (t.minarea == t.maxarea && t.maxarea > 0 && b_.targetArea % t.maxarea != 0 &&
            !b_.areaQuestionAnswered) {
            if (!host_.askYesNo("Area isn't a multiple of piece size. Go on anyway?")) return true;
            b_.areaQuestionAnswered = true;
        }
        // An unlimited run tries every free piece at each place, so node() then never draws
        // candidates at random.
        if (!limited_) breadth_ = freeCount_;
        // Shuffles the free list from the end down: position i swaps with the drawn position r+1.
        // Enumerations skip this, so their candidates keep piece order.
        if (!b_.allSolutions)
            for (int i = freeCount_; i >= 2; --i) {
                const int r = static_cast<int>(ws_.rng.below(static_cast<std::uint32_t>(i)));
                std::swap(b_.freeList[r + 1], b_.freeList[i]);
            }
        // The orientations of every free piece are shuffled in place, even for enumerations. The
        // next run therefore starts from this order. Swapping lageparity together with lage keeps
        // each parity beside its orientation.
        for (int q = 1; q <= freeCount_; ++q) {
            Tsteinlagen& table = *set.tables[b_.freeList[q]];
            for (int i = table.lagecount; i >= 2; --i) {
                const int r = static_cast<int>(ws_.rng.below(static_cast<std::uint32_t>(i)));
                std::swap(table.lage[r + 1], table.lage[i]);
                std::swap(table.lageparity[r + 1], table.lageparity[i]);
            }
        }
        blocked_ = false;
        // Adding 130 to the places of the last quarter of the fill order gives them values that no
        // mask can complete to 63. These values are not 63 either, so they are not skipped as
        // full, and a branch that reaches them dies. With 37 places the range is 27 to 37.
        if (ws_.searchOptions.coverLastPlacesLate) {
            const int n = b_.fillCount;
            for (int i = std::max(1, (3 * n) / 4); i <= n; ++i)
                cell(b_.fillOrder[i]) = static_cast<std::uint8_t>(cell(b_.fillOrder[i]) + 130);
            blocked_ = true;
        }
        stop_ = false;
        // Indexed by depth, and one depth deeper than the free pieces can ever reach, so the
        // covering node never writes past it.
        placed_.assign(static_cast<std::size_t>(set.piececount) + 2, 0);
        // Depth 1, first fill-order place, nothing covered yet.
        node(1, 1, 0);
        // The summary is written even when a stop cut the enumeration short. It lists, for every
        // piece, how many listed packings used it.
        if (b_.allSolutions) {
            out_ << "Solutions: " << found_ << "\n";
            char line[64];
            for (int g = 1; g <= set.piececount; ++g) {
                std::snprintf(line, sizeof line, "%3d: %3d; \n", g, b_.report.solutionCounts[g]);
                out_ << line;
            }
        }
        listing = out_.str();
        b_.report.lastRunDepth = deepest_;
        ws_.maxPlacedOverall = std::max(ws_.maxPlacedOverall, deepest_);
        // stop_ is set by a cover outside enumerations, by the limits, or by the host. An
        // enumeration that finishes therefore reports itself exhausted.
        b_.report.runExhausted = !stop_;
        remaining = b_.targetArea - most_;
        b_.report.placementCounter = counter_;
        return most_ >= b_.targetArea;
    }

  private:
    // at() turns an index past the end of the board into an exception instead of a read.
    std::uint8_t& cell(int p) { return b_.cells.at(static_cast<std::size_t>(p)); }

    // d is the depth (pieces placed plus one), f the fill-order index to start looking from, and a
    // the triangles covered so far.
    void node(int d, int f, int a) {
        const SearchOptions& o = ws_.searchOptions;
        const FreeTotals& t = ws_.set.totals;
        // A rejected node returns before it can raise deepest_ or most_. The check starts from the
        // current fill place and uses the smallest and largest free piece areas.
        if (o.voidCheck && !b_.lueckentest(b_.fillOrder[f], t.minarea, t.maxarea)) return;
        deepest_ = std::max(deepest_, d);
        most_ = std::max(most_, a);
        // Unblocks the last quarter once, the first time more than half the target is covered. The
        // 130 is taken off again and the places are open for the rest of the run, even after
        // backtracking below half.
        if (blocked_ && a > half_) {
            const int n = b_.fillCount;
            for (int i = std::max(1, (3 * n) / 4); i <= n; ++i)
                cell(b_.fillOrder[i]) = static_cast<std::uint8_t>(cell(b_.fillOrder[i]) - 130);
            blocked_ = false;
        }
        // Outside an enumeration, stop_ makes every level above record its placement as the
        // recursion unwinds. An enumeration instead counts the packing, prints it and backtracks.
        if (a >= b_.targetArea) {
            if (!b_.allSolutions) {
                stop_ = true;
                return;
            }
            ++found_;
            char text[32];
            std::snprintf(text, sizeof text, "%5d: ", found_);
            out_ << text;
            // Pieces are printed from the deepest placement back to the first. With found_ 1 and
            // placed_ [2, 1], the line is "    1:   1,  2". There is no comma after the
            // first-placed piece.
            for (int depth = d - 1; depth >= 1; --depth) {
                const int j = placed_[static_cast<std::size_t>(depth)];
                std::snprintf(text, sizeof text, depth > 1 ? "%3d," : "%3d", j);
                out_ << text;
                b_.report.solutionCounts[j] += 1;
            }
            out_ << "\n";
            return;
        }
        // With maxPlacements 500, the run stops past 500 placements while under half the target,
        // past 2000 while under nearly_, past 4000 at all, or once the depth falls more than 10
        // below the deepest reached.
        if (limited_ && ((counter_ > b_.maxPlacements && a < half_) ||
                         (counter_ > 4LL * b_.maxPlacements && a < nearly_) ||
                         counter_ > 8LL * b_.maxPlacements || d < deepest_ - 10)) {
            stop_ = true;
            return;
        }
        // The host is polled at every node whose placement count has the 64 bit clear, for example
        // at counts 0 to 63 and 128 to 191 but not at 64 to 127.
        if (!limited_ && (counter_ & 64) == 0) {
            host_.processEvents();
            stop_ = host_.stopRequested();
        }
        // Skips places that are already full. Blocked places hold 130 or more and are not skipped.
        while (f <= b_.fillCount && cell(b_.fillOrder[f]) == 63)
            ++f;
        // Every place is full without the target being reached: the node returns without setting
        // stop_.
        if (f > b_.fillCount) return;
        const int target = b_.fillOrder[f];
        // When there are more free pieces than the breadth, each of the c tries draws a random
        // free position, and a piece may be drawn twice. Otherwise the positions run from the last
        // free piece down to the first.
        const int c = std::min(freeCount_, breadth_);
        for (int k = c; k >= 1; --k) {
            const int q =
                freeCount_ > breadth_
                    ? 1 + static_cast<int>(ws_.rng.below(static_cast<std::uint32_t>(freeCount_)))
                    : k;
            const int j = b_.freeList[q];
            const TStein& p = ws_.set.piece(j);
            const int r = b_.targetArea - a;
            // The bounds see the tallies as they stand before this piece is counted, together with
            // the area r still to cover.
            if (frequencyBoundRejects(o, p.frequency, d, aboveF_, r) ||
                edgingBoundRejects(o, edging_, p.edging, d, r) ||
                connectionBoundRejects(o, p.connection, d, aboveC_, r))
                continue;
            edging_ += p.edging;
            if (p.frequency > o.frequencyL) ++aboveF_;
            if (p.connection > o.connectionL) ++aboveC_;
            // Moves the chosen piece to the end of the free list and shortens it, so deeper levels
            // cannot take it again. The swap back after the loop restores the exact order.
            std::swap(b_.freeList[q], b_.freeList[freeCount_]);
            --freeCount_;
            placed_[static_cast<std::size_t>(d)] = j;
            const Tsteinlagen& table = *ws_.set.tables[j];
            // Every cell of every orientation is tried as the one landing on the target. With a
            // cell offset of 2, base is target minus 2.
            for (int k2 = 1; k2 <= table.lagecount; ++k2)
                for (int i = 1; i <= p.count; ++i) {
                    const int base = target - table.lage[k2][i].offset;
                    // In parity mode, anchors where the orientation's parity plus base is odd are
                    // skipped.
                    if (parity_ && (table.lageparity[k2] + base) % 2 != 0) continue;
                    // The fix of All Solutions: an empty target takes a partial cell only when
                    // it holds triangle 0.
                    const int mi = table.lage[k2][i].mask;
                    // Mask 7 holds bit 0 and is kept, mask 56 does not and is skipped, and 63 is
                    // always kept. The rule applies only while the target cell is still empty.
                    if (b_.allSolutions && cell(target) == 0 && mi != 63 && (mi & 1) == 0) continue;
                    bool fits = true;
                    for (int m = 1; m <= p.count && fits; ++m) {
                        const int pos = base + table.lage[k2][m].offset;
                        // Positions outside 0 to 12500 fail before any cell is read.
                        if (pos < 0 || pos > 12500)
                            fits = false;
                        else {
                            const int v = cell(pos);
                            // A cell fits an empty place, or a place its mask completes exactly:
                            // 56 plus 7 gives 63 and fits, 56 plus 3 does not. A blocked place
                            // never fits.
                            fits = v == 0 || v + table.lage[k2][m].mask == 63;
                        }
                    }
                    if (!fits) continue;
                    // Masks are added here and subtracted again below. Because fits has shown each
                    // sum is at most 63, the value never wraps.
                    for (int m = 1; m <= p.count; ++m) {
                        std::uint8_t& v = cell(base + table.lage[k2][m].offset);
                        v = static_cast<std::uint8_t>(v + table.lage[k2][m].mask);
                    }
                    ++counter_;
                    node(d + 1, f, a + p.triangles);
                    // On a stop, the placement goes into the next solution slot and stays on the
                    // board, and the free list and tallies are left as they are. Slot 1 thus holds
                    // the last piece placed and the highest slot the first.
                    if (stop_) {
                        TStein& slot = ws_.solution.slots[++ws_.solution.count];
                        for (int m = 1; m <= p.count; ++m) {
                            const LatticePos lp = b_.koos(base + table.lage[k2][m].offset);
                            slot.cells[m] = {lp.x, lp.y, table.lage[k2][m].mask};
                        }
                        slot.number = p.number;
                        slot.count = p.count;
                        return;
                    }
                    for (int m = 1; m <= p.count; ++m) {
                        std::uint8_t& v = cell(base + table.lage[k2][m].offset);
                        v = static_cast<std::uint8_t>(v - table.lage[k2][m].mask);
                    }
                }
            // The undo runs in reverse order of the take, so the free list and tallies are exactly
            // as before the candidate.
            ++freeCount_;
            std::swap(b_.freeList[q], b_.freeList[freeCount_]);
            edging_ -= p.edging;
            if (p.frequency > o.frequencyL) --aboveF_;
            if (p.connection > o.connectionL) --aboveC_;
        }
    }

    Workspace& ws_;
    Tbaustelle& b_;
    Host& host_;
    std::ostringstream out_;
    // Counts every placement made in this run and is copied to the report at the end.
    long long counter_ = 0;
    // deepest_ is the greatest depth and most_ the most area reached by a node that passed the
    // void check. found_ counts listed packings.
    int deepest_ = 0, most_ = 0, found_ = 0, half_ = 0, nearly_ = 0, breadth_ = 0;
    int freeCount_ = 0, aboveF_ = 0, aboveC_ = 0;
    long long edging_ = 0;
    // blocked_ is true while the last quarter carries its extra 130.
    bool parity_ = false, limited_ = true, blocked_ = false, stop_ = false;
    // The piece placed at each depth, read when a packing is printed.
    std::vector<int> placed_;
};

// Generates family n into a fresh set and copies its pieces out in set order.
std::vector<TStein> family(int n) {
    PieceSet set;
    generateFamily(set, TSetAttributes{}, n);
    std::vector<TStein> out;
    for (int i = 1; i <= set.piececount; ++i)
        out.push_back(set.piece(i));
    return out;
}

// One line per slot, in slot order, so two solutions compare equal only if their pieces and cells
// come in the same order.
std::string solutionText(const TSolution& s) {
    std::string out;
    for (int i = 1; i <= s.count; ++i)
        out += std::to_string(s.slots[i].number) + ": " + testing::describe(s.slots[i]) + "\n";
    return out;
}

// setUp is applied to both workspaces. The runs then follow each other on the same workspaces, so
// the board, the tables and the random generator carry over between them.
struct Scenario {
    std::string name;
    std::function<void(Workspace&)> setUp;
    int runs;
};

// Eighteen pieces of whole and half hexagons in a 4 by 3 parallelogram: the general route.
void useHalves(Workspace& ws) {
    // Six copies each of three pieces. Pieces 1 to 3 are the three shapes, and each following
    // group of three repeats them.
    std::vector<TStein> pieces;
    for (int i = 0; i < 6; ++i) {
        pieces.push_back(pieceOf({{0, 0, 63}, {2, 0, 7}}));
        pieces.push_back(pieceOf({{0, 0, 56}, {2, 0, 63}, {3, 1, 63}}));
        pieces.push_back(pieceOf({{0, 0, 14}}));
    }
    useSet(ws, pieces);
    ws.area.parallelogram(4, 3);
}

std::vector<Scenario> scenarios() {
    // Three trihexes and seven tetrahexes give 9 + 28 = 37 hexagons, exactly the hexagon of side
    // 4, so a covering uses every piece.
    auto demo = [](Workspace& ws) {
        std::vector<TStein> pieces = family(3);
        for (const TStein& p : family(4))
            pieces.push_back(p);
        useSet(ws, pieces);
        ws.area = hexagonArea(4);
    };
    auto pentahexes = [](Workspace& ws) {
        useSet(ws, family(5));
        ws.area.parallelogram(11, 5);
    };
    return {
        {"demo, limited", demo, 6},
        {"demo, void check",
         [&](Workspace& ws) {
             demo(ws);
             ws.searchOptions.voidCheck = true;
         },
         4},
        {"demo, last places late",
         [&](Workspace& ws) {
             demo(ws);
             ws.searchOptions.coverLastPlacesLate = true;
         },
         4},
        {"demo, breadth 3 draws",
         [&](Workspace& ws) {
             demo(ws);
             ws.board.breadth = 3;
             ws.board.maxPlacements = 200;
         },
         6},
        {"demo, edging bound",
         [&](Workspace& ws) {
             demo(ws);
             SearchOptions& o = ws.searchOptions;
             o.edgingBound = true;
             o.edgingC = 8;
             o.edgingA = 450;
             o.edgingR = 60;
         },
         4},
        {"demo, parity mode",
         [&](Workspace& ws) {
             demo(ws);
             ws.setAttributes.paritymode = 1;
         },
         4},
        {"demo, partial target",
         [&](Workspace& ws) {
             demo(ws);
             ws.board.partialArea = 120;
         },
         3},
        {"pentahexes, limited", pentahexes, 5},
        {"three rows of three, limited",
         [](Workspace& ws) {
             useSet(ws, {testing::hexes({{0, 0}, {2, 0}, {4, 0}}),
                         testing::hexes({{0, 0}, {2, 0}, {1, 1}}), testing::hexes({{0, 0}, {2, 0}}),
                         testing::hexes({{0, 0}})});
             // Three places per row, for example row 1 gives (1,0), (3,0), (5,0). The nine places
             // match the 3 + 3 + 2 + 1 hexagons of the four pieces.
             std::vector<testing::Place> places;
             for (int y = 0; y < 3; ++y)
                 for (int x = y; x <= y + 4; x += 2)
                     places.push_back({x, (y - x % 2) / 2});
             ws.area = areaOf(places);
         },
         8},
        {"half hexagons, limited", useHalves, 6},
        {"half hexagons, void check and last places late",
         [&](Workspace& ws) {
             useHalves(ws);
             ws.searchOptions.voidCheck = true;
             ws.searchOptions.coverLastPlacesLate = true;
         },
         6},
        {"half hexagons, complete search",
         [&](Workspace& ws) {
             useHalves(ws);
             ws.area = areaOf({{0, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}});
             ws.board.completeSearch = true;
         },
         2},
        {"grown halves, complete search with the void check", // polled to a stop
         [&](Workspace& ws) {
             // The dohexes and the hexagon grown by a half hexagon: edge-connected, so the
             // void check stays on; whole cells and half cells in one piece.
             std::vector<TStein> pieces;
             for (int n : {2, 1}) {
                 PieceSet grown;
                 generateFamily(grown, ws.setAttributes, n);
                 addToSet(grown, ws.setAttributes, kindHalfhex);
                 for (int i = 1; i <= grown.piececount; ++i)
                     pieces.push_back(grown.piece(i));
             }
             useSet(ws, pieces);
             ws.area.parallelogram(6, 3);
             ws.searchOptions.voidCheck = true;
             ws.board.completeSearch = true;
         },
         2},
        {"half hexagons, parity mode and last places late",
         [&](Workspace& ws) {
             useHalves(ws);
             ws.setAttributes.paritymode = 1;
             ws.searchOptions.coverLastPlacesLate = true;
         },
         4},
        {"half hexagons, all solutions",
         [&](Workspace& ws) {
             useHalves(ws);
             ws.area = areaOf({{0, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}});
             ws.board.allSolutions = true;
         },
         1},
        {"demo, complete search", // polled to a stop
         [&](Workspace& ws) {
             demo(ws);
             ws.board.completeSearch = true;
         },
         1},
        {"three rows of three, all solutions",
         [](Workspace& ws) {
             useSet(ws, {testing::hexes({{0, 0}, {2, 0}, {4, 0}}),
                         testing::hexes({{0, 0}, {2, 0}, {1, 1}}), testing::hexes({{0, 0}, {2, 0}}),
                         testing::hexes({{0, 0}})});
             std::vector<testing::Place> places;
             for (int y = 0; y < 3; ++y)
                 for (int x = y; x <= y + 4; x += 2)
                     places.push_back({x, (y - x % 2) / 2});
             ws.area = areaOf(places);
             ws.board.allSolutions = true;
         },
         1},
        {"pentahexes, scattered fill order",
         [](Workspace& ws) {
             // Far from row by row: many anchors of one orientation can fit at a place.
             useSet(ws, family(5));
             // 37 and 110 share no factor, so k passes through every value from 0 to 109 once: 0,
             // 37, 74, 1, and so on, which gives the places (0,0), (4,3), (8,6), (1,0).
             std::vector<testing::Place> places;
             for (int i = 0; i < 110; ++i) {
                 const int k = (i * 37) % 110;
                 places.push_back({k % 11, k / 11});
             }
             ws.area = areaOf(places);
             ws.board.maxPlacements = 100;
         },
         3},
        {"trihexes, all solutions polled to a stop",
         [&](Workspace& ws) {
             std::vector<TStein> pieces = family(3);
             pieces.push_back(family(1).front());
             useSet(ws, pieces);
             ws.area = hexagonArea(2);
             ws.board.allSolutions = true;
         },
         1},
    };
}

// One run of the search and one of the transcription, each filling its board from its
// area first: every observable must agree.
void expectSameRun(Workspace& fast, ScriptedHost& fastHost, Workspace& slow,
                   ScriptedHost& slowHost) {
    // The transcription does not fill its own board, so the slow board is filled here.
    slow.board.belegemitfolge(slow.area);
    std::ostringstream fastListing;
    // Different starting values mean a run that leaves remaining untouched on one side shows up as
    // a mismatch.
    int fastRemaining = -1, slowRemaining = -2;
    const bool fastResult = testing::runOnce(fast, fastHost, fastRemaining, &fastListing);
    std::string slowListing;
    const bool slowResult = ReferenceRun(slow, slowHost).run(slowRemaining, slowListing);
    EXPECT_EQ(fastResult, slowResult);
    EXPECT_EQ(fastRemaining, slowRemaining);
    EXPECT_EQ(fast.board.report.placementCounter, slow.board.report.placementCounter);
    EXPECT_EQ(fast.board.report.lastRunDepth, slow.board.report.lastRunDepth);
    EXPECT_EQ(fast.board.report.runExhausted, slow.board.report.runExhausted);
    EXPECT_EQ(solutionText(fast.solution), solutionText(slow.solution));
    EXPECT_TRUE(fast.board.cells == slow.board.cells);
    EXPECT_EQ(fastListing.str(), slowListing);
    EXPECT_EQ(fastHost.polls, slowHost.polls);
    // Comparing the next draw checks that both runs consumed the same number of random values.
    EXPECT_EQ(fast.rng.below(1000000), slow.rng.below(1000000));
}

TEST(SearchReference, EveryRunMatchesTheLiteralAlgorithm) {
    for (const Scenario& sc : scenarios())
        for (std::uint32_t seed : {3u, 41u}) {
            Workspace fast(seed), slow(seed);
            ScriptedHost fastHost, slowHost;
            // Forty polls end the complete searches and enumerations that would otherwise run far
            // longer.
            fastHost.stopAfterPolls = slowHost.stopAfterPolls = 40;
            sc.setUp(fast);
            sc.setUp(slow);
            for (int run = 1; run <= sc.runs; ++run) {
                SCOPED_TRACE(sc.name + ", seed " + std::to_string(seed) + ", run " +
                             std::to_string(run));
                expectSameRun(fast, fastHost, slow, slowHost);
            }
        }
}

// The search keeps data from run to run (flattened tables, the full-hexagon cache); each
// step changes the workspace between runs, and the runs after it must still agree.
void expectSameAcrossSteps(std::uint32_t seed,
                           const std::vector<std::function<void(Workspace&)>>& steps, int runs) {
    // The hosts last through all the steps, so their poll counts accumulate and are compared as
    // totals.
    Workspace fast(seed), slow(seed);
    ScriptedHost fastHost, slowHost;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step](fast);
        steps[step](slow);
        for (int run = 1; run <= runs; ++run) {
            SCOPED_TRACE("step " + std::to_string(step) + ", run " + std::to_string(run));
            expectSameRun(fast, fastHost, slow, slowHost);
        }
    }
}

// Changes of the set, the locks, the attributes and the area between runs must all be seen.
TEST(SearchReference, ChangesBetweenRunsAreSeen) {
    expectSameAcrossSteps(9,
                          {
                              [](Workspace& ws) {
                                  std::vector<TStein> pieces = family(3);
                                  for (const TStein& p : family(4))
                                      pieces.push_back(p);
                                  useSet(ws, pieces);
                                  ws.area = hexagonArea(4);
                              },
                              [](Workspace& ws) {
                                  ws.set.locked[2] = 1;
                                  // Recomputes set.totals, which the search reads for the free
                                  // area and the piece-area limits.
                                  ws.set.freetotals();
                              },
                              [](Workspace& ws) { ws.area.parallelogram(3, 2); },
                              [](Workspace& ws) {
                                  useSet(ws, family(5));
                                  ws.area.parallelogram(11, 5);
                              },
                          },
                          2);
}

// The orientation data follows the table's reordering by each run's shuffle; a table
// reordered, edited or unlocked from outside between runs must be seen as well.
TEST(SearchReference, TablesChangedBetweenRunsAreSeen) {
    expectSameAcrossSteps(17,
                          {
                              [](Workspace& ws) {
                                  useSet(ws, family(5));
                                  ws.area.parallelogram(11, 5);
                              },
                              [](Workspace& ws) { // two orientations trade places
                                  Tsteinlagen& t = *ws.set.tables[3];
                                  std::swap(t.lage[1], t.lage[2]);
                                  std::swap(t.lageparity[1], t.lageparity[2]);
                              },
                              [](Workspace& ws) { // one orientation loses its last cell's place
                                  Tsteinlagen& t = *ws.set.tables[5];
                                  // The fifth cell's offset becomes one past the fourth's.
                                  t.lage[1][5].offset = t.lage[1][4].offset + 1;
                              },
                              [](Workspace& ws) {
                                  ws.set.locked[7] = 1;
                                  ws.set.freetotals();
                              },
                              [](Workspace& ws) {
                                  ws.set.locked[7] = 0;
                                  ws.set.freetotals();
                              },
                          },
                          3);
}

// The general route keeps its anchors and masks from run to run too, read through each
// run's orientation order; a change of tables, locks, area, parity or listing rule must be
// seen.
TEST(SearchReference, GeneralRouteChangesBetweenRunsAreSeen) {
    expectSameAcrossSteps(
        23,
        {
            useHalves,
            [](Workspace& ws) { // two orientations trade places
                Tsteinlagen& t = *ws.set.tables[2];
                std::swap(t.lage[1], t.lage[2]);
                std::swap(t.lageparity[1], t.lageparity[2]);
            },
            [](Workspace& ws) { // one orientation's cell takes the other half
                Tsteinlagen& t = *ws.set.tables[3];
                // 63 minus a mask gives the other triangles of the same cell.
                t.lage[1][1].mask = 63 - t.lage[1][1].mask;
            },
            [](Workspace& ws) {
                ws.set.locked[4] = 1;
                ws.set.freetotals();
            },
            [](Workspace& ws) {
                ws.set.locked[4] = 0;
                ws.set.freetotals();
            },
            [](Workspace& ws) { ws.area.parallelogram(5, 3); },
            [](Workspace& ws) { // two copies of each piece, for a short enumeration
                useHalves(ws);
                ws.area = areaOf({{0, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 0}});
                // Pieces 1 to 6 stay free: two copies of each of the three useHalves shapes.
                for (int j = 7; j <= ws.set.piececount; ++j)
                    ws.set.locked[j] = 1;
                ws.set.freetotals();
            },
            [](Workspace& ws) { // the listing rule takes triangle 0 first
                ws.board.allSolutions = true;
            },
            [](Workspace& ws) { ws.board.allSolutions = false; },
            [](Workspace& ws) { ws.setAttributes.paritymode = 1; },
        },
        3);
}

} // namespace
} // namespace korvallo
