/*
 * Checks the search through its public results. It counts enumerated packings against BruteForce,
 * an exact-cover counter built from the area's places and every turn and flip of each free piece.
 * It also checks the exact listing format and order, the board and recorded pieces after a Stop,
 * that one seed always gives the same packing, the placement limits, the runs that refuse to
 * start, the bounds, and the input errors. enumerate runs a single All Solutions pass and parses
 * its text into packing lines and the closing count.
 */
#include "app/frequency_commands.h"
#include "app/pack.h"
#include "app/workspace.h"
#include "base/errors.h"
#include "pattern/hexagon_area.h"
#include "search/baustelle.h"
#include "set/generate.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::hexes;
using testing::pieceOf;
using testing::runOnce;
using testing::ScriptedHost;
using testing::useSet;

// ---------------------------------------------------------------------------------------
// An independent counter of packings: exact cover of the area's triangles by distinct
// pieces, each in any of its 12 turns and flips, always covering the first uncovered
// triangle. It shares nothing with the search but the lattice.

struct BCell {
    int x, y, mask;
    auto operator<=>(const BCell&) const = default;
};
using Shape = std::vector<BCell>;

// Moves each triangle bit up by one, with bit 5 wrapping to bit 0: 7 becomes 14 and 56 becomes 49.
int rotateMask(int m) {
    return ((m << 1) | (m >> 5)) & 63;
}
int mirrorMask(int m) {
    // Bit k moves to to[k], which swaps 0 with 3, 1 with 2, and 4 with 5. Mask 7 becomes 14 and 56
    // becomes 49.
    static constexpr int to[6] = {3, 2, 1, 0, 5, 4};
    int r = 0;
    for (int k = 0; k < 6; ++k)
        if (m & (1 << k)) r |= 1 << to[k];
    return r;
}

// Sorts by row, column and mask, then moves the first cell to (0,0). Equal shapes in different
// places or cell orders therefore compare equal.
Shape normalised(Shape s) {
    std::sort(s.begin(), s.end(), [](const BCell& a, const BCell& b) {
        return std::tie(a.y, a.x, a.mask) < std::tie(b.y, b.x, b.mask);
    });
    const int x0 = s.front().x, y0 = s.front().y;
    for (BCell& c : s) {
        c.x -= x0;
        c.y -= y0;
    }
    return s;
}

// Six turns per side, with the std::set dropping repeats, so symmetric pieces yield fewer than 12
// shapes. After the sixth turn the cells are back where they started, and the mirror then starts
// the second side.
std::vector<Shape> allOrientations(const TStein& p) {
    Shape s;
    for (int c = 1; c <= p.count; ++c)
        s.push_back({p.cells[c].x, p.cells[c].y, p.cells[c].mask});
    std::set<Shape> found;
    for (int flip = 0; flip < 2; ++flip) {
        for (int turn = 0; turn < 6; ++turn) {
            found.insert(normalised(s));
            for (BCell& c : s)
                c = {(c.x + 3 * c.y) / 2, (c.y - c.x) / 2, rotateMask(c.mask)};
        }
        for (BCell& c : s)
            c = {-c.x, c.y, mirrorMask(c.mask)};
    }
    return {found.begin(), found.end()};
}

