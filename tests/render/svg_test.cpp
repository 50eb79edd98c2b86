/*
 * Tests the SVG export of hexagon packings at three levels: one piece's outline path, the whole
 * document built from a solution, and the file written from that document. Expected outlines are
 * checked either as exact text or through loopsOf, which turns a path's "M"/"L" points back into
 * numbers so that loop counts, closure, winding and reach can be measured. Documents are built
 * from a TSolution whose slots run from 1 to count, and the scale in the group transform is
 * hexSize divided by 30. File tests also check that a refused export reports the slot and piece
 * and leaves any existing file unchanged.
 */
#include "base/errors.h"
#include "base/fileio.h"
#include "render/svg.h"
#include "support/pieces_util.h"
#include "support/testdata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <regex>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Gives the tail that follows the last point of a styled path: the closing quote of d, the fill
// colour and the fixed stroke. It starts with a space so that it matches the "50 \"" ending seen
// in full-hexagon lines.
const std::string styleOf(const std::string& rgb) {
    return " \"  style=\"fill:rgb(" + rgb + ")  \" stroke=\"black\" stroke-width=\"3\"/>";
}

// Takes the piece by value and returns the changed copy, so callers can set the number inline
// while building a slot.
TStein numbered(TStein p, int number) {
    p.number = number;
    return p;
}

// The points "x, y" of one path, loop by loop.
std::vector<std::vector<std::pair<double, long>>> loopsOf(const std::string& line) {
    std::vector<std::vector<std::pair<double, long>>> loops;
    // The x group allows a decimal point, but the y group matches digits only, because the
    // expected outputs write y as an integer.
    std::regex token(R"((M|L) +(-?[0-9.]+), (-?[0-9]+))");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), token);
         it != std::sregex_iterator(); ++it) {
        // Each "M" opens a new loop; every later "L" point joins the newest loop.
        if ((*it)[1] == "M") loops.emplace_back();
        loops.back().push_back({std::stod((*it)[2]), std::stol((*it)[3])});
    }
    return loops;
}

} // namespace

TEST(SvgUmriss, SingleHexagonLine) {
    TStein p = numbered(hexes({{0, 0}}), 1);
    // Six sides give seven points, because the outline returns to its start (43.301270, 50) to
    // close. The x values step by 43.30127 and the y values by 25 or 50.
    EXPECT_EQ(SVGumriss(p, {}, 0),
              "<path d=\"M  43.301270, 50 L  43.301270, 100 L  86.602540, 125 L 129.903811, 100 "
              "L 129.903811, 50 L  86.602540, 25 L  43.301270, 50 \"  style=\"fill:rgb(150,250,150)"
              "  \" stroke=\"black\" stroke-width=\"3\"/>");
}

// Mask 28 keeps half the hexagon, so the fourth side runs straight down the cut, from (86.6, 125)
// up to (86.6, 25).
TEST(SvgUmriss, LeftHalfHexagonRunsAlongItsCut) {
    TStein p = pieceOf({{0, 0, 28}});
    EXPECT_EQ(SVGumriss(p, {}, 0), "<path d=\"M  43.301270, 50 L  43.301270, 100 L  86.602540, 125 "
                                   "L  86.602540, 25 L  43.301270, 50" +
                                       styleOf("250,150,150"));
}

TEST(SvgUmriss, EveryHalfHexagonIsOneClosedLoopOfFourSegments) {
    // Each mask here is one half hexagon in a different rotation. Each must give a single loop of
    // four sides, with the first point repeated last.
    for (int mask : {7, 14, 28, 56, 49, 35}) {
        SCOPED_TRACE(mask);
        auto loops = loopsOf(SVGumriss(pieceOf({{4, 2, mask}}), {}, 0));
        ASSERT_EQ(loops.size(), 1u);
        ASSERT_EQ(loops[0].size(), 5u);
        EXPECT_EQ(loops[0].front(), loops[0].back());
    }
}

