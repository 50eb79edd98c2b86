/*
 * Tests packingSvg, which draws a TSolution as an SVG document, by reading its output back with
 * the svg_reading helpers. The tests check the canvas: the viewBox encloses every path corner with
 * the margin rounded out to whole units, and width and height scale by hexSize / 5. They also
 * check that each piece gets one stroked path whose corners follow the SVGumriss outline. Fills
 * are checked for the uniform colour, the number and the four-colour index, and patterns are
 * compared with prepareBrushes. The remaining tests cover number labels and the InputError thrown
 * for sizes that draw nothing.
 */
#include "base/errors.h"
#include "render/packing_svg.h"
#include "render/svg.h"
#include "support/pieces_util.h"
#include "svg_reading.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Fills slots 1 to count and leaves slot 0 unused. A piece whose number is 0 gets its slot index,
// so an unnumbered second piece becomes 2, while pieces that already carry a number keep it.
std::unique_ptr<TSolution> packingOf(const std::vector<TStein>& pieces) {
    auto s = std::make_unique<TSolution>();
    s->count = static_cast<int>(pieces.size());
    for (int i = 1; i <= s->count; ++i) {
        s->slots[i] = pieces[static_cast<std::size_t>(i - 1)];
        if (s->slots[i].number == 0) s->slots[i].number = i;
    }
    return s;
}

// Takes the piece by value, so only the returned copy is renumbered.
TStein numbered(TStein p, int number) {
    p.number = number;
    return p;
}

// Six hexagons around the empty place (3, 1).
TStein ring() {
    return hexes({{2, 0}, {4, 0}, {1, 1}, {5, 1}, {2, 2}, {4, 2}});
}

// The root start tag; at(0) throws std::out_of_range when no <svg> tag exists, which fails the
// test instead of reading past the end.
const std::string svgTag(const std::string& doc) {
    return tagsOf(doc, "svg").at(0);
}

} // namespace

// Runs 27 cases (three packings, three sizes, three margins). In each case every corner lies
// inside the viewBox, with 0.01 allowed for printed rounding. Each of the four gaps between the
// drawing's extent and the box edge must be at least the margin and less than margin + 1.
TEST(PackingSvg, CanvasIsTheDrawingPlusTheMargin) {
    std::vector<TStein> wide;
    // Piece i has cells (4i, 0) and (4i + 1, 1), so the row runs up to x 117 at i = 29 while
    // staying two rows high.
    for (int i = 0; i < 30; ++i)
        wide.push_back(hexes({{4 * i, 0}, {4 * i + 1, 1}}));
    const struct {
        const char* name;
        std::vector<TStein> pieces;
    } packings[] = {
        {"one hexagon", {hexes({{0, 0}})}},
        {"negative places, half hexagons, a hole",
         {pieceOf({{-3, -1, 28}, {-1, -1, 63}}), ring(), pieceOf({{7, 3, 49}})}},
        {"thirty pieces in a row", wide},
    };
    for (const auto& p : packings)
        for (int hexSize : {5, 2, 12})
            for (double margin : {4.0, 0.0, 10.0}) {
                // Labels every failure with its case, for example "one hexagon, size 5, margin
                // 4.000000"; std::to_string prints six decimals.
                SCOPED_TRACE(std::string(p.name) + ", size " + std::to_string(hexSize) +
                             ", margin " + std::to_string(margin));
                PictureOptions options;
                options.hexSize = hexSize;
                options.margin = margin;
                const std::string doc = packingSvg(*packingOf(p.pieces), {}, options);
                const Box box = viewBoxOf(svgTag(doc));
                // The ±1e9 sentinels let the first corner set all four extents.
                double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
                for (const std::string& path : piecePaths(doc))
                    for (Pt q : pointsOf(attributeOf(path, "d"))) {
                        EXPECT_GE(q.x, box.x - 0.01);
                        EXPECT_LE(q.x, box.x + box.width + 0.01);
                        EXPECT_GE(q.y, box.y - 0.01);
                        EXPECT_LE(q.y, box.y + box.height + 0.01);
                        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
                        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
                    }
                // The margin, rounded out to whole units.
                for (double gap : {minX - box.x, box.x + box.width - maxX, minY - box.y,
                                   box.y + box.height - maxY}) {
                    EXPECT_GE(gap, margin - 1e-9);
                    EXPECT_LT(gap, margin + 1);
                }
                // Only the horizontal box values are checked for being whole numbers here.
                EXPECT_EQ(box.x, std::floor(box.x));
                EXPECT_EQ(box.width, std::floor(box.width));
                // Size 5 is one pixel per unit; size 12 gives 2.4 per unit, so a 26-unit box is
                // 62.4 wide.
                EXPECT_NEAR(std::stod(attributeOf(svgTag(doc), "width")), box.width * hexSize / 5,
                            0.02);
                EXPECT_NEAR(std::stod(attributeOf(svgTag(doc), "height")), box.height * hexSize / 5,
                            0.02);
            }
}

