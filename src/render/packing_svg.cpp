#include "render/packing_svg.h"

#include "base/errors.h"
#include "render/outline.h"
#include "render/svg_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvallo {

namespace {

const double halfWidth = 5 * std::sqrt(3.0);
constexpr double halfEdge = 5;
constexpr double rowStep = 15;
constexpr int cornerDx[6] = {1, 1, 0, -1, -1, 0};
constexpr int cornerDy[6] = {1, -1, -2, -1, 1, 2};

struct Point {
    double x = 0, y = 0;
};

Point centreOf(std::int64_t x, std::int64_t y) {
    return {static_cast<double>(x) * halfWidth, static_cast<double>(y) * rowStep};
}

Point cornerOf(std::int64_t x, std::int64_t y, int k) {
    const Point c = centreOf(x, y);
    return {c.x + cornerDx[k] * halfWidth, c.y + cornerDy[k] * halfEdge};
}

// The colour the solution view gives a piece.
Colour pieceFill(const TStein& piece, Colour pieceColour) {
    if (pieceColour != 0) return pieceColour;
    const int index = piece.color != 0 ? piece.color : piece.number;
    return colourTable[static_cast<std::size_t>(((index % 8) + 8) % 8)];
}

// Which of the two brushes fills the piece: in parity mode the second one for the pieces of
// one parity. Every cell of a piece has the same parity, since x + y is even.
const Brush8& pieceBrush(const TStein& piece, const Brushes& brushes, bool paritymode) {
    const bool odd =
        piece.count > 0 && ((piece.cells[1].x + piece.cells[1].y + piece.parity) % 2) != 0;
    return !paritymode || odd ? brushes.brushA : brushes.brushB;
}

// The brush lives in the brushes given: a temporary would leave it dangling.
const Brush8& pieceBrush(const TStein& piece, const Brushes&& brushes, bool paritymode) = delete;

bool oneColour(const Brush8& b) {
    return std::all_of(b.pixels.begin(), b.pixels.end(),
                       [&](Colour c) { return c == b.pixels[0]; });
}

// The centroid of a cell's triangles: the centre of a whole hexagon, inside the half of a
// half hexagon.
Point cellMiddle(const TCell& c) {
    const Point centre = centreOf(c.x, c.y);
    Point sum;
    int n = 0;
    for (int k = 0; k < 6; ++k)
        if ((c.mask >> k) & 1) {
            const Point a = cornerOf(c.x, c.y, k), b = cornerOf(c.x, c.y, (k + 1) % 6);
            sum.x += (centre.x + a.x + b.x) / 3;
            sum.y += (centre.y + a.y + b.y) / 3;
            ++n;
        }
    if (n == 0) return centre;
    return {sum.x / n, sum.y / n};
}

// Where a piece's number goes: the middle of the cell nearest the piece's centre of area,
// a whole hexagon if it has one, where the number has the most room.
Point labelPoint(const TStein& piece) {
    Point centre;
    double weight = 0;
    for (int i = 1; i <= piece.count; ++i) {
        const Point m = cellMiddle(piece.cells[i]);
        const double w = popcount6(piece.cells[i].mask);
        centre.x += m.x * w;
        centre.y += m.y * w;
        weight += w;
    }
    if (weight > 0) centre = {centre.x / weight, centre.y / weight};
    Point best = centre;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool bestWhole = false;
    for (int i = 1; i <= piece.count; ++i) {
        const TCell& c = piece.cells[i];
        if (c.mask == 0) continue;
        const bool whole = c.mask == fullHex;
        const Point m = cellMiddle(c);
        const double d = std::hypot(m.x - centre.x, m.y - centre.y);
        if ((whole && !bestWhole) || (whole == bestWhole && d < bestDistance)) {
            best = m;
            bestDistance = d;
            bestWhole = whole;
        }
    }
    return best;
}

std::string pointText(const Point& p) {
    return decimal(p.x) + " " + decimal(p.y);
}

// The window draws any mask but a half hexagon as a whole hexagon; so does the picture.
TStein asDrawn(const TStein& piece) {
    TStein drawn = piece;
    for (int i = 1; i <= drawn.count; ++i)
        if (drawn.cells[i].mask != 0 && !isHalfHex(drawn.cells[i].mask))
            drawn.cells[i].mask = fullHex;
    return drawn;
}

struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void add(const Point& p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool empty() const { return minX > maxX; }
};

} // namespace

PatternBook::PatternBook(std::string idPrefix) : prefix_(std::move(idPrefix)) {}

