// Pack Most Constrained First: whether a packing exists it says as the fill-order search's
// Complete Search does, every packing it returns is one the puzzle allows, a seed gives the
// same packing, and what it cannot honour is refused.
//
// The random puzzles are cut from their own area (so many of them have packings): places
// with half hexagons, hexagons split into two halves of two pieces, pieces of one to four
// cells, now and then a copy, an extra piece or a lock, under every orientation attribute,
// the parity rule, the void check and partial targets.

#include "app/pack.h"
#include "app/pack_constrained.h"
#include "app/search_options.h"
#include "base/errors.h"
#include "pattern/hexagon_area.h"
#include "search/constrained_pack.h"
#include "set/generate.h"
#include "support/packing_check.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::describe;
using testing::hexes;
using testing::packingFault;
using testing::pieceOf;
using testing::Place;
using testing::ScriptedHost;
using testing::useSet;

TEST(Luby, TermsOfTheSequence) {
    const std::vector<std::int64_t> expected{1, 1, 2, 1, 1, 2, 4, 1, 1, 2, 1, 1, 2, 4, 8, 1};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lubyTerm(static_cast<std::int64_t>(i) + 1), expected[i]) << "term " << i + 1;
    EXPECT_EQ(lubyTerm(1023), 512);
    EXPECT_EQ(lubyTerm(1024), 1);
}

struct Puzzle {
    std::vector<TStein> pieces;
    std::vector<int> locked; // set positions
    TSetAttributes attributes;
    std::vector<Place> places;
    int partialArea = 0;
    bool voidCheck = false;
    std::string text;
};

constexpr int halfMasks[6] = {7, 14, 28, 56, 49, 35};

// A place's lattice cell and back.
std::pair<int, int> cellOf(const Place& p) {
    return {p.column, 2 * p.row + p.column % 2};
}