TEST(PackingSvg, RegularHexagonsOfTheWindowsSize) {
    // Side 10, 10 * sqrt(3) wide, centre of cell (0, 0) at the origin.
    const std::string doc = packingSvg(*packingOf({hexes({{0, 0}})}), {});
    // With the defaults, the pixel size equals the viewBox size. The hexagon spans ±8.66 across
    // and ±10 down; widened by 4 and rounded out, -12.66 becomes -13 and the width becomes 26.
    EXPECT_NE(svgTag(doc).find("width=\"26\" height=\"28\" viewBox=\"-13 -14 26 28\""),
              std::string::npos)
        << svgTag(doc);
    // A default TSolution draws nothing, leaving an 8 by 8 box around the origin.
    const auto empty = std::make_unique<TSolution>();
    EXPECT_NE(svgTag(packingSvg(*empty, {})).find("viewBox=\"-4 -4 8 8\""), std::string::npos);
}

TEST(PackingSvg, OnePathPerPieceAlongTheExportsOutline) {
    // The ring has a hole; the other two pieces are built with pieceOf, like the half hexagons of
    // the first test.
    const std::vector<TStein> pieces = {ring(), pieceOf({{0, 4, 28}}),
                                        pieceOf({{6, 4, 63}, {8, 4, 7}, {7, 5, 63}})};
    const std::string doc = packingSvg(*packingOf(pieces), {});
    const std::vector<std::string> paths = piecePaths(doc);
    ASSERT_EQ(paths.size(), pieces.size());
    int loops = 0;
    // The ring's outer boundary has 18 corners and the hole around (3, 1) has 6; each loop starts
    // with M.
    EXPECT_EQ(pointsOf(attributeOf(paths[0], "d"), &loops).size(), 18u + 6u);
    EXPECT_EQ(loops, 2); // the ring's outer boundary and its hole
    // The single pieceOf cell draws four corners in one loop.
    EXPECT_EQ(pointsOf(attributeOf(paths[1], "d"), &loops).size(), 4u);
    EXPECT_EQ(loops, 1);
    // The same corners in the same order as the export's outline, whose hexagons are five
    // times as large with cell (0, 0) at (86.6025404, 75).
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<Pt> exported;
        const std::string line = SVGumriss(pieces[i], {}, 0);
        // The y group takes no decimal point, so only whole-number y values in the export are
        // matched.
        const std::regex point("([ML]) +(-?[0-9.]+), (-?[0-9]+)");
        std::vector<Pt> loopStart;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), point);
             it != std::sregex_iterator(); ++it) {
            const Pt q{(std::stod((*it)[2]) - 86.6025404) / 5, (std::stod((*it)[3]) - 75) / 5};
            // The export writes each loop's start again at its end; the picture closes with z.
            if ((*it)[1] == "M")
                loopStart = {q};
            else if (std::hypot(q.x - loopStart[0].x, q.y - loopStart[0].y) < 1e-6)
                continue;
            exported.push_back(q);
        }
        // The comparison goes point by point in order, so the same corners started elsewhere or
        // traced in reverse fail.
        const std::vector<Pt> drawn = pointsOf(attributeOf(paths[i], "d"));
        ASSERT_EQ(drawn.size(), exported.size()) << i;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_NEAR(drawn[k].x, exported[k].x, 0.006) << i << " " << k;
            EXPECT_NEAR(drawn[k].y, exported[k].y, 0.006) << i << " " << k;
        }
    }
}

