// The symmetry analysis: the twelve isometries against the pieces' own turn and mirror, the
// groups of areas, what the set's attributes and copies allow, the breaker, and packings
// counted by class, held to a brute-force count that shares no code with it.

#include "base/errors.h"
#include "enumerate/distinct.h"
#include "enumerate/distinct_reference.h"
#include "enumerate/symmetry.h"
#include "pattern/flaeche.h"
#include "pattern/hexagon_area.h"
#include "search/baustelle.h"
#include "set/pieceset.h"
#include "solution/solution.h"
#include "support/pieces_util.h"
#include "support/search_util.h"
#include "support/set_util.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace korvallo {
namespace {

using testing::areaOf;
using testing::cellsOf;
using testing::hexes;
using testing::pieceOf;
using testing::Place;
using testing::SymmetryPuzzle;

// Indices 0 to 5 are the turns by 60·t degrees and 6 to 11 the mirrors by 30·j degrees; the first
// test checks the turns against drehe applied t times, and the name test checks the mirrors.
const std::vector<int> all12{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int> turns{0, 1, 2, 3, 4, 5};
// Mirror 0 after mirror 90 gives the half turn, so these four indices are closed under composition
// and serve as a whole allowed group.
const std::vector<int> halfTurnAndAxes{0, 3, 6, 9}; // turn 180, mirror 0, mirror 90

const TStein mono = hexes({{0, 0}});
const TStein dihex = hexes({{0, 0}, {2, 0}});
const TStein diagonal = hexes({{0, 0}, {1, 1}});
const TStein bent = hexes({{0, 0}, {2, 0}, {3, 1}});
const TStein pentahex = hexes({{0, 0}, {2, 0}, {4, 0}, {5, 1}, {7, 1}});
// The hook and hookMirror share a full place and differ only in which three triangles their second
// place holds; the cases below use them as a one-sided pair of mirror images.
const TStein hook = pieceOf({{0, 0, 63}, {2, 0, 14}});
const TStein hookMirror = pieceOf({{0, 0, 63}, {2, 0, 56}});

std::vector<TCell> cellsAt(const std::vector<std::pair<int, int>>& positions) {
    return cellsOf(hexes(positions));
}

// Turns a cell's x and y into the Place form that areaOf takes, with row (y - x % 2) / 2: cell {3,
// 1} becomes {3, 0}, cell {2, 2} becomes {2, 1}.
std::vector<Place> placesOf(const std::vector<TCell>& cells) {
    std::vector<Place> out;
    for (const TCell& c : cells)
        out.push_back({c.x, (c.y - c.x % 2) / 2, c.mask});
    return out;
}

// Loads the area onto a 6 by 6 board and reads it back, so a test gets the cells in the form a
// filled board gives them.
std::vector<TCell> boardCells(const Tflaeche& area) {
    Tbaustelle board(6, 6, boardStride);
    board.belegemitfolge(area);
    return areaCells(board);
}

// The set gets its orientation tables before setSymmetry sees it, because a free piece without a
// table is refused (see AFreePieceWithoutTableIsRefused).
std::unique_ptr<PieceSet> tabledSet(const std::vector<TStein>& pieces, const TSetAttributes& a,
                                    const std::vector<int>& locked = {}) {
    auto set = testing::setOf(pieces, a, false);
    buildtables(*set, a);
    // Lock numbers are 1-based piece positions: {2} locks the second piece, hookMirror, in the
    // one-sided case. The tables are built before locking, so locked pieces have tables too.
    for (int j : locked)
        set->locked[j] = 1;
    return set;
}

// --- The isometries ---------------------------------------------------------------------

TEST(Isometries, TurnsAreDreheAndTheTwoMirrorsAreKlappe) {
    for (const TStein& piece : {mono, dihex, bent, pentahex, hook, pieceOf({{0, 0, 28}}),
                                pieceOf({{1, 1, 35}, {3, 1, 63}, {2, 0, 49}})}) {
        const std::string name = testing::describe(piece);
        TStein turned = piece;
        for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(normalisedShape(cellsOf(turned)),
                      normalisedShape(applyIsometry(t, cellsOf(piece))))
                << name << ", " << isometryName(t);
            turned.drehe();
        }
        TStein leftRight = piece;
        // Klappe with default attributes must match index 9, mirror 90.
        leftRight.klappe(TSetAttributes{});
        EXPECT_EQ(normalisedShape(cellsOf(leftRight)),
                  normalisedShape(applyIsometry(9, cellsOf(piece))))
            << name;
        TStein topBottom = piece;
        // With a fourth attribute of 3, which the set tests below call orthogonal magnetized,
        // klappe flips top to bottom instead, which is mirror 0.
        topBottom.klappe(TSetAttributes{0, 0, 0, 3});
        EXPECT_EQ(normalisedShape(cellsOf(topBottom)),
                  normalisedShape(applyIsometry(6, cellsOf(piece))))
            << name;
    }
}

TEST(Isometries, NamesSayWhatTheMapsDo) {
    // A turn by 60 degrees takes the east neighbour and its east triangle to the north-east.
    EXPECT_EQ(isometryName(1), "turn 60");
    EXPECT_EQ(applyIsometry(1, TCell{2, 0, 1}), (TCell{1, -1, 2}));
    EXPECT_EQ(isometryName(5), "turn 300");
    // Turn 300 moves the triangle the other way round: bit 1 of the east neighbour becomes bit 32,
    // the sixth triangle, of {1, 1}.
    EXPECT_EQ(applyIsometry(5, TCell{2, 0, 1}), (TCell{1, 1, 32}));
    // Mirror j keeps the points of its axis at 30·j degrees: a neighbour for even j, the
    // sum of two neighbours for odd j.
    for (int j = 0; j < 6; ++j) {
        // For even j, a equals b and the axis point is twice neighbour a. For odd j it is
        // neighbours a and a + 1: j = 3 gives neighbours 1 and 2, on the axis of mirror 90.
        const int a = j / 2, b = (j + 1) / 2 % 6;
        // The mask is 0, so only the position of the axis point is tested for being fixed.
        const TCell axis{neighbourDx[a] + neighbourDx[b], neighbourDy[a] + neighbourDy[b], 0};
        EXPECT_EQ(isometryName(6 + j), "mirror " + std::to_string(30 * j));
        EXPECT_EQ(applyIsometry(6 + j, axis), axis) << j;
        EXPECT_FALSE(isTurn(6 + j));
    }
    EXPECT_EQ(isometryName(0), "identity");
    // Index 12 is past the last isometry, so the name lookup throws.
    EXPECT_THROW(isometryName(12), RangeError);
}

TEST(Isometries, CompositionAndInverseFollowTheMaps) {
    // Odd masks too: an area's place can hold any triangles once a packing took some.
    const std::vector<TCell> probes{{0, 0, 1}, {3, 1, 5}, {-2, 4, 42}, {7, -3, 63}, {1, 1, 22}};
    // composeIsometries(a, b) means b first and a after; all 144 pairs are checked on every probe.
    for (int a = 0; a < isometryCount; ++a)
        for (int b = 0; b < isometryCount; ++b)
            for (const TCell& c : probes)
                EXPECT_EQ(applyIsometry(composeIsometries(a, b), c),
                          applyIsometry(a, applyIsometry(b, c)))
                    << isometryName(a) << " after " << isometryName(b);
    // The images of the whole probe list under all twelve maps are collected, so a count of 12
    // proves no two maps coincide on these probes.
    std::set<std::vector<std::int32_t>> distinct;
    for (int g = 0; g < isometryCount; ++g) {
        for (const TCell& c : probes)
            EXPECT_EQ(applyIsometry(inverseIsometry(g), applyIsometry(g, c)), c) << g;
        std::vector<std::int32_t> image;
        for (const TCell& c : applyIsometry(g, probes))
            image.insert(image.end(), {c.x, c.y, c.mask});
        distinct.insert(image);
    }
    EXPECT_EQ(distinct.size(), 12u);
}

// --- Areas --------------------------------------------------------------------------------

TEST(AreaSymmetry, GroupsOfAreas) {
    Tflaeche parallelogram, band;
    parallelogram.parallelogram(4, 10);
    band.parallelogram(4, 1);
    std::vector<TCell> sheared;
    // Row y starts at x = y, so every row is shifted by one more than the row below. The slant
    // stays the same throughout, and this shape keeps the half turn, unlike
    // Tflaeche::parallelogram of 4 by 10.
    for (int y = 0; y < 4; ++y)
        for (int k = 0; k < 10; ++k)
            sheared.push_back({y + 2 * k, y, fullHex});
    struct Case {
        std::string name;
        Tflaeche area;
        std::vector<int> group;
    };
    const std::vector<Case> cases{
        {"hexagon of side 2", hexagonArea(2), all12},
        {"hexagon of side 3", hexagonArea(3), all12},
        // The area's parallelogram slants its bands alternately (an odd band starts in its
        // lower row), so only a single band keeps the half turn.
        {"parallelogram 4 by 10", parallelogram, {0}},
        {"parallelogram 4 by 1", band, {0, 3}},
        {"lattice parallelogram of 4 rows of 10", areaOf(placesOf(sheared)), {0, 3}},
        {"rhombus", areaOf(placesOf(cellsAt({{0, 0}, {2, 0}, {1, 1}, {3, 1}}))), {0, 3, 8, 11}},
        {"trapezoid, a single mirror",
         areaOf(placesOf(cellsAt({{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}}))),
         {0, 9}},
        {"lopsided tetrahex, none",
         areaOf(placesOf(cellsAt({{0, 0}, {2, 0}, {4, 0}, {1, 1}}))),
         {0}},
        {"hexagon between two halves", areaOf(placesOf({{0, 0, 35}, {2, 0, 63}, {4, 0, 28}})),
         halfTurnAndAxes},
        {"halves of different cuts", areaOf(placesOf({{0, 0, 35}, {2, 0, 63}, {4, 0, 14}})), {0}},
        {"one half hexagon", areaOf(placesOf({{0, 0, 7}})), {0, 8}},
        {"hexagon of side 2 less a half",
         areaOf(placesOf(
             {{2, 0, 63}, {4, 0, 63}, {1, 1, 63}, {3, 1, 28}, {5, 1, 63}, {2, 2, 63}, {4, 2, 63}})),
         {0, 6}},
    };
    for (const Case& c : cases) {
        const std::vector<TCell> cells = areaCells(c.area);
        // The board route and the direct route must read the same cells, in the same order.
        EXPECT_EQ(boardCells(c.area), cells) << c.name;
        const AreaSymmetry s = areaSymmetry(cells);
        std::vector<int> expected = c.group;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(s.group, expected) << c.name;
        // Places counts cells, and triangles must equal the area's own triangle count; the hexagon
        // of side 2 less a half has 7 places but fewer than 42 triangles.
        EXPECT_EQ(s.places, static_cast<int>(cells.size())) << c.name;
        EXPECT_EQ(s.triangles, c.area.area) << c.name;
        for (int g : s.group) {
            // An isometry maps the area onto a copy of itself somewhere else on the lattice. The
            // shift for g brings that image back, so every shifted image cell must be a cell of
            // the area.
            const LatticePos t = s.shift[static_cast<std::size_t>(g)];
            for (const TCell& cell : cells) {
                const TCell i = applyIsometry(g, cell);
                EXPECT_NE(
                    std::find(cells.begin(), cells.end(), TCell{i.x + t.x, i.y + t.y, i.mask}),
                    cells.end())
                    << c.name << ", " << isometryName(g);
            }
        }
    }
}

TEST(AreaSymmetry, BoardReadsOnlyTheTrianglesStillToCover) {
    Tflaeche area = areaOf(placesOf({{0, 0, 63}, {2, 0, 63}}));
    Tbaustelle board(6, 6, boardStride);
    board.belegemitfolge(area);
    // A board cell holds the triangles already taken. Taking 7 leaves 63 - 7 = 56 for the place at
    // {2, 0}.
    board.cells[static_cast<std::size_t>(board.fillOrder[2])] = 7; // a piece took 0, 1, 2
    EXPECT_EQ(areaCells(board), (std::vector<TCell>{{0, 0, 63}, {2, 0, 56}}));
    // A place with all 63 taken no longer appears.
    board.cells[static_cast<std::size_t>(board.fillOrder[1])] = 63;
    EXPECT_EQ(areaCells(board), (std::vector<TCell>{{2, 0, 56}}));
}

// --- The set ------------------------------------------------------------------------------

TEST(SetSymmetry, AttributesAndCopiesDecideTheAllowedGroup) {
    const TSetAttributes free{};
    // The first field makes the set one-sided, the second turns on the parity mode, and the fourth
    // chooses among the magnetizations 1, 2 and 3, which the refusal texts name parallel,
    // polarized and orthogonal.
    const TSetAttributes onesided{1, 0, 0, 0};
    const TSetAttributes magnetized{1, 0, 0, 1};
    const TSetAttributes parallel{0, 0, 0, 1};
    const TSetAttributes polarized{0, 0, 0, 2};
    const TSetAttributes orthogonal{0, 0, 0, 3};
    const TSetAttributes parity{0, 1, 0, 0};
    TStein oddMono = mono;
    // Only the piece's parity changes, so oddMono has the mono's shape but does not count as its
    // copy in parity mode.
    oddMono.parity = 1;
    struct Case {
        std::string name;
        std::vector<TStein> pieces;
        TSetAttributes attributes;
        std::vector<int> locked;
        std::vector<int> allowed;
        // Type members are 1-based piece positions, grouped by interchangeable free pieces; a
        // locked piece drops out of its type, as in "locked copy", where piece 1 is locked and
        // pieces 2 and 3 fall into separate types.
        std::vector<std::vector<int>> types;
        int refused; // an isometry refused (-1: none), and why
        std::string why;
    };
    const std::vector<Case> cases{
        {"double-sided hooks", {hook, hook}, free, {}, all12, {{1, 2}}, -1, ""},
        {"one-sided hook and its mirror image",
         {hook, hookMirror},
         onesided,
         {},
         all12,
         {{1}, {2}},
         -1,
         ""},
        {"one-sided hook alone",
         {hook},
         onesided,
         {},
         turns,
         {{1}},
         9,
         "the set is one-sided and piece 1 has no mirror image among the free pieces"},
        {"one-sided, the mirror image locked",
         {hook, hookMirror},
         onesided,
         {2},
         turns,
         {{1}},
         6,
         "the set is one-sided and piece 1 has no mirror image among the free pieces"},
        {"one-sided, two hooks and one mirror image",
         {hook, hook, hookMirror},
         onesided,
         {},
         turns,
         {{1, 2}, {3}},
         7,
         "it would exchange the 2 free pieces like piece 1 with the 1 like piece 3"},
        {"one-sided symmetric pieces", {bent, dihex}, onesided, {}, all12, {{1}, {2}}, -1, ""},
        {"magnetized dihex",
         {dihex, mono},
         magnetized,
         {},
         halfTurnAndAxes,
         {{1}, {2}},
         1,
         "piece 1, moved by turn 60, is not an allowed orientation of any free piece (the "
         "pieces are magnetized)"},
        {"parallel magnetized hook",
         {hook},
         parallel,
         {},
         {0, 9},
         {{1}},
         3,
         "piece 1, moved by turn 180, is not an allowed orientation of any free piece (the "
         "pieces are parallel magnetized)"},
        {"polarized hook", {hook}, polarized, {}, halfTurnAndAxes, {{1}}, -1, ""},
        {"polarized straight pieces",
         {dihex, mono},
         polarized,
         {},
         halfTurnAndAxes,
         {{1}, {2}},
         -1,
         ""},
        {"orthogonal magnetized diagonal",
         {diagonal, mono},
         orthogonal,
         {},
         halfTurnAndAxes,
         {{1}, {2}},
         7,
         "piece 1, moved by mirror 30, is not an allowed orientation of any free piece (the "
         "pieces are orthogonal magnetized)"},
        {"copies and a monohex", {dihex, mono, dihex}, free, {}, all12, {{1, 3}, {2}}, -1, ""},
        {"a turned copy is interchangeable",
         {dihex, hexes({{0, 0}, {1, 1}})},
         free,
         {},
         all12,
         {{1, 2}},
         -1,
         ""},
        {"locked copy", {dihex, mono, dihex}, free, {1}, all12, {{2}, {3}}, -1, ""},
        {"parity mode",
         {mono, oddMono, mono},
         parity,
         {},
         {0},
         {{1, 3}, {2}},
         3,
         "the parity mode is on, and it ties every piece to board positions of one colour"},
        {"parity without the mode", {mono, oddMono}, free, {}, all12, {{1, 2}}, -1, ""},
    };
    // Each case checks that an isometry is allowed exactly when it has no refusal text. It then
    // checks the allowed list, the types and one refusal text, and finally that the allowed moves
    // form a group that permutes the types.
    for (const Case& c : cases) {
        const auto set = tabledSet(c.pieces, c.attributes, c.locked);
        const SetSymmetry s = setSymmetry(*set, c.attributes);
        std::vector<int> allowed;
        for (int g = 0; g < isometryCount; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            if (s.allowed[gi]) allowed.push_back(g);
            EXPECT_EQ(s.allowed[gi], s.refusal[gi].empty()) << c.name << ", " << g;
        }
        EXPECT_EQ(allowed, c.allowed) << c.name;
        EXPECT_EQ(s.typeMembers, c.types) << c.name;
        if (c.refused >= 0) {
            EXPECT_EQ(s.refusal[static_cast<std::size_t>(c.refused)], c.why) << c.name;
        }
        // Allowed moves permute the types and keep their sizes; they form a group.
        for (int g : allowed) {
            // typeImage[g][t] is the 0-based index of the type that g sends type t to, unlike the
            // 1-based piece positions inside typeMembers.
            std::vector<int> image = s.typeImage[static_cast<std::size_t>(g)];
            for (std::size_t t = 0; t < image.size(); ++t)
                EXPECT_EQ(s.typeMembers[static_cast<std::size_t>(image[t])].size(),
                          s.typeMembers[t].size())
                    << c.name;
            // After sorting, no two neighbours may be equal, so no two types share an image and
            // the image is a permutation.
            std::sort(image.begin(), image.end());
            EXPECT_TRUE(std::adjacent_find(image.begin(), image.end()) == image.end()) << c.name;
            // The composition of any two allowed moves must be allowed too; this is the closure
            // that makes them a group.
            for (int h : allowed)
                EXPECT_TRUE(s.allowed[static_cast<std::size_t>(composeIsometries(g, h))]) << c.name;
        }
    }
}

TEST(SetSymmetry, MirrorsExchangeTheTypesOfAOneSidedPair) {
    const TSetAttributes onesided{1, 0, 0, 0};
    const auto set = tabledSet({hook, hookMirror}, onesided);
    const SetSymmetry s = setSymmetry(*set, onesided);
    // The identity of a one-sided pair is {0, 1} and every mirror gives {1, 0}: turns keep each
    // hook with its own kind, and mirrors swap the two kinds.
    for (int g = 0; g < isometryCount; ++g)
        EXPECT_EQ(s.typeImage[static_cast<std::size_t>(g)],
                  isTurn(g) ? (std::vector<int>{0, 1}) : (std::vector<int>{1, 0}))
            << isometryName(g);
}

TEST(SetSymmetry, AFreePieceWithoutTableIsRefused) {
    // The set is built without buildtables, so its only free piece has no orientation table.
    auto set = testing::setOf({dihex}, {}, false);
    try {
        setSymmetry(*set, {});
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Piece 1 has no orientation table.");
    }
}

// --- The analysis and the breaker ---------------------------------------------------------

TEST(SymmetryAnalysis, SummaryAndBreaker) {
    const auto hexagon = areaCells(hexagonArea(2));
    const auto row4 = cellsAt({{0, 0}, {2, 0}, {4, 0}, {6, 0}});
    const TSetAttributes onesided{1, 0, 0, 0};
    struct Case {
        std::string name;
        std::vector<TCell> area;
        std::vector<TStein> pieces;
        TSetAttributes attributes;
        std::string summary;
        // The breaker is a 1-based piece position, and 0 means the analysis found none.
        int breaker; // 0: none
        std::vector<int> stabiliser;
        // The sizes of the classes into which the stabiliser group splits the breaker's
        // orientations, in the order the analysis lists them.
        std::vector<std::size_t> orbitSizes;
        bool everyPieceUsed = true;
    };
    const std::vector<Case> cases{
        {"monohex and dihexes",
         hexagon,
         {mono, dihex, dihex, dihex},
         {},
         "12 symmetries of the area; 12 allowed by the set; copies interchangeable",
         1,
         all12,
         {1}},
        // The bent trihex is symmetric only in the mirror through its middle hexagon's
        // west-south-east bisector, so it has the smaller stabiliser.
        {"a bent trihex beats the monohex and the straight trihex",
         hexagon,
         {mono, bent, hexes({{0, 0}, {2, 0}, {4, 0}})},
         {},
         "12 symmetries of the area; 12 allowed by the set; no interchangeable pieces",
         2,
         {0, 8},
         {6}},
        {"the row splits the dihex's orientations",
         row4,
         {mono, mono, dihex},
         {},
         "4 symmetries of the area; 4 allowed by the set; copies interchangeable",
         3,
         halfTurnAndAxes,
         {1, 2}},
        {"a one-sided pair: mirrors exchange them",
         hexagon,
         {hook, hookMirror, dihex, dihex},
         onesided,
         "12 symmetries of the area; 12 allowed by the set; copies interchangeable",
         1,
         {0},
         {6}},
        {"only copies",
         row4,
         {dihex, dihex, dihex},
         {},
         "4 symmetries of the area; 4 allowed by the set; copies interchangeable",
         0,
         {},
         {},
         false},
        {"one symmetry",
         cellsAt({{0, 0}, {2, 0}, {4, 0}, {1, 1}}),
         {mono, bent},
         {},
         "1 symmetry of the area; 1 allowed by the set; no interchangeable pieces",
         1,
         {0},
         {1}},
    };
    for (const Case& c : cases) {
        const auto set = tabledSet(c.pieces, c.attributes);
        const SymmetryAnalysis a = analyseSymmetry(c.area, *set, c.attributes);
        EXPECT_EQ(a.summary, c.summary) << c.name;
        EXPECT_EQ(a.everyPieceUsed, c.everyPieceUsed) << c.name;
        // Asserted, not expected, because the lines after it dereference the breaker.
        ASSERT_EQ(a.breaker.has_value(), c.breaker != 0) << c.name;
        if (!a.breaker) continue;
        const Breaker& b = *a.breaker;
        EXPECT_EQ(b.position, c.breaker) << c.name;
        EXPECT_EQ(b.stabiliser, c.stabiliser) << c.name;
        std::vector<std::size_t> sizes;
        std::size_t total = 0;
        for (const BreakerOrbit& o : b.orbits) {
            sizes.push_back(o.members.size());
            total += o.members.size();
            // Each orbit's representative is its first member.
            EXPECT_EQ(o.representative, o.members.front()) << c.name;
            // Orbit and stabiliser sizes multiply to the breaker type's share of the group.
            EXPECT_EQ(o.members.size() * o.stabiliser.size(), b.typeGroup.size()) << c.name;
        }
        EXPECT_EQ(sizes, c.orbitSizes) << c.name;
        // The orbits split every orientation of the breaker piece exactly once, so their sizes add
        // up to the orientation count in its table.
        EXPECT_EQ(static_cast<int>(total), set->tables[b.position]->lagecount) << c.name;
    }
}

TEST(SymmetryAnalysis, ReportNamesEverySymmetryAndWhyItIsRefused) {
    const TSetAttributes onesided{1, 0, 0, 0};
    const auto set = tabledSet({hook, hook, hookMirror}, onesided);
    // A hook covers one full place and three triangles, so three hooks cover 3 × 9 = 27 triangles
    // against the row's 3 × 6 = 18; the report therefore answers no for every piece being used.
    const SymmetryAnalysis a = analyseSymmetry(cellsAt({{0, 0}, {2, 0}, {4, 0}}), *set, onesided);
    EXPECT_EQ(symmetryReport(a),
              "Area: 3 places, 18 triangles; 4 symmetries: identity, turn 180, mirror 0, "
              "mirror 90\n"
              "Free pieces: 3 of 2 types; interchangeable: pieces 1, 2\n"
              "  identity: allowed\n"
              "  turn 180: allowed\n"
              "  mirror 0: refused: it would exchange the 2 free pieces like piece 1 with the 1 "
              "like piece 3\n"
              "  mirror 90: refused: it would exchange the 2 free pieces like piece 1 with the 1 "
              "like piece 3\n"
              "Group: 2 symmetries (identity, turn 180)\n"
              "Breaker: piece 3; stabiliser identity; 3 classes of its 6 orientations\n"
              "  2 orientations, stabiliser identity: (0, 0, 7) (2, 0, 63)\n"
              "  2 orientations, stabiliser identity: (0, 0, 35) (1, 1, 63)\n"
              "  2 orientations, stabiliser identity: (0, 0, 49) (-1, 1, 63)\n"
              "Every packing uses every free piece: no (the free pieces cover 27 triangles, the "
              "area 18)\n"
              "4 symmetries of the area; 2 allowed by the set; copies interchangeable\n");
}

// --- Packings -----------------------------------------------------------------------------

TEST(PackingKeys, PicturesComeFromSolutionsAndRefuseLockedPieces) {
    // Piece 3, the monohex, is locked, so only the two dihexes are free and they form a single
    // type.
    const auto set = tabledSet({dihex, dihex, mono}, {}, {3});
    const SymmetryAnalysis a = analyseSymmetry(cellsAt({{0, 0}, {2, 0}, {1, 1}, {3, 1}}), *set, {});
    TSolution solution;
    // Slots are filled from 1 up to count, and each slot's number names the set piece it holds.
    solution.count = 2;
    solution.slots[1] = hexes({{1, 1}, {3, 1}});
    solution.slots[1].number = 2;
    solution.slots[2] = hexes({{2, 0}, {0, 0}});
    solution.slots[2].number = 1;
    const Picture p = pictureOf(placedPieces(solution), a);
    ASSERT_EQ(p.size(), 2u);
    // The regions come out in the picture's own order, not slot order: the dihex from slot 2 comes
    // first.
    EXPECT_EQ(p[0].cells, cellsAt({{0, 0}, {2, 0}})); // sorted: the copies carry one type
    EXPECT_EQ(p[1].cells, cellsAt({{1, 1}, {3, 1}}));
    // Swapping the copies gives the same picture.
    solution.slots[1].number = 1;
    solution.slots[2].number = 2;
    EXPECT_EQ(keyOf(pictureOf(placedPieces(solution), a)), keyOf(p));
    // Naming the locked piece in a packing makes pictureOf throw.
    solution.slots[2].number = 3;
    try {
        pictureOf(placedPieces(solution), a);
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "Piece 3 of the packing is not a free piece of the set.");
    }
    // The rhombus keeps turn 0, turn 180 and two mirrors, not turn 60, so asking for an image
    // under isometry 1 is rejected.
    EXPECT_THROW(imageOf(p, 1, a), std::invalid_argument);
}

