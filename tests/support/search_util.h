#pragma once
// Small search puzzles for tests: a piece set made from hand-built pieces, an area from a
// list of places, and one run of the search on a workspace.

#include "app/workspace.h"
#include "pieces/stein.h"

#include <iosfwd>
#include <vector>

namespace korvallo::testing {

struct Place {
    int column;
    int row;
    int mask = 63;
};

// Replaces the workspace's set by `pieces` (numbered 1..n in this order, moved to the corner,
// measures, areas, tables and free totals computed) under the given attributes.
void useSet(Workspace& ws, const std::vector<TStein>& pieces, const TSetAttributes& a = {});

// An area whose fill order is the given order of places; the box is the smallest that
// covers them.
Tflaeche areaOf(const std::vector<Place>& places);

// The demonstration puzzle: the trihexes and tetrahexes in the hexagon of side 4 (147,480
// packings, about a second of All Solutions).
void useDemonstration(Workspace& ws);

// belegemitfolge + bauen with the workspace's state. Returns bauen's result.
bool runOnce(Workspace& ws, Host& host, int& remaining, std::ostream* listing = nullptr);

} // namespace korvallo::testing
