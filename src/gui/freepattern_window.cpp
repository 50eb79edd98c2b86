#include "gui/freepattern_window.h"

#include "app/search_options.h"
#include "app/workspace.h"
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
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvallo {

namespace {

constexpr int editorHexSize = 6;

// A tool's glyph: its shape in yellow; the fill tool shows a hexagon hatched like a fill.
QIcon toolIcon(const EditorTool& tool) {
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

FreePatternSurface::FreePatternSurface(Workspace& ws, std::function<void()> changed,
                                       QWidget* parent)
    : QWidget(parent), ws_(ws), changed_(std::move(changed)) {
    setFixedSize(1020, 620);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FreePatternSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Metrics m = Metrics::forSize(editorHexSize);
    const FreePatternGrid& g = ws_.freePattern.grid;
    const QBrush whiteFill(Qt::white), yellowFill(toQColor(yellow));
    const QFont normalFont = p.font();
    QFont smallFont = normalFont;
    smallFont.setPixelSize(8);
    p.fillRect(rect(), Qt::white);
    for (int c = 0; c < gridColumns; ++c)
        for (int r = 0; r < gridRows; ++r) {
            const int X = 10 * c, Y = 18 * (2 * r + c % 2);
            const int n = g.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            drawCell(p, m, true, X, Y, whiteFill, 63);
            if (n != 0)
                drawCell(p, m, true, X, Y, yellowFill,
                         g.mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
            if (n >= 1) {
                // Numbers of two digits and more, and any number on a half hexagon, in a
                // smaller font so that they stay inside their cell.
                const int mask = g.mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
                const bool small = n >= 10 || mask != fullHex;
                p.setFont(small ? smallFont : normalFont);
                p.setPen(Qt::black);
                p.drawText(QRect(X - 8, Y - 6, 40, 20), Qt::AlignLeft | Qt::AlignTop,
                           QString::number(n));
            }
        }
}

void FreePatternSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    ws_.freePattern.press(at.x(), at.y());
    changed_();
}

void FreePatternSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    ws_.freePattern.drag(at.x(), at.y(), event->buttons() == Qt::LeftButton,
                         event->modifiers() != Qt::NoModifier);
    changed_();
}

Tfreepattern::Tfreepattern(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setWindowTitle("freepattern");
    setGeometry(normalStartGeometry(screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* panel = new QGridLayout;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (std::size_t i = 0; i < 8; ++i) {
        const EditorTool& tool = editorTools[i];
        auto* b = new QToolButton(this);
        b->setCheckable(true);
        b->setIcon(toolIcon(tool));
        b->setIconSize(QSize(28, 28));
        group->addButton(b, tool.tag);
        panel->addWidget(b, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tools_[i] = b;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int tag) { ws_.freePattern.tool = tag; });
    left->addLayout(panel);

    auto* clear = new QPushButton("Clear", this);
    clear_ = clear;
    connect(clear, &QPushButton::clicked, this, [this] {
        ws_.freePattern.clear();
        changed();
    });
    left->addWidget(clear);

    fillorder_ = new QCheckBox("Fillorder", this);
    connect(fillorder_, &QCheckBox::clicked, this, [this](bool on) {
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
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    left->addWidget(ok);
    left->addWidget(cancel);
    layout->addLayout(left);

    scroll_ = new QScrollArea(this);
    surface_ = new FreePatternSurface(
        ws_, [this] { changed(); }, scroll_);
    scroll_->setWidget(surface_);
    layout->addWidget(scroll_, 1);

    syncFromModel();
}

QAbstractButton* Tfreepattern::toolButton(int tag) const {
    for (std::size_t i = 0; i < 8; ++i)
        if (editorTools[i].tag == tag) return tools_[i];
    return nullptr;
}

void Tfreepattern::syncFromModel() {
    const FreePatternEditor& e = ws_.freePattern;
    if (QAbstractButton* b = toolButton(e.tool)) b->setChecked(true);
    const QSignalBlocker b1(fillorder_), b2(coverLate_);
    fillorder_->setChecked(e.grid.fillorderOn);
    coverLate_->setChecked(ws_.searchOptions.coverLastPlacesLate);
    surface_->update();
}

void Tfreepattern::showSize() {
    size_->setText(QString::fromStdString(ws_.freePattern.sizeText()));
}

void Tfreepattern::changed() {
    syncFromModel();
    showSize();
}

} // namespace korvallo
