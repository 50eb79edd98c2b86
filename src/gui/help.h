#pragma once
// The Help menu's texts and documents: where the user guide is, and what the about box says.

#include <QString>
#include <optional>

namespace korvallo {

// Where `cmake --install` puts the guide for a program installed in `programDir`
// (<prefix>/share/doc/korvallo/guide.md for <prefix>/bin).
QString installedGuidePath(const QString& programDir);

// The guide to open: the installed copy when there is one, else the source tree's, for a
// program run from its build folder; nothing when neither exists.
std::optional<QString> userGuidePath(const QString& programDir);

// The about box: the version, what the program is for, and the licence of Qt, which the
// program links and must name.
QString aboutText();

} // namespace korvallo
