#include "gui/hex_paint.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <vector>

namespace korvallo {

QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

QBrush toQBrush(const Brush8& bitmap) {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            image.setPixel(c, r, 0xFF000000u | bitmap.at(c, r));
    return QBrush(image);
}

std::array<QPoint, 6> hexCorners(const Metrics& m, int X, int Y) {
    const int W = m.halfWidth, u = m.halfEdge;
    return {QPoint(X + W, Y + u), QPoint(X + W, Y - u), QPoint(X, Y - 2 * u),
            QPoint(X - W, Y - u), QPoint(X - W, Y + u), QPoint(X, Y + 2 * u)};
}

void drawCell(QPainter& p, const Metrics& m, bool gridOn, int X, int Y, const QBrush& fill,
              int mask) {
    const auto P = hexCorners(m, X, Y);
    // The first corner of the four that bound a half hexagon, walking P0..P5: the half
    // hexagon of triangles k, k + 1, k + 2 is bounded by Pk .. P(k + 3).
    const int first = halfHexIndex(mask);
    p.save();
    p.setBrush(fill);
    if (gridOn)
        p.setPen(QPen(Qt::black, 1));
    else
        p.setPen(Qt::NoPen);
    if (first < 0) {
        p.drawPolygon(P.data(), 6);
    } else {
        QPoint q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = P[static_cast<std::size_t>((first + i) % 6)];
        p.drawPolygon(q, 4);
    }
    p.restore();
}

void drawSegment(QPainter& p, int x1, int y1, int x2, int y2, int width) {
    p.save();
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(x1, y1, x2, y2);
    p.setPen(QPen(Qt::black, 1));
    p.drawPoint(x1, y1);
    p.drawPoint(x2, y2);
    p.restore();
}

namespace {

// The cell's polygon: the whole hexagon, or the four corners that bound a half hexagon.
QPolygon cellPolygon(const Metrics& m, int X, int Y, int mask) {
    const auto P = hexCorners(m, X, Y);
    const int first = halfHexIndex(mask);
    if (first < 0) return QPolygon(QList<QPoint>(P.begin(), P.end()));
    QPolygon q;
    for (int i = 0; i < 4; ++i)
        q << P[static_cast<std::size_t>((first + i) % 6)];
    return q;
}

} // namespace

void zeige(QPainter& p, const TStein& piece, int x0, int y0, const PieceStyle& style) {
    const QBrush a = toQBrush(style.brushes.brushA);
    const QBrush b = style.paritymode ? toQBrush(style.brushes.brushB) : a;
    const Metrics& m = style.metrics;
    if (style.gridOn) {
        for (int i = 1; i <= piece.count; ++i) {
            const TCell& c = piece.cells[i];
            const bool odd = ((c.x + c.y + piece.parity) % 2) != 0;
            const QBrush& fill = !style.paritymode || odd ? a : b;
            drawCell(p, m, true, x0 + c.x * m.halfWidth, y0 + c.y * m.rowStep, fill, c.mask);
        }
        return;
    }
    // Without the grid the piece is one shape: filled as one path, its cells leave no seam
    // where anti-aliasing would blend each cell's edge with the background. Every cell of a
    // piece has the same parity (x + y is even), so one fill serves them all.
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    for (int i = 1; i <= piece.count; ++i) {
        const TCell& c = piece.cells[i];
        shape.addPolygon(cellPolygon(m, x0 + c.x * m.halfWidth, y0 + c.y * m.rowStep, c.mask));
    }
    const bool odd =
        piece.count > 0 && ((piece.cells[1].x + piece.cells[1].y + piece.parity) % 2) != 0;
    p.fillPath(shape, !style.paritymode || odd ? a : b);
    umriss(p, piece, x0, y0, m, style.outlineWidth);
}

namespace {

// The piece's masks on a small grid around it; two empty places on every side keep every
// neighbour lookup inside.
class LocalGrid {
  public:
    explicit LocalGrid(const TStein& piece) {
        if (piece.count == 0) return;
        int xmin = piece.cells[1].x, ymin = piece.cells[1].y;
        int xmax = xmin, ymax = ymin;
        for (int i = 2; i <= piece.count; ++i) {
            xmin = std::min(xmin, piece.cells[i].x);
            ymin = std::min(ymin, piece.cells[i].y);
            xmax = std::max(xmax, piece.cells[i].x);
            ymax = std::max(ymax, piece.cells[i].y);
        }
        // An odd x origin would break the lattice parity of the relative coordinates.
        if (((xmin % 2) + 2) % 2 != 0) --xmin;
        xm_ = xmin - 2;
        ym_ = ymin - 2;
        w_ = xmax - xm_ + 3;
        h_ = ymax - ym_ + 3;
        masks_.assign(static_cast<std::size_t>(w_ * h_), 0);
        for (int i = 1; i <= piece.count; ++i) {
            const TCell& c = piece.cells[i];
            masks_[index(c.x, c.y)] |= c.mask;
        }
    }
    int at(int x, int y) const {
        if (x < xm_ || y < ym_ || x >= xm_ + w_ || y >= ym_ + h_) return 0;
        return masks_[index(x, y)];
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>((y - ym_) * w_ + (x - xm_));
    }
    int xm_ = 0, ym_ = 0, w_ = 0, h_ = 0;
    std::vector<int> masks_;
};

} // namespace

void umriss(QPainter& p, const TStein& piece, int x0, int y0, const Metrics& m, int outlineWidth) {
    const LocalGrid grid(piece);
    for (int i = 1; i <= piece.count; ++i) {
        const TCell& c = piece.cells[i];
        const int X = x0 + c.x * m.halfWidth, Y = y0 + c.y * m.rowStep;
        const auto P = hexCorners(m, X, Y);
        for (int k = 0; k < 6; ++k) {
            if ((c.mask & (1 << k)) == 0) continue;
            const int other = grid.at(c.x + neighbourDx[k], c.y + neighbourDy[k]);
            if ((other & (1 << ((k + 3) % 6))) != 0) continue;
            const QPoint a = P[static_cast<std::size_t>(k)],
                         b = P[static_cast<std::size_t>((k + 1) % 6)];
            drawSegment(p, a.x(), a.y(), b.x(), b.y(), outlineWidth);
        }
        int from = -1, to = -1;
        // The cut of a half hexagon and of its complement is the same diagonal.
        switch (halfHexIndex(c.mask) % 3) {
        case 0:
            from = 3, to = 0;
            break;
        case 1:
            from = 4, to = 1;
            break;
        case 2:
            from = 2, to = 5;
            break;
        default:
            break;
        }
        if (from >= 0)
            drawSegment(p, P[static_cast<std::size_t>(from)].x(),
                        P[static_cast<std::size_t>(from)].y(), P[static_cast<std::size_t>(to)].x(),
                        P[static_cast<std::size_t>(to)].y(), outlineWidth);
    }
}

} // namespace korvallo
