#include "render/svg.h"

#include "base/checked_array.h"
#include "base/errors.h"
#include "base/fileio.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace korvallo {

namespace {

constexpr const char* lineEnd = "\r\n";

// Corner k of a cell relative to its centre, in units of 43.3012702 (x) and 25 (y).
constexpr int cornerDx[6] = {1, 1, 0, -1, -1, 0};
constexpr int cornerDy[6] = {1, -1, -2, -1, 1, 2};
constexpr double halfHexWidth = 43.3012702; // 25 * sqrt(3) to the written precision
constexpr double originX = 86.6025404;
constexpr long long originY = 75;

// The half hexagon whose cut starts at corner d, and the one whose cut ends at corner d.
constexpr int cutStartsAt(int d) {
    return halfHexMasks[static_cast<std::size_t>((d + 3) % 6)];
}
constexpr int cutEndsAt(int d) {
    return halfHexMasks[static_cast<std::size_t>(d)];
}

// Relative cell positions of the work grid: columns 0..32 and rows 0..16 hold the piece,
// with two empty places of margin around them for neighbour lookups.
constexpr int gridCols = 32, gridRows = 16, margin = 2;

class WorkGrid {
  public:
    explicit WorkGrid(const TStein& piece) {
        masks_.fill(0);
        if (piece.count <= 0) return;
        long long xm = piece.cells[1].x, ym = piece.cells[1].y;
        for (int c = 2; c <= piece.count; ++c) {
            xm = std::min<long long>(xm, piece.cells[c].x);
            ym = std::min<long long>(ym, piece.cells[c].y);
        }
        if (xm % 2 != 0) xm -= 1; // relative coordinates keep the lattice parity
        xm_ = xm;
        ym_ = ym;
        for (int c = 1; c <= piece.count; ++c) {
            long long rx = piece.cells[c].x - xm, ry = piece.cells[c].y - ym;
            if (rx > gridCols) throw RangeError("SVG work grid columns", rx, 0, gridCols);
            if (ry > gridRows) throw RangeError("SVG work grid rows", ry, 0, gridRows);
            at(static_cast<int>(rx), static_cast<int>(ry)) = piece.cells[c].mask;
        }
    }
    // Places outside the grid read as empty.
    int mask(int rx, int ry) const {
        if (rx < -margin || rx > gridCols + margin || ry < -margin || ry > gridRows + margin)
            return 0;
        return masks_[index(rx, ry)];
    }
    bool has(int rx, int ry, int triangle) const { return (mask(rx, ry) >> triangle) & 1; }
    long long absX(int rx) const { return xm_ + rx; }
    long long absY(int ry) const { return ym_ + ry; }

  private:
    static std::size_t index(int rx, int ry) {
        return static_cast<std::size_t>((ry + margin) * (gridCols + 1 + 2 * margin) + rx + margin);
    }
    int& at(int rx, int ry) { return masks_[index(rx, ry)]; }
    std::array<int, (gridCols + 1 + 2 * margin) * (gridRows + 1 + 2 * margin)> masks_;
    long long xm_ = 0, ym_ = 0;
};

struct Element {
    int rx, ry, kind; // kind 0..5: the side ending at corner kind; 6..11: a cut
    friend bool operator==(const Element&, const Element&) = default;
};

class OutlineWriter {
  public:
    OutlineWriter(const WorkGrid& grid, int yOffset, double xOffset)
        : grid_(grid), yOffset_(yOffset), xOffset_(xOffset) {}

    // Walks one boundary loop from corner d of a cell, the piece's inside on the left.
    // A loop of a piece of at most 16 cells closes well within the 101 steps.
    void trace(int rx, int ry, int d) {
        text += "M " + point(rx, ry, d);
        const int startX = rx, startY = ry, startD = d;
        for (int step = 0; step < 101; ++step) {
            if (grid_.mask(rx, ry) == cutStartsAt(d)) {
                d = (d + 3) % 6;
                text += " L " + point(rx, ry, d);
                visited_.push_back({rx, ry, d + 6});
            } else if (grid_.has(rx + neighbourDx[d], ry + neighbourDy[d], (d + 3) % 6)) {
                rx += neighbourDx[d];
                ry += neighbourDy[d];
                d = (d + 4) % 6; // the same point, seen from the neighbour
            } else {
                d = (d + 1) % 6;
                text += " L " + point(rx, ry, d);
                visited_.push_back({rx, ry, d});
            }
            if (rx == startX && ry == startY && d == startD) break;
        }
    }

