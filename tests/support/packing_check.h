#pragma once
// Whether a packing is one the search may return for the workspace's puzzle: every piece an
// unlocked set position used once, in one of its table's orientations, on the parity its
// orientation allows, on the area's places, no triangle covered twice, a hexagon shared only
// by two cells that complete an empty hexagon, and the target covered.

#include "app/workspace.h"

#include <string>

namespace korvallo::testing {

// The first fault found, empty for a valid packing. `complete`: the packing must cover the
// target (the area, or the Partial Solution target).
std::string packingFault(const Workspace& ws, bool complete = true);

} // namespace korvallo::testing
