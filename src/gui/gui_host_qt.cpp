/*
 * Passes the search host's polling and display calls on to Qt: event processing, the stop check,
 * and the status panel's values and progress.
 */
#include "gui/gui_host_qt.h"

#include "gui/status_panel_widget.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace korvallo {

void GuiHost::processEvents() {
    QCoreApplication::processEvents();
}

bool GuiHost::stopRequested() {
    // A stop is requested either by the window closing during a search or by the panel's Stop box
    // being checked.
    return closing_ || panel_.stopBox()->isChecked();
}

void GuiHost::showStatus(const SearchStatus& status) {
    panel_.showValues(status);
}

void GuiHost::showProgress(const SearchProgress& progress) {
    panel_.showProgress(progress);
}

} // namespace korvallo
