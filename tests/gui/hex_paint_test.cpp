#include "gui/hex_paint.h"
#include "support/pieces_util.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::hexes;
using testing::pieceOf;

const Metrics m5 = Metrics::forSize(5);

QImage canvas() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage cell(int mask, bool grid) {
    QImage image = canvas();
    QPainter p(&image);
    drawCell(p, m5, grid, 40, 40, QBrush(Qt::blue), mask);
    return image;
}

const QRgb blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0), whitePixel = qRgb(255, 255, 255);

TEST(HexPaint, OnlyFullAndHalfHexagonsHaveShapesOfTheirOwn) {
    EXPECT_EQ(cell(63, true), cell(15, true));
    EXPECT_EQ(cell(63, false), cell(1, false));
    // Mask 7 (triangles 0..2) is the upper half: above the centre filled, below empty.
    const QImage upper = cell(7, false);
    EXPECT_EQ(upper.pixel(40, 33), blue);
    EXPECT_EQ(upper.pixel(40, 47), whitePixel);
    // Mask 28 (triangles 2..4) is the left half.
    const QImage left = cell(28, false);
    EXPECT_EQ(left.pixel(35, 40), blue);
    EXPECT_EQ(left.pixel(45, 40), whitePixel);
}

TEST(HexPaint, GridOutlinesEveryCell) {
    EXPECT_EQ(cell(63, true).pixel(40, 30), black); // the top corner P2 = (X, Y - 2s)
    EXPECT_EQ(cell(63, false).pixel(40, 30), blue); // no pen without the grid
}

// With anti-aliasing a piece drawn cell by cell showed hairline seams where its cells meet:
// each cell's edge was blended with the background. Drawn as one shape, the sides between
// its cells are the piece's colour through and through.
TEST(HexPaint, SmoothDrawingLeavesNoSeamsInsideAPiece) {
    PieceStyle style;
    style.metrics = Metrics::forSize(10);
    style.brushes = prepareBrushes(0x0000FF, {});
    const TStein piece = hexes({{0, 0}, {2, 0}, {1, 1}, {3, 1}}); // four cells, five inner sides
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        zeige(p, piece, 40, 50, style);
    }
    const Metrics& m = style.metrics;
    // Points on the inner sides, away from their ends: between (0,0) and (2,0) at x = W, and
    // the sides the lower cells share with the upper ones and with each other.
    auto centre = [&](int x, int y) { return QPointF(40 + x * m.halfWidth, 50 + y * m.rowStep); };
    const std::pair<QPointF, QPointF> neighbours[] = {{centre(0, 0), centre(2, 0)},
                                                      {centre(0, 0), centre(1, 1)},
                                                      {centre(2, 0), centre(1, 1)},
                                                      {centre(2, 0), centre(3, 1)},
                                                      {centre(1, 1), centre(3, 1)}};
    for (const auto& [a, b] : neighbours) {
        const QPointF mid = (a + b) / 2;
        // Along the shared side, which is perpendicular to the line between the centres.
        const QPointF along(-(b - a).y(), (b - a).x());
        const QPointF unit = along / std::hypot(along.x(), along.y());
        for (double t = -3; t <= 3; t += 1) {
            const QPoint at = (mid + unit * t).toPoint();
            EXPECT_EQ(image.pixel(at), blue) << at.x() << "," << at.y();
        }
    }
}

TEST(HexPaint, ZeigeOutlinesThePieceButNotItsInnerSides) {
    PieceStyle style;
    style.metrics = m5;
    style.brushes = prepareBrushes(0x0000FF, {});
    QImage image = canvas();
    {
        QPainter p(&image);
        zeige(p, hexes({{0, 0}, {2, 0}}), 20, 40, style);
    }
    // The shared side of the two hexagons runs at x = 20 + 8 from y 35 to 45.
    EXPECT_EQ(image.pixel(28, 40), blue);
    // The outer west side at x = 20 - 8.
    EXPECT_EQ(image.pixel(12, 40), black);
    EXPECT_EQ(image.pixel(44, 40), black);
}

TEST(HexPaint, UmrissDrawsTheCutOfAHalfHexagon) {
    QImage image = canvas();
    {
        QPainter p(&image);
        umriss(p, pieceOf({{0, 0, 7}}), 40, 40, m5, 1);
    }
    // The cut of mask 7 runs from P3 (X - W, Y - u) through the centre to P0 (X + W, Y + u).
    EXPECT_EQ(image.pixel(40, 40), black);
    EXPECT_EQ(image.pixel(32, 35), black);
    EXPECT_EQ(image.pixel(48, 45), black);
    // Nothing below the cut: the lower sides belong to no triangle of the piece.
    EXPECT_EQ(image.pixel(40, 50), whitePixel);
}

TEST(HexPaint, ParityModePicksThePatternByThePiecesParity) {
    PieceStyle style;
    style.metrics = m5;
    style.paritymode = true;
    style.gridOn = true;
    style.brushes = prepareBrushes(0xFF0000, {0, 1, 0, 0});
    TStein piece = hexes({{0, 0}});
    const auto centre = [&](int parity) {
        piece.parity = static_cast<std::uint8_t>(parity);
        QImage image = canvas();
        QPainter p(&image);
        zeige(p, piece, 40, 40, style);
        p.end();
        return image.pixel(40, 40);
    };
    EXPECT_EQ(centre(1), qRgb(255, 0, 0)); // x + y + a odd: brushA, the colour
    EXPECT_EQ(centre(0), whitePixel);      // even: brushB, white with coloured lines
}

} // namespace
} // namespace korvallo
