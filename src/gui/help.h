#pragma once
// The Help menu's texts and documents: where the user guide is, and what the about box says.

#include <QString>
#include <optional>

namespace korvallo {

// Where `cmake --install` puts the guide, HTML made from docs/guide.md with its pictures
// beside it, for a program installed in `programDir` (<prefix>/share/korvallo/guide.html for
// <prefix>/bin).
QString installedGuidePath(const QString& programDir);

// The guide to show: the installed copy when there is one, else the build tree's, for a
// program run from its build folder; nothing when neither exists.
std::optional<QString> userGuidePath(const QString& programDir);

// The about box: the version, what the program is for, its licence, and the licence of Qt,
// which the program links and must name.
QString aboutText();

} // namespace korvallo
