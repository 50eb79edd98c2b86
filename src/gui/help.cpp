/*
 * Finds the user guide and builds the about box text, using paths and a version string fixed at
 * build time.
 */
#include "gui/help.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace korvallo {

QString installedGuidePath(const QString& programDir) {
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(KORVALLO_GUIDE_FROM_BIN)));
}

std::optional<QString> userGuidePath(const QString& programDir) {
    // The installed copy is tried before the build tree's; the first path that names an existing
    // regular file wins.
    for (const QString& path :
         {installedGuidePath(programDir), QStringLiteral(KORVALLO_BUILD_GUIDE)})
        if (QFileInfo(path).isFile()) return path;
    return std::nullopt;
}

QString aboutText() {
    // The Qt version inserted at %1 is the one the program runs with, read from qVersion.
    return QStringLiteral("Korvallo " KORVALLO_VERSION "\n\n"
                          "A workbench for polyhex packing puzzles.\n\n"
                          "Copyright (c) 2026 The Korvallo developers. Free software under the "
                          "MIT licence.\n\n"
                          "It uses Qt %1, under the GNU Lesser General Public License "
                          "version 3 (LGPLv3).")
        .arg(QString::fromLatin1(qVersion()));
}

} // namespace korvallo
