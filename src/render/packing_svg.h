#pragma once
// A picture of one packing as the window's solution view shows it: each placed piece one
// outline path (holes included) in the piece's colour, with the set's `orientation` marks and
// the parity pattern as SVG patterns made from the window's 8 by 8 brushes. The canvas is
// the drawing's extent plus a margin.
//
// Units: one user unit is one pixel of the window at hexagon size 5, with regular hexagons
// (side 10, width 10 * sqrt(3), rows 15 apart); cell (x, y) has its centre at
// (x * 5 * sqrt(3), 15 * y). The width and height scale that by hexSize / 5, as the window
// does.

#include "render/brushes.h"
#include "solution/solution.h"

#include <string>
#include <vector>

namespace korvallo {

struct PictureOptions {
    int hexSize = 5; // the window's hexagon size: the picture is as large as its solution view
    // 0: every piece its own colour, as in the solution view: the colour of its four-colour
    // index (run fourColors on the packing first) or else of its number. Any other colour
    // (0xRRGGBB) fills every piece.
    Colour pieceColour = 0;
    bool numbers = false; // each piece's number (its set position) written inside it
    double margin = 4;    // user units around the drawing, rounded out to whole units
};

// The fill patterns of one SVG document, each defined once however many pieces use it; the
// ids begin with the given prefix, so that pictures on one page can keep theirs apart.
class PatternBook {
  public:
    explicit PatternBook(std::string idPrefix = "brush");
    // The fill of a piece drawn with `brush`: "#rrggbb" when the brush is one colour, else a
    // reference to its pattern ("url(#...)"), defined on first use.
    std::string fill(const Brush8& brush);
    const std::string& definitions() const { return definitions_; } // the <pattern> elements

  private:
    std::string prefix_;
    std::vector<Brush8> brushes_;
    std::string definitions_;
};

// The drawing without its document: its viewBox and its elements, for a page or a sheet that
// places it.
struct PackingDrawing {
    double x = 0, y = 0, width = 0, height = 0; // the viewBox: the extent plus the margin
    std::string body; // a path per placed piece in slot order, then the numbers, if asked for
};

// InputError for a hexagon size below 1 or a negative margin.
PackingDrawing drawPacking(const TSolution& packing, const TSetAttributes& attributes,
                           const PictureOptions& options, PatternBook& patterns);

// A complete SVG document.
std::string packingSvg(const TSolution& packing, const TSetAttributes& attributes,
                       const PictureOptions& options = {});

} // namespace korvallo
