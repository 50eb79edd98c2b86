/*
 * Builds the status panel as one grid. A Stop check box is on top, run rows 1 to 6 and progress
 * rows 7 to 11 follow, each with a caption label and a right-aligned value label, and a bar sits
 * beside the Done row. Minimum widths are fixed at construction from digit widths and the longest
 * captions, so showing, hiding or filling rows keeps the width steady. showRows picks which group
 * is visible for a command, showValues and showProgress write the texts, and the getters read them
 * back.
 */
#include "gui/status_panel_widget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace korvallo {

namespace {

// The width of `n` digits of the widest kind, which any number of n digits fits.
int digitsWidth(const QFontMetrics& fm, int n) {
    int widest = 0;
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
    return n * widest;
}

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    stop_ = new QCheckBox("Stop", this);
    // The check box spans both columns of row 0.
    grid->addWidget(stop_, 0, 0, 1, 2);
    const char* progressCaptions[] = {
        "Packings:", "Elapsed:", "Done:", "Remaining:", "Placements/s:"};
    // Shared by both groups: adds a caption label and a value label at row r and returns them as a
    // pair.
    auto row = [&](int r, const QString& caption) {
        auto* left = new QLabel(caption, this);
        // Every caption column fits the widest caption, also those of the progress rows, so
        // the panel keeps its width when they appear.
        int captionWidth =
            left->fontMetrics().horizontalAdvance("Area - ") + digitsWidth(left->fontMetrics(), 4);
        for (const char* c : progressCaptions)
            captionWidth = std::max(captionWidth, left->fontMetrics().horizontalAdvance(c));
        left->setMinimumWidth(captionWidth);
        auto* right = new QLabel("0", this);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for ten digits from the start, so the panel keeps its width as counts grow.
        right->setMinimumWidth(digitsWidth(right->fontMetrics(), 10));
        grid->addWidget(left, r, 0);
        grid->addWidget(right, r, 1);
        return std::pair{left, right};
    };
    // Run rows are also collected in runRows_, which setRunRowsVisible shows or hides as one
    // group.
    auto runRow = [&](int r, const QString& caption) {
        auto labels = row(r, caption);
        runRows_.push_back(labels.first);
        runRows_.push_back(labels.second);
        return labels;
    };
    tries_ = runRow(1, "Tries:").second;
    // Bucket rows 2 to 4 read "Area - 0" until showValues writes the captions carried by a status.
    for (int i = 0; i < 3; ++i) {
        auto [left, right] = runRow(2 + i, "Area - 0");
        bucketCaptions_[static_cast<std::size_t>(i)] = left;
        buckets_[static_cast<std::size_t>(i)] = right;
    }
    max_ = runRow(5, "Max:").second;
    placed_ = runRow(6, "Placed:").second;
    std::array<QLabel*, 5> values{};
    for (std::size_t i = 0; i < 5; ++i) {
        // Progress rows go through row directly, so they stay out of runRows_; setProgressVisible
        // handles them.
        auto [left, right] = row(7 + static_cast<int>(i), progressCaptions[i]);
        progressCaptions_[i] = left;
        values[i] = right;
    }
    packings_ = values[0];
    elapsed_ = values[1];
    done_ = values[2];
    remaining_ = values[3];
    rate_ = values[4];
    bar_ = new QProgressBar(this);
    // A range of 1000 gives the bar steps of one per mille, the same as the one decimal of the
    // Done percentage.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    // The bar has a fixed width of eight widest digits, so it never changes the panel's width.
    bar_->setFixedWidth(digitsWidth(fontMetrics(), 8));
    grid->addWidget(bar_, 9, 2);
    // The panel starts with the run rows shown and the progress rows hidden, and adjustSize
    // shrinks it to fit.
    hideProgress();
    adjustSize();
}

QString placementRateText(double perSecond) {
    // Below 10000 the rate is a whole number, and a negative one shows as 0. Otherwise it is
    // scaled: 12345 gives 12.345, shown as "12.3 k".
    if (perSecond < 10000) return QString::number(std::llround(std::max(0.0, perSecond)));
    if (perSecond < 1e6) return QString::number(perSecond / 1e3, 'f', 1) + " k";
    return QString::number(perSecond / 1e6, 'f', 2) + " M";
}