TEST(SvgUmriss, RingOfSixHexagonsIsOnePathWithTwoLoops) {
    // Six hexagons around the empty place (3, 1).
    TStein ring = hexes({{2, 0}, {4, 0}, {1, 1}, {5, 1}, {2, 2}, {4, 2}});
    std::string line = SVGumriss(ring, {}, 0);
    // Index 10 is the space right after the first "M" in "<path d=\"M ", so the search from there
    // finds the start of the second loop. The character before it must be a digit, because loops
    // are joined with no separator, as in "50M".
    EXPECT_EQ(line.rfind("<path d=\"M ", 0), 0u);
    auto second = line.find("M ", 10);
    ASSERT_NE(second, std::string::npos);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[second - 1]))) << line;

    auto loops = loopsOf(line);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 19u); // 18 outer sides
    ASSERT_EQ(loops[1].size(), 7u);  // the 6 sides of the hole
    // cx works out to 216.506351, the centre of the empty place. Every hole vertex must lie 50
    // from it, which is the hexagon's corner radius. For example, (173.205081, 175) is 43.3 across
    // and 25 down, and its hypot is 50.
    const double cx = 86.6025404 + 3 * 43.3012702, cy = 150;
    for (auto [x, y] : loops[1])
        EXPECT_NEAR(std::hypot(x - cx, static_cast<double>(y) - cy), 50.0, 1e-4);
    // The inside stays on the left: outer loop counter-clockwise, hole clockwise on screen
    // (y down), so the shoelace sums have opposite signs.
    auto signedArea = [](const std::vector<std::pair<double, long>>& pts) {
        double a = 0;
        // The closing point repeats the first, so the pairs cover every edge. The result is twice
        // the signed area.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            a += pts[i].first * static_cast<double>(pts[i + 1].second) -
                 pts[i + 1].first * static_cast<double>(pts[i].second);
        return a;
    };
    EXPECT_LT(signedArea(loops[0]) * signedArea(loops[1]), 0);
}

TEST(SvgUmriss, ColourTextByUniformColourIndexAndNumber) {
    struct Case {
        std::uint32_t pieceColour;
        int color, number;
        std::string text;
    };
    const Case cases[] = {
        {0xC86432, 3, 5, "200,100,50"}, // a uniform colour wins over everything
        {0, 1, 5, "250,150,150"},       {0, 4, 5, "250,250,150"}, {0, 0, 0, "250,150,150"},
        {0, 0, 7, "250,250,0"},         {0, 0, 8, "250,150,150"}, {0, 0, 12, "250,0,0"},
        {0, 0, -1, "250,250,0"}, // a number from a damaged file still picks a colour
    };
    for (const Case& c : cases) {
        TStein p = numbered(hexes({{0, 0}}), c.number);
        p.color = c.color;
        EXPECT_EQ(svgColour(p, c.pieceColour), c.text) << c.color << " " << c.number;
    }
}

TEST(SvgUmriss, PatternFilledPiecesCarryNoStyle) {
    TSetAttributes magnets;
    magnets.orientation = 1;
    std::string line = SVGumriss(hexes({{0, 0}}), magnets, 0);
    EXPECT_EQ(line.find("style"), std::string::npos);
    // Without a style attribute, a single space separates the path's closing quote from the
    // stroke.
    EXPECT_NE(line.find(", 50 \" stroke=\"black\" stroke-width=\"3\"/>"), std::string::npos);
}

TEST(SvgUmriss, CellsBeyondTheWorkGridFail) {
    // Column 40 and row 18 both lie past the work grid. The refusal test below shows that its
    // bounds are 0..32 and 0..16.
    EXPECT_THROW(SVGumriss(hexes({{0, 0}, {40, 0}}), {}, 0), RangeError);
    EXPECT_THROW(SVGumriss(hexes({{0, 0}, {0, 18}}), {}, 0), RangeError);
}