// Keeps the owned piece set together with the analysis made from it, so a test can hold both.
struct Analysed {
    std::unique_ptr<PieceSet> set;
    SymmetryAnalysis analysis;
};

Analysed analyse(const SymmetryPuzzle& z) {
    Analysed out{tabledSet(z.pieces, z.attributes), {}};
    // The area goes through boardCells, so the analysis reads it in the same form a filled board
    // gives it.
    out.analysis = analyseSymmetry(boardCells(areaOf(z.places)), *out.set, z.attributes);
    return out;
}

std::vector<Picture> picturesOf(const SymmetryPuzzle& z, const SymmetryAnalysis& a) {
    std::vector<Picture> out;
    // Brute-force packings list each piece by position and cells. They are turned into PlacedPiece
    // values and then into pictures, where copies of one type cannot be told apart.
    for (const testing::RawPacking& raw : testing::rawPackingsByBruteForce(z)) {
        std::vector<PlacedPiece> packing;
        for (const testing::RawPiece& r : raw)
            packing.push_back({r.position, r.cells});
        out.push_back(pictureOf(packing, a));
    }
    return out;
}

TEST(DistinctReference, HandCountedPuzzles) {
    struct Case {
        std::string name;
        long long raw, distinct;
        int symmetries;
    };
    // The rhombus: two ways to cut it, two ways to lay the copies, one mirror between the cuts.
    // The row: the dihex at an end (two ends, one class) or in the middle, copies twice.
    // The hexagon: three cuts, all turned into each other. The row of halves: the middle
    // hexagon cut upright (fixed by all four symmetries) or slanted (two, mirrored), with
    // 4! ways to lay the copies. The magnetized dihexes lie flat: the monohex at either end
    // of the middle row, mirrored. The one-sided hooks pair up as two hooks or two mirror
    // images, which the mirrors exchange when the set holds both, and which the set without a
    // second mirror image leaves as one packing with the copies swapped.
    const std::vector<Case> cases{
        {"dihexes in the rhombus", 4, 1, 4},
        {"monohexes and a dihex in a row", 6, 2, 4},
        {"half hexagons in a hexagon", 6, 1, 12},
        {"half hexagons in a row of halves", 72, 2, 4},
        {"magnetized dihexes in the hexagon", 12, 1, 4},
        {"one-sided hooks closed under mirroring", 4, 1, 4},
        {"one-sided hooks not closed under mirroring", 2, 1, 2},
    };
    // Each puzzle comes from the shared test support by name; only the brute-force count is used
    // here, so the hand numbers check that count on its own.
    for (const Case& c : cases) {
        const testing::BruteForceCount n =
            testing::distinctCountByBruteForce(testing::symmetryPuzzle(c.name));
        EXPECT_EQ(n.raw, c.raw) << c.name;
        EXPECT_EQ(n.distinct, c.distinct) << c.name;
        EXPECT_EQ(n.symmetries, c.symmetries) << c.name;
    }
}