Puzzle randomPuzzle(std::mt19937& g) {
    auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    Puzzle z;
    // A connected area of 3 to 9 places in columns 0..5 and rows 0..2, grown from one place.
    std::map<std::pair<int, int>, int> at; // lattice cell -> index in places
    const int size = 3 + pick(7);
    z.places.push_back({pick(6), pick(3), 63});
    at[cellOf(z.places[0])] = 0;
    while (static_cast<int>(z.places.size()) < size) {
        const auto [x, y] =
            cellOf(z.places[static_cast<std::size_t>(pick(static_cast<int>(z.places.size())))]);
        const int k = pick(6);
        const int nx = x + neighbourDx[k], ny = y + neighbourDy[k];
        if (nx < 0 || nx > 5 || ny < 0 || (ny - nx % 2) / 2 > 2 || at.count({nx, ny})) continue;
        at[{nx, ny}] = static_cast<int>(z.places.size());
        z.places.push_back({nx, (ny - nx % 2) / 2, 63});
    }
    for (Place& p : z.places)
        if (pick(6) == 0) p.mask = halfMasks[pick(6)];

    if (pick(3) != 0) {
        // Cut the area into pieces: units are whole places, or the two halves of a split one.
        struct Unit {
            int x, y, mask;
        };
        std::vector<Unit> units;
        for (const Place& p : z.places) {
            const auto [x, y] = cellOf(p);
            if (p.mask == 63 && pick(5) == 0) {
                const int k = pick(6);
                units.push_back({x, y, halfMasks[k]});
                units.push_back({x, y, halfMasks[(k + 3) % 6]});
            } else {
                units.push_back({x, y, p.mask});
            }
        }
        std::vector<bool> taken(units.size(), false);
        for (std::size_t first = 0; first < units.size(); ++first) {
            if (taken[first]) continue;
            std::vector<std::size_t> piece{first};
            taken[first] = true;
            const int want = 1 + pick(4);
            for (int tries = 0; tries < 20 && static_cast<int>(piece.size()) < want; ++tries) {
                const Unit& from =
                    units[piece[static_cast<std::size_t>(pick(static_cast<int>(piece.size())))]];
                const int k = pick(6);
                for (std::size_t u = 0; u < units.size(); ++u) {
                    const bool neighbour = units[u].x == from.x + neighbourDx[k] &&
                                           units[u].y == from.y + neighbourDy[k];
                    const bool samePlace = std::any_of(piece.begin(), piece.end(), [&](auto v) {
                        return units[v].x == units[u].x && units[v].y == units[u].y;
                    });
                    if (!taken[u] && neighbour && !samePlace) {
                        taken[u] = true;
                        piece.push_back(u);
                        break;
                    }
                }
            }
            std::vector<TCell> cells;
            for (std::size_t u : piece)
                cells.push_back({units[u].x, units[u].y, units[u].mask});
            z.pieces.push_back(pieceOf(cells));
        }
    } else {
        // Pieces of their own, which may or may not fill the area.
        const int n = 2 + pick(4);
        for (int i = 0; i < n; ++i) {
            std::vector<TCell> cells{{0, 0, pick(3) == 0 ? halfMasks[pick(6)] : 63}};
            const int cellCount = 1 + pick(4);
            while (static_cast<int>(cells.size()) < cellCount) {
                const TCell from =
                    cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
                const int k = pick(6);
                const TCell next{from.x + neighbourDx[k], from.y + neighbourDy[k],
                                 pick(4) == 0 ? halfMasks[pick(6)] : 63};
                if (std::none_of(cells.begin(), cells.end(),
                                 [&](const TCell& c) { return c.x == next.x && c.y == next.y; }))
                    cells.push_back(next);
            }
            z.pieces.push_back(pieceOf(cells));
        }
    }
    std::shuffle(z.pieces.begin(), z.pieces.end(), g);
    if (pick(4) == 0)
        z.pieces.push_back(
            z.pieces[static_cast<std::size_t>(pick(static_cast<int>(z.pieces.size())))]); // a copy
    if (pick(4) == 0) z.pieces.push_back(hexes({{0, 0}, {2, 0}})); // an extra dohex
    if (pick(5) == 0) z.locked.push_back(1 + pick(static_cast<int>(z.pieces.size())));
    z.attributes.onesided = static_cast<std::uint8_t>(pick(2));
    z.attributes.paritymode = static_cast<std::uint8_t>(pick(5) == 0);
    z.attributes.orientation = static_cast<std::uint8_t>(pick(4));
    int triangles = 0;
    for (const Place& p : z.places)
        triangles += p.mask == 63 ? 6 : 3;
    if (pick(4) == 0) z.partialArea = 3 * (1 + pick(triangles / 3));
    z.voidCheck = pick(3) == 0;

    std::ostringstream text;
    text << "area";
    for (const Place& p : z.places)
        text << " (" << p.column << "," << p.row << "," << p.mask << ")";
    text << "; pieces";
    for (const TStein& p : z.pieces)
        text << " [" << describe(p) << "]";
    text << "; locked";
    for (int j : z.locked)
        text << " " << j;
    text << "; attributes " << int{z.attributes.onesided} << int{z.attributes.paritymode}
         << int{z.attributes.orientation} << "; partial " << z.partialArea << "; void "
         << z.voidCheck;
    z.text = text.str();
    return z;
}

void setUp(Workspace& ws, const Puzzle& z) {
    useSet(ws, z.pieces, z.attributes);
    for (int j : z.locked)
        ws.set.locked[j] = 1;
    ws.set.freetotals();
    ws.area = areaOf(z.places);
    ws.searchOptions.voidCheck = z.voidCheck;
    ws.board.partialArea = z.partialArea;
}

// A host that answers Yes to the area question.
struct YesHost : ScriptedHost {
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return true;
    }
};

bool said(const ScriptedHost& host, const std::string& text) {
    return std::find(host.messages.begin(), host.messages.end(), text) != host.messages.end();
}

