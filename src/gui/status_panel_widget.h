#pragma once
// The status panel of a search: the "Stop" check box and the labels "Tries:", three
// "Area - N" rows, "Max:" and "Placed:", each with its value on the right. Below them, while
// a long command reports its progress, "Packings:", "Elapsed:", "Done:" with a bar,
// "Remaining:" and "Placements/s:", which shows a long run at work while its share done
// still reads 0.0 %. An enumeration fills only the progress rows, so it shows only them.

#include "search/host.h"

#include <QFrame>
#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace korvallo {

// The rows a command fills: the runs' counts (Pack and the frequency commands, which add
// the progress rows when they report progress), or an enumeration's progress alone.
enum class StatusRows { runs, enumeration };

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
    // The rows of the command starting now; an enumeration's progress rows start from
    // nothing done.
    void showRows(StatusRows rows);
    bool runRowsShown() const;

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
    QString rateText() const;
    QProgressBar* doneBar() const { return bar_; }

  private:
    void setProgressVisible(bool visible);
    void setRunRowsVisible(bool visible);

    QCheckBox* stop_;
    QLabel* tries_;
    // Every label of the run rows, captions and values, to show and hide them together.
    std::vector<QLabel*> runRows_;
    std::array<QLabel*, 3> bucketCaptions_{};
    std::array<QLabel*, 3> buckets_{};
    QLabel* max_;
    QLabel* placed_;
    // The progress rows: captions and values, shown together.
    std::array<QLabel*, 5> progressCaptions_{};
    QLabel* packings_;
    QLabel* elapsed_;
    QLabel* done_;
    QLabel* remaining_;
    QLabel* rate_;
    QProgressBar* bar_;
};

// Placements per second as the panel shows them: "850", "12.3 k", "4.11 M".
QString placementRateText(double perSecond);

// A duration as the progress rows show it: hours:minutes:seconds.
QString durationText(double seconds);

} // namespace korvallo
