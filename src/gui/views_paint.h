#pragma once
// The three views of the main window, painted from the workspace: the pieces view (slots
// with labels, info numbers, lock boxes and the totals), the pattern view (the area in
// yellow) and the solution view (the placed pieces in their colours). Each tells the
// window the scroll ranges it needs; the pieces view also returns the layout that the
// mouse handler maps clicks with.

#include "app/workspace.h"
#include "gui/hex_paint.h"
#include "render/pieces_layout.h"

#include <QImage>
#include <QPainter>

namespace korvallo {

struct ViewGeometry {
    int horizontalRange = 0; // 0: as wide as the visible surface
    int verticalRange = 0;
    // How wide the drawing is: the horizontal range, or for the pieces view (which never
    // scrolls sideways) its rows of slots with their margins.
    int contentWidth = 0;
    PiecesLayout layout; // meaningful after the pieces view
};

// Paints the view chosen by ws.view.viewMode on a surface `surfaceWidth` pixels wide.
// The pieces view recomputes the free-piece totals first.
ViewGeometry paintView(QPainter& p, Workspace& ws, int surfaceWidth);

ViewGeometry paintPiecesView(QPainter& p, Workspace& ws, int surfaceWidth);
ViewGeometry paintPatternView(QPainter& p, const Workspace& ws);
ViewGeometry paintSolutionView(QPainter& p, Workspace& ws);

// Every piece of `solution` in the solution view's colours and fill patterns, from origin
// (x0, y0).
void paintSolution(QPainter& p, const TSolution& solution, const Workspace& ws, const Metrics& m,
                   int x0, int y0);
// How large `area` is drawn at `hexSize`, from the left of its first column to the right of
// its last and from the top of its first row to the bottom of its lowest place.
QSize areaExtent(const Tflaeche& area, int hexSize);
// A picture of `solution`, a packing of `area`, drawn as the solution view draws it and as
// large as fits into `size`, on white.
QImage packingPicture(const TSolution& solution, const Tflaeche& area, const Workspace& ws,
                      QSize size);

// The area in yellow, every cell outlined, from origin (x0, y0).
void showArea(QPainter& p, const Tflaeche& area, const Metrics& m, int x0, int y0);

// The scroll ranges (and the pieces layout) of the current view without painting it, with
// the surface's font, at the current hexagon size or at `hexSize`.
ViewGeometry measureView(Workspace& ws, const QFont& font, int surfaceWidth);
ViewGeometry measureView(Workspace& ws, const QFont& font, int surfaceWidth, int hexSize);

// The font of the pieces view's slot labels and info numbers: the surface's own from the
// start-up hexagon size up; below it they shrink with the pieces, so that hundreds of small
// pieces are not specks under large numbers, down to a size that can still be read.
QFont pieceLabelFont(const QFont& base, int hexSize);

// The pieces view's layout for the current set, its labels measured in pieceLabelFont.
PiecesLayout piecesLayoutFor(const Workspace& ws, const QFont& font, int surfaceWidth);

// The pattern view's ranges for `area` at `hexSize`: what the solution view needs for any
// packing of it, since a packing's cells are places of its area.
ViewGeometry measureArea(const Tflaeche& area, int hexSize);

// A point of the drawing that a change of scale keeps: in the pieces view a slot and the
// share of the slot's width and height (slot -1: a surface point outside every slot, which
// the scale does not move); in the other views a lattice position.
struct ViewPoint {
    int slot = -1;
    double x = 0;
    double y = 0;
};
ViewPoint viewPointAt(const Workspace& ws, const PiecesLayout& layout, QPoint surfacePoint);
// Where that point is drawn now, with the current hexagon size and this layout.
QPoint surfacePointOf(const Workspace& ws, const PiecesLayout& layout, const ViewPoint& point);

} // namespace korvallo
