#pragma once
// The Pack and Bound menus' option commands, taking what the user typed. Prompt answers
// that are not integers throw InputError("Input Error") and change nothing; the bound
// dialogs' fields are read in their fixed order, so a field that is not a number throws the
// conversion message after the fields before it were stored.

#include "app/workspace.h"

#include <string>

namespace korvallo {

// "Breadth ": at least 1 (the search needs one candidate per node).
void setBreadth(Workspace& ws, const std::string& answer);
// "Maximum Placements".
void setMaxPlacements(Workspace& ws, const std::string& answer);
// "Partial Solution": when checked it is unchecked (partialArea 0, `answer` unused, no
// prompt); otherwise `answer` is the prompt's text in hexagons, empty for off. Returns the
// new check state, which is partialArea != 0.
bool partialSolution(Workspace& ws, const std::string& answer);
bool partialSolutionChecked(const Workspace& ws);
// "Complete Search": toggles; becoming checked unchecks "Keep on Trying". Returns the state.
bool toggleCompleteSearch(Workspace& ws);

// The editor's "Fillorder" box: unchecking drops the recorded order and unchecks "Don't
// cover last places prematurely", whose last quarter is a quarter of that order.
void setEditorFillorder(Workspace& ws, bool on);

// Bound "Boundary ": A (rounded x 100), R (hexagons), C, then the box.
void readEdgingBound(SearchOptions& o, const std::string& c, const std::string& a,
                     const std::string& r, bool enabled);
// Bound "Frequency": L, R (hexagons), S (rounded), then the box.
void readFrequencyBound(SearchOptions& o, const std::string& l, const std::string& s,
                        const std::string& r, bool enabled);
// Bound "Connection": L, R (hexagons), S (rounded), then the box.
void readConnectionBound(SearchOptions& o, const std::string& l, const std::string& s,
                         const std::string& r, bool enabled);

} // namespace korvallo