TEST(DistinctReference, AnalysisCountsWhatTheBruteForceCounts) {
    for (const SymmetryPuzzle& z : testing::symmetryPuzzles()) {
        const testing::BruteForceCount n = testing::distinctCountByBruteForce(z);
        const Analysed az = analyse(z);
        const SymmetryAnalysis& a = az.analysis;
        // The analysis's group must have as many members as the brute force finds symmetries.
        EXPECT_EQ(static_cast<int>(a.group.size()), n.symmetries) << z.name;
        const std::vector<Picture> pictures = picturesOf(z, a);
        EXPECT_EQ(static_cast<long long>(pictures.size()), n.raw) << z.name;
        // Keys holds every packing's own key, so it can test whether an image is a packing;
        // classes holds one canonical key per class.
        std::set<PackingKey> keys, classes;
        for (const Picture& p : pictures)
            keys.insert(keyOf(p));
        long long minima = 0;
        std::set<PackingKey> minimumKeys;
        for (const Picture& p : pictures) {
            classes.insert(canonicalKey(p, a));
            // Every allowed symmetry takes a packing to a packing.
            for (int g : a.group)
                EXPECT_TRUE(keys.count(keyOf(imageOf(p, g, a))) == 1)
                    << z.name << ", " << isometryName(g);
            // Several raw packings that differ only by swapped copies give one picture, so
            // minimumKeys makes each class-minimum picture count once.
            if (isClassMinimum(p, a.group, a) && minimumKeys.insert(keyOf(p)).second) ++minima;
        }
        EXPECT_EQ(static_cast<long long>(classes.size()), n.distinct) << z.name;
        EXPECT_EQ(minima, n.distinct) << z.name;
        // Counted packing by packing, as a search would: one labelling of each picture, the
        // class minimum, and again with the breaker held to its representatives.
        long long counted = 0, restricted = 0;
        for (const testing::RawPacking& raw : testing::rawPackingsByBruteForce(z)) {
            std::vector<PlacedPiece> packing;
            for (const testing::RawPiece& r : raw)
                packing.push_back({r.position, r.cells});
            // Only the canonical labelling of each picture passes, so the counting sees each
            // picture exactly once even though the raw list has every copy swap.
            if (!isCanonicalLabelling(packing, a)) continue;
            const Picture p = pictureOf(packing, a);
            counted += isClassMinimum(p, a.group, a) ? 1 : 0;
            // The restricted count looks only at packings whose breaker lies in a representative
            // orientation, and asks the restricted minimum test instead of the full one.
            if (a.breaker && breakerAtRepresentative(p, a))
                restricted += isRestrictedClassMinimum(p, a) ? 1 : 0;
        }
        EXPECT_EQ(counted, n.distinct) << z.name;
        // The restricted count is checked only when every packing uses every free piece, so the
        // breaker is sure to be placed in each of them.
        if (a.breaker && a.everyPieceUsed) {
            EXPECT_EQ(restricted, n.distinct) << z.name;
        }
        // A puzzle without packings would make every count above zero and so agree trivially.
        EXPECT_GT(n.raw, 0) << z.name << " has no packing and so proves nothing";
    }
}

