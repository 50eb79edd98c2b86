// The exact-cover engine lists the very lines the fill-order search lists, in its own order:
// compared as sorted sets of lines (without their numbers) with the same closing report, on
// random puzzles of whole and half hexagons, copies, locks and attributes, and on puzzles
// carved out of a random area so that each has packings, half hexagons shared by two pieces
// among them. What it cannot list line for line is refused with its reason.

#include "app/pack.h"
#include "app/workspace.h"
#include "base/errors.h"
#include "search/baustelle.h"
#include "set/pieceset.h"
#include "support/pieces_util.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::Place;
using testing::Puzzle;
using testing::ScriptedHost;

// Stops a run after so many polls: a puzzle with more packings than a test should list is
// left out.
struct BoundedHost : ScriptedHost {
    bool stopRequested() override { return ++polls > 20000; }
    long long polls = 0;
};

struct Listed {
    bool started = false;
    bool whole = false;             // the run got through its tree, or refused to start
    std::vector<std::string> lines; // without their numbers, sorted
    std::string report;             // the closing lines
    std::int64_t placements = 0;
    std::string raw; // the listing as written
};

Listed listAll(const Puzzle& z, const std::vector<int>& locks, bool exactCover,
               std::uint32_t seed = 7) {
    Workspace ws(seed);
    testing::setUp(ws, z);
    for (int j : locks)
        ws.set.locked[j] = 1;
    ws.set.freetotals();
    ws.board.allSolutions = true;
    BoundedHost host;
    host.answers.assign(4, true);
    std::ostringstream text;
    int remaining = 0;
    SearchContext context = searchContext(ws, host);
    context.listing = &text;
    context.exactCover = exactCover;
    ws.board.bauen(context, remaining);
    Listed out;
    out.started = ws.board.report.runStarted;
    out.whole = !out.started || ws.board.report.runExhausted;
    out.raw = text.str();
    out.placements = ws.board.report.placementCounter;
    std::istringstream in(text.str());
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Solutions:", 0) == 0 || !out.report.empty()) {
            out.report += line + "\n";
            continue;
        }
        out.lines.push_back(line.substr(line.find(':')));
    }
    std::sort(out.lines.begin(), out.lines.end());
    return out;
}

// Whether the two listings were compared: false for a puzzle with too many packings.
bool expectSameListing(const Puzzle& z, const std::vector<int>& locks = {}) {
    const Listed exact = listAll(z, locks, true);
    if (!exact.whole) return false;
    const Listed standard = listAll(z, locks, false);
    if (!standard.whole) return false;
    // The seed shuffles the orientation tables, which decide no line's place.
    EXPECT_EQ(listAll(z, locks, true, 8).raw, exact.raw);
    EXPECT_EQ(exact.started, standard.started);
    EXPECT_EQ(exact.report, standard.report);
    EXPECT_TRUE(exact.lines == standard.lines)
        << standard.lines.size() << " lines against " << exact.lines.size();
    return true;
}

// The options the engine lists line for line: no bounds, no blocked last quarter, no partial
// target, and the void check only where no half hexagon could make two pieces share a place.
void keepToWhatItLists(Puzzle& z) {
    z.options.edgingBound = z.options.frequencyBound = z.options.connectionBound = false;
    z.options.coverLastPlacesLate = false;
    z.partialArea = 0;
    z.options.voidCheck = false;
}

TEST(ExactCoverListing, ListsTheLinesOfTheFillOrderSearchOnRandomSmallPuzzles) {
    std::mt19937 g(35);
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        Puzzle z = testing::randomPuzzle(g);
        keepToWhatItLists(z);
        SCOPED_TRACE(z.text);
        std::vector<int> locks;
        if (g() % 4 == 0) locks.push_back(1 + static_cast<int>(g() % z.pieces.size()));
        compared += expectSameListing(z, locks) ? 1 : 0;
    }
    EXPECT_EQ(compared, 300);
}

