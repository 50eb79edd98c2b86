#pragma once
// Looking at whole piece sets in tests.

#include "set/pieceset.h"

#include <string>
#include <vector>

namespace korvallo::testing {

// describe() of every piece of the set, in position order.
std::vector<std::string> describeSet(const PieceSet& set);

// Everything a command must leave alone when it fails: the slot range, every store slot's
// cells, number and measures, the flags, the tables and the totals (not the pattern piece).
std::string snapshot(const PieceSet& set);

} // namespace korvallo::testing
