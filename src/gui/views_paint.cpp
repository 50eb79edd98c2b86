/*
 * Draws the main window's three views, pattern, solution and pieces, with QPainter, and measures
 * how large each one is. Every view takes its pixel metrics from a hexagon size. measureView and
 * paintView switch on the same view mode and return a ViewGeometry built the same way, so the size
 * measured matches what is painted. viewPointAt and surfacePointOf convert in both directions
 * between surface pixels and view coordinates: lattice units, or in the pieces view a slot and
 * fractions of it. packingPicture uses the solution painter to fit one packing into an image of a
 * given size.
 */
#include "gui/views_paint.h"

#include "app/view_commands.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace korvallo {

namespace {

// Text with an opaque background of the given colour, its top left corner at (x, y).
void textOut(QPainter& p, int x, int y, const std::string& text, Colour background) {
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm = p.fontMetrics();
    // The box is exactly the text's advance and line height, so the background covers just the
    // text.
    const QRect box(x, y, fm.horizontalAdvance(s), fm.height());
    p.fillRect(box, toQColor(background));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, s);
}

int textWidthOf(const QFontMetrics& fm, const std::string& text) {
    return fm.horizontalAdvance(QString::fromStdString(text));
}

} // namespace

// The start-up hexagon size, at which the labels have the surface's font, and the smallest
// label height in pixels.
constexpr int fullLabelHexSize = 5;
constexpr int smallestLabelPixels = 7;

QFont pieceLabelFont(const QFont& base, int hexSize) {
    // At or above the start-up size labels keep the base font; they are never enlarged.
    if (hexSize >= fullLabelHexSize) return base;
    QFont font = base;
    // QFontInfo reports the pixel size actually used, even for a font set in points.
    const int full = QFontInfo(base).pixelSize();
    // Example: a 12-pixel font at hexagon size 3 gives 12 * 3 / 5 = 7 pixels. Size 1 would give 2,
    // which is raised to 7.
    font.setPixelSize(std::max(smallestLabelPixels, full * hexSize / fullLabelHexSize));
    return font;
}

namespace {

PiecesLayout piecesLayoutAt(const Workspace& ws, const QFont& font, int surfaceWidth, int hexSize) {
    const QFontMetrics fm(pieceLabelFont(font, hexSize));
    // Labels are measured in the reduced font they are painted in, so slot widths match the drawn
    // labels.
    return layoutPieces(ws.set, Metrics::forSize(hexSize), surfaceWidth,
                        [&fm](const std::string& t) { return textWidthOf(fm, t); });
}

} // namespace

PiecesLayout piecesLayoutFor(const Workspace& ws, const QFont& font, int surfaceWidth) {
    return piecesLayoutAt(ws, font, surfaceWidth, ws.view.hexSize);
}

namespace {

int largestY(const TSolution& solution) {
    int y = 0;
    // Slots and their cells are counted from 1.
    for (int i = 1; i <= solution.count; ++i)
        for (int c = 1; c <= solution.slots[i].count; ++c)
            y = std::max(y, solution.slots[i].cells[c].y);
    return y;
}

ViewGeometry patternGeometry(const Tflaeche& area, const Metrics& m) {
    ViewGeometry g;
    // Columns step by one half-width, and each area row spans two row steps, with odd columns one
    // step lower, so 2 * ymax + 2 row steps are reserved. A 40-pixel margin is added to each
    // range.
    g.horizontalRange = area.xmax * m.halfWidth + 40;
    g.verticalRange = (2 * area.ymax + 2) * m.rowStep + 40;
    g.contentWidth = g.horizontalRange;
    return g;
}

ViewGeometry solutionGeometry(TSolution& solution, const Metrics& m) {
    // calcxrange sets the solution's xRange, which is why the solution is taken non-const.
    solution.calcxrange(m.halfWidth);
    ViewGeometry g;
    g.horizontalRange = solution.xRange + 40;
    g.verticalRange = (largestY(solution) + 2) * m.rowStep + 40;
    g.contentWidth = g.horizontalRange;
    return g;
}

ViewGeometry piecesGeometry(const PiecesLayout& layout, const Metrics& m, int piececount) {
    ViewGeometry g;
    g.layout = layout;
    // The pieces view is laid out to the surface's width, so it has no horizontal range;
    // contentWidth holds its real width.
    g.horizontalRange = 0;
    g.verticalRange = piecesVerticalRange(layout, m, piececount);
    g.contentWidth = layout.slotsPerRow * layout.slotWidth + 10;
    return g;
}

} // namespace