TEST(ConstrainedPack, CompleteSearchAgreesWithTheFillOrderSearchOnRandomPuzzles) {
    std::mt19937 g(20261217);
    int packed = 0, impossible = 0, partial = 0;
    for (int i = 0; i < 400; ++i) {
        const Puzzle z = randomPuzzle(g);
        SCOPED_TRACE(z.text);
        Workspace fillOrder(7), constrained(7);
        for (Workspace* ws : {&fillOrder, &constrained}) {
            setUp(*ws, z);
            toggleCompleteSearch(*ws);
        }
        YesHost hostF, hostC;
        const bool expected = pack(fillOrder, hostF);
        const bool found = packConstrained(constrained, hostC);
        if (z.partialArea == 0) {
            EXPECT_EQ(found, expected);
        } else {
            // A partial target is covered from the start of the fill order there, anywhere
            // here: what the fill order covers, this search finds too.
            if (expected) {
                EXPECT_TRUE(found);
            }
            partial += found && !expected;
        }
        if (found) {
            EXPECT_EQ(packingFault(constrained), "");
            ++packed;
        } else if (constrained.board.report.runStarted) {
            EXPECT_TRUE(said(hostC, "No solution possible."));
            EXPECT_EQ(constrained.board.panel.tries, 1);
            ++impossible;
        }
    }
    // The puzzles test both answers.
    EXPECT_GT(packed, 100);
    EXPECT_GT(impossible, 50);
    (void)partial; // 231 packed, 107 impossible, 10 of them found only here
}

TEST(ConstrainedPack, RestartsFindWhatExistsAndProveWhatDoesNot) {
    // Limited runs with the default breadth: a packing if there is one, else a run that
    // searched its whole tree ends the command with the proof.
    std::mt19937 g(77);
    for (int i = 0; i < 150; ++i) {
        const Puzzle z = randomPuzzle(g);
        if (z.partialArea != 0) continue;
        SCOPED_TRACE(z.text);
        Workspace complete(3), limited(3);
        setUp(complete, z);
        setUp(limited, z);
        toggleCompleteSearch(complete);
        limited.board.maxPlacements = 2; // budgets of 2, 2, 4, 2, 2, 4, 8, ... placements
        YesHost hostA, hostB;
        const bool exists = packConstrained(complete, hostA);
        const bool found = packConstrained(limited, hostB);
        EXPECT_EQ(found, exists);
        if (found) {
            EXPECT_EQ(packingFault(limited), "");
        } else if (limited.board.report.runStarted) {
            EXPECT_TRUE(said(hostB, "No solution possible."));
        }
    }
}

// The demonstration puzzle: the trihexes and tetrahexes in the hexagon of side 4, with many
// packings.
void demonstration(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

// The packing slot by slot: piece numbers and cells.
std::string packingText(const TSolution& s) {
    std::string text;
    for (int i = 1; i <= s.count; ++i)
        text += std::to_string(s.slots[i].number) + ": " + describe(s.slots[i]) + "\n";
    return text;
}

TEST(ConstrainedPack, ASeedGivesItsPackingAndSeedsDiffer) {
    std::set<std::string> packings;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Workspace a(seed), b(seed);
        demonstration(a);
        demonstration(b);
        ScriptedHost host;
        ASSERT_TRUE(packConstrained(a, host));
        ASSERT_TRUE(packConstrained(b, host));
        EXPECT_EQ(packingFault(a), "");
        EXPECT_EQ(packingText(a.solution), packingText(b.solution));
        EXPECT_EQ(a.board.panel.tries, b.board.panel.tries);
        EXPECT_EQ(a.board.panel.placements, b.board.panel.placements);
        packings.insert(packingText(a.solution));
    }
    EXPECT_GE(packings.size(), 3u);
}

