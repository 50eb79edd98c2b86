#pragma once
// The status panel of a search: the "Stop" check box and the labels "Tries:", three
// "Area - N" rows, "Max:" and "Placed:", each with its value on the right. Below them, while
// a long command reports its progress, "Packings:", "Elapsed:", "Done:" and "Remaining:".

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
    // Shows the progress rows with these values; hideProgress takes them away again.
    void showProgress(const SearchProgress& progress);
    void hideProgress();
    bool progressShown() const;

    // Texts as shown, for the window's tests and the print.
    QString triesText() const;
    QString bucketCaption(int i) const;
    QString bucketText(int i) const;
    QString maxText() const;
    QString placedText() const;
    QString packingsText() const;
    QString elapsedText() const;
    QString doneText() const;
    QString remainingText() const;

  private:
    void setProgressVisible(bool visible);

    QCheckBox* stop_;
    QLabel* tries_;
    std::array<QLabel*, 3> bucketCaptions_{};
    std::array<QLabel*, 3> buckets_{};
    QLabel* max_;
    QLabel* placed_;
    // The progress rows: captions and values, shown together.
    std::array<QLabel*, 4> progressCaptions_{};
    QLabel* packings_;
    QLabel* elapsed_;
    QLabel* done_;
    QLabel* remaining_;
};

// A duration as the progress rows show it: hours:minutes:seconds.
QString durationText(double seconds);

} // namespace korvallo