namespace {

// The lattice row of the area's lowest place.
int lowestRow(const Tflaeche& area) {
    int lowest = 0;
    for (int c = 0; c <= area.xmax; ++c)
        for (int r = 0; r <= area.ymax; ++r)
            if (area.mask(c, r) != 0) lowest = std::max(lowest, 2 * r + c % 2);
    return lowest;
}

} // namespace

ViewGeometry measureArea(const Tflaeche& area, int hexSize) {
    const Metrics m = Metrics::forSize(hexSize);
    ViewGeometry g = patternGeometry(area, m);
    // The solution view reserves its rows by the lattice row of the lowest cell, which for
    // a place of an odd column lies one row below the pattern view's reckoning.
    g.verticalRange = std::max(g.verticalRange, (lowestRow(area) + 2) * m.rowStep + 40);
    return g;
}

ViewPoint viewPointAt(const Workspace& ws, const PiecesLayout& layout, QPoint at) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    if (ws.view.viewMode != piecesView)
        return {-1, double(at.x() - m.halfWidth - 5) / m.halfWidth,
                double(at.y() - m.rowStep - 5) / m.rowStep};
    // Slot i covers the rectangle from (x0, y0 - rowStep), slotWidth by slotHeight.
    const int column = (at.x() - 5) / layout.slotWidth;
    // Slots start 5 pixels from the left and 65 from the top.
    const int row = (at.y() - 65) / layout.slotHeight;
    const int slot = row * layout.slotsPerRow + column;
    // Points in the margins, right of the last column or past the last piece give slot -1 with raw
    // pixels as coordinates, which surfacePointOf hands back unchanged.
    if (at.x() < 5 || at.y() < 65 || column >= layout.slotsPerRow || slot >= ws.set.piececount)
        return {-1, double(at.x()), double(at.y())};
    const SlotOrigin o = slotOrigin(layout, m, slot);
    // x and y become fractions of the slot's size, 0 at its top left corner and 1 at its far
    // edges.
    return {slot, double(at.x() - o.x0) / layout.slotWidth,
            double(at.y() - (o.y0 - m.rowStep)) / layout.slotHeight};
}

QPoint surfacePointOf(const Workspace& ws, const PiecesLayout& layout, const ViewPoint& p) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    // Rounding to the nearest pixel brings a point from viewPointAt back to the pixel it came
    // from, since each branch reverses the scaling exactly.
    auto rounded = [](double v) { return static_cast<int>(std::lround(v)); };
    if (ws.view.viewMode != piecesView)
        return {rounded(m.halfWidth + 5 + p.x * m.halfWidth),
                rounded(m.rowStep + 5 + p.y * m.rowStep)};
    if (p.slot < 0 || p.slot >= ws.set.piececount) return {rounded(p.x), rounded(p.y)};
    const SlotOrigin o = slotOrigin(layout, m, p.slot);
    return {rounded(o.x0 + p.x * layout.slotWidth),
            rounded(o.y0 - m.rowStep + p.y * layout.slotHeight)};
}

ViewGeometry measureView(Workspace& ws, const QFont& font, int surfaceWidth) {
    return measureView(ws, font, surfaceWidth, ws.view.hexSize);
}