// A random area of 6 to 12 places cut into random pieces of 2 to 5 cells (fewer where no
// neighbour is left), now and then a place
// split into two halves of different pieces, with a spare piece or a copy beside them and the
// pieces in a shuffled order: every such puzzle has at least the packing it was cut into.
Puzzle carvedPuzzle(std::mt19937& g) {
    auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    // The area grows over lattice neighbours from (4, 4) inside a 10 x 9 box.
    std::vector<TCell> area{{4, 4, 63}};
    const int size = 6 + pick(7);
    while (static_cast<int>(area.size()) < size) {
        const TCell from = area[static_cast<std::size_t>(pick(static_cast<int>(area.size())))];
        const int k = pick(6);
        const TCell next{from.x + neighbourDx[k], from.y + neighbourDy[k], 63};
        if (next.x < 0 || next.x > 9 || next.y < 0 || next.y > 8) continue;
        if (std::none_of(area.begin(), area.end(),
                         [&](const TCell& p) { return p.x == next.x && p.y == next.y; }))
            area.push_back(next);
    }
    // Cells to hand out: a whole place, or its two halves.
    std::vector<TCell> cells;
    for (const TCell& p : area) {
        if (pick(4) == 0) {
            const int h = halfHexMasks[static_cast<std::size_t>(pick(6))];
            cells.push_back({p.x, p.y, h});
            cells.push_back({p.x, p.y, 63 - h});
        } else {
            cells.push_back(p);
        }
    }
    // Pieces grow over neighbouring cells (halves of one place never go to one piece).
    std::vector<int> owner(cells.size(), -1);
    std::vector<std::vector<TCell>> pieces;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (owner[c] >= 0) continue;
        const int id = static_cast<int>(pieces.size());
        pieces.push_back({cells[c]});
        owner[c] = id;
        const int want = 2 + pick(4);
        for (int tries = 0; tries < 40 && static_cast<int>(pieces.back().size()) < want; ++tries) {
            const TCell from =
                pieces
                    .back()[static_cast<std::size_t>(pick(static_cast<int>(pieces.back().size())))];
            for (std::size_t o = 0; o < cells.size(); ++o) {
                if (owner[o] >= 0) continue;
                const bool near = std::abs(cells[o].x - from.x) <= 2 &&
                                  std::abs(cells[o].y - from.y) <= 1 &&
                                  !(cells[o].x == from.x && cells[o].y == from.y);
                const bool samePlaceTaken =
                    std::any_of(pieces.back().begin(), pieces.back().end(), [&](const TCell& t) {
                        return t.x == cells[o].x && t.y == cells[o].y;
                    });
                if (near && !samePlaceTaken && pick(3) == 0) {
                    owner[o] = id;
                    pieces.back().push_back(cells[o]);
                    break;
                }
            }
        }
    }
    Puzzle z;
    for (const auto& p : pieces)
        z.pieces.push_back(testing::pieceOf(p));
    if (pick(2) == 0)
        z.pieces.push_back(
            z.pieces[static_cast<std::size_t>(pick(static_cast<int>(z.pieces.size())))]);
    if (pick(2) == 0) z.pieces.push_back(testing::pieceOf({{0, 0, 63}, {2, 0, 63}}));
    std::shuffle(z.pieces.begin(), z.pieces.end(), g);
    std::shuffle(area.begin(), area.end(), g);
    for (const TCell& c : area) // a place's row counts pairs of lattice rows
        z.places.push_back({c.x, (c.y - c.x % 2) / 2, 63});
    z.attributes.onesided = static_cast<std::uint8_t>(pick(2));
    z.attributes.orientation = static_cast<std::uint8_t>(pick(3) == 0 ? 1 : 0);
    std::ostringstream text;
    text << "area";
    for (const Place& p : z.places)
        text << " (" << p.column << "," << p.row << ")";
    text << "; pieces";
    for (const TStein& p : z.pieces)
        text << " [" << testing::describe(p) << "]";
    text << "; onesided " << int{z.attributes.onesided} << " orientation "
         << int{z.attributes.orientation};
    z.text = text.str();
    return z;
}

TEST(ExactCoverListing, ListsTheLinesOfTheFillOrderSearchOnCarvedPuzzles) {
    std::mt19937 g(3535);
    int withPackings = 0;
    for (int i = 0; i < 300; ++i) {
        const Puzzle z = carvedPuzzle(g);
        SCOPED_TRACE(z.text);
        expectSameListing(z);
        withPackings += listAll(z, {}, true).lines.empty() ? 0 : 1;
    }
    // The attributes may forbid the shape a piece was cut in; most puzzles keep a packing.
    EXPECT_GT(withPackings, 100);
}

TEST(ExactCoverListing, RefusesWhatItCannotListLineForLine) {
    std::mt19937 g(1);
    Puzzle base;
    do
        base = carvedPuzzle(g);
    while (std::none_of(base.pieces.begin(), base.pieces.end(), [](const TStein& p) {
        for (int m = 1; m <= p.count; ++m)
            if (p.cells[m].mask != 63) return true;
        return false;
    }));
    struct Case {
        const char* says;
        void (*change)(Puzzle&);
    };
    const Case cases[] = {
        {"bounds", [](Puzzle& z) { z.options.edgingBound = true; }},
        {"bounds", [](Puzzle& z) { z.options.connectionBound = true; }},
        {"last places late", [](Puzzle& z) { z.options.coverLastPlacesLate = true; }},
        {"whole area", [](Puzzle& z) { z.partialArea = 6; }},
    };
    for (const Case& c : cases) {
        Puzzle z = base;
        c.change(z);
        try {
            listAll(z, {}, true);
            ADD_FAILURE() << "not refused: " << c.says;
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Two halves of one place: which is listed first depends on the void check's verdict on
    // the board between them.
    Puzzle halves;
    halves.pieces = {testing::pieceOf({{0, 0, 7}}), testing::pieceOf({{0, 0, 56}})};
    halves.places = {{0, 0, 63}};
    EXPECT_EQ(listAll(halves, {}, true).lines, listAll(halves, {}, false).lines);
    halves.options.voidCheck = true;
    EXPECT_THROW(listAll(halves, {}, true), InputError);
}

} // namespace
} // namespace korvallo