    bool isBoundary(int rx, int ry, int kind) const {
        if (kind >= 6) return grid_.mask(rx, ry) == cutEndsAt(kind - 6);
        int s = (kind + 5) % 6;
        return grid_.has(rx, ry, s) &&
               !grid_.has(rx + neighbourDx[s], ry + neighbourDy[s], (s + 3) % 6);
    }
    bool visited(const Element& e) const {
        for (const Element& v : visited_)
            if (v == e) return true;
        return false;
    }

    std::string text;

  private:
    std::string point(int rx, int ry, int d) const {
        double x = xOffset_ + originX + static_cast<double>(grid_.absX(rx)) * halfHexWidth +
                   cornerDx[d] * halfHexWidth;
        long long y = yOffset_ + originY + 75 * grid_.absY(ry) + 25LL * cornerDy[d];
        char buf[64];
        std::snprintf(buf, sizeof buf, "%10.6f, %lld", x, y);
        return buf;
    }

    const WorkGrid& grid_;
    int yOffset_;
    double xOffset_;
    std::vector<Element> visited_;
};

void addLine(std::string& doc, const std::string& line) {
    doc += line;
    doc += lineEnd;
}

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
    static const CheckedArray<const char*, 1, 8> colours = [] {
        CheckedArray<const char*, 1, 8> c("SVG piece colours");
        const char* list[8] = {"250,150,150", "150,250,150", "150,150,250", "250,250,150",
                               "250,0,0",     "0,250,0",     "0,0,250",     "250,250,0"};
        for (int i = 1; i <= 8; ++i)
            c[i] = list[i - 1];
        return c;
    }();
    if (pieceColour != 0)
        return std::to_string((pieceColour >> 16) & 255) + "," +
               std::to_string((pieceColour >> 8) & 255) + "," + std::to_string(pieceColour & 255);
    if (piece.color != 0) return colours[piece.color];
    // A number read from a file may be negative; it still picks one of the eight colours.
    return colours[(piece.number % 8 + 8) % 8 + 1];
}

std::string SVGumriss(const TStein& piece, const TSetAttributes& attributes,
                      std::uint32_t pieceColour, int yOffset, double xOffset) {
    WorkGrid grid(piece);
    OutlineWriter outline(grid, yOffset, xOffset);
    // The first loop starts at the leftmost cell of the top row: its outer boundary.
    for (int rx = 0; rx <= gridCols; ++rx) {
        int m = grid.mask(rx, 0);
        if (m != 0) {
            outline.trace(rx, 0, (m >> 3) & 1 ? 3 : 1);
            break;
        }
    }
    // Every boundary element not yet written belongs to another loop: a hole, or a part of
    // the piece that does not touch the first.
    for (int rx = 0; rx <= gridCols; ++rx)
        for (int ry = 0; ry <= gridRows; ++ry)
            for (int kind = 0; kind < 12; ++kind)
                if (outline.isBoundary(rx, ry, kind) && !outline.visited({rx, ry, kind}))
                    outline.trace(rx, ry, kind < 6 ? (kind + 5) % 6 : (kind + 3) % 6);

    std::string line = "<path d=\"" + outline.text;
    if (attributes.orientation == 0)
        line += " \"  style=\"fill:rgb(" + svgColour(piece, pieceColour) + ") ";
    line += " \" stroke=\"black\" stroke-width=\"3\"/>";
    return line;
}

std::string svgDocument(const TSolution& solution, const TSetAttributes& attributes, int hexSize,
                        std::uint32_t pieceColour) {
    std::string doc;
    addLine(doc, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    addLine(doc, "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                 "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">");
    addLine(doc, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"800\">");
    if (attributes.orientation != 0) addPatterns(doc, attributes.orientation);
    char scale[64];
    std::snprintf(scale, sizeof scale, "%8.4f", hexSize / 30.0);
    addLine(doc, std::string("<g transform= \"scale(") + scale + ")\" >");
    for (int i = 1; i <= solution.count; ++i) {
        try {
            addLine(doc, SVGumriss(solution.slots[i], attributes, pieceColour, 0, 0.0));
        } catch (const RangeError& e) {
            throw RangeError(e.table + " (slot " + std::to_string(i) + ", piece " +
                                 std::to_string(solution.slots[i].number) + ")",
                             e.index, e.low, e.high);
        }
    }
    addLine(doc, "</g>");
    addLine(doc, "</svg>");
    return doc;
}

void saveSvg(const std::string& path, const TSolution& solution, const TSetAttributes& attributes,
             int hexSize, std::uint32_t pieceColour) {
    std::string document;
    try {
        document = svgDocument(solution, attributes, hexSize, pieceColour);
    } catch (const RangeError& e) {
        // The export is refused before the file is touched; the message says which one.
        throw RangeError(e.table + " in the SVG export to " + path, e.index, e.low, e.high);
    }
    writeTextFile(path, document);
}

} // namespace korvallo
