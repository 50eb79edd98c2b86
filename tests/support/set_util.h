#pragma once
// Building piece sets from pieces in tests, without the generators.

#include "set/pieceset.h"

#include <memory>
#include <vector>

namespace korvallo::testing {

// A set whose positions 1..n hold the pieces as given (numbers 1..n, triangles computed),
// in store slots 1..n. With `canonical`, each piece is first brought to its corner and
// canonical form under the attributes.
std::unique_ptr<PieceSet> setOf(const std::vector<TStein>& pieces,
                                const TSetAttributes& attributes = {}, bool canonical = true);

} // namespace korvallo::testing