TEST(SvgDocument, EmptySolutionAndScale) {
    auto solution = std::make_unique<TSolution>();
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                             "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\r\n"
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" "
                             "height=\"800\">\r\n";
    // 5/30 is written to four decimals in a field of width 7, giving "  0.1667". Every line ends
    // with CRLF.
    EXPECT_EQ(svgDocument(*solution, {}, 5, 0),
              head + "<g transform= \"scale(  0.1667)\" >\r\n</g>\r\n</svg>\r\n");
    EXPECT_NE(svgDocument(*solution, {}, 6, 0).find("\"scale(  0.2000)\""), std::string::npos);
    EXPECT_NE(svgDocument(*solution, {}, 300, 0).find("\"scale( 10.0000)\""), std::string::npos);
}

TEST(SvgDocument, SmallPackingWholeDocument) {
    auto solution = std::make_unique<TSolution>();
    solution->count = 2;
    solution->slots[1] = numbered(hexes({{2, 0}, {4, 0}, {1, 1}, {5, 1}, {2, 2}, {4, 2}}), 3);
    // Mask 28 at (8, 0) is joined with a full hexagon at (7, 1). This makes one seven-sided
    // outline, because the shared sides inside the piece are not drawn.
    solution->slots[2] = numbered(pieceOf({{8, 0, 28}, {7, 1, 63}}), 12);
    EXPECT_EQ(
        svgDocument(*solution, {}, 5, 0),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\r\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"800\">\r\n"
        "<g transform= \"scale(  0.1667)\" >\r\n"
        "<path d=\"M 129.903811, 50 L 129.903811, 100 L  86.602540, 125 L  86.602540, 175 L "
        "129.903811, 200 L 129.903811, 250 L 173.205081, 275 L 216.506351, 250 L 259.807621, 275 "
        "L 303.108891, 250 L 303.108891, 200 L 346.410162, 175 L 346.410162, 125 L 303.108891, "
        "100 L 303.108891, 50 L 259.807621, 25 L 216.506351, 50 L 173.205081, 25 L 129.903811, "
        "50M 173.205081, 175 L 173.205081, 125 L 216.506351, 100 L 259.807621, 125 L 259.807621, "
        "175 L 216.506351, 200 L 173.205081, 175 \"  style=\"fill:rgb(250,250,150)  \" "
        "stroke=\"black\" stroke-width=\"3\"/>\r\n"
        "<path d=\"M 389.711432, 50 L 389.711432, 100 L 346.410162, 125 L 346.410162, 175 L "
        "389.711432, 200 L 433.012702, 175 L 433.012702, 125 L 433.012702, 25 L 389.711432, 50 "
        "\"  style=\"fill:rgb(250,0,0)  \" stroke=\"black\" stroke-width=\"3\"/>\r\n"
        "</g>\r\n"
        "</svg>\r\n");
}

// The canvas starts at 1000 by 800. A dimension grows to the farthest point plus 1.5 (half the
// stroke), rounded up. For column 22, the right edge at 129.903811 + 22 × 43.30127 is about
// 1082.53, so 1084.03 rounds up to 1085. For row 10, 125 + 10 × 75 = 875, so 876.5 becomes 877.
TEST(SvgDocument, CanvasGrowsOnlyForADrawingBeyondIt) {
    // At hexSize 30 one user unit is one pixel; the outline is 3 wide, half of it outside.
    const struct {
        int x, y;
        std::string canvas;
    } cases[] = {
        {20, 8, "width=\"1000\" height=\"800\""}, // reaches 996.0, 725
        {22, 8, "width=\"1085\" height=\"800\""}, // 1082.5
        {0, 10, "width=\"1000\" height=\"877\""}, // 875
        {24, 12, "width=\"1171\" height=\"1027\""},
    };
    for (const auto& c : cases) {
        auto solution = std::make_unique<TSolution>();
        solution->count = 1;
        solution->slots[1] = numbered(hexes({{c.x, c.y}}), 1);
        const std::string doc = svgDocument(*solution, {}, 30, 0);
        EXPECT_NE(doc.find("<svg xmlns=\"http://www.w3.org/2000/svg\" " + c.canvas + ">\r\n"),
                  std::string::npos)
            << c.x << " " << c.y;
    }
}

