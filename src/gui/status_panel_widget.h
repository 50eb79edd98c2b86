#pragma once
// The status panel of a search: the "Stop" check box and the labels "Tries:", three
// "Area - N" rows, "Max:" and "Placed:", each with its value on the right.

#include "solver/host.h"

#include <QFrame>
#include <array>

class QCheckBox;
class QLabel;

namespace korvallo {

class StatusPanel : public QFrame {
    Q_OBJECT
  public:
    explicit StatusPanel(QWidget* parent = nullptr);

    QCheckBox* stopBox() const { return stop_; }
    // Writes every caption and value of a status.
    void showValues(const SearchStatus& status);

    // Texts as shown, for the window's tests and the print.
    QString triesText() const;
    QString bucketCaption(int i) const;
    QString bucketText(int i) const;
    QString maxText() const;
    QString placedText() const;

  private:
    QCheckBox* stop_;
    QLabel* tries_;
    std::array<QLabel*, 3> bucketCaptions_{};
    std::array<QLabel*, 3> buckets_{};
    QLabel* max_;
    QLabel* placed_;
};

} // namespace korvallo