TEST(ConstrainedPack, RefusesWhatItCannotHonourAndChangesNothing) {
    struct Case {
        const char* name;
        void (*set)(SearchOptions&);
        const char* words;
    };
    const Case cases[] = {
        {"edging bound", [](SearchOptions& o) { o.edgingBound = true; }, "bounds"},
        {"frequency bound", [](SearchOptions& o) { o.frequencyBound = true; }, "bounds"},
        {"connection bound", [](SearchOptions& o) { o.connectionBound = true; }, "bounds"},
        {"last places late", [](SearchOptions& o) { o.coverLastPlacesLate = true; },
         "Don't cover last places prematurely"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws(1);
        demonstration(ws);
        c.set(ws.searchOptions);
        ScriptedHost host;
        try {
            packConstrained(ws, host);
            ADD_FAILURE() << "not refused";
        } catch (const InputError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.words), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
        EXPECT_EQ(ws.solution.count, 0);
        EXPECT_EQ(host.statusPanelShown, 0);
        EXPECT_TRUE(constrainedRefusal(ws.searchOptions).size() > 0);
    }
    EXPECT_EQ(constrainedRefusal(SearchOptions{}), "");
}

// A line of four places with a monohex, a dohex and a bent trihex: the trihex fits nowhere,
// so nothing fills the line, but at its ends two pieces fit.
void line(Workspace& ws) {
    useSet(ws, {hexes({{0, 0}}), hexes({{0, 0}, {2, 0}}), hexes({{0, 0}, {2, 0}, {1, 1}})});
    ws.area = areaOf({{0, 0}, {2, 0}, {4, 0}, {6, 0}});
}

TEST(ConstrainedPack, ARunTheBreadthCutIsNoProof) {
    Workspace narrow(5);
    line(narrow);
    narrow.board.breadth = 1;
    narrow.searchOptions.keepOnTrying = false;
    ScriptedHost host;
    EXPECT_FALSE(packConstrained(narrow, host));
    EXPECT_EQ(host.messages, std::vector<std::string>{"No solution found. Increase breadth, use "
                                                      "'Keep on trying' option or use 'Complete "
                                                      "search' option!"});
    EXPECT_EQ(narrow.board.panel.tries, 1);

    Workspace wide(5);
    line(wide);
    ScriptedHost proof;
    EXPECT_FALSE(packConstrained(wide, proof)); // Keep on Trying, yet one run is enough
    EXPECT_EQ(proof.messages, std::vector<std::string>{"No solution possible."});
    EXPECT_EQ(wide.board.panel.tries, 1);
}

TEST(ConstrainedPack, StopEndsTheRunWithTheValidPackingOnTheBoard) {
    // The tetrahexes cannot fill the triangle of side 7; proving it takes more placements
    // than one poll interval.
    Workspace ws(1);
    generateFamily(ws.set, ws.setAttributes, 4);
    std::vector<Place> triangle;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7 - r; ++c)
            triangle.push_back({r + 2 * c, r / 2}); // the lattice cell (r + 2c, r)
    ws.area = areaOf(triangle);
    toggleCompleteSearch(ws);
    ScriptedHost host;
    host.stopAfterPolls = 2; // the Pack's own poll, then the run's first
    EXPECT_FALSE(packConstrained(ws, host));
    EXPECT_TRUE(host.stop); // the search ended because Stop was requested
    EXPECT_FALSE(ws.board.report.runExhausted);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_GT(ws.solution.count, 0);
    EXPECT_EQ(packingFault(ws, false), "");

    Workspace whole(1);
    generateFamily(whole.set, whole.setAttributes, 4);
    whole.area = ws.area;
    toggleCompleteSearch(whole);
    ScriptedHost patient;
    EXPECT_FALSE(packConstrained(whole, patient));
    EXPECT_EQ(patient.messages, std::vector<std::string>{"No solution possible."});
    EXPECT_GT(whole.board.panel.placements, 1024);
}

TEST(ConstrainedPack, RefusesToStartAsPackDoes) {
    Workspace few(1);
    useSet(few, {hexes({{0, 0}})});
    few.area = areaOf({{0, 0}, {2, 0}});
    ScriptedHost host;
    EXPECT_FALSE(packConstrained(few, host));
    EXPECT_EQ(host.messages, std::vector<std::string>{"Number of free pieces is too small."});
    EXPECT_FALSE(few.board.report.runStarted);

    Workspace odd(1);
    useSet(odd, {hexes({{0, 0}, {2, 0}}), hexes({{0, 0}, {2, 0}})});
    odd.area = areaOf({{0, 0}, {2, 0}, {4, 0}});
    ScriptedHost no;
    EXPECT_FALSE(packConstrained(odd, no));
    EXPECT_EQ(no.questions,
              std::vector<std::string>{"Area isn't a multiple of piece size. Go on anyway?"});
    EXPECT_FALSE(odd.board.report.runStarted);
}

} // namespace
} // namespace korvallo
