#pragma once
// The drawing primitives on a QPainter: one cell or half hexagon, a straight outline
// segment, a whole piece with its fill pattern (`zeige`) and its outline (`umriss`).
// Every picture of the program, the editor's included, is made of these.

#include "pieces/stein.h"
#include "render/brushes.h"
#include "render/metrics.h"

#include <QBrush>
#include <QColor>
#include <QPainter>

namespace korvallo {

QColor toQColor(Colour c);
// A pattern brush repeating the 8 by 8 bitmap from the painter's origin.
QBrush toQBrush(const Brush8& bitmap);

// The six corners of the hexagon centred at (X, Y), P0..P5 counter-clockwise from the
// lower right side corner.
std::array<QPoint, 6> hexCorners(const Metrics& m, int X, int Y);

// One cell: a full hexagon, or one of the six half hexagons with its own shape; any other
// mask is drawn as a full hexagon. With `gridOn` the cell gets its own one-pixel outline.
void drawCell(QPainter& p, const Metrics& m, bool gridOn, int X, int Y, const QBrush& fill,
              int mask);

// A line with both end pixels set, in black, with the painter's current pen width.
void drawSegment(QPainter& p, int x1, int y1, int x2, int y2, int width);

// How pieces are drawn: the metrics, whether every cell is outlined, the outline width of
// `umriss`, the two fill patterns and whether the parity mode picks between them.
struct PieceStyle {
    Metrics metrics;
    bool gridOn = false;
    int outlineWidth = 1;
    Brushes brushes;
    bool paritymode = false;
};

// The piece's cells at their lattice positions from origin (x0, y0); without the grid the
// piece is outlined as a whole.
void zeige(QPainter& p, const TStein& piece, int x0, int y0, const PieceStyle& style);
// The piece's boundary, including the straight cuts of its half hexagons; sides between two
// triangles of the piece are not drawn.
void umriss(QPainter& p, const TStein& piece, int x0, int y0, const Metrics& m, int outlineWidth);

} // namespace korvallo
