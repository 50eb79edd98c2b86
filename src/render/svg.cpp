/*
 * Exports a packing as SVG text. For each slot, pathLine first checks that the piece fits the work
 * grid. It then turns the piece's outline loops into one path element and widens a shared Reach to
 * every point it writes. svgDocument uses that reach to size the canvas, adds the pattern rules
 * when the set has an orientation, and wraps all paths in one scale group. saveSvg builds the
 * complete text before writing anything, and each RangeError gains the slot, the piece and then
 * the file path on its way out.
 */
#include "render/svg.h"

#include "base/checked_array.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "render/outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvallo {

namespace {

// Every line written through addLine ends with this, so the document uses CR LF throughout.
constexpr const char* lineEnd = "\r\n";

// Corner k of a cell relative to its centre, in units of 43.3012702 (x) and 25 (y).
constexpr int cornerDx[6] = {1, 1, 0, -1, -1, 0};
constexpr int cornerDy[6] = {1, -1, -2, -1, 1, 2};
constexpr double halfHexWidth = 43.3012702; // 25 * sqrt(3) to the written precision
// Twice halfHexWidth, so cell (0, 0) lies one whole hexagon width in from the left edge.
constexpr double originX = 86.6025404;
// Integer so that every y coordinate stays whole: 75 * y + 25 * cornerDy is always an integer.
constexpr long long originY = 75;
constexpr int strokeWidth = 3;

// Cells must lie within 32 columns and 16 rows of the piece's top left cell, counted from the
// smallest even column at or left of its leftmost cell.
constexpr int gridCols = 32, gridRows = 16;

// Only upper bounds need checking, since xm and ym are minimums and every offset is at least 0.
// For example, with columns 3 to 36, xm becomes 2, rx reaches 34 > 32, and a RangeError follows.
void checkWorkGrid(const TStein& piece) {
    if (piece.count <= 0) return;
    long long xm = piece.cells[1].x, ym = piece.cells[1].y;
    for (int c = 2; c <= piece.count; ++c) {
        xm = std::min<long long>(xm, piece.cells[c].x);
        ym = std::min<long long>(ym, piece.cells[c].y);
    }
    // On a negative odd column, % gives -1, so this also moves left to the even column: -3 becomes
    // -4.
    if (xm % 2 != 0) xm -= 1;
    for (int c = 1; c <= piece.count; ++c) {
        long long rx = piece.cells[c].x - xm, ry = piece.cells[c].y - ym;
        if (rx > gridCols) throw RangeError("SVG work grid columns", rx, 0, gridCols);
        if (ry > gridRows) throw RangeError("SVG work grid rows", ry, 0, gridRows);
    }
}

struct Point {
    double x;
    long long y;
};

// Corner 0 of cell (0, 0) with no offsets comes out as (86.6025404 + 43.3012702, 75 + 25) =
// (129.9038106, 100).
Point pointOf(const OutlineCorner& c, int yOffset, double xOffset) {
    return {xOffset + originX + static_cast<double>(c.x) * halfHexWidth +
                cornerDx[c.corner] * halfHexWidth,
            yOffset + originY + 75 * c.y + 25LL * cornerDy[c.corner]};
}

std::string pointText(const Point& p) {
    char buf[64];
    // The width of 10 pads small x values with leading spaces; y is written as a whole number.
    std::snprintf(buf, sizeof buf, "%10.6f, %lld", p.x, p.y);
    return buf;
}

// The farthest right and down that a path reaches, in user units before scaling.
struct Reach {
    double x = 0;
    double y = 0;
};

// The path line of one piece; widens `reach` to its points.
std::string pathLine(const TStein& piece, const TSetAttributes& attributes,
                     std::uint32_t pieceColour, int yOffset, double xOffset, Reach& reach) {
    // Runs before any text is built, so a piece outside the grid throws without a partial line.
    checkWorkGrid(piece);
    std::string line = "<path d=\"";
    // Each loop, holes included, starts with its own "M", so all of a piece's loops form subpaths
    // of the one d attribute.
    for (const OutlineLoop& loop : outlineLoops(piece)) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point p = pointOf(loop[i], yOffset, xOffset);
            // Reach starts at 0 and only grows, so the canvas never shrinks below the origin side.
            reach.x = std::max(reach.x, p.x);
            reach.y = std::max(reach.y, static_cast<double>(p.y));
            line += (i == 0 ? "M " : " L ") + pointText(p);
        }
    }
    // When an orientation is set, no inline fill is written, so the CSS rule from addPatterns
    // fills the path instead. The quote here ends d either way.
    if (attributes.orientation == 0)
        line += " \"  style=\"fill:rgb(" + svgColour(piece, pieceColour) + ") ";
    line += " \" stroke=\"black\" stroke-width=\"" + std::to_string(strokeWidth) + "\"/>";
    return line;
}

void addLine(std::string& doc, const std::string& line) {
    doc += line;
    doc += lineEnd;
}