ViewGeometry measureView(Workspace& ws, const QFont& font, int surfaceWidth, int hexSize) {
    const Metrics m = Metrics::forSize(hexSize);
    switch (ws.view.viewMode) {
    // Each case matches paintView's, and any mode other than pattern or solution is measured as
    // the pieces view.
    case patternView:
        return patternGeometry(ws.area, m);
    case solutionView:
        // Measuring a solution also refreshes its xRange.
        return solutionGeometry(ws.solution, m);
    default:
        return piecesGeometry(piecesLayoutAt(ws, font, surfaceWidth, hexSize), m,
                              ws.set.piececount);
    }
}

ViewGeometry paintView(QPainter& p, Workspace& ws, int surfaceWidth) {
    switch (ws.view.viewMode) {
    case patternView:
        return paintPatternView(p, ws);
    case solutionView:
        return paintSolutionView(p, ws);
    default:
        return paintPiecesView(p, ws, surfaceWidth);
    }
}

void showArea(QPainter& p, const Tflaeche& area, const Metrics& m, int x0, int y0) {
    // Each place with a nonzero mask is drawn yellow, and its mask is passed on to drawCell.
    const QBrush fill(toQColor(yellow));
    for (int c = 0; c <= area.xmax; ++c)
        for (int r = 0; r <= area.ymax; ++r) {
            const int mask = area.mask(c, r);
            if (mask == 0) continue;
            // The cell's centre lies c half-widths right of the origin and 2r + c % 2 row steps
            // below it.
            drawCell(p, m, true, x0 + c * m.halfWidth, y0 + (2 * r + c % 2) * m.rowStep, fill,
                     mask);
        }
}

ViewGeometry paintPatternView(QPainter& p, const Workspace& ws) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    // The whole viewport is cleared to white first; the surface is marked as opaque, so nothing
    // else fills it.
    p.fillRect(p.viewport(), Qt::white);
    showArea(p, ws.area, m, m.halfWidth + 5, m.rowStep + 5);
    return patternGeometry(ws.area, m);
}

void paintSolution(QPainter& p, const TSolution& solution, const Workspace& ws, const Metrics& m,
                   int x0, int y0) {
    PieceStyle style;
    style.metrics = m;
    style.gridOn = ws.view.gridOn;
    style.paritymode = ws.setAttributes.paritymode != 0;
    // Outlines are 2 pixels wide when the parity or orientation attribute is set.
    style.outlineWidth =
        (ws.setAttributes.paritymode != 0 || ws.setAttributes.orientation != 0) ? 2 : 1;
    // A chosen colour paints every piece alike, so its brushes are prepared once. Colour 0 makes
    // each piece take its own from colourTable below.
    if (ws.view.pieceColour != 0)
        style.brushes = prepareBrushes(ws.view.pieceColour, ws.setAttributes);
    for (int i = 1; i <= solution.count; ++i) {
        const TStein& piece = solution.slots[i];
        if (ws.view.pieceColour == 0) {
            // A piece's own colour takes precedence, else its number picks the entry. The double
            // modulo keeps the index in 0..7 even for negative values: -3 gives (-3 + 8) % 8 = 5.
            const int index = piece.color != 0 ? piece.color : piece.number;
            style.brushes = prepareBrushes(
                colourTable[static_cast<std::size_t>(((index % 8) + 8) % 8)], ws.setAttributes);
        }
        zeige(p, piece, x0, y0, style);
    }
}

ViewGeometry paintSolutionView(QPainter& p, Workspace& ws) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    p.fillRect(p.viewport(), Qt::white);
    paintSolution(p, ws.solution, ws, m, m.halfWidth + 5, m.rowStep + 5);
    return solutionGeometry(ws.solution, m);
}

