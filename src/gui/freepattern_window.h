#pragma once
// The free pattern editor window (Tfreepattern, caption "freepattern"): eight tool buttons,
// the 1020 by 620 drawing surface, "Clear", "Fillorder", "Don't cover last places
// prematurely", the size label, "Ok" and "Cancel". The model is the workspace's
// FreePatternEditor; the window forwards mouse and button events to it and repaints.

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;

namespace korvallo {

struct Workspace;
class FreePatternEditor;

class FreePatternSurface : public QWidget {
  public:
    FreePatternSurface(Workspace& ws, std::function<void()> changed, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Workspace& ws_;
    std::function<void()> changed_;
};

class Tfreepattern : public QDialog {
    Q_OBJECT
  public:
    Tfreepattern(Workspace& ws, QWidget* parent = nullptr);

    // Shows the model's state: the pressed tool and both check boxes.
    void syncFromModel();
    // The size label shows the grid's size (after every press, "Clear" and a transfer).
    void showSize();

    FreePatternSurface* surface() const { return surface_; }
    QAbstractButton* toolButton(int tag) const;
    QCheckBox* fillorderBox() const { return fillorder_; }
    QCheckBox* coverLateBox() const { return coverLate_; }
    QLabel* sizeLabel() const { return size_; }
    QAbstractButton* clearButton() const { return clear_; }

  private:
    void changed();
    Workspace& ws_;
    FreePatternSurface* surface_;
    QScrollArea* scroll_;
    std::array<QAbstractButton*, 8> tools_{};
    QCheckBox* fillorder_;
    QCheckBox* coverLate_;
    QLabel* size_;
    QAbstractButton* clear_;
};

} // namespace korvallo
