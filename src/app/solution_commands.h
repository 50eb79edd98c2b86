#pragma once
// The commands of the current packing that span the workspace: the solution files, the
// re-labelling to a new set, the SVG export and the four-colouring. The window asks for the
// file and the answers, calls these, then redraws; the command line calls the same.

#include "app/workspace.h"
#include "search/host.h"

#include <string>

namespace korvallo {

// File "Load Solution": loads the packing and the set attributes, shows the solution view.
// The window prepares its fill patterns again afterwards (paritymode may have changed).
void loadSolutionCommand(Workspace& ws, const std::string& path);
// File "Save Solution".
void saveSolutionCommand(const Workspace& ws, const std::string& path);
// File "Add Solution" with the two "Shift" answers: appends the file's pieces moved by
// (dx, dy), shows the solution view.
void addSolutionCommand(Workspace& ws, const std::string& path, int dx, int dy);
// Pack "Convert Solution to New Set": false, after the warning, when the set lacks a piece.
bool convertSolutionToNewSet(Workspace& ws, Host& host);
// File "Save As SVG": the current packing, whatever view is shown.
void saveAsSvgCommand(const Workspace& ws, const std::string& path);
// View "4 Colors": colours the packing, drops the uniform colour, shows the solution view.
// `host`, when given, is polled for "Stop". A packing left uncoloured (it has no
// four-colouring, the step budget ran out, or "Stop") throws InputError with the message for
// the user; like every failure of the colouring, it changes none of these.
void fourColorsCommand(Workspace& ws, Host* host = nullptr);

} // namespace korvallo