TEST(SvgDocument, LargePackingCanvasHoldsEveryPoint) {
    auto solution = std::make_unique<TSolution>();
    // The pre-increment fills slots 1..60 and leaves count at 60. The pieces march right by six
    // columns each, while their rows cycle through 0..12. The width therefore passes 1000, but the
    // lowest edge, 1100 × 5/30, stays far below 800.
    for (int i = 0; i < 60; ++i)
        solution->slots[++solution->count] = numbered(
            hexes({{6 * i, 2 * (i % 7)}, {6 * i + 2, 2 * (i % 7)}, {6 * i + 1, 2 * (i % 7) + 1}}),
            i + 1);
    for (int hexSize : {5, 7}) {
        const std::string doc = svgDocument(*solution, {}, hexSize, 0);
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(doc, m, std::regex("width=\"([0-9]+)\" height=\"([0-9]+)\"")));
        const double width = std::stod(m[1]), height = std::stod(m[2]);
        // This repeats the document's own rounding of the scale to four decimals, so the bounds
        // below are computed exactly as the transform applies them.
        const double scale = std::round(hexSize / 30.0 * 1e4) / 1e4;
        double farthest = 0;
        for (const auto& loop : loopsOf(doc))
            for (auto [x, y] : loop) {
                EXPECT_LE((x + 1.5) * scale, width);
                EXPECT_LE((static_cast<double>(y) + 1.5) * scale, height);
                farthest = std::max(farthest, x);
            }
        EXPECT_GT(width, 1000);
        // The outline half-width is added to the farthest x, and the +1 allows for rounding up to
        // a whole pixel.
        EXPECT_LE(width, (farthest + 1.5) * scale + 1); // grown no more than needed
        EXPECT_EQ(height, 800);
    }
}

TEST(SvgDocument, PatternDefinitionsByOrientation) {
    auto solution = std::make_unique<TSolution>();
    const std::string magnets =
        "<pattern id=\"magnete\" \r\n"
        "patternUnits=\"userSpaceOnUse\" width=\"30\" height=\"40\" x=\"0\" y=\"0\" R >\r\n"
        "<polygon points=\"5,15 15,15 10,0\" style=\"fill:red\" />\r\n"
        "<polygon points=\"20,15 30,15 25,0\" style=\"fill:red\" /> \r\n"
        "<polygon points=\"0,35 5,35 0,20\" style=\"fill:red\" />\r\n"
        "<polygon points=\"10,35 20,35 15,20\" style=\"fill:red\" />\r\n"
        "<polygon points=\"25,35 30,35 30,20\" style=\"fill:red\" /> \r\n"
        "</pattern>\r\n"
        "<defs> <style type=\"text/css\">\r\n"
        "<![CDATA[ path {fill:url(#magnete);  }]]> </style> </defs>\r\n";
    const std::string stripes =
        "<pattern id=\"streifen\" \r\n"
        "patternUnits=\"userSpaceOnUse\" width=\"30\" height=\"20\" x=\"0\" y=\"0\" R >\r\n"
        "<path d=\"M 5,0 h 10 v 21 h -10 v -21\" style=\"fill:rgb(200,255,200)\" />\r\n"
        "</pattern>\r\n"
        "<defs> <style type=\"text/css\">\r\n"
        "<![CDATA[ path {fill:url(#streifen);  }]]> </style> </defs>\r\n";
    auto withR = [](std::string text, const std::string& r) {
        // This replaces the " R " placeholder. With an empty rotation it leaves two spaces before
        // ">", which is what the unrotated patterns produce.
        return text.replace(text.find(" R "), 3, " " + r + " ");
    };
    const std::string rotate = " patternTransform = \"rotate(90)\" ";
    struct Case {
        int orientation;
        std::string patterns;
    };
    // Orientation 0 emits no pattern. Odd values use the magnet pattern and even values the
    // stripes, and 3 and 4 add a 90-degree rotation.
    const Case cases[] = {{0, ""},
                          {1, withR(magnets, "")},
                          {2, withR(stripes, "")},
                          {3, withR(magnets, rotate)},
                          {4, withR(stripes, rotate)}};
    for (const Case& c : cases) {
        TSetAttributes a;
        a.orientation = static_cast<std::uint8_t>(c.orientation);
        std::string doc = svgDocument(*solution, a, 5, 0);
        // 15 is the length of "height=\"800\">\r\n", so the substring taken is exactly what lies
        // between the svg element and the group.
        auto start = doc.find("height=\"800\">\r\n") + 15;
        auto end = doc.find("<g transform");
        EXPECT_EQ(doc.substr(start, end - start), c.patterns) << c.orientation;
    }
}