// A nonzero pieceColour wins over everything else. Otherwise colour index 0 takes the fill from
// the number (1 green, 7 blue, 8 red, 13 purple, -1 blue), and indices 1 to 4 ignore the number.
TEST(PackingSvg, ColoursOfTheSolutionView) {
    struct Case {
        Colour pieceColour;
        int color, number;
        std::string fill;
    };
    const Case cases[] = {
        {0xC86432, 3, 5, "#c86432"}, // a uniform colour for every piece
        {0, 0, 1, "#00ff00"},
        {0, 0, 7, "#0000ff"},
        {0, 0, 8, "#ff0000"},
        {0, 0, 13, "#800080"},
        {0, 0, -1, "#0000ff"},
        {0, 1, 5, "#00ff00"}, // four colours: green, yellow, cyan, magenta
        {0, 2, 5, "#ffff00"},
        {0, 3, 5, "#00ffff"},
        {0, 4, 5, "#ff00ff"},
    };
    for (const Case& c : cases) {
        // packingOf keeps a nonzero number, so each case's number reaches the drawing unchanged.
        TStein p = numbered(hexes({{0, 0}}), c.number);
        p.color = c.color;
        PictureOptions options;
        options.pieceColour = c.pieceColour;
        const std::string doc = packingSvg(*packingOf({p}), {}, options);
        const std::string path = piecePaths(doc).at(0);
        EXPECT_EQ(attributeOf(path, "fill"), c.fill) << c.color << " " << c.number;
        EXPECT_EQ(attributeOf(path, "stroke-width"), "1");
        // Without set attributes, the plain case defines no patterns and draws a 1-wide outline.
        EXPECT_EQ(doc.find("<pattern"), std::string::npos);
    }
}

