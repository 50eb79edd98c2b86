#pragma once
// How the desktop knows the program: the application id that names its desktop entry, icon
// and AppStream metadata, the application name (which X11 takes as the window class, and
// which the desktop entry's StartupWMClass repeats), and the window icon. With them a task
// bar or a Wayland compositor ties the window to its entry.

#include <QIcon>

namespace korvallo {

inline constexpr char applicationId[] = "org.korvallo.Korvallo";
inline constexpr char applicationName[] = "Korvallo";

// Name, version and desktop file name of the running application.
void setApplicationIdentity();

// The icon of the installed icon theme, or the one built into the program when the theme
// has none (a program run from its build folder).
QIcon korvalloIcon();

} // namespace korvallo
