#pragma once
// The Pack menu's two searches, written once for the window and the command line. They talk
// to the user only through the host: messages, the one Yes/No question, the status panel and
// its "Stop" box (read through stopRequested), and the switch to the solution view.

#include "app/workspace.h"
#include "enumerate/listing_run.h"
#include "search/baustelle.h"
#include "search/host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvallo {

// "Pack": repeats randomised runs until one covers the area, "Stop" is checked, or a run
// that exhausted its tree ends it (unless "Keep on Trying"). True when the area got covered;
// false also when a run refused to start.
// `newCommand` false: one more Pack of a command that repeats it (the frequency commands), so
// notices already given in the command are not repeated.
bool pack(Workspace& ws, Host& host, bool newCommand = true);

// What one run of the search reads and writes, taken from the workspace.
SearchContext searchContext(Workspace& ws, Host& host);

// "All Solutions": one exhaustive run that lists every packing in `listingPath`; an empty
// path is a cancelled file dialog (no search, the solution view is still shown). A listing
// that cannot be created or written throws WriteError.
// `exactCover`: the exact-cover engine lists (search/exact_cover_listing.h).
ListingOutcome allSolutions(Workspace& ws, Host& host, const std::string& listingPath,
                            bool exactCover = false);

// The puzzle's symmetries as the distinct mode uses them: the area's group, which of its
// symmetries the set allows and why not, the interchangeable pieces, the breaker piece.
std::string puzzleSymmetry(Workspace& ws);

// What a count says: "Solutions: N" (with "so far" and the word that it was stopped when
// it did not get through its tree) and, per set position, the packings that hold it.
std::string countReport(const ListingRequest::Totals& totals, bool complete);

// One thread per core the system reports, at least one.
int coreCount();

// The engine a request names, the automatic choice made: the exact-cover engine for a count
// or a distinct listing when it honours every option (the void check decides the order of
// two half hexagons on one place, so it keeps to the fill-order search too). InputError with
// the reason when the constrained engine is named and cannot honour an option. A checkpoint
// records the engine chosen, so that a resume goes on with it whatever the choice would be.
ListingEngine chosenListingEngine(const Workspace& ws, const ListingRequest& request);

// The same command on `jobs` threads (no more than there are subtrees to share) or as one
// part of a run split among machines. A search that keeps the last places late depends on the
// order of the whole run: it runs as the single run on one thread whatever `jobs` and
// `progress` say, and refuses to be split into parts or to keep checkpoints (InputError). A stopped
// run's listing ends with the closing report and the line "Stopped: the listing is incomplete".
ListingOutcome allSolutions(Workspace& ws, Host& host, const ListingRequest& request);

} // namespace korvallo
