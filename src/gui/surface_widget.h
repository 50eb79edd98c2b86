#pragma once
// The drawing surface of the main window inside its scroll area. It paints the current
// view and hands mouse presses to the window.

#include <QWidget>
#include <functional>

namespace korvallo {

struct Workspace;

class PaintSurface : public QWidget {
  public:
    using PressHandler = std::function<void(Qt::MouseButton, QPoint, QPoint)>;
    PaintSurface(Workspace& ws, QWidget* parent);
    void setPressHandler(PressHandler handler) { onPress_ = std::move(handler); }
    // The width the pieces view lays its slots out in: the visible width of the surface.
    void setLayoutWidth(int width) { layoutWidth_ = width; }
    int layoutWidth() const { return layoutWidth_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Workspace& ws_;
    PressHandler onPress_;
    int layoutWidth_ = 0;
};

} // namespace korvallo