TEST(PackingSvg, PatternsAreTheWindowsBrushes) {
    // Pieces 1 and 9 share a colour; piece 2 has parity 1, the others 0.
    std::vector<TStein> pieces = {numbered(hexes({{0, 0}}), 1), numbered(hexes({{2, 0}}), 2),
                                  numbered(hexes({{4, 0}}), 9)};
    // Only piece 2 has parity 1, so in parity mode it takes the other brush from pieces 1 and 9.
    pieces[1].parity = 1;
    for (int paritymode : {0, 1})
        for (int orientation = 0; orientation <= 4; ++orientation) {
            // Leaves nine combinations: orientations 1 to 4 without parity mode, and 0 to 4 with
            // it.
            if (orientation == 0 && paritymode == 0) continue; // plain: the test above
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", parity mode " +
                         std::to_string(paritymode));
            TSetAttributes attributes;
            attributes.orientation = static_cast<std::uint8_t>(orientation);
            attributes.paritymode = static_cast<std::uint8_t>(paritymode);
            const std::string doc = packingSvg(*packingOf(pieces), attributes);
            const auto brushes = patternBrushes(doc);
            const std::vector<std::string> paths = piecePaths(doc);
            std::set<std::string> fills;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // Uses the same prepareBrushes call the window uses, indexed by number % 8. Pieces
                // 1 and 9 both give index 1, so the picture must reuse one brush for them.
                const Brushes window = prepareBrushes(
                    colourTable[static_cast<std::size_t>(pieces[i].number % 8)], attributes);
                // In parity mode the pieces of even x + y + parity take the second brush.
                const Brush8& expected =
                    paritymode != 0 && pieces[i].parity == 0 ? window.brushB : window.brushA;
                const std::string fill = attributeOf(paths.at(i), "fill");
                fills.insert(fill);
                // Outlines are 2 wide whenever attributes choose brushes, against 1 in the plain
                // case.
                EXPECT_EQ(attributeOf(paths[i], "stroke-width"), "2");
                if (fill.rfind("url(#", 0) == 0) {
                    // rfind at position 0 tests the prefix. Dropping "url(#" (five characters) and
                    // the closing bracket turns "url(#b1)" into "b1".
                    const std::string id = fill.substr(5, fill.size() - 6);
                    ASSERT_EQ(brushes.count(id), 1u) << id;
                    EXPECT_EQ(brushes.at(id), expected) << i;
                } else {
                    // Parity mode without marks: a one-coloured brush is a plain fill.
                    EXPECT_EQ(orientation, 0);
                    EXPECT_TRUE(std::all_of(expected.pixels.begin(), expected.pixels.end(),
                                            [&](Colour c) { return c == colourOf(fill); }))
                        << i << " " << fill;
                }
            }
            // Each brush is defined once, however many pieces use it.
            EXPECT_EQ(fills.size(), 2u);
            // Without parity mode the two fills are the brushes of indices 1 and 2. With it,
            // pieces 1 and 9 take brush B of index 1 and piece 2 takes brush A of index 2: two
            // either way. Orientation 0 defines no patterns.
            EXPECT_EQ(brushes.size(), orientation == 0 ? 0u : 2u);
        }
}

TEST(PackingSvg, PieceNumbersInsideThePieces) {
    // Number 123 has three digits, showing that the label is the piece's number and not its slot.
    const std::vector<TStein> pieces = {numbered(ring(), 7), numbered(pieceOf({{0, 4, 28}}), 2),
                                        numbered(hexes({{8, 2}, {10, 2}, {9, 3}}), 123)};
    PictureOptions options;
    options.numbers = true;
    const std::string doc = packingSvg(*packingOf(pieces), {}, options);
    // Captures x, y, fill and the text; fill must be the last attribute before the tag closes.
    const std::regex text(
        "<text x=\"([^\"]+)\" y=\"([^\"]+)\"[^>]*fill=\"([^\"]+)\">([^<]*)</text>");
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), text); it != std::sregex_iterator();
         ++it)
        found.push_back(*it);
    ASSERT_EQ(found.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(found[i][4], std::to_string(pieces[i].number));
        // The number sits in one of the piece's cells: within the hexagon's inner circle
        // (radius 8.66) of a cell's centre, the baseline a little below it.
        const double x = std::stod(found[i][1]), y = std::stod(found[i][2]);
        double nearest = 1e9;
        for (int c = 1; c <= pieces[i].count; ++c)
            nearest = std::min(nearest, std::hypot(x - pieces[i].cells[c].x * 5 * std::sqrt(3.0),
                                                   y - pieces[i].cells[c].y * 15.0));
        EXPECT_LT(nearest, 8.66) << i;
    }
    EXPECT_EQ(found[0][3], "#fff"); // on blue
    EXPECT_EQ(found[1][3], "#000"); // on yellow
    // Numbers are off by default: no <text> at all.
    EXPECT_EQ(tagsOf(packingSvg(*packingOf(pieces), {}), "text").size(), 0u);
}

TEST(PackingSvg, RefusesSizesThatDrawNothing) {
    const auto packing = packingOf({hexes({{0, 0}})});
    PictureOptions options;
    options.hexSize = 0;
    EXPECT_THROW(packingSvg(*packing, {}, options), InputError);
    // Restoring hexSize makes the negative margin the only cause of the second throw.
    options.hexSize = 5;
    options.margin = -1;
    EXPECT_THROW(packingSvg(*packing, {}, options), InputError);
}
