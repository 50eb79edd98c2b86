/*
 * Shows one page of numbered packing pictures in a strip. setPackings resets the count, the
 * picture size and the render callback, and setCurrent moves the framed packing. paintEvent draws
 * the page that holds current_ and renders only pictures missing from the QCache. first(), shown()
 * and perPage() derive the page from the widget's width, and both pictureRect and mousePressEvent
 * use that same layout, so a click maps to the number drawn at that spot. drawn_ counts renders
 * since the last setPackings, and forgetPictures empties the cache without resetting that count.
 */
#include "gui/packing_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <memory>

namespace korvallo {

namespace {

// Pixels between the widget's edge and the pictures; gap is the space between neighbouring
// pictures.
constexpr int margin = 6;
constexpr int gap = 10;

} // namespace

PackingStrip::PackingStrip(QWidget* parent) : QWidget(parent) {
    // The keys step through the packings; the strip takes clicks only.
    setFocusPolicy(Qt::NoFocus);
    // The window colour is filled behind the paint event, so any space beside a short last page is
    // painted too.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void PackingStrip::setPackings(long long count, QSize pictureSize, Render render) {
    count_ = count;
    // Numbering starts at 1. With no packings current_ is 0, which first() treats as page 1 and
    // shown() as nothing to show.
    current_ = count > 0 ? 1 : 0;
    pictureSize_ = pictureSize;
    render_ = std::move(render);
    // Cached pictures are keyed by the old file's numbers and were made by the old render
    // callback, so they are dropped.
    pictures_.clear();
    drawn_ = 0;
    // Only the height is fixed, to one picture plus its label and margins; the width comes from
    // the layout and decides perPage.
    setFixedHeight(sizeHint().height());
    update();
}

void PackingStrip::setCurrent(long long n) {
    current_ = n;
    update();
}

void PackingStrip::forgetPictures() {
    pictures_.clear();
    update();
}

int PackingStrip::labelHeight() const {
    return fontMetrics().height() + 2;
}

QSize PackingStrip::sizeHint() const {
    return {pictureSize_.width() + 2 * margin, pictureSize_.height() + labelHeight() + 2 * margin};
}

int PackingStrip::perPage() const {
    const int step = pictureSize_.width() + gap;
    // Each picture takes its width plus a gap, but the last needs no gap, hence the added gap.
    // Example: a width of 400 and pictures 80 wide give (400 - 12 + 10) / 90 = 4. The result is at
    // least one even when the widget is narrower than a picture.
    return std::max(1, (width() - 2 * margin + gap) / std::max(1, step));
}

long long PackingStrip::first() const {
    if (count_ == 0 || current_ < 1) return 1;
    const long long page = perPage();
    // Pages are fixed blocks of perPage numbers counted from 1, so the strip turns only when
    // current_ crosses a block's edge. With 4 per page, current 6 gives (5 / 4) * 4 + 1 = 5.
    return (current_ - 1) / page * page + 1;
}

int PackingStrip::shown() const {
    if (count_ == 0) return 0;
    // The last page may be short: 10 packings, 4 per page and first 9 give min(4, 2) = 2.
    return static_cast<int>(std::min<long long>(perPage(), count_ - first() + 1));
}

QRect PackingStrip::pictureRect(long long n) const {
    const long long i = n - first();
    // Numbers off the page give a null QRect, which is how the header's "empty" case arises.
    if (i < 0 || i >= shown()) return {};
    return {margin + static_cast<int>(i) * (pictureSize_.width() + gap), margin,
            pictureSize_.width(), pictureSize_.height()};
}

void PackingStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Pictures of the page before, this one and the next stay; older ones are drawn again.
    pictures_.setMaxCost(3 * perPage());
    for (long long n = first(); n < first() + shown(); ++n) {
        const QRect r = pictureRect(n);
        // object() returns null for a number that was never cached or has been evicted.
        QImage* picture = pictures_.object(n);
        if (picture == nullptr) {
            // A paint event cannot report a failure: a record that cannot be read stays a
            // blank picture, and showing it reports why.
            auto made = std::make_unique<QImage>(pictureSize_, QImage::Format_RGB32);
            try {
                *made = render_(n, pictureSize_);
            } catch (const std::exception&) {
                made->fill(Qt::white);
            }
            // Renders that threw are counted as well.
            ++drawn_;
            picture = made.get();
            // The cache takes ownership of the image; picture is drawn just below, before any
            // later insert in this loop could evict it.
            pictures_.insert(n, made.release());
        }
        p.drawImage(r.topLeft(), *picture);
        // The current packing gets a 3-pixel frame in the highlight colour and a bold number; the
        // others get a thin grey frame.
        const bool isCurrent = n == current_;
        p.setPen(QPen(isCurrent ? palette().color(QPalette::Highlight) : QColor(Qt::gray),
                      isCurrent ? 3 : 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        QFont font = p.font();
        font.setBold(isCurrent);
        p.setFont(font);
        p.setPen(palette().color(QPalette::WindowText));
        // The number is centred in a band one label high, just under the picture.
        p.drawText(QRect(r.left(), r.bottom() + 2, r.width(), labelHeight()), Qt::AlignCenter,
                   QString::number(n));
    }
}

void PackingStrip::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    for (long long n = first(); n < first() + shown(); ++n) {
        // The clickable area of each picture includes its number below it.
        const QRect r = pictureRect(n).adjusted(0, 0, 0, labelHeight());
        if (r.contains(at)) {
            // A click on a picture ends the search even when no handler is set; clicks outside
            // every picture do nothing.
            if (onChoose_) onChoose_(n);
            return;
        }
    }
}

} // namespace korvallo
