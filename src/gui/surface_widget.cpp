#include "gui/surface_widget.h"

#include "app/workspace.h"
#include "gui/views_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <exception>

namespace korvallo {

PaintSurface::PaintSurface(Workspace& ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, ws_.view.smoothDrawing);
    // A paint event cannot report a failure; a view that cannot be drawn (a packing naming
    // cells outside every table) stays as far as it got, and the next command reports it.
    try {
        paintView(p, ws_, layoutWidth_ > 0 ? layoutWidth_ : width());
    } catch (const std::exception&) {
    }
}

void PaintSurface::mousePressEvent(QMouseEvent* event) {
    if (onPress_)
        onPress_(event->button(), event->position().toPoint(), event->globalPosition().toPoint());
}

} // namespace korvallo
