#pragma once
// SVG export of a packing: one closed outline path per placed piece, found by walking
// around the piece's boundary, so a piece with holes is still a single path. The geometry is
// fixed (a hexagon of side 50 and width 86.6025404 user units); the whole drawing is scaled
// by hexSize / 30. The canvas is 1000 by 800 pixels, wider or taller only where the scaled
// drawing, outline included, reaches beyond it. Lines end with CR LF.

#include "pieces/stein.h"
#include "solution/solution.h"

#include <cstdint>
#include <string>

namespace korvallo {

// The fill colour text of a piece (the part inside "rgb(" and ")"): the uniform colour when
// pieceColour (0xRRGGBB) is not 0, else the piece's colour index, else its number.
std::string svgColour(const TStein& piece, std::uint32_t pieceColour);

// The path line of one piece, without the line end. The offsets are added to the fixed
// origin (86.6025404, 75) of the drawing; the export passes 0 and 0.0. Cells must lie within
// 32 columns and 16 rows of the piece's top left cell (every piece of at most 16 connected
// cells does); RangeError otherwise.
std::string SVGumriss(const TStein& piece, const TSetAttributes& attributes,
                      std::uint32_t pieceColour, int yOffset = 0, double xOffset = 0.0);

std::string svgDocument(const TSolution& solution, const TSetAttributes& attributes, int hexSize,
                        std::uint32_t pieceColour);

// Builds the whole document, then writes it through the file layer (WriteError on failure;
// an existing file is replaced only by a complete document). A piece the drawing cannot take
// is a RangeError naming its slot, its number and `path`; the file is then not touched.
void saveSvg(const std::string& path, const TSolution& solution, const TSetAttributes& attributes,
             int hexSize, std::uint32_t pieceColour);

} // namespace korvallo