class BruteForce {
  public:
    BruteForce(const Tflaeche& area, const PieceSet& set) {
        for (int i = 1; i <= area.count; ++i) {
            const TPlace p = area.fillOrder[i];
            // The key is (y, x), with y twice the row plus the column's parity. The value is the
            // area's triangles at that place.
            free_[{2 * p.row + p.column % 2, p.column}] = area.mask(p.column, p.row);
        }
        for (int j = 1; j <= set.piececount; ++j)
            if (set.locked[j] == 0) pieces_.push_back(allOrientations(set.piece(j)));
        used_.assign(pieces_.size(), false);
    }
    // Returns 1 when every triangle is covered. Otherwise it takes the lowest uncovered triangle
    // of the first place in (y, x) order and tries each unused piece, each orientation and each
    // cell holding that triangle as the anchor. Each placement has exactly one such cell, so no
    // packing is counted twice. Identical pieces count as distinct.
    long long count() {
        auto it = std::find_if(free_.begin(), free_.end(), [](auto& e) { return e.second != 0; });
        if (it == free_.end()) return 1;
        const int y = it->first.first, x = it->first.second;
        int k = 0;
        while (!(it->second & (1 << k)))
            ++k;
        long long total = 0;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (used_[i]) continue;
            for (const Shape& s : pieces_[i])
                for (const BCell& anchor : s) {
                    if (!(anchor.mask & (1 << k))) continue;
                    const int dx = x - anchor.x, dy = y - anchor.y;
                    if (!fits(s, dx, dy)) continue;
                    apply(s, dx, dy);
                    used_[i] = true;
                    total += count();
                    used_[i] = false;
                    // XOR removes the cell's triangles and a second XOR restores them. fits has
                    // already shown they were all uncovered.
                    apply(s, dx, dy);
                }
        }
        return total;
    }

  private:
    bool fits(const Shape& s, int dx, int dy) const {
        for (const BCell& c : s) {
            auto f = free_.find({c.y + dy, c.x + dx});
            // A cell fits only if the place exists and all of its triangles are still uncovered.
            if (f == free_.end() || (f->second & c.mask) != c.mask) return false;
        }
        return true;
    }
    void apply(const Shape& s, int dx, int dy) {
        for (const BCell& c : s)
            free_[{c.y + dy, c.x + dx}] ^= c.mask;
    }
    std::map<std::pair<int, int>, int> free_; // (y, x) -> uncovered triangles
    std::vector<std::vector<Shape>> pieces_;
    std::vector<bool> used_;
};

// ---------------------------------------------------------------------------------------

struct Listing {
    // Stays -1 until the "Solutions: " line is read. Only lines before that line are packings; the
    // per-piece counts after it are not collected.
    long long solutions = -1;
    std::vector<std::string> lines; // the packing lines
    std::string text;
};

// Turns on All Solutions for the workspace and leaves it on, then runs the search once.
Listing enumerate(Workspace& ws, ScriptedHost& host) {
    ws.board.allSolutions = true;
    std::ostringstream out;
    int remaining = 0;
    runOnce(ws, host, remaining, &out);
    Listing l;
    l.text = out.str();
    std::istringstream in(l.text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Solutions: ", 0) == 0)
            l.solutions = std::stoll(line.substr(11));
        else if (l.solutions < 0)
            l.lines.push_back(line);
    }
    return l;
}

std::vector<TStein> family(int n) {
    PieceSet set;
    generateFamily(set, TSetAttributes{}, n);
    std::vector<TStein> out;
    for (int i = 1; i <= set.piececount; ++i)
        out.push_back(set.piece(i));
    return out;
}

