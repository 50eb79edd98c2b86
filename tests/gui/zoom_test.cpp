// View "Zoom In", "Zoom Out", "Fit to Window", Ctrl+wheel and "Smooth Drawing": the drawing
// scale of the main view, what the surface shows at it, and how it is reached.
#include "gui/views_paint.h"
#include "gui_fixture.h"
#include "render/brushes.h"
#include "support/testdata.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>

namespace korvallo::testing {
namespace {

long long pixelsOf(const QImage& image, QRgb colour) {
    long long n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

QSet<QRgb> coloursOf(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// The pattern view's yellow grows and shrinks with the scale, and Zoom Out undoes Zoom In.
TEST_F(GuiTest, ZoomInAndOutChangeTheDrawingScale) {
    choose("View", "Pattern");
    const long long atFive = pixelsOf(surfaceImage(), rgbOf(yellow));
    ASSERT_GT(atFive, 0);

    choose("View", "Zoom In");
    EXPECT_EQ(ws().view.hexSize, 6);
    const long long atSix = pixelsOf(surfaceImage(), rgbOf(yellow));
    // The area goes with the square of the scale: (6 / 5)^2 = 1.44, less the outlines.
    EXPECT_GT(atSix, atFive * 13 / 10);
    const Metrics m = Metrics::forSize(6);
    // The last place of the start-up parallelogram's first row, drawn at the new scale.
    EXPECT_EQ(surfaceImage().pixel(m.halfWidth + 5 + 18 * m.halfWidth, m.rowStep + 5),
              rgbOf(yellow));

    choose("View", "Zoom Out");
    EXPECT_EQ(ws().view.hexSize, 5);
    EXPECT_EQ(pixelsOf(surfaceImage(), rgbOf(yellow)), atFive);
    choose("View", "Zoom Out");
    EXPECT_EQ(ws().view.hexSize, 4);
    EXPECT_LT(pixelsOf(surfaceImage(), rgbOf(yellow)), atFive);

    // The pieces view lays its slots out at the new scale too, and the prompt of Hexagon
    // Size starts from the zoomed size.
    choose("View", "Pieces");
    EXPECT_EQ(form->piecesLayout().slotHeight, (2 + 1) * 3 * 4 + 10);
    choose("View", "Hexagon Size"); // cancelled
    EXPECT_EQ(dialogs.prompts.back().initial, "4");
}

TEST_F(GuiTest, ZoomShortcutsAndTheWheelWithCtrl) {
    const std::pair<const char*, QList<QKeySequence>> shortcuts[] = {
        {"Zoom In", {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")}},
        {"Zoom Out", {QKeySequence("Ctrl+-")}},
        {"Fit to Window", {QKeySequence("Ctrl+0")}},
    };
    for (const auto& [caption, keys] : shortcuts) {
        ASSERT_NE(form->action("View", caption), nullptr) << caption;
        EXPECT_EQ(form->action("View", caption)->shortcuts(), keys) << caption;
    }

    struct Key {
        Qt::Key key;
        int size; // hexSize after the key
    };
    for (const Key& k : {Key{Qt::Key_Plus, 6}, Key{Qt::Key_Equal, 7}, Key{Qt::Key_Minus, 6}}) {
        QTest::keyClick(form.get(), k.key, Qt::ControlModifier);
        settle();
        EXPECT_EQ(ws().view.hexSize, k.size) << QKeySequence(k.key).toString().toStdString();
    }
    QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
    settle();
    EXPECT_GT(ws().view.hexSize, 6); // seven tetrahexes fit far larger

    // Wheel turns over the surface, in eighths of a degree (120 is one notch).
    dialogs.answers.push_back("5");
    choose("View", "Hexagon Size");
    struct Turn {
        int angle;
        Qt::KeyboardModifiers modifiers;
        int size;
    };
    const Turn turns[] = {
        {120, Qt::ControlModifier, 6}, {-120, Qt::ControlModifier, 5},
        {240, Qt::ControlModifier, 7},                               // two notches at once
        {60, Qt::ControlModifier, 7},  {60, Qt::ControlModifier, 8}, // two halves make one
        {-120, Qt::NoModifier, 8},                                   // scrolling, not zooming
    };
    for (const Turn& t : turns) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, form->surface()->mapToGlobal(at), QPoint(), QPoint(0, t.angle),
                          Qt::NoButton, t.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->surface(), &wheel);
        settle();
        EXPECT_EQ(ws().view.hexSize, t.size) << t.angle;
        EXPECT_EQ(ws().view.metrics.rowStep, 3 * t.size) << t.angle;
    }
}

// Fit to Window takes the largest scale at which the view needs no scrolling: the content
// fits the visible area at the chosen size and not at the next.
TEST_F(GuiTest, FitToWindowMakesTheContentFit) {
    struct Case {
        const char* name;
        std::function<void()> show;
        QSize window;
    };
    const Case cases[] = {
        {"pentahexes", [this] { choose("Pieces", "Pentahexes"); }, {1000, 700}},
        {"pattern", [this] { choose("View", "Pattern"); }, {1000, 700}},
        {"solution", [this] { form->openFiles({dataPath("two_pieces.sol")}); }, {1000, 700}},
        // One piece fits the height at nearly any scale; the width decides.
        {"one hexagon", [this] { choose("Pieces", "Hexagon"); }, {300, 700}},
    };
    for (const Case& c : cases) {
        form->resize(c.window);
        settle();
        for (const char* start : {"2", "60"}) {
            c.show();
            dialogs.answers.push_back(start);
            choose("View", "Hexagon Size");
            choose("View", "Fit to Window");
            const int size = ws().view.hexSize;
            const QScrollArea* scroll = form->scrollArea();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << c.name << " " << start;
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << c.name << " " << start;
            const QSize visible = scroll->viewport()->size();
            EXPECT_EQ(form->surface()->size(), visible) << c.name << " " << start;
            auto fits = [&](int s) {
                const ViewGeometry g =
                    measureView(ws(), form->surface()->font(), visible.width(), s);
                return g.contentWidth <= visible.width() && g.verticalRange <= visible.height();
            };
            EXPECT_TRUE(fits(size)) << c.name << " " << start;
            EXPECT_FALSE(fits(size + 1)) << c.name << " " << start << " at " << size;
            EXPECT_GT(size, 5) << c.name; // every one of these is small for its window
        }
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// A window too small for the content at any scale: the smallest scale, and the menus go on.
TEST_F(GuiTest, FitToWindowInATinyWindowTakesTheSmallestScale) {
    choose("Pieces", "Pentahexes");
    form->resize(200, 150);
    settle();
    choose("View", "Fit to Window");
    EXPECT_EQ(ws().view.hexSize, 1);
    EXPECT_EQ(ws().view.metrics.halfWidth, 1);
}

// Smooth Drawing is off at start: the pattern view is then drawn in its three colours only;
// anti-aliased edges bring the shades between them.
TEST_F(GuiTest, SmoothDrawingAntiAliasesTheView) {
    choose("View", "Pattern");
    EXPECT_FALSE(checked("View", "Smooth Drawing"));
    EXPECT_EQ(coloursOf(surfaceImage()),
              QSet<QRgb>({rgbOf(white), rgbOf(yellow), rgbOf(0x000000)}));
    choose("View", "Smooth Drawing");
    EXPECT_TRUE(checked("View", "Smooth Drawing"));
    EXPECT_TRUE(ws().view.smoothDrawing);
    EXPECT_GT(coloursOf(surfaceImage()).size(), 3);
    choose("View", "Smooth Drawing");
    EXPECT_FALSE(ws().view.smoothDrawing);
    EXPECT_EQ(coloursOf(surfaceImage()).size(), 3);
}

// Hundreds of small pieces (the pentahexes grown by half hexagons) fitted to the window: every
// piece is inside it, the slot numbers take no more room than the pieces, and the rows fill
// the window's height rather than running past it.
TEST_F(GuiTest, FitToWindowShowsHundredsOfPiecesWhole) {
    choose("Pieces", "Pentahexes");
    choose("Pieces", "Add Halfhex");
    ASSERT_EQ(ws().set.piececount, 741);
    choose("View", "Fit to Window");
    const QSize visible = form->scrollArea()->viewport()->size();
    const PiecesLayout l = form->piecesLayout();
    const Metrics m = Metrics::forSize(ws().view.hexSize);
    EXPECT_FALSE(form->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_LE(l.slotsPerRow * l.slotWidth + 10, visible.width());
    const int bottom = piecesVerticalRange(l, m, ws().set.piececount);
    EXPECT_LE(bottom, visible.height());
    EXPECT_GE(bottom, visible.height() * 3 / 4);
    EXPECT_LE(l.labelWidth, l.slotWidth / 2);
}

// Commands fit what they load or make to the window until the user zooms; Fit to Window
// takes that back.
TEST_F(GuiTest, LoadedAndPackedViewsFitTheWindowUntilTheUserZooms) {
    const std::string examples = KORVALLO_EXAMPLES;
    const QSize visible = form->scrollArea()->maximumViewportSize();
    auto fits = [&](const ViewGeometry& g) {
        return g.contentWidth <= visible.width() && g.verticalRange <= visible.height();
    };
    auto fitsView = [&](int s) {
        return fits(measureView(ws(), form->surface()->font(), visible.width(), s));
    };
    auto fitsArea = [&](int s) { return fits(measureArea(ws().area, s)); };
    auto largestFitting = [](const std::function<bool(int)>& f) {
        int s = 1;
        while (s < 200 && f(s + 1))
            ++s;
        return s;
    };
    EXPECT_TRUE(form->fitsAutomatically());
    dialogs.fileNames.push_back(examples + "/tetrahexes-holed-hexagon.set");
    choose("File", "Load Set");
    EXPECT_EQ(ws().view.hexSize, largestFitting(fitsView)) << "set";
    dialogs.fileNames.push_back(examples + "/tetrahexes-holed-hexagon.pat");
    choose("File", "Load Pattern");
    EXPECT_EQ(ws().view.hexSize, largestFitting(fitsView)) << "pattern";
    EXPECT_GT(ws().view.hexSize, 20); // a small area in a large window
    choose("Pack", "Pack");
    ASSERT_EQ(ws().view.viewMode, solutionView);
    EXPECT_EQ(ws().view.hexSize, largestFitting(fitsArea)) << "pack";
    EXPECT_FALSE(form->scrollArea()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form->scrollArea()->horizontalScrollBar()->isVisible());
    choose("Pattern", "Remaining Area"); // nothing left: the empty area at the smallest size
    EXPECT_EQ(ws().view.hexSize, largestFitting(fitsView)) << "remaining area";

    choose("View", "Zoom Out");
    EXPECT_FALSE(form->fitsAutomatically());
    const int chosen = ws().view.hexSize;
    dialogs.fileNames.push_back(examples + "/pentahexes.pat");
    choose("File", "Load Pattern");
    EXPECT_EQ(ws().view.hexSize, chosen);
    choose("View", "Fit to Window");
    EXPECT_TRUE(form->fitsAutomatically());
    form->openFiles({examples + "/tetrahexes-bar.pat"});
    EXPECT_EQ(ws().view.hexSize, largestFitting(fitsView)) << "command line";
    dialogs.answers.push_back("9");
    choose("View", "Hexagon Size");
    EXPECT_FALSE(form->fitsAutomatically());
}

// Ctrl+wheel keeps the point of the drawing under the pointer where it is: a lattice point
// of the pattern view, a piece of the pieces view.
TEST_F(GuiTest, WheelZoomKeepsThePointUnderThePointer) {
    QScrollArea& scroll = *form->scrollArea();
    auto wheel = [&](QPoint at, int angle) {
        QWheelEvent e(at, scroll.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll.viewport(), &e);
        settle();
    };
    auto offset = [&] {
        return QPoint(scroll.horizontalScrollBar()->value(), scroll.verticalScrollBar()->value());
    };
    const QPoint pointer(400, 300);

    choose("Pieces", "Pentahexes");
    choose("View", "Pattern");
    dialogs.answers.push_back("60");
    choose("View", "Hexagon Size");
    scroll.horizontalScrollBar()->setValue(scroll.horizontalScrollBar()->maximum() / 2);
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
    settle();
    for (int angle : {120, -240}) {
        const Metrics before = Metrics::forSize(ws().view.hexSize);
        const QPoint at = pointer + offset();
        const double x = double(at.x() - before.halfWidth - 5) / before.halfWidth;
        const double y = double(at.y() - before.rowStep - 5) / before.rowStep;
        wheel(pointer, angle);
        const Metrics after = Metrics::forSize(ws().view.hexSize);
        ASSERT_NE(after.halfWidth, before.halfWidth) << angle;
        const QPoint now = pointer + offset();
        EXPECT_NEAR(double(now.x() - after.halfWidth - 5) / after.halfWidth, x,
                    1.0 / after.halfWidth)
            << angle;
        EXPECT_NEAR(double(now.y() - after.rowStep - 5) / after.rowStep, y, 1.0 / after.rowStep)
            << angle;
    }

    choose("View", "Pieces");
    dialogs.answers.push_back("24");
    choose("View", "Hexagon Size");
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum() / 2);
    settle();
    const int slot = slotAt(form->piecesLayout(), (pointer + offset()).x(),
                            (pointer + offset()).y(), ws().set.piececount);
    ASSERT_GE(slot, 0);
    wheel(pointer, -120);
    // The slots flow into rows anew and the view never scrolls sideways: the piece's row
    // stays under the pointer.
    const PiecesLayout l = form->piecesLayout();
    const int top = slotOrigin(l, Metrics::forSize(ws().view.hexSize), slot).y0 -
                    Metrics::forSize(ws().view.hexSize).rowStep;
    EXPECT_GE((pointer + offset()).y(), top);
    EXPECT_LT((pointer + offset()).y(), top + l.slotHeight);
}

} // namespace
} // namespace korvallo::testing