QString durationText(double seconds) {
    // Negative seconds show as 0:00:00. Hours do not wrap, so 90061 seconds read 25:01:01.
    const long long s = std::llround(std::max(0.0, seconds));
    return QString("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

void StatusPanel::showProgress(const SearchProgress& p) {
    packings_->setText(QString::number(p.packings));
    elapsed_->setText(durationText(p.seconds));
    // The fraction is clamped to 0..1, so the text stays within 0 to 100 %: 0.1234 gives "12.3 %".
    done_->setText(QString::number(100 * std::clamp(p.fraction, 0.0, 1.0), 'f', 1) + " %");
    // An en dash until the rate so far allows a guess; nothing is left once all is done.
    const double remaining = p.fraction >= 1 ? 0 : p.remaining;
    remaining_->setText(remaining < 0 ? QString(QChar(0x2013)) : durationText(remaining));
    // With no time elapsed the rate would divide by zero, so a dash is shown instead.
    rate_->setText(p.seconds > 0 ? placementRateText(static_cast<double>(p.placements) / p.seconds)
                                 : QString(QChar(0x2013)));
    // The same clamped fraction drives the bar: 0.1234 sets it to 123 of 1000.
    bar_->setValue(static_cast<int>(1000 * std::clamp(p.fraction, 0.0, 1.0)));
    setProgressVisible(true);
}

void StatusPanel::showRows(StatusRows rows) {
    // Run rows appear only for runs; an enumeration hides them.
    setRunRowsVisible(rows == StatusRows::runs);
    if (rows == StatusRows::runs) {
        hideProgress();
    } else {
        // Nothing done yet: the rows are there from the start, not from the first report.
        showProgress(SearchProgress{});
    }
}

void StatusPanel::setRunRowsVisible(bool visible) {
    for (QLabel* l : runRows_)
        l->setVisible(visible);
    // Each visibility change is followed by adjustSize, so the frame fits the rows now shown.
    adjustSize();
}

bool StatusPanel::runRowsShown() const {
    // isHidden is used rather than isVisible, so the answer holds even before the panel itself is
    // shown.
    return !tries_->isHidden();
}

void StatusPanel::hideProgress() {
    setProgressVisible(false);
}

void StatusPanel::setProgressVisible(bool visible) {
    for (QLabel* l : progressCaptions_)
        l->setVisible(visible);
    for (QLabel* l : {packings_, elapsed_, done_, remaining_, rate_})
        l->setVisible(visible);
    bar_->setVisible(visible);
    adjustSize();
}

bool StatusPanel::progressShown() const {
    // The packings value stands for the whole progress group, since setProgressVisible switches
    // every part of it together.
    return !packings_->isHidden();
}

void StatusPanel::showValues(const SearchStatus& s) {
    tries_->setText(QString::number(s.tries));
    for (std::size_t i = 0; i < 3; ++i) {
        // Captions come with each status, so the three bucket rows can be renamed from one report
        // to the next.
        bucketCaptions_[i]->setText(QString::fromStdString(s.bucketCaption[i]));
        buckets_[i]->setText(QString::number(s.bucket[i]));
    }
    max_->setText(QString::number(s.max));
    placed_->setText(QString::number(s.placed));
    adjustSize();
}

QString StatusPanel::triesText() const {
    return tries_->text();
}
QString StatusPanel::bucketCaption(int i) const {
    // i must lie from 0 to 2, as for bucketText.
    return bucketCaptions_[static_cast<std::size_t>(i)]->text();
}
QString StatusPanel::bucketText(int i) const {
    return buckets_[static_cast<std::size_t>(i)]->text();
}
QString StatusPanel::maxText() const {
    return max_->text();
}
QString StatusPanel::placedText() const {
    return placed_->text();
}
QString StatusPanel::packingsText() const {
    return packings_->text();
}
QString StatusPanel::elapsedText() const {
    return elapsed_->text();
}
QString StatusPanel::doneText() const {
    return done_->text();
}
QString StatusPanel::remainingText() const {
    return remaining_->text();
}
QString StatusPanel::rateText() const {
    return rate_->text();
}

} // namespace korvallo