std::string PatternBook::fill(const Brush8& brush) {
    if (oneColour(brush)) return colourText(brush.pixels[0]);
    auto known = std::find(brushes_.begin(), brushes_.end(), brush);
    const std::string id = prefix_ + std::to_string(known - brushes_.begin() + 1);
    if (known != brushes_.end()) return "url(#" + id + ")";
    brushes_.push_back(brush);

    // The 8 by 8 pixels of the brush, one user unit each: its first pixel's colour as the
    // ground, the pixels of each other colour as runs along the rows.
    const Colour ground = brush.pixels[0];
    definitions_ += "<pattern id=\"" + id +
                    "\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\">"
                    "<g shape-rendering=\"crispEdges\">"
                    "<rect width=\"8\" height=\"8\" fill=\"" +
                    colourText(ground) + "\"/>";
    std::vector<Colour> others;
    for (Colour c : brush.pixels)
        if (c != ground && std::find(others.begin(), others.end(), c) == others.end())
            others.push_back(c);
    for (Colour colour : others) {
        std::string d;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8;) {
                if (brush.at(col, row) != colour) {
                    ++col;
                    continue;
                }
                int end = col;
                while (end < 8 && brush.at(end, row) == colour)
                    ++end;
                d += "M" + std::to_string(col) + " " + std::to_string(row) + "h" +
                     std::to_string(end - col) + "v1h-" + std::to_string(end - col) + "z";
                col = end;
            }
        definitions_ += "<path d=\"" + d + "\" fill=\"" + colourText(colour) + "\"/>";
    }
    definitions_ += "</g></pattern>\n";
    return "url(#" + id + ")";
}

PackingDrawing drawPacking(const TSolution& packing, const TSetAttributes& attributes,
                           const PictureOptions& options, PatternBook& patterns) {
    if (options.hexSize < 1)
        throw InputError("The hexagon size of a picture must be at least 1, not " +
                         std::to_string(options.hexSize) + ".");
    if (!(options.margin >= 0)) throw InputError("The margin of a picture must not be negative.");

    const bool paritymode = attributes.paritymode != 0;
    // The solution view draws thicker outlines where patterns fill the pieces.
    const int outline = (paritymode || attributes.orientation != 0) ? 2 : 1;
    PackingDrawing drawing;
    Extent extent;
    std::string numbers;
    for (int i = 1; i <= packing.count; ++i) {
        const TStein piece = asDrawn(packing.slots[i]);
        std::string d;
        for (const OutlineLoop& loop : outlineLoops(piece)) {
            std::vector<Point> points;
            for (const OutlineCorner& c : loop)
                points.push_back(cornerOf(c.x, c.y, c.corner));
            // A loop ends on its start, often seen from another cell; "z" closes it there.
            if (points.size() > 1 && std::hypot(points.back().x - points.front().x,
                                                points.back().y - points.front().y) < 1e-6)
                points.pop_back();
            for (std::size_t k = 0; k < points.size(); ++k) {
                extent.add(points[k]);
                d += (k == 0 ? "M" : "L") + pointText(points[k]);
            }
            d += "z";
        }
        if (d.empty()) continue; // a piece without a triangle shows nothing
        const Colour colour = pieceFill(piece, options.pieceColour);
        const Brushes brushes = prepareBrushes(colour, attributes);
        const Brush8& brush = pieceBrush(piece, brushes, paritymode);
        drawing.body += "<path d=\"" + d + "\" fill=\"" + patterns.fill(brush) +
                        "\" stroke=\"#000\" stroke-width=\"" + std::to_string(outline) + "\"/>\n";
        if (options.numbers) {
            // Black on light pieces, white on dark ones; the brush's ground is its first pixel.
            const Colour ground = brush.pixels[0];
            const bool dark =
                299 * redOf(ground) + 587 * greenOf(ground) + 114 * blueOf(ground) < 128000;
            const std::string text = std::to_string(piece.number);
            const double size = text.size() <= 2 ? 8 : 16.0 / static_cast<double>(text.size());
            const Point at = labelPoint(piece);
            numbers += "<text x=\"" + decimal(at.x) + "\" y=\"" + decimal(at.y + 0.35 * size) +
                       "\" font-size=\"" + decimal(size) + "\" fill=\"" + (dark ? "#fff" : "#000") +
                       "\">" + escapeXml(text) + "</text>\n";
        }
    }
    if (!numbers.empty())
        drawing.body +=
            "<g font-family=\"sans-serif\" text-anchor=\"middle\">\n" + numbers + "</g>\n";
    if (extent.empty()) extent.add({0, 0});
    // Whole units at the edges put the brushes' pixels on whole pixels of the picture at
    // hexagon sizes that are multiples of 5, where they stay as sharp as in the window.
    drawing.x = std::floor(extent.minX - options.margin);
    drawing.y = std::floor(extent.minY - options.margin);
    drawing.width = std::ceil(extent.maxX + options.margin) - drawing.x;
    drawing.height = std::ceil(extent.maxY + options.margin) - drawing.y;
    return drawing;
}

std::string packingSvg(const TSolution& packing, const TSetAttributes& attributes,
                       const PictureOptions& options) {
    PatternBook patterns;
    const PackingDrawing drawing = drawPacking(packing, attributes, options, patterns);
    const double scale = options.hexSize / 5.0;
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      decimal(drawing.width * scale) + "\" height=\"" +
                      decimal(drawing.height * scale) + "\" viewBox=\"" + decimal(drawing.x) + " " +
                      decimal(drawing.y) + " " + decimal(drawing.width) + " " +
                      decimal(drawing.height) + "\">\n";
    if (!patterns.definitions().empty()) doc += "<defs>\n" + patterns.definitions() + "</defs>\n";
    doc += drawing.body;
    doc += "</svg>\n";
    return doc;
}

} // namespace korvallo
