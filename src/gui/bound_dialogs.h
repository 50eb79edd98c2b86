#pragma once
// The three Bound dialogs. Whichever button closes one, the window then reads its fields
// into the search options in a fixed order; a field that is not a number stops the reading
// there (the fields read before keep their new values) with the conversion message. The
// dialogs keep their fields for the next time.

#include "search/options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace korvallo {

// Common frame: a caption, text lines, three labelled edit fields, the check box and two
// buttons.
class BoundDialog : public QDialog {
    Q_OBJECT
  public:
    QLineEdit* field(const QString& name) const; // "EditC", "EditA", "EditL", "EditS", "EditR"
    QCheckBox* enableBox() const { return box_; }
    // The fields in reading order, into `options`.
    virtual void readInto(SearchOptions& options) const = 0;

  protected:
    BoundDialog(QWidget* parent, const QString& caption, const QStringList& lines, bool wrap,
                const QList<std::pair<QString, QString>>& fields, const QString& boxCaption,
                const QString& cancelCaption);
    QCheckBox* box_;
};

// Bound "Boundary ": "Bound for Edging Sum"; the fields are enabled only while the box is
// checked.
class TOKBottomDlg1 : public BoundDialog {
    Q_OBJECT
  public:
    explicit TOKBottomDlg1(QWidget* parent = nullptr);
    void readInto(SearchOptions& options) const override;
};

// Bound "Frequency": "Frequency Bound"; the fields are always enabled.
class TfreqDgl : public BoundDialog {
    Q_OBJECT
  public:
    explicit TfreqDgl(QWidget* parent = nullptr);
    void readInto(SearchOptions& options) const override;
};

// Bound "Connection": "Connection Bound"; the fields start enabled and follow every click on
// the box.
class TOKBottomDlg2 : public BoundDialog {
    Q_OBJECT
  public:
    explicit TOKBottomDlg2(QWidget* parent = nullptr);
    void readInto(SearchOptions& options) const override;
};

} // namespace korvallo
