#pragma once
// The Pack menu's two searches, written once for the window and the command line. They talk
// to the user only through the host: messages, the one Yes/No question, the status panel and
// its "Stop" box (read through stopRequested), and the switch to the solution view.

#include "app/workspace.h"
#include "solver/baustelle.h"
#include "solver/host.h"
#include "solver/part_listing.h"
#include "solver/split_search.h"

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

// How an All Solutions command ended.
enum class ListingOutcome {
    complete,   // the tree was exhausted: the listing holds every packing
    stopped,    // "Stop" (or Ctrl+C) ended the enumeration: a whole listing of what was found
    notStarted, // no name was given, or the run refused to start (too few free pieces, No
                // to the area question)
};

// "All Solutions": one exhaustive run that lists every packing in `listingPath`; an empty
// path is a cancelled file dialog (no search, the solution view is still shown). A listing
// that cannot be created or written throws WriteError.
ListingOutcome allSolutions(Workspace& ws, Host& host, const std::string& listingPath);

// The puzzle's symmetries as the distinct mode uses them: the area's group, which of its
// symmetries the set allows and why not, the interchangeable pieces, the breaker piece.
std::string puzzleSymmetry(Workspace& ws);

// One thread per core the system reports, at least one.
int coreCount();

// Where an interrupted All Solutions stands: enough, with the same inputs, to go on.
struct ListingCheckpoint {
    std::uint64_t fingerprint = 0; // of the run (see part_listing.h): inputs, options, seed
    // The fingerprint's groups ("set", "area", ...), so that a refused resume names what
    // differs; empty in a checkpoint that does not record them.
    std::vector<std::pair<std::string, std::uint64_t>> fingerprintParts;
    std::uint64_t bytes = 0;          // of LISTING.partial that are final
    std::uint64_t hash = 0;           // of those bytes (base/fnv.h)
    std::int64_t nextSegment = 0;     // the first segment of the tree not in them
    long long packings = 0;           // listed in them
    std::int64_t weight = 0;          // the distinct mode: the raw packings they stand for
    std::vector<std::int64_t> counts; // by set position: listed packings that hold it
    // Told to the front end: the run ended and its listing is in place, or a stopped run left
    // nothing to go on with. The checkpoint file is no longer needed.
    bool finished = false;
};

// InputError unless the checkpoint belongs to the run with this fingerprint; the message
// names the groups of inputs that differ when the checkpoint records them.
void refuseForeignCheckpoint(const ListingCheckpoint& checkpoint,
                             const RunFingerprint& fingerprint);

// Where the listing of a run that keeps checkpoints grows until it is complete.
std::string partialListingPath(const std::string& listingPath);

// An All Solutions command with the choices beyond the menu's.
struct ListingRequest {
    std::string listingPath;
    // Threads. The listing is the same for every number; 1 without a part is the single run.
    int jobs = 1;
    // parts > 1: list only part `part` of `parts` in a part listing (see part_listing.h).
    int part = 1;
    int parts = 1;
    // Subtrees the cut aims for; every part of one run must use the same number.
    std::int64_t wantedSubtrees = korvallo::wantedSubtrees;
    // List one packing per class of packings equal up to the puzzle's symmetries and swapped
    // interchangeable pieces (see solver/distinct.h).
    bool distinct = false;
    // Report the progress estimate through the host (the split engine, even on one thread).
    bool progress = false;
    // Called with the run's state every `checkpointSeconds` and when it stops; the listing
    // then grows in LISTING.partial (partialListingPath, a GrowingFile), which holds every
    // packing found. A checkpoint always points at the end of a whole segment. The state
    // with `finished` set says that the checkpoint is not needed (any more).
    std::function<void(const ListingCheckpoint&)> checkpoint;
    double checkpointSeconds = 30;
    // With checkpoints, a stopped run also leaves LISTING: what it found, as a run without
    // checkpoints does (the window). Otherwise the packings wait in LISTING.partial alone,
    // which spares a copy of a listing that may be huge (the command line).
    bool listingWhenStopped = false;
    // A fresh run with checkpoints finds LISTING.partial of an earlier stopped run: true
    // replaces it. Without it such a file is refused (InputError), never emptied unasked.
    std::function<bool(const std::string& partialPath)> replaceStopped;
    // Called once the run is planned and its inputs checked, before the search: the front end
    // may now open what it writes beside the listing (a progress log), so that a run refused
    // before it starts leaves every file as it was.
    std::function<void()> started;
    // Go on from this state (with checkpoint set, the resumed run's own checkpoints).
    const ListingCheckpoint* resumeFrom = nullptr;
    // What the listing holds, filled in when given.
    struct Totals {
        long long listed = 0;   // packings listed (the distinct ones in the distinct mode)
        long long raw = 0;      // the distinct mode: the raw packings they stand for
        std::string symmetries; // the distinct mode: the symmetries used
    };
    Totals* totals = nullptr;
};

// The same command on `jobs` threads (no more than there are subtrees to share) or as one
// part of a run split among machines. A search that keeps the last places late depends on the
// order of the whole run: it runs as the single run on one thread whatever `jobs` and
// `progress` say, and refuses to be split into parts or to keep checkpoints (InputError). A stopped
// run's listing ends with the closing report and the line "Stopped: the listing is incomplete".
ListingOutcome allSolutions(Workspace& ws, Host& host, const ListingRequest& request);

} // namespace korvallo
