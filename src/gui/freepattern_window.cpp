/*
 * Shows and edits the workspace's free pattern grid. A fixed-size surface paints each place with
 * its fill-order number and passes mouse presses and drags to the workspace's editor. The dialog
 * around it holds the tool buttons, the check boxes, the size label and the undo keys. Every edit
 * ends in a change callback that sets the buttons and boxes from the model again, repaints the
 * surface and refreshes the size label. The window keeps no copy of the grid or of the chosen
 * tool; it reads both from the workspace each time.
 */
#include "gui/freepattern_window.h"

#include "app/search_options.h"
#include "app/workspace.h"
#include "gui/app_dialogs.h"
#include "gui/hex_paint.h"
#include "gui/mainwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvallo {

namespace {

// The edge length for the Metrics of both the surface and the tool icons, so that a tool's glyph
// has the same shape as a place drawn with it.
constexpr int editorHexSize = 6;

// A tool's glyph: its shape in yellow; the fill tool shows a hexagon hatched like a fill.
QIcon toolIcon(const EditorTool& tool) {
    // A 28 by 28 pixmap with the cell centred at (14, 14), matching the icon size the tool buttons
    // are given.
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const Metrics m = Metrics::forSize(editorHexSize);
    const QBrush fill = tool.tag == fillTool ? QBrush(Qt::darkYellow, Qt::DiagCrossPattern)
                                             : QBrush(toQColor(yellow));
    drawCell(p, m, true, 14, 14, fill, tool.mask);
    return QIcon(pixmap);
}

} // namespace

QFont editorNumberFont(const QFont& base, int n, int mask) {
    // One digit on a full place keeps the painter's font: n = 7 on a full hexagon returns base
    // untouched, while n = 12, or any n on a half hexagon, goes on to the search below.
    if (n < 10 && mask == fullHex) return base;
    const QString text = QString::number(n);
    QFont font = base;
    // Tries 8, 7, ... down to 2 pixels and stops at the first size whose text width is at most
    // editorNumberRoom; if none fits, the font is left at 2 pixels.
    for (int size = 8; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= editorNumberRoom) break;
    }
    return font;
}

// The two callbacks live as long as the surface: changed runs after every press and drag, and
// openFill is handed to the editor on each press.
FreePatternSurface::FreePatternSurface(Workspace& ws, std::function<void()> changed,
                                       std::function<bool(int places)> openFill, QWidget* parent)
    : QWidget(parent), ws_(ws), changed_(std::move(changed)), openFill_(std::move(openFill)) {
    // The fixed size makes the scroll area scroll rather than shrink the surface. The opaque-paint
    // attribute holds because paintEvent fills the whole rect before drawing anything.
    setFixedSize(1020, 620);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FreePatternSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Metrics m = Metrics::forSize(editorHexSize);
    const FreePatternGrid& g = ws_.freePattern.grid;
    const QBrush whiteFill(Qt::white), yellowFill(toQColor(yellow));
    const QFont normalFont = p.font();
    p.fillRect(rect(), Qt::white);
    for (int c = 0; c < gridColumns; ++c)
        for (int r = 0; r < gridRows; ++r) {
            // Columns are 10 pixels apart, and odd columns drop by half a row: column 3, row 2
            // gives X = 30, Y = 18 × (2·2 + 1) = 90.
            const int X = 10 * c, Y = 18 * (2 * r + c % 2);
            drawCell(p, m, true, X, Y, whiteFill, 63);
            // Every place first gets a white outline. Only a place with a nonzero number is
            // painted over in yellow with its own mask, so a half hexagon shows its shape against
            // the white whole.
            if (g.numberAt(c, r) != 0) drawCell(p, m, true, X, Y, yellowFill, g.maskAt(c, r));
        }
    // The numbers after every place, so that no place drawn later covers a part of one.
    p.setPen(Qt::black);
    for (int c = 0; c < gridColumns; ++c)
        for (int r = 0; r < gridRows; ++r) {
            const int n = g.numberAt(c, r);
            // Numbers below 1 get no text, though a negative number still got its yellow fill
            // above.
            if (n < 1) continue;
            const int X = 10 * c, Y = 18 * (2 * r + c % 2);
            p.setFont(editorNumberFont(normalFont, n, g.maskAt(c, r)));
            // The text box starts 8 pixels left of and 6 above the place's centre, the same left
            // edge that editorNumberRoom is measured from.
            p.drawText(QRect(X - 8, Y - 6, 40, 20), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(n));
        }
}

void FreePatternSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Coordinates are surface pixels; mapping them to places is the editor's job. changed_ runs
    // even when the press altered nothing.
    ws_.freePattern.press(at.x(), at.y(), openFill_);
    changed_();
}

void FreePatternSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The editor is told whether the left button is the only button held and whether any modifier
    // key is down.
    ws_.freePattern.drag(at.x(), at.y(), event->buttons() == Qt::LeftButton,
                         event->modifiers() != Qt::NoModifier);
    changed_();
}

Tfreepattern::Tfreepattern(Workspace& ws, AppDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ws_(ws), dialogs_(dialogs) {
    setWindowTitle("freepattern");
    setGeometry(normalStartGeometry(screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* panel = new QGridLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Eight tools, two per row in four rows. tools_ keeps them in editorTools order so that
    // toolButton can map a tag back to its button.
    for (std::size_t i = 0; i < 8; ++i) {
        const EditorTool& tool = editorTools[i];
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setIcon(toolIcon(tool));
        b->setIconSize(QSize(28, 28));
        // The button's id in the group is the tool's tag, which idClicked hands straight to the
        // model.
        group->addButton(b, tool.tag);
        panel->addWidget(b, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tools_[i] = b;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int tag) { ws_.freePattern.tool = tag; });
    left->addLayout(panel);

    auto* clear = new QPushButton("Clear", this);
    // Enter confirms the drawing; it must never wipe it.
    clear->setAutoDefault(false);
    clear_ = clear;
    connect(clear, &QPushButton::clicked, this, [this] {
        ws_.freePattern.clear();
        changed();
    });
    left->addWidget(clear);

    fillorder_ = new QCheckBox("Fillorder", this);
    connect(fillorder_, &QCheckBox::clicked, this, [this](bool on) {
        // Goes through setEditorFillorder rather than the grid itself; changed then resyncs, so
        // the box shows whatever state the model ends in.
        setEditorFillorder(ws_, on);
        changed();
    });
    left->addWidget(fillorder_);
    coverLate_ = new QCheckBox("Don't cover last places prematurely", this);
    connect(coverLate_, &QCheckBox::clicked, this,
            [this](bool on) { ws_.searchOptions.coverLastPlacesLate = on; });
    left->addWidget(coverLate_);

    size_ = new QLabel("0", this);
    left->addWidget(size_);
    left->addStretch(1);
    auto* ok = new QPushButton("Ok", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    ok_ = ok;
    cancel_ = cancel;
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    left->addWidget(ok);
    left->addWidget(cancel);
    layout->addLayout(left);

    scroll_ = new QScrollArea(this);
    surface_ = new FreePatternSurface(
        ws_, [this] { changed(); },
        [this](int places) {
            return dialogs_.askYesNo(
                "This region is not closed: the fill reaches the edge of the grid and would put "
                "down " +
                std::to_string(places) + " hexagons. Fill it all the same?");
        },
        scroll_);
    scroll_->setWidget(surface_);
    layout->addWidget(scroll_, 1);

    // Redo has two keys, Ctrl+Shift+Z and Ctrl+Y; undo uses the platform's standard undo key.
    const std::pair<QKeySequence, void (Tfreepattern::*)()> keys[] = {
        {QKeySequence::Undo, &Tfreepattern::undo},
        {QKeySequence("Ctrl+Shift+Z"), &Tfreepattern::redo},
        {QKeySequence("Ctrl+Y"), &Tfreepattern::redo}};
    for (const auto& [key, slot] : keys)
        connect(new QShortcut(key, this), &QShortcut::activated, this, slot);

    // Shows the model's state at once, so a window opened before any edit already matches the
    // workspace.
    syncFromModel();
}

QAbstractButton* Tfreepattern::toolButton(int tag) const {
    // Linear search over the eight tools. A tag that no tool has gives nullptr, which
    // syncFromModel skips.
    for (std::size_t i = 0; i < 8; ++i)
        if (editorTools[i].tag == tag) return tools_[i];
    return nullptr;
}

void Tfreepattern::syncFromModel() {
    const FreePatternEditor& e = ws_.freePattern;
    // The group is exclusive, so checking the model's tool unchecks the one pressed before.
    if (QAbstractButton* b = toolButton(e.tool)) b->setChecked(true);
    // Signals of both boxes are blocked while they are set from the model, so the sync cannot feed
    // back into it.
    const QSignalBlocker b1(fillorder_), b2(coverLate_);
    fillorder_->setChecked(e.grid.fillorderOn);
    coverLate_->setChecked(ws_.searchOptions.coverLastPlacesLate);
    surface_->update();
}

void Tfreepattern::showSize() {
    size_->setText(QString::fromStdString(ws_.freePattern.sizeText()));
}

void Tfreepattern::undo() {
    // Refreshes only when the editor reports that it had something to undo.
    if (ws_.freePattern.undo()) changed();
}

void Tfreepattern::redo() {
    if (ws_.freePattern.redo()) changed();
}

void Tfreepattern::changed() {
    // The buttons, the boxes and the surface first, then the size label.
    syncFromModel();
    showSize();
}

} // namespace korvallo
