#pragma once
// The Pack menu's two searches, written once for the window and the command line. They talk
// to the user only through the host: messages, the one Yes/No question, the status panel and
// its "Stop" box (read through stopRequested), and the switch to the solution view.

#include "app/workspace.h"
#include "solver/baustelle.h"
#include "solver/host.h"

#include <string>

namespace korvallo {

// "Pack": repeats randomised runs until one covers the area, "Stop" is checked, or a run
// that exhausted its tree ends it (unless "Keep on Trying"). True when the area got covered;
// false also when a run refused to start.
// `newCommand` false: one more Pack of a command that repeats it (the frequency commands), so
// notices already given in the command are not repeated.
bool pack(Workspace& ws, Host& host, bool newCommand = true);

// What one run of the search reads and writes, taken from the workspace.
SearchContext searchContext(Workspace& ws, Host& host);

// "All Solutions": one exhaustive run that lists every packing in `listingPath`; an empty
// path is a cancelled file dialog (no search, the solution view is still shown). A listing
// that cannot be created or written throws WriteError.
void allSolutions(Workspace& ws, Host& host, const std::string& listingPath);

} // namespace korvallo
