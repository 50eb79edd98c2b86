/*
 * Builds the Attributes dialog and keeps every widget a mirror of its AttributesModel. Each click
 * or toggle is passed to the model, and sync() then rewrites all widgets from the model's state,
 * so a change the model makes elsewhere, such as disabling a group, shows at once. The constructor
 * starts the model from a default TSetAttributes record.
 */
#include "gui/attributes_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvallo {

TattributeDlg::TattributeDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Attributes");
    auto* layout = new QVBoxLayout(this);

    // Builds one side's row: a radio button beside a group box of check boxes. Boxes are numbered
    // from 1 in caption order, and that number is the tag the model, box() and sync() use, so the
    // caption order must match the model's tags.
    auto group = [&](QRadioButton*& radio, QGroupBox*& box, const QString& caption,
                     const QStringList& boxes, auto& widgets, bool oneSidedGroup) {
        auto* row = new QHBoxLayout;
        radio = new QRadioButton(this);
        box = new QGroupBox(caption, this);
        auto* inner = new QVBoxLayout(box);
        for (int i = 0; i < boxes.size(); ++i) {
            auto* b = new QCheckBox(boxes[i], box);
            const int tag = i + 1;
            inner->addWidget(b);
            widgets[static_cast<std::size_t>(i)] = b;
            // The box reports through clicked, which a programmatic setChecked() in sync() does
            // not emit, so rewriting the boxes cannot call back into the model.
            connect(b, &QCheckBox::clicked, this, [this, oneSidedGroup, tag](bool checked) {
                model_.setChecked(oneSidedGroup, tag, checked);
                sync();
            });
        }
        row->addWidget(radio, 0, Qt::AlignTop);
        row->addWidget(box, 1);
        layout->addLayout(row);
    };
    group(oneSided_, oneGroup_, "onesided", {"magnetized", "polarized"}, oneBoxes_, true);
    group(doubleSided_, doubleGroup_, "double sided",
          {"parallel magnetized", "polarized", "orthogonal magnetized"}, doubleBoxes_, false);

    // Only the button being turned on acts. The other radio button also emits toggled(false),
    // which is ignored, so the model sees one selection per change.
    connect(oneSided_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        model_.selectOneSided();
        sync();
    });
    connect(doubleSided_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        model_.selectDoubleSided();
        sync();
    });

    expand_ = new QCheckBox("expand/reduce existing set", this);
    connect(expand_, &QCheckBox::toggled, this, [this](bool on) { model_.setExpand(on); });
    layout->addWidget(expand_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    default_ = new QPushButton("Default", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(default_, &QPushButton::clicked, this, [this] {
        model_.pressDefault();
        sync();
    });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(default_);
    layout->addLayout(buttons);

    model_.getattributes(TSetAttributes{});
    sync();
}

// at() throws std::out_of_range for a tag outside 1..2 (one-sided) or 1..3 (double-sided).
QCheckBox* TattributeDlg::box(bool oneSidedGroup, int tag) const {
    return oneSidedGroup ? oneBoxes_.at(static_cast<std::size_t>(tag - 1))
                         : doubleBoxes_.at(static_cast<std::size_t>(tag - 1));
}

void TattributeDlg::getattributes(const TSetAttributes& record) {
    model_.getattributes(record);
    sync();
}

void TattributeDlg::sync() {
    // The radio buttons and the expand box report through toggled, which setChecked() does emit;
    // blocking them keeps this rewrite from reaching the model again.
    const QSignalBlocker b1(oneSided_), b2(doubleSided_), b3(expand_);
    oneSided_->setChecked(model_.oneSidedSelected());
    doubleSided_->setChecked(!model_.oneSidedSelected());
    oneGroup_->setEnabled(model_.oneSidedGroupEnabled());
    doubleGroup_->setEnabled(model_.doubleSidedGroupEnabled());
    // The loop bounds are the sizes of the two box arrays the constructor filled.
    for (int t = 1; t <= 2; ++t)
        oneBoxes_[static_cast<std::size_t>(t - 1)]->setChecked(model_.isChecked(true, t));
    for (int t = 1; t <= 3; ++t)
        doubleBoxes_[static_cast<std::size_t>(t - 1)]->setChecked(model_.isChecked(false, t));
    expand_->setChecked(model_.expand());
}

} // namespace korvallo
