/*
 * Builds the three bound dialogs on one frame: text lines, edit fields with one-letter labels, an
 * enable box and two buttons. Each field is found again by its object name, so the names handed to
 * the frame are also the keys that field(), textOf() and setFieldsEnabled() use. Each dialog's
 * readInto() passes its three field texts, with the locale's decimal separator turned into a
 * point, and the box's state to its reader function in search_options.
 */
#include "gui/bound_dialogs.h"

#include "app/search_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvallo {

namespace {

// A field's text with the platform's decimal separator turned into the point the readers
// take.
std::string textOf(const BoundDialog& d, const char* name) {
    QString text = d.field(name)->text();
    const QString point = QLocale().decimalPoint();
    // Example: in a locale with a comma separator, "2,5" becomes "2.5". Text already written with
    // a point is left as it is.
    if (point != ".") text.replace(point, ".");
    return text.toStdString();
}

void setFieldsEnabled(BoundDialog& d, const QStringList& names, bool on) {
    for (const QString& n : names)
        d.field(n)->setEnabled(on);
}

} // namespace

BoundDialog::BoundDialog(QWidget* parent, const QString& caption, const QStringList& lines,
                         bool wrap, const QList<std::pair<QString, QString>>& fields,
                         const QString& boxCaption, const QString& cancelCaption)
    : QDialog(parent) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, this);
        label->setWordWrap(wrap);
        layout->addWidget(label);
    }
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [name, initial] : fields) {
        auto* edit = new QLineEdit(initial, this);
        edit->setObjectName(name);
        // The label is the name's last letter, followed by a point for "S" and a colon otherwise:
        // "EditC" gives "C:", "EditS" gives "S.".
        auto* label = new QLabel(name.right(1) + (name.endsWith('S') ? "." : ":"), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    box_ = new QCheckBox(boxCaption, this);
    layout->addWidget(box_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton(cancelCaption, this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Looks the field up among the dialog's children by the object name the constructor set; findChild
// gives nullptr for an unknown name.
QLineEdit* BoundDialog::field(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

TOKBottomDlg1::TOKBottomDlg1(QWidget* parent)
    : BoundDialog(parent, "Bound for Edging Sum",
                  {"Edging sum must not exceed", "C + A * (number of placed pieces)",
                   "until the remaining area is smaller than R."},
                  false, {{"EditC", "5"}, {"EditA", "5"}, {"EditR", "15"}}, "Enable bound",
                  "Abbrechen") {
    const QStringList names{"EditC", "EditA", "EditR"};
    // A new QCheckBox starts unchecked, so the fields also start disabled and then follow each
    // click on the box.
    setFieldsEnabled(*this, names, false);
    // The lambda captures the name list by value, since the list must outlive the constructor.
    connect(box_, &QCheckBox::clicked, this,
            [this, names](bool on) { setFieldsEnabled(*this, names, on); });
}

void TOKBottomDlg1::readInto(SearchOptions& o) const {
    readEdgingBound(o, textOf(*this, "EditC"), textOf(*this, "EditA"), textOf(*this, "EditR"),
                    box_->isChecked());
}

// Nothing is connected to the box here, so the fields stay enabled whatever its state.
TfreqDgl::TfreqDgl(QWidget* parent)
    : BoundDialog(parent, "Frequency Bound",
                  {"Share of pieces above frequency limit L must not exceed  S% until the "
                   "remaining area is smaller than R."},
                  true, {{"EditL", "0"}, {"EditS", "100"}, {"EditR", "0"}}, "Enable Bound",
                  "Cancel") {}

void TfreqDgl::readInto(SearchOptions& o) const {
    readFrequencyBound(o, textOf(*this, "EditL"), textOf(*this, "EditS"), textOf(*this, "EditR"),
                       box_->isChecked());
}

TOKBottomDlg2::TOKBottomDlg2(QWidget* parent)
    : BoundDialog(parent, "Connection Bound",
                  {"Share of pieces above connection number L must not exceed  S% until the "
                   "remaining area is smaller than R."},
                  true, {{"EditL", "0"}, {"EditS", "100"}, {"EditR", "0"}}, "Enable Bound",
                  "Cancel") {
    // Unlike TOKBottomDlg1, the fields are not disabled first. They start enabled although the box
    // starts unchecked, and only a click on the box changes them.
    const QStringList names{"EditL", "EditS", "EditR"};
    connect(box_, &QCheckBox::clicked, this,
            [this, names](bool on) { setFieldsEnabled(*this, names, on); });
}

void TOKBottomDlg2::readInto(SearchOptions& o) const {
    readConnectionBound(o, textOf(*this, "EditL"), textOf(*this, "EditS"), textOf(*this, "EditR"),
                        box_->isChecked());
}

} // namespace korvallo