// The labelling rule read off the picture itself: the regions of a type, in the picture's
// order, hold the type's free pieces in set order. Each region is matched to the piece that
// covers exactly its cells.
bool labellingOfThePicture(const std::vector<PlacedPiece>& packing, const SymmetryAnalysis& a) {
    // Cell order may differ between a piece and its region, so both are sorted by x, y and mask
    // before they are compared.
    const auto sorted = [](std::vector<TCell> cells) {
        std::sort(cells.begin(), cells.end(), [](const TCell& x, const TCell& y) {
            return std::tie(x.x, x.y, x.mask) < std::tie(y.x, y.y, y.mask);
        });
        return cells;
    };
    // For each type, the number of its regions met so far, which is also the index of the member
    // the next region must hold.
    std::vector<std::size_t> usedOfType(a.set.typeMembers.size(), 0);
    for (const PictureRegion& r : pictureOf(packing, a)) {
        const auto piece = std::find_if(packing.begin(), packing.end(), [&](const PlacedPiece& p) {
            return sorted(p.cells) == sorted(r.cells);
        });
        const auto t = static_cast<std::size_t>(r.type);
        const std::vector<int>& members = a.set.typeMembers[t];
        // The k-th region of type t in picture order must be held by the k-th member of t; any
        // other assignment is a non-canonical labelling. For example, with types {{1, 3}, {2}},
        // the first region of type 0 must be piece 1 and the second piece 3.
        if (usedOfType[t] >= members.size() || members[usedOfType[t]] != piece->position)
            return false;
        ++usedOfType[t];
    }
    return true;
}

