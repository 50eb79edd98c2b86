#pragma once
// Files named when the program starts (a desktop's "Open With", `korvallo puzzle.set`): each
// is read by the File command its extension names, as the file dialogs' filters pair them.

#include "app/workspace.h"

#include <optional>
#include <string>

namespace korvallo {

enum class FileKind { set, pattern, solution, frequencies };

// The kind by the extension, in any case (.set, .pat, .sol, .fqs); none for any other name.
std::optional<FileKind> fileKindOf(const std::string& path);

// Loads the file as "Load Set", "Load Pattern", "Load Solution" or "Load Frequencies" does,
// and shows what it loaded. InputError naming the file when its extension is none of the
// four; the readers' own errors otherwise. Nothing changes when it throws.
void openFileCommand(Workspace& ws, const std::string& path);

} // namespace korvallo