TEST(SvgDocument, OnePathLinePerPieceInSlotOrder) {
    auto solution = std::make_unique<TSolution>();
    solution->count = 2;
    solution->slots[1] = numbered(hexes({{0, 0}}), 1);
    solution->slots[2] = numbered(hexes({{2, 0}, {4, 0}}), 2);
    std::string doc = svgDocument(*solution, {}, 5, 0);
    auto first = doc.find(SVGumriss(solution->slots[1], {}, 0) + "\r\n");
    auto second = doc.find(SVGumriss(solution->slots[2], {}, 0) + "\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // The 14 characters are "</g>\r\n</svg>\r\n", so nothing follows the last path except the
    // closing tags.
    EXPECT_EQ(doc.substr(doc.size() - 14), "</g>\r\n</svg>\r\n");
}

TEST(SvgFile, WritesTheDocumentAndReportsFailure) {
    TempDir dir;
    auto solution = std::make_unique<TSolution>();
    solution->count = 1;
    solution->slots[1] = numbered(hexes({{0, 0}}), 1);
    // The file must hold the bytes of svgDocument for the same arguments. A path inside a missing
    // directory must fail with WriteError.
    saveSvg(dir.path("a.svg"), *solution, {}, 5, 0);
    Bytes written = readFile(dir.path("a.svg"));
    EXPECT_EQ(std::string(written.begin(), written.end()), svgDocument(*solution, {}, 5, 0));
    EXPECT_THROW(saveSvg(dir.path("missing/a.svg"), *solution, {}, 5, 0), WriteError);
}

TEST(SvgFile, RefusalsNameTheFileAndTheSlotAndTouchNothing) {
    TempDir dir;
    const struct {
        TStein piece;
        std::string table;
        long long index, high;
    } cases[] = {
        {numbered(hexes({{0, 0}, {40, 0}}), 7), "SVG work grid columns", 40, 32},
        {numbered(hexes({{0, 0}, {0, 18}}), 9), "SVG work grid rows", 18, 16},
    };
    for (const auto& c : cases) {
        auto solution = std::make_unique<TSolution>();
        solution->count = 2;
        // Slot 1 is valid and slot 2 is not, so the refusal comes after an acceptable piece has
        // already been handled.
        solution->slots[1] = numbered(hexes({{0, 0}}), 1);
        solution->slots[2] = c.piece;
        const std::string path = dir.path("a.svg");
        // The file written beforehand lets the test confirm that a refused export leaves an
        // existing file as it was.
        writeFile(path, Bytes{'o', 'l', 'd'});
        try {
            saveSvg(path, *solution, {}, 5, 0);
            ADD_FAILURE() << c.table << ": exported";
        } catch (const RangeError& e) {
            // The message names the bad index, the grid dimension, the slot, the piece number and
            // the target path, and the bound shown is the dimension's largest index.
            EXPECT_EQ(e.what(), "Range check error: index " + std::to_string(c.index) + " of " +
                                    c.table + " (slot 2, piece " + std::to_string(c.piece.number) +
                                    ") in the SVG export to " + path + " is outside 0.." +
                                    std::to_string(c.high));
        }
        EXPECT_EQ(readFile(path), (Bytes{'o', 'l', 'd'}));
    }
}