template <class... V> std::vector<TStein> concat(const V&... parts) {
    std::vector<TStein> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

struct Puzzle {
    const char* name;
    std::vector<TStein> pieces;
    Tflaeche area;
};

std::vector<Puzzle> countedPuzzles() {
    Tflaeche rhomb;
    rhomb.parallelogram(3, 2);
    return {
        {"seven tetrahexes, three of them fill 12 hexagons", family(4), rhomb},
        {"trihexes, hexagon and dohex in the hexagon of side 2",
         concat(family(3), family(1), family(2)), hexagonArea(2)},
        {"half hexagons sharing places with whole ones",
         {pieceOf({{0, 0, 63}, {2, 0, 7}}), pieceOf({{0, 0, 7}}), pieceOf({{0, 0, 7}}),
          hexes({{0, 0}, {1, 1}}), pieceOf({{0, 0, 49}, {2, 0, 63}}), pieceOf({{0, 0, 56}})},
         areaOf({{0, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0, 28}})},
        {"a half-hexagon place in the area",
         {pieceOf({{0, 0, 7}}), pieceOf({{0, 0, 7}}), hexes({{0, 0}}), hexes({{0, 0}}),
          hexes({{0, 0}, {2, 0}}), pieceOf({{0, 0, 63}, {2, 0, 7}})},
         areaOf({{0, 0}, {2, 0}, {1, 0, 7}, {3, 0}})},
    };
}

TEST(AllSolutions, CountsMatchAnIndependentExactCover) {
    for (const Puzzle& puzzle : countedPuzzles()) {
        Workspace ws(7);
        ScriptedHost host;
        useSet(ws, puzzle.pieces);
        ws.area = puzzle.area;
        const long long expected = BruteForce(ws.area, ws.set).count();
        const Listing l = enumerate(ws, host);
        // A positive expectation keeps a puzzle with no packings from passing as zero against
        // zero.
        EXPECT_GT(expected, 0) << puzzle.name;
        EXPECT_EQ(l.solutions, expected) << puzzle.name;
        EXPECT_EQ(static_cast<long long>(l.lines.size()), expected) << puzzle.name;
        EXPECT_TRUE(host.questions.empty()) << puzzle.name;
        // An enumeration that ran to its end leaves an empty solution and a clean board.
        EXPECT_EQ(ws.solution.count, 0) << puzzle.name;
        EXPECT_TRUE(ws.board.report.runExhausted) << puzzle.name;
    }
}

TEST(AllSolutions, AHexagonSplitBetweenTwoPiecesIsListedOnce) {
    // One-sided and magnetized: each half hexagon has one orientation, so the single
    // hexagon has exactly one packing, which either piece could start.
    Workspace ws(1);
    ScriptedHost host;
    TSetAttributes a;
    a.onesided = 1;
    a.orientation = 1;
    useSet(ws, {pieceOf({{0, 0, 56}}), pieceOf({{0, 0, 7}})}, a);
    ws.area = areaOf({{0, 0}});
    const Listing l = enumerate(ws, host);
    // The piece holding triangle 0 (position 2) goes first, so it is listed last.
    EXPECT_EQ(l.text, "    1:   1,  2\n"
                      "Solutions: 1\n"
                      "  1:   1; \n"
                      "  2:   1; \n");
}

TEST(AllSolutions, CandidatesRunFromTheLastFreePieceToTheFirst) {
    Workspace ws(3);
    ScriptedHost host;
    // Piece 2 is locked, so the free pieces are 1, 3 and 4. Tried from the last, the dohex 4
    // cannot fit the single place, then 3 and 1 each cover it: two packings, listed 3 then 1.
    useSet(ws, {hexes({{0, 0}}), hexes({{0, 0}}), hexes({{0, 0}}), hexes({{0, 0}, {2, 0}})});
    ws.set.locked[2] = 1;
    ws.area = areaOf({{0, 0}});
    ws.set.freetotals();
    const Listing l = enumerate(ws, host);
    EXPECT_EQ(l.text, "    1:   3\n"
                      "    2:   1\n"
                      "Solutions: 2\n"
                      "  1:   1; \n"
                      "  2:   0; \n"
                      "  3:   1; \n"
                      "  4:   0; \n");
}

TEST(AllSolutions, StopEndsTheEnumerationWithThePackingOnTheBoard) {
    Workspace ws(5);
    ScriptedHost host;
    // Three polls end the enumeration while it is still in progress.
    host.stopAfterPolls = 3;
    useSet(ws, family(4));
    Tflaeche rhomb;
    rhomb.parallelogram(3, 2);
    ws.area = rhomb;
    const Listing l = enumerate(ws, host);
    EXPECT_FALSE(ws.board.report.runExhausted);
    EXPECT_TRUE(host.stop);    // the search ended because Stop was requested
    EXPECT_GE(l.solutions, 0); // the closing report is written all the same
    // The recorded pieces are exactly those left on the board.
    int covered = 0;
    for (int s = 1; s <= ws.solution.count; ++s)
        covered += ws.set.piece(ws.solution.slots[s].number).triangles;
    int onBoard = 0;
    for (int i = 1; i <= ws.board.fillCount; ++i)
        onBoard += std::popcount(
            static_cast<unsigned>(ws.board.cells[static_cast<std::size_t>(ws.board.fillOrder[i])]));
    EXPECT_EQ(onBoard, covered);
}

// ---------------------------------------------------------------------------------------

void useDemo(Workspace& ws) {
    useSet(ws, concat(family(3), family(4)));
    ws.area = hexagonArea(4);
}

std::vector<std::string> packingOf(const TSolution& s) {
    std::vector<std::string> out;
    for (int i = 1; i <= s.count; ++i)
        out.push_back(std::to_string(s.slots[i].number) + ": " + testing::describe(s.slots[i]));
    return out;
}

TEST(Search, SameSeedSamePacking) {
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round) {
        Workspace ws(2024);
        ScriptedHost host;
        useDemo(ws);
        bool covered = false;
        for (int run = 0; run < 200 && !covered; ++run) {
            int remaining = 0;
            covered = runOnce(ws, host, remaining);
        }
        ASSERT_TRUE(covered);
        const auto packing = packingOf(ws.solution);
        // The demo's ten pieces fill its area exactly, so a covering uses all ten.
        EXPECT_EQ(static_cast<int>(packing.size()), 10);
        if (round == 0)
            first = packing;
        else
            EXPECT_EQ(packing, first);
    }
}