// The filter a run asks works on flat pictures: every key, image key and labelling must be
// the picture's own, and it keeps exactly the canonical labelling of each class minimum, so
// that a distinct listing keeps naming the same packing for each class.
TEST(DistinctReference, TheRunsFilterKeepsTheClassMinimaThePicturesName) {
    for (const SymmetryPuzzle& z : testing::symmetryPuzzles()) {
        SCOPED_TRACE(z.name);
        const Analysed az = analyse(z);
        const SymmetryAnalysis& a = az.analysis;
        // The plan is given only the analysis; the filter is built from it once for the whole
        // puzzle.
        DistinctPlan plan;
        plan.analysis = a;
        const DistinctFilter filter(plan);
        // Both flat pictures are reused for every packing; assign and assignImage fill them afresh
        // each time.
        FlatPicture flat, image;
        for (const testing::RawPacking& raw : testing::rawPackingsByBruteForce(z)) {
            std::vector<PlacedPiece> packing;
            for (const testing::RawPiece& r : raw)
                packing.push_back({r.position, r.cells});
            const Picture picture = pictureOf(packing, a);
            flat.assign(packing, a);
            // Asserted, so the first mismatch stops this puzzle before the filter is judged on a
            // wrong flat picture.
            ASSERT_EQ(flat.key(), keyOf(picture));
            const bool labelling = labellingOfThePicture(packing, a);
            ASSERT_EQ(flat.canonicalLabelling(a), labelling);
            for (const int g : a.group) {
                // The image is built from the flat picture, not from the packing, so its key must
                // match imageOf of the ordinary picture for every allowed g.
                image.assignImage(flat, g, a);
                ASSERT_EQ(image.key(), keyOf(imageOf(picture, g, a))) << isometryName(g);
            }
            const bool kept = labelling && isClassMinimum(picture, a.group, a);
            // A positive weight means the filter keeps the packing, which must happen exactly for
            // the canonical labelling of a class minimum.
            EXPECT_EQ(filter.judge(packing).weight > 0, kept);
        }
    }
}

} // namespace
} // namespace korvallo
