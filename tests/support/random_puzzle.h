#pragma once
// Random small All Solutions puzzles: 2 to 5 places in a 3 x 2 box, some of them half
// hexagons, and 2 to 5 pieces of 1 to 3 cells with half hexagons and copies, under random
// attributes and options (partial target, void check, last places late, the three bounds).

#include "app/workspace.h"
#include "pieces/stein.h"
#include "search/options.h"
#include "support/search_util.h"

#include <random>
#include <string>
#include <vector>

namespace korvallo::testing {

struct Puzzle {
    std::vector<TStein> pieces;
    TSetAttributes attributes;
    std::vector<Place> places;
    SearchOptions options;
    int partialArea = 0;
    std::string text; // for the failure message
};

Puzzle randomPuzzle(std::mt19937& g);

// The puzzle's set, area, options and partial target on the workspace, and the area on the
// board.
void setUp(Workspace& ws, const Puzzle& z);

} // namespace korvallo::testing
