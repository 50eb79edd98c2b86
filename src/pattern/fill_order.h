#pragma once
// Fill orders that follow the area's shape. The search always fills the first place of the
// fill order that is not full, so the order decides how wide its front is and how early it
// meets the places that few pieces fit: a long parallelogram filled along its long rows
// keeps a front as long as a row, and many small holes open behind it; filled along its
// short side the front stays short. These operations only reorder the area's fill order;
// its places and masks stay as they are, and so does the search.

#include "pattern/flaeche.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

enum class FillOrderRule {
    asDrawn,   // "As Drawn": the order the area came with
    shortSide, // "Along the Short Side"
    tightest,  // "From the Tightest Place"
};

// The rule's name on the command line ("as-drawn", "short-side", "tightest"), and back;
// fillOrderRuleNamed throws InputError for any other name.
std::string fillOrderRuleName(FillOrderRule rule);
FillOrderRule fillOrderRuleNamed(const std::string& name);

// The fill order chosen for the workspace's area (Pattern > Fill Order), with what gives
// the drawn order back: the area before the rule reordered it, and as the rule left it. An
// area that differs from `shaped` came later (from the editor, a file, Remaining Area) and
// counts as drawn as it stands.
struct FillOrderChoice {
    FillOrderRule rule = FillOrderRule::asDrawn;
    Tflaeche drawn;
    Tflaeche shaped;
};

// "Along the Short Side": the places band by band, each band one lattice line of places
// across the area's narrower extent. Of the three directions of lattice lines (east, south-
// east, north-east) it takes the one whose longest line through the area holds the fewest
// places, and among those the one with the most lines, whose lines are the shortest on the
// average; then east before south-east before north-east. A parallelogram is so filled
// along its short diagonal, which is as short as its short side and keeps the front shorter
// still while it crosses the corners: the 33 one-sided pentahexes fill the 15 by 11
// parallelogram in a tenth of a second along the short diagonal, in seconds along the short
// side. Each band runs in its direction (east: left to right, south-east: downward, north-
// east: upward), and the bands follow each other from the top left.
void fillAlongShortSide(Tflaeche& area);

// Which places each of a list of placements covers, by fill index (1..count) of the area's
// present order: placement i covers places[start[i]] .. places[start[i + 1] - 1].
struct PlacementCover {
    std::vector<std::int32_t> start{0};
    std::vector<std::int32_t> places;
    int size() const { return static_cast<int>(start.size()) - 1; }
};

// "From the Tightest Place": the first place is the one the fewest placements cover. Every
// further place is, among the places next to those already ordered, the one covered by the
// fewest placements that touch no ordered place: the choices the search will have there
// once the places before it are filled. Equal counts go to the earlier place of the present
// order; a part of the area that no ordered place touches starts again at its tightest
// place. `cover` lists the placements of the free pieces (search/fitting_placements.h finds
// them on the board). RangeError for a fill index outside 1..count.
void fillFromTightestPlace(Tflaeche& area, const PlacementCover& cover);

} // namespace korvallo