TEST(Search, ACoveringRunRecordsAValidPackingLastPlacedFirst) {
    Workspace ws(99);
    ScriptedHost host;
    useDemo(ws);
    bool covered = false;
    for (int run = 0; run < 200 && !covered; ++run) {
        int remaining = -1;
        covered = runOnce(ws, host, remaining);
        if (covered) {
            EXPECT_EQ(remaining, 0);
        }
    }
    ASSERT_TRUE(covered);
    // Every cell lies on a distinct area place and every piece at most once.
    std::set<std::pair<int, int>> cells;
    std::set<int> numbers;
    for (int s = 1; s <= ws.solution.count; ++s) {
        const TStein& p = ws.solution.slots[s];
        EXPECT_TRUE(numbers.insert(p.number).second);
        EXPECT_EQ(p.count, ws.set.piece(p.number).count);
        for (int c = 1; c <= p.count; ++c) {
            const TCell& cell = p.cells[c];
            EXPECT_TRUE(cells.insert({cell.x, cell.y}).second);
            // Cells carry y as twice the row plus the column's parity, so y / 2 gives the area row
            // back.
            EXPECT_EQ(ws.area.mask(cell.x, cell.y / 2), 63);
        }
    }
    // 37 places in the hexagon of side 4, each covered by exactly one cell.
    EXPECT_EQ(static_cast<int>(cells.size()), 37);
    // The first fill-order place is covered by the piece placed first: the last slot.
    const TPlace first = ws.area.fillOrder[1];
    const TStein& placedFirst = ws.solution.slots[ws.solution.count];
    bool found = false;
    for (int c = 1; c <= placedFirst.count; ++c)
        found |= placedFirst.cells[c].x == first.column &&
                 placedFirst.cells[c].y == 2 * first.row + first.column % 2;
    EXPECT_TRUE(found);
    // Ten pieces placed, plus one because the root node has depth 1.
    EXPECT_EQ(ws.board.report.lastRunDepth, 11);
    EXPECT_EQ(ws.solution.xRange, ws.area.xmax * ws.view.metrics.halfWidth + 40);
}

TEST(Search, LimitedRunStopsAfterEightTimesMaxPlacements) {
    // Dohexes and a trihex cover the strip in many ways, but the lone hexagon at the end of
    // the fill order can never be covered: every run ends by its limits.
    Tflaeche strip;
    strip.parallelogram(5, 2);
    strip.mask(30, 0) = 63;
    // Appends one full hexagon far away at the end of the fill order. The area is then 60 + 6 = 66
    // triangles, which no mix of these pieces can close.
    strip.fillOrder[++strip.count] = {30, 0};
    strip.area += 6;
    strip.xmax = 30;
    std::vector<TStein> pieces(30, hexes({{0, 0}, {2, 0}}));
    pieces.push_back(hexes({{0, 0}, {2, 0}, {1, 1}}));
    std::int64_t most = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        Workspace ws(seed);
        ScriptedHost host;
        useSet(ws, pieces);
        ws.area = strip;
        int remaining = 0;
        EXPECT_FALSE(runOnce(ws, host, remaining));
        // The limit check fires at the first node after the count passes eight times
        // maxPlacements. With a limit of 500 that allows at most 4001.
        EXPECT_LE(ws.board.report.placementCounter, 4001) << seed;
        EXPECT_FALSE(ws.board.report.runExhausted);
        EXPECT_GT(remaining, 0);
        // Only complete searches and enumerations poll the host.
        EXPECT_EQ(host.polls, 0); // a limited run never polls
        most = std::max(most, ws.board.report.placementCounter);
    }
    EXPECT_GT(most, 2000);
}

