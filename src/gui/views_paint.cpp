#include "gui/views_paint.h"

#include <QFontMetrics>
#include <algorithm>

namespace korvallo {

namespace {

// Text with an opaque background of the given colour, its top left corner at (x, y).
void textOut(QPainter& p, int x, int y, const std::string& text, Colour background) {
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm = p.fontMetrics();
    const QRect box(x, y, fm.horizontalAdvance(s), fm.height());
    p.fillRect(box, toQColor(background));
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop, s);
}

int textWidthOf(const QFontMetrics& fm, const std::string& text) {
    return fm.horizontalAdvance(QString::fromStdString(text));
}

} // namespace

PiecesLayout piecesLayoutFor(const Workspace& ws, const QFontMetrics& fm, int surfaceWidth) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    return layoutPieces(ws.set, m, surfaceWidth,
                        [&fm](const std::string& t) { return textWidthOf(fm, t); });
}

namespace {

int largestY(const TSolution& solution) {
    int y = 0;
    for (int i = 1; i <= solution.count; ++i)
        for (int c = 1; c <= solution.slots[i].count; ++c)
            y = std::max(y, solution.slots[i].cells[c].y);
    return y;
}

ViewGeometry patternGeometry(const Tflaeche& area, const Metrics& m) {
    ViewGeometry g;
    g.horizontalRange = area.xmax * m.halfWidth + 40;
    g.verticalRange = (2 * area.ymax + 2) * m.rowStep + 40;
    g.contentWidth = g.horizontalRange;
    return g;
}

ViewGeometry solutionGeometry(TSolution& solution, const Metrics& m) {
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
    g.horizontalRange = 0;
    g.verticalRange = piecesVerticalRange(layout, m, piececount);
    g.contentWidth = layout.slotsPerRow * layout.slotWidth + 10;
    return g;
}

} // namespace

ViewGeometry measureView(Workspace& ws, const QFontMetrics& fm, int surfaceWidth) {
    return measureView(ws, fm, surfaceWidth, ws.view.hexSize);
}

ViewGeometry measureView(Workspace& ws, const QFontMetrics& fm, int surfaceWidth, int hexSize) {
    const Metrics m = Metrics::forSize(hexSize);
    switch (ws.view.viewMode) {
    case patternView:
        return patternGeometry(ws.area, m);
    case solutionView:
        return solutionGeometry(ws.solution, m);
    default:
        return piecesGeometry(
            layoutPieces(ws.set, m, surfaceWidth,
                         [&fm](const std::string& t) { return textWidthOf(fm, t); }),
            m, ws.set.piececount);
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
    const QBrush fill(toQColor(yellow));
    for (int c = 0; c <= area.xmax; ++c)
        for (int r = 0; r <= area.ymax; ++r) {
            const int mask = area.mask(c, r);
            if (mask == 0) continue;
            drawCell(p, m, true, x0 + c * m.halfWidth, y0 + (2 * r + c % 2) * m.rowStep, fill,
                     mask);
        }
}

ViewGeometry paintPatternView(QPainter& p, const Workspace& ws) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    p.fillRect(p.viewport(), Qt::white);
    showArea(p, ws.area, m, m.halfWidth + 5, m.rowStep + 5);
    return patternGeometry(ws.area, m);
}

ViewGeometry paintSolutionView(QPainter& p, Workspace& ws) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    p.fillRect(p.viewport(), Qt::white);
    PieceStyle style;
    style.metrics = m;
    style.gridOn = ws.view.gridOn;
    style.paritymode = ws.setAttributes.paritymode != 0;
    style.outlineWidth =
        (ws.setAttributes.paritymode != 0 || ws.setAttributes.orientation != 0) ? 2 : 1;
    if (ws.view.pieceColour != 0)
        style.brushes = prepareBrushes(ws.view.pieceColour, ws.setAttributes);
    const int x0 = m.halfWidth + 5, y0 = m.rowStep + 5;
    for (int i = 1; i <= ws.solution.count; ++i) {
        const TStein& piece = ws.solution.slots[i];
        if (ws.view.pieceColour == 0) {
            const int index = piece.color != 0 ? piece.color : piece.number;
            style.brushes = prepareBrushes(
                colourTable[static_cast<std::size_t>(((index % 8) + 8) % 8)], ws.setAttributes);
        }
        zeige(p, piece, x0, y0, style);
    }
    return solutionGeometry(ws.solution, m);
}

ViewGeometry paintPiecesView(QPainter& p, Workspace& ws, int surfaceWidth) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    p.fillRect(p.viewport(), Qt::white);
    const ViewGeometry g =
        piecesGeometry(piecesLayoutFor(ws, p.fontMetrics(), surfaceWidth), m, ws.set.piececount);
    const PiecesLayout& l = g.layout;

    ws.set.freetotals();
    for (const PlacedText& t : totalsTexts(ws.set.totals))
        textOut(p, t.x, t.y, t.text, white);

    PieceStyle style;
    style.metrics = m;
    style.gridOn = ws.view.gridOn;
    style.outlineWidth = 1;
    style.paritymode = ws.setAttributes.paritymode != 0;
    style.brushes =
        prepareBrushes(ws.view.pieceColour != 0 ? ws.view.pieceColour : silver, ws.setAttributes);

    for (int i = 0; i < ws.set.piececount; ++i) {
        const TStein& piece = ws.set.piece(i + 1);
        const SlotOrigin o = slotOrigin(l, m, i);
        textOut(p, o.x0, o.y0 - 10, std::to_string(i + 1), white);
        if (ws.view.edgingInfo)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.edging), yellow);
        else if (ws.view.frequencies)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.frequency), aqua);
        else if (ws.view.connectionInfo)
            textOut(p, o.x0, o.y0 + 4, std::to_string(piece.connection), lime);
        if (ws.set.locked[i + 1] != 0) {
            const Colour box = ws.set.clicklocked[i + 1] != 0 ? maroon : red;
            const QRect r(QPoint(o.x0 + l.labelWidth + 1, o.y0 - m.rowStep - 1),
                          QPoint(o.x0 + l.slotWidth - 1, o.y0 - m.rowStep + l.slotHeight - 2));
            p.fillRect(r, toQColor(box));
        }
        zeige(p, piece, o.x0 + l.labelWidth + 2 + m.halfWidth, o.y0, style);
    }
    return g;
}

} // namespace korvallo