// Odd orientations get the triangle pattern (30 by 40), even ones the stripe pattern (30 by 20).
// From orientation 3 the pattern is rotated by 90 degrees.
void addPatterns(std::string& doc, int orientation) {
    const std::string r = orientation >= 3 ? " patternTransform = \"rotate(90)\" " : "";
    if (orientation % 2 == 1) {
        addLine(doc, "<pattern id=\"magnete\" ");
        addLine(doc, "patternUnits=\"userSpaceOnUse\" width=\"30\" height=\"40\" x=\"0\" y=\"0\" " +
                         r + " >");
        addLine(doc, "<polygon points=\"5,15 15,15 10,0\" style=\"fill:red\" />");
        addLine(doc, "<polygon points=\"20,15 30,15 25,0\" style=\"fill:red\" /> ");
        addLine(doc, "<polygon points=\"0,35 5,35 0,20\" style=\"fill:red\" />");
        addLine(doc, "<polygon points=\"10,35 20,35 15,20\" style=\"fill:red\" />");
        addLine(doc, "<polygon points=\"25,35 30,35 30,20\" style=\"fill:red\" /> ");
        addLine(doc, "</pattern>");
        addLine(doc, "<defs> <style type=\"text/css\">");
        addLine(doc, "<![CDATA[ path {fill:url(#magnete);  }]]> </style> </defs>");
    } else {
        addLine(doc, "<pattern id=\"streifen\" ");
        addLine(doc, "patternUnits=\"userSpaceOnUse\" width=\"30\" height=\"20\" x=\"0\" y=\"0\" " +
                         r + " >");
        addLine(doc, "<path d=\"M 5,0 h 10 v 21 h -10 v -21\" style=\"fill:rgb(200,255,200)\" />");
        addLine(doc, "</pattern>");
        addLine(doc, "<defs> <style type=\"text/css\">");
        addLine(doc, "<![CDATA[ path {fill:url(#streifen);  }]]> </style> </defs>");
    }
}

} // namespace

std::string svgColour(const TStein& piece, std::uint32_t pieceColour) {
    // Indices run from 1 to 8; the table is built once, on first use.
    static const CheckedArray<const char*, 1, 8> colours = [] {
        CheckedArray<const char*, 1, 8> c("SVG piece colours");
        const char* list[8] = {"250,150,150", "150,250,150", "150,150,250", "250,250,150",
                               "250,0,0",     "0,250,0",     "0,0,250",     "250,250,0"};
        for (int i = 1; i <= 8; ++i)
            c[i] = list[i - 1];
        return c;
    }();
    // An explicit colour 0x123456 gives "18,52,86".
    if (pieceColour != 0)
        return std::to_string((pieceColour >> 16) & 255) + "," +
               std::to_string((pieceColour >> 8) & 255) + "," + std::to_string(pieceColour & 255);
    if (piece.color != 0) return colours[piece.color];
    // A number read from a file may be negative; it still picks one of the eight colours.
    return colours[(piece.number % 8 + 8) % 8 + 1];
}

std::string SVGumriss(const TStein& piece, const TSetAttributes& attributes,
                      std::uint32_t pieceColour, int yOffset, double xOffset) {
    // The reach is thrown away; only svgDocument needs it to size a canvas.
    Reach reach;
    return pathLine(piece, attributes, pieceColour, yOffset, xOffset, reach);
}

std::string svgDocument(const TSolution& solution, const TSetAttributes& attributes, int hexSize,
                        std::uint32_t pieceColour) {
    char scale[64];
    // At hexSize 5 this gives "  0.1667". The canvas size reads the factor back from this same
    // text, so it matches the transform exactly.
    std::snprintf(scale, sizeof scale, "%8.4f", hexSize / 30.0);
    std::string paths;
    Reach reach;
    for (int i = 1; i <= solution.count; ++i) {
        // The error is rethrown with the slot and piece number added, so the message says which
        // piece failed.
        try {
            addLine(paths, pathLine(solution.slots[i], attributes, pieceColour, 0, 0.0, reach));
        } catch (const RangeError& e) {
            throw RangeError(e.table + " (slot " + std::to_string(i) + ", piece " +
                                 std::to_string(solution.slots[i].number) + ")",
                             e.index, e.low, e.high);
        }
    }
    // The canvas is 1000 by 800 pixels; a drawing that reaches beyond it, outline included,
    // gets a canvas that holds it, since a viewer shows nothing outside the canvas.
    const double factor = std::strtod(scale, nullptr);
    // Half the stroke is added because the outline extends past the points. For example, reach
    // 3000 at factor 0.1667 needs ceil(500.35) = 501 pixels, so the least size of 1000 wins.
    auto side = [factor](double farthest, long long least) {
        const double needed = std::ceil((farthest + strokeWidth / 2.0) * factor);
        return std::to_string(std::max(least, static_cast<long long>(needed)));
    };

    std::string doc;
    addLine(doc, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    addLine(doc, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                 "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">");
    addLine(doc, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side(reach.x, 1000) +
                     "\" height=\"" + side(reach.y, 800) + "\">");
    // Patterns are written only when pathLine has left out the inline fill.
    if (attributes.orientation != 0) addPatterns(doc, attributes.orientation);
    // The paths are in unscaled units; this group applies the same factor that side used.
    addLine(doc, std::string("<g transform= \"scale(") + scale + ")\" >");
    doc += paths;
    addLine(doc, "</g>");
    addLine(doc, "</svg>");
    return doc;
}

void saveSvg(const std::string& path, const TSolution& solution, const TSetAttributes& attributes,
             int hexSize, std::uint32_t pieceColour) {
    std::string document;
    try {
        // The whole document exists before writeTextFile is called, so a failure leaves any
        // existing file as it was.
        document = svgDocument(solution, attributes, hexSize, pieceColour);
    } catch (const RangeError& e) {
        // The export is refused before the file is touched; the message says which one.
        throw RangeError(e.table + " in the SVG export to " + path, e.index, e.low, e.high);
    }
    writeTextFile(path, document);
}

} // namespace korvallo
