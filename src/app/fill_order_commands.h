#pragma once
// Pattern > Fill Order: the area's fill order as drawn, along its short side, or from its
// tightest place (pattern/fill_order.h), for the window, and the same for the command line's
// --fill-order.

#include "app/workspace.h"
#include "pattern/fill_order.h"

namespace korvallo {

// Reorders the area's fill order by the rule; As Drawn leaves it as it is. The tightest place
// is judged by the placements of the set's unlocked pieces, counted on a board of the given
// geometry (origin and stride) filled from the area, with the search's own fit and parity
// rules. InputError for an area the search could not pack (beyond the board's columns).
void applyFillOrder(Tflaeche& area, FillOrderRule rule, const PieceSet& set,
                    const TSetAttributes& attributes, const Tbaustelle& geometry);

// The items of Pattern > Fill Order. A rule reorders the area as it was drawn (the order it
// had before any rule, if the area is still the one a rule made, else its order now); As
// Drawn gives that order back.
void chooseFillOrder(Workspace& ws, FillOrderRule rule);

// The item shown checked: the rule chosen while the area is still what it made, else As Drawn.
FillOrderRule shownFillOrder(const Workspace& ws);

} // namespace korvallo
