#pragma once
// An area drawn as text, in the layout `korvallo-cli pack` prints a packing: line y is
// lattice row y, and the two characters at 2x and 2x + 1 stand for the cell (x, y), so a
// row shows its hexagons two blanks apart and the next row is shifted by two characters:
//
//     ..  ..  ..
//   ..  ..  ..  ..
//     ..  ..  ..
//
// A pair of digits is a triangle mask (07, 14, 28, 35, 49, 56 for the six half hexagons, 63
// a hexagon); any other pair that is not blank is a full hexagon. Blanks and the end of a
// line are outside the area; a line that begins with "#" is a comment and no row. A text drawing
// lets a puzzle's area, with its holes, be kept in a readable source file and turned into a pattern
// file by the command line, where the free pattern editor needs the window.

#include "pattern/flaeche.h"

#include <string>

namespace korvallo {

// The area of the drawing, moved by an even number of columns and rows so that it starts in
// column 0 or 1 and row 0 (which keeps its shape), filled in reading order: line by line,
// left to right. Where the first hexagon stands fixes the lattice: a drawing whose hexagons
// all stand where x + y is odd is read one column further right. InputError naming
// `source`, the line and the column for a pair half blank, a hexagon off the first one's
// lattice, a mask that is not one hexagon's or half hexagon's, an empty drawing, or an
// area beyond the grid or 2000 places.
Tflaeche areaFromDrawing(const std::string& text, const std::string& source);

} // namespace korvallo
