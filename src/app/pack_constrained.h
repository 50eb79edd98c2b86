#pragma once
// Pack > "Pack Most Constrained First": the Pack loop around the most-constrained-first
// search (search/constrained_pack.h), for the window and for korvallo-cli pack --engine
// constrained.

#include "app/workspace.h"
#include "search/host.h"

namespace korvallo {

// Which search a Pack command runs.
enum class PackEngine {
    standard,    // "Pack": bauen, filling the first place of the fill order
    constrained, // "Pack Most Constrained First"
};

// As "Pack" (app/pack.h), with the most-constrained-first search: the same status panel,
// messages and Stop, one run after another until one covers the area. Run r of a limited
// command gives up after Maximum Placements times the r-th term of the Luby sequence; Complete
// Search makes one run without limit. A run that searched its whole tree (Complete Search, or
// a run whose budget and breadth left nothing out) shows "No solution possible." and ends the
// command, whatever Keep on Trying says, since another run would search the same tree. True
// when the area (or the partial target) got covered. InputError, before anything changes,
// for the options the search cannot honour (the bounds, last places late).
bool packConstrained(Workspace& ws, Host& host, bool newCommand = true);

// "Pack" with the chosen search.
bool packWith(PackEngine engine, Workspace& ws, Host& host, bool newCommand = true);

} // namespace korvallo