TEST(Search, RunsThatDoNotStart) {
    { // The start-up set (28 hexagons) cannot cover the start-up area (100).
        Workspace ws(1);
        ScriptedHost host;
        int remaining = -1;
        EXPECT_TRUE(runOnce(ws, host, remaining));
        EXPECT_EQ(host.messages, std::vector<std::string>{"Number of free pieces is too small."});
        EXPECT_EQ(ws.solution.count, 0);
        EXPECT_FALSE(ws.board.report.runStarted);
    }
    { // All pieces of one area that does not divide the target: No ends the run, Yes is
        // remembered for the rest of the command.
        Workspace ws(1);
        ScriptedHost host;
        // Four dohexes against three places: 18 triangles is no multiple of 12, so the question
        // comes up.
        useSet(ws, std::vector<TStein>(4, hexes({{0, 0}, {2, 0}})));
        ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
        int remaining = 0;
        // No answer is scripted, which counts as No: the run ends at once and nothing is
        // remembered.
        EXPECT_TRUE(runOnce(ws, host, remaining));
        EXPECT_EQ(host.questions,
                  std::vector<std::string>{"Area isn't a multiple of piece size. Go on anyway?"});
        EXPECT_FALSE(ws.board.areaQuestionAnswered);
        host.answers = {true};
        ws.board.completeSearch = true;
        // 18 triangles cannot be covered by 12-triangle pieces, so the complete search ends
        // exhausted and uncovered.
        EXPECT_FALSE(runOnce(ws, host, remaining));
        EXPECT_TRUE(ws.board.areaQuestionAnswered);
        EXPECT_TRUE(ws.board.report.runExhausted);
        // The stored Yes means the second run asks nothing new.
        EXPECT_FALSE(runOnce(ws, host, remaining));
        EXPECT_EQ(host.questions.size(), 2u);
    }
    { // An empty target is covered at the root.
        Workspace ws(1);
        ScriptedHost host;
        ws.area = areaOf({});
        int remaining = -1;
        // A target of 0 is met by the root node, which records no pieces.
        EXPECT_TRUE(runOnce(ws, host, remaining));
        EXPECT_TRUE(ws.board.report.runStarted);
        EXPECT_EQ(ws.solution.count, 0);
        EXPECT_EQ(remaining, 0);
    }
}

TEST(Search, LastQuarterStaysBlockedUntilHalfTheAreaIsCovered) {
    Workspace ws(11);
    ScriptedHost host;
    useDemo(ws);
    ws.searchOptions.coverLastPlacesLate = true;
    bool covered = false;
    for (int run = 0; run < 400 && !covered; ++run) {
        int remaining = 0;
        covered = runOnce(ws, host, remaining);
    }
    ASSERT_TRUE(covered);
    const int n = ws.area.count;
    std::set<std::pair<int, int>> lastQuarter;
    // Starts at the same fill-order index as the blocking in the search, (3n)/4.
    for (int i = (3 * n) / 4; i <= n; ++i) {
        const TPlace p = ws.area.fillOrder[i];
        lastQuarter.insert({p.column, 2 * p.row + p.column % 2});
    }
    // Walk the placements in the order they were made (last slot first).
    int coveredBefore = 0;
    for (int s = ws.solution.count; s >= 1; --s) {
        const TStein& p = ws.solution.slots[s];
        for (int c = 1; c <= p.count; ++c)
            if (lastQuarter.count({p.cells[c].x, p.cells[c].y})) {
                // A piece touching the last quarter must have been placed after more than half the
                // target was covered.
                EXPECT_GT(coveredBefore, ws.board.targetArea / 2) << "slot " << s;
            }
        coveredBefore += ws.set.piece(p.number).triangles;
    }
}

