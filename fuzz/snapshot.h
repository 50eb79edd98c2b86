#pragma once
// Comparing workspaces: every observable value a file command may change, that is the set
// (store slots with all their fields, slot range, lock flags, click marks, totals,
// orientation tables, pattern piece), the attributes, the area, and the solution with all
// its 2000 slots (stale slots keep their colour index, so they count too).

#include "app/workspace.h"

#include <string>

namespace korvallo::fuzz {

// Empty when the two workspaces agree in every such value; else names the first difference.
std::string difference(const Workspace& a, const Workspace& b);

// Structural promises that hold after any successful command; empty when they do.
std::string checkInvariants(const Workspace& ws);

} // namespace korvallo::fuzz