QSize areaExtent(const Tflaeche& area, int hexSize) {
    // A hexagon reaches halfWidth to either side of its centre and 2s above and below it.
    const Metrics m = Metrics::forSize(hexSize);
    // Width: xmax half-width steps between the outer centres plus one half-width beyond each.
    // Height: the lowest centre's row steps plus the reach above the top centre and below the
    // bottom one.
    return {(area.xmax + 2) * m.halfWidth, lowestRow(area) * m.rowStep + 2 * m.radius};
}

QImage packingPicture(const TSolution& solution, const Tflaeche& area, const Workspace& ws,
                      QSize size) {
    // The largest hexagon size at which the whole area fits.
    int s = 1;
    // s grows while the next size still fits both ways and stays below maxHexSize; it stays 1 even
    // when size 1 does not fit.
    while (s < maxHexSize && areaExtent(area, s + 1).width() <= size.width() &&
           areaExtent(area, s + 1).height() <= size.height())
        ++s;
    const Metrics m = Metrics::forSize(s);
    const QSize drawn = areaExtent(area, s);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, ws.view.smoothDrawing);
    // Offsets centre the drawn extent in the image, then move to the first centre, one half-width
    // right and 2s down from the extent's corner.
    paintSolution(p, solution, ws, m, (size.width() - drawn.width()) / 2 + m.halfWidth,
                  (size.height() - drawn.height()) / 2 + 2 * s);
    return image;
}

ViewGeometry paintPiecesView(QPainter& p, Workspace& ws, int surfaceWidth) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    p.fillRect(p.viewport(), Qt::white);
    const ViewGeometry g =
        piecesGeometry(piecesLayoutFor(ws, p.font(), surfaceWidth), m, ws.set.piececount);
    const PiecesLayout& l = g.layout;

    ws.set.freetotals();
    for (const PlacedText& t : totalsTexts(ws.set.totals))
        textOut(p, t.x, t.y, t.text, white);
    // The font is set after the totals are drawn, so only the slot labels shrink with the hexagon
    // size.
    p.setFont(pieceLabelFont(p.font(), ws.view.hexSize));

    PieceStyle style;
    style.metrics = m;
    style.gridOn = ws.view.gridOn;
    style.outlineWidth = 1;
    style.paritymode = ws.setAttributes.paritymode != 0;
    // Every piece shares one brush set: the chosen colour, or silver when none is chosen.
    style.brushes =
        prepareBrushes(ws.view.pieceColour != 0 ? ws.view.pieceColour : silver, ws.setAttributes);

    for (int i = 0; i < ws.set.piececount; ++i) {
        const TStein& piece = ws.set.piece(i + 1);
        const SlotOrigin o = slotOrigin(l, m, i);
        // The slot number sits 10 pixels above the slot's origin. The label below it shows at most
        // one of edging, frequency and connection, in that order of precedence.
        textOut(p, o.x0, o.y0 - 10, std::to_string(i + 1), white);
        if (ws.view.edgingInfo)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.edging), yellow);
        else if (ws.view.frequencies)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.frequency), aqua);
        else if (ws.view.connectionInfo)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.connection), lime);
        if (ws.set.locked[i + 1] != 0) {
            // Locked pieces get a box behind them, maroon when clicklocked is set and red
            // otherwise, spanning the slot to the right of its label column.
            const Colour box = ws.set.clicklocked[i + 1] != 0 ? maroon : red;
            const QRect r(QPoint(o.x0 + l.labelWidth + 1, o.y0 - m.rowStep - 1),
                          QPoint(o.x0 + l.slotWidth - 1, o.y0 - m.rowStep + l.slotHeight - 2));
            p.fillRect(r, toQColor(box));
        }
        // The piece starts 2 pixels right of the label column, plus one half-width to reach its
        // first column's centre.
        zeige(p, piece, o.x0 + l.labelWidth + 2 + m.halfWidth, o.y0, style);
    }
    // The geometry returned is the one measureView gives for this width at the current hexagon
    // size.
    return g;
}

} // namespace korvallo
