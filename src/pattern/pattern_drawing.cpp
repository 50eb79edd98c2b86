/*
 * Turns a text drawing into an area in two passes. The first pass reads each line that is not a
 * comment as a lattice row of two-character cells, checks blanks, lattice parity and masks, and
 * collects the cells. The second pass shifts the cells by whole pairs of columns and rows towards
 * the origin, checks the size, and writes the masks, the fill order, the box and the triangle
 * total.
 */
#include "pattern/pattern_drawing.h"

#include "base/errors.h"
#include "base/quote.h"

#include <algorithm>
#include <array>
#include <climits>
#include <sstream>
#include <vector>

namespace korvallo {

namespace {

struct DrawnCell {
    int x, y, mask;
    // Kept so that a cell falling off the grid in the second pass can still be reported by its
    // line.
    int lineNumber;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::array<int, 7> drawableMasks{63, 7, 14, 28, 35, 49, 56};

} // namespace

Tflaeche areaFromDrawing(const std::string& text, const std::string& source) {
    std::vector<DrawnCell> cells;
    std::istringstream lines(text);
    std::string line;
    // A comment is no row: the drawing below it keeps its rows' parity.
    int y = -1;
    int parity = 0;
    std::string first;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        auto fail = [&](std::size_t at, const std::string& what) {
            throw InputError(source + ", line " + std::to_string(lineNumber) + ", column " +
                             std::to_string(at + 1) + ": " + what);
        };
        if (!line.empty() && line.front() == '#') continue;
        ++y;
        // Padding pairs a lone last character with a blank, and that pair then fails as half
        // blank.
        if (line.size() % 2 != 0) line += ' ';
        for (std::size_t at = 0; at < line.size(); at += 2) {
            const char a = line[at], b = line[at + 1];
            if (isBlank(a) && isBlank(b)) continue;
            if (isBlank(a) || isBlank(b))
                fail(isBlank(a) ? at + 1 : at, "a cell is two characters at an even column, here " +
                                                   quotedText(line.substr(at, 2)));
            const int x = static_cast<int>(at / 2);
            // The first hexagon fixes the lattice; drawn one column off, the whole drawing is
            // moved by one, which keeps every neighbour.
            if (cells.empty()) {
                // Only the first cell sets the parity: a first cell at x 1 on y 0 gives parity 1,
                // and every later cell must then have an odd x + y.
                parity = (x + y) % 2;
                first = "line " + std::to_string(lineNumber) + ", column " + std::to_string(at + 1);
            } else if ((x + y) % 2 != parity) {
                fail(at, "no hexagon can stand here beside the first one (" + first +
                             "): a line's hexagons stand four columns apart, the next line's "
                             "two columns further");
            }
            int mask = 63;
            if (isDigit(a) && isDigit(b)) {
                // Two digits are read as a decimal number, so "07" is 7; a pair with only one
                // digit stays a full hexagon.
                mask = 10 * (a - '0') + (b - '0');
                if (std::find(drawableMasks.begin(), drawableMasks.end(), mask) ==
                    drawableMasks.end())
                    fail(at, "the mask " + line.substr(at, 2) +
                                 " is none of 63 (a hexagon) or 07, 14, 28, 35, 49, 56 (the "
                                 "half hexagons)");
            }
            cells.push_back({x, y, mask, lineNumber});
        }
    }
    if (cells.empty()) throw InputError(source + ": the drawing holds no hexagon");
    int minX = INT_MAX, minY = INT_MAX;
    for (DrawnCell& c : cells) {
        // Adding the parity makes every x + y even: the cell at (1, 0) above moves to (2, 0).
        c.x += parity;
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
    }
    // Whole pairs of columns and of lattice rows keep every cell's x + y even.
    const int dx = minX - minX % 2, dy = minY - minY % 2;
    // The place count is checked before any cell is written to the area.
    if (cells.size() > static_cast<std::size_t>(storeSlots))
        throw InputError(source + ": the drawing has " + std::to_string(cells.size()) +
                         " places, more than an area's " + std::to_string(storeSlots));
    Tflaeche area;
    int k = 0;
    for (const DrawnCell& c : cells) {
        // The shift leaves column and row non-negative, so only the upper bounds are checked; x +
        // y stays even, so the division is exact.
        const int column = c.x - dx, row = (c.y - dy - column % 2) / 2;
        if (column >= areaColumns || row >= areaRows)
            throw InputError(source + ", line " + std::to_string(c.lineNumber) +
                             ": the drawing is larger than an area's " +
                             std::to_string(areaColumns) + " columns by " +
                             std::to_string(2 * areaRows) + " lines");
        area.mask(column, row) = static_cast<std::uint8_t>(c.mask);
        area.fillOrder[++k] = {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)};
        area.xmax = std::max(area.xmax, column);
        area.ymax = std::max(area.ymax, row);
        area.area += c.mask == 63 ? 6 : 3;
    }
    area.count = k;
    return area;
}

} // namespace korvallo
