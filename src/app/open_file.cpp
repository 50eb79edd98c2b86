/*
 * Opens a file named at program start by its extension: fileKindOf maps the extension to one of
 * four kinds, and openFileCommand hands the path to that kind's loader and view.
 */
#include "app/open_file.h"

#include "app/frequency_commands.h"
#include "app/solution_commands.h"
#include "app/view_commands.h"
#include "base/errors.h"
#include "base/quote.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"

#include <algorithm>
#include <cctype>

namespace korvallo {

std::optional<FileKind> fileKindOf(const std::string& path) {
    // Searching for the last dot or slash together means a dot inside a directory name is not
    // taken as an extension: "dir.v2/puzzle" ends at '/', so there is no kind.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
    std::string extension = path.substr(dot + 1);
    // Lowercased so "PUZZLE.SET" and "puzzle.set" give the same kind.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "set") return FileKind::set;
    if (extension == "pat") return FileKind::pattern;
    if (extension == "sol") return FileKind::solution;
    if (extension == "fqs") return FileKind::frequencies;
    return std::nullopt;
}

void openFileCommand(Workspace& ws, const std::string& path) {
    const std::optional<FileKind> kind = fileKindOf(path);
    if (!kind)
        throw InputError(quotedText(path) +
                         " is not a set (.set), pattern (.pat), solution (.sol) or "
                         "frequencies (.fqs) file.");
    switch (*kind) {
    case FileKind::set:
        // Set and pattern files are read here and their view switched here; the other two kinds go
        // through their own File commands.
        loadSet(path, ws.set, ws.setAttributes);
        viewPieces(ws);
        break;
    case FileKind::pattern:
        loadPattern(path, ws.area);
        viewPattern(ws);
        break;
    case FileKind::solution:
        loadSolutionCommand(ws, path);
        break;
    case FileKind::frequencies:
        loadFrequenciesCommand(ws, path);
        break;
    }
}

} // namespace korvallo
