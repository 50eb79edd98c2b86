#include "gui/status_panel_widget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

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
    grid->addWidget(stop_, 0, 0, 1, 2);
    auto row = [&](int r, const QString& caption) {
        auto* left = new QLabel(caption, this);
        left->setMinimumWidth(left->fontMetrics().horizontalAdvance("Area - ") +
                              digitsWidth(left->fontMetrics(), 4));
        auto* right = new QLabel("0", this);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for ten digits from the start, so the panel keeps its width as counts grow.
        right->setMinimumWidth(digitsWidth(right->fontMetrics(), 10));
        grid->addWidget(left, r, 0);
        grid->addWidget(right, r, 1);
        return std::pair{left, right};
    };
    tries_ = row(1, "Tries:").second;
    for (int i = 0; i < 3; ++i) {
        auto [left, right] = row(2 + i, "Area - 0");
        bucketCaptions_[static_cast<std::size_t>(i)] = left;
        buckets_[static_cast<std::size_t>(i)] = right;
    }
    max_ = row(5, "Max:").second;
    placed_ = row(6, "Placed:").second;
    adjustSize();
}

void StatusPanel::showValues(const SearchStatus& s) {
    tries_->setText(QString::number(s.tries));
    for (std::size_t i = 0; i < 3; ++i) {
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

} // namespace korvallo
