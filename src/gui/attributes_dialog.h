#pragma once
// The "Attributes" dialog (TattributeDlg): two radio choices heading the groups "onesided"
// and "double sided", their check boxes, "expand/reduce existing set", and "OK", "Cancel",
// "Default". The widgets only mirror an AttributesModel; every event goes to the model.

#include "set/attributes_model.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace korvallo {

class TattributeDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TattributeDlg(QWidget* parent = nullptr);

    AttributesModel& model() { return model_; }
    // Shows a record (side and boxes); the expand option keeps its state.
    void getattributes(const TSetAttributes& record);
    void setattributes(TSetAttributes& record) const { model_.setattributes(record); }

    QRadioButton* oneSidedButton() const { return oneSided_; }
    QRadioButton* doubleSidedButton() const { return doubleSided_; }
    QGroupBox* oneSidedGroup() const { return oneGroup_; }
    QGroupBox* doubleSidedGroup() const { return doubleGroup_; }
    // Box of a group by its tag (one-sided 1..2, double-sided 1..3).
    QCheckBox* box(bool oneSidedGroup, int tag) const;
    QCheckBox* expandBox() const { return expand_; }
    QPushButton* defaultButton() const { return default_; }

  private:
    void sync();
    AttributesModel model_;
    QRadioButton* oneSided_;
    QRadioButton* doubleSided_;
    QGroupBox* oneGroup_;
    QGroupBox* doubleGroup_;
    std::array<QCheckBox*, 2> oneBoxes_{};
    std::array<QCheckBox*, 3> doubleBoxes_{};
    QCheckBox* expand_;
    QPushButton* default_;
};

} // namespace korvallo
