/*
 * Registers the program's name, version and desktop file name with Qt, and supplies its window
 * icon.
 */
#include "gui/app_identity.h"

#include <QGuiApplication>

namespace korvallo {

void setApplicationIdentity() {
    QGuiApplication::setApplicationName(applicationName);
    QGuiApplication::setApplicationVersion(KORVALLO_VERSION);
    QGuiApplication::setDesktopFileName(applicationId);
}

QIcon korvalloIcon() {
    // The theme is searched by the application id; the icon built into the resources is used only
    // when the theme has none.
    return QIcon::fromTheme(applicationId, QIcon(QStringLiteral(":/korvallo/korvallo.svg")));
}

} // namespace korvallo