TEST(Search, BoundsTakePartInTheSearch) {
    // With S = 0 only one piece above frequency 0 may be placed while the bound holds.
    Workspace ws(4);
    ScriptedHost host;
    std::vector<TStein> pieces(4, hexes({{0, 0}}));
    for (TStein& p : pieces)
        p.frequency = 1;
    useSet(ws, pieces);
    for (int i = 1; i <= 4; ++i)
        ws.set.piece(i).frequency = 1;
    ws.area = areaOf({{0, 0}, {2, 0}});
    ws.board.completeSearch = true;
    ws.searchOptions.frequencyBound = true;
    ws.searchOptions.frequencyL = 0;
    ws.searchOptions.frequencyS = 0;
    ws.searchOptions.frequencyR = 0;
    int remaining = 0;
    EXPECT_FALSE(runOnce(ws, host, remaining));
    // Depth 2 means one piece was placed, leaving 6 of the 12 triangles uncovered.
    EXPECT_EQ(ws.board.report.lastRunDepth, 2);
    EXPECT_EQ(remaining, 6);
    ws.searchOptions.frequencyS = 100;
    // A looser S lets the second piece be placed.
    EXPECT_TRUE(runOnce(ws, host, remaining));
}

TEST(Search, BreadthBelowOneIsRefused) {
    Workspace ws(4);
    ScriptedHost host;
    useDemo(ws);
    ws.board.breadth = 0;
    int remaining = 0;
    // With breadth 0 no candidate could ever be tried, and the input is rejected with an
    // InputError.
    EXPECT_THROW(runOnce(ws, host, remaining), InputError);
}

TEST(Search, VoidCheckStaysOffForPiecesThatMeetOnlyAtACorner) {
    // The piece fills a hexagon and the half hexagon beside it, which it touches only at a
    // corner: the void check would see two regions of 6 and 3 triangles and reject the root.
    Workspace ws(5);
    ScriptedHost host;
    useSet(ws, {pieceOf({{0, 0, 63}, {1, 1, 56}})});
    ws.area = areaOf({{0, 0}, {1, 0, 56}});
    ws.searchOptions.voidCheck = true;
    ws.board.completeSearch = true;
    EXPECT_TRUE(pack(ws, host));
    EXPECT_EQ(ws.solution.count, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("void check is off"), std::string::npos);
    // Said once per command, again in the next one.
    determineFrequencies(ws, host, 3);
    EXPECT_EQ(host.messages.size(), 2u);
    // A piece that meets its neighbour along an edge keeps the check.
    host.messages.clear();
    // The half cell at (1,1) now holds 7, which shares an edge with the hexagon, so no note is
    // given.
    useSet(ws, {pieceOf({{0, 0, 63}, {1, 1, 7}})});
    ws.area = areaOf({{0, 0}, {1, 0, 7}});
    EXPECT_TRUE(pack(ws, host));
    EXPECT_TRUE(host.messages.empty());
}

TEST(Search, APieceWithTwoCellsOnOnePositionIsRefusedNotMissed) {
    Workspace ws(5);
    ScriptedHost host;
    // Both cells sit on (0,0). The error must name the piece and the position instead of letting
    // the search take the piece.
    useSet(ws, {pieceOf({{0, 0, 7}, {0, 0, 56}})});
    ws.area = areaOf({{0, 0}});
    ws.board.completeSearch = true;
    int remaining = 0;
    try {
        runOnce(ws, host, remaining);
        ADD_FAILURE() << "the search took the piece";
    } catch (const InputError& e) {
        EXPECT_NE(std::string(e.what()).find("Piece 1 has two cells on one position (0, 0)"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace korvallo
