#pragma once
// The free pattern editor window (Tfreepattern, caption "freepattern"): eight tool buttons,
// the 1020 by 620 drawing surface, "Clear", "Fillorder", "Don't cover last places
// prematurely", the size label, "Ok" (the default button, so Enter confirms the drawing) and
// "Cancel". The model is the workspace's FreePatternEditor; the window forwards mouse, button
// and undo keys (Ctrl+Z, Ctrl+Shift+Z) to it and repaints. A fill that would reach the edge
// of the grid is asked about first, through the dialogs layer.

#include <QDialog>
#include <QFont>
#include <QWidget>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;

namespace korvallo {

struct Workspace;
class AppDialogs;
class FreePatternEditor;

// The room a fill-order number has in its place: from 8 pixels left of the centre to the
// place's right side, less a pixel.
constexpr int editorNumberRoom = 17;
// The font of fill-order number `n` on a place of `mask`: `base` for one digit on a full
// hexagon, else the largest pixel size up to 8 whose text fits editorNumberRoom.
QFont editorNumberFont(const QFont& base, int n, int mask);

class FreePatternSurface : public QWidget {
  public:
    // `openFill` answers whether a fill of an open region may go ahead.
    FreePatternSurface(Workspace& ws, std::function<void()> changed,
                       std::function<bool(int places)> openFill, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Workspace& ws_;
    std::function<void()> changed_;
    std::function<bool(int places)> openFill_;
};

class Tfreepattern : public QDialog {
    Q_OBJECT
  public:
    Tfreepattern(Workspace& ws, AppDialogs& dialogs, QWidget* parent = nullptr);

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
    QAbstractButton* okButton() const { return ok_; }
    QAbstractButton* cancelButton() const { return cancel_; }

    // Ctrl+Z and Ctrl+Shift+Z (Ctrl+Y too).
    void undo();
    void redo();

  private:
    void changed();
    Workspace& ws_;
    AppDialogs& dialogs_;
    FreePatternSurface* surface_;
    QScrollArea* scroll_;
    std::array<QAbstractButton*, 8> tools_{};
    QCheckBox* fillorder_;
    QCheckBox* coverLate_;
    QLabel* size_;
    QAbstractButton* clear_;
    QAbstractButton* ok_;
    QAbstractButton* cancel_;
};

} // namespace korvallo
