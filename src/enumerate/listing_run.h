#pragma once
// All Solutions beyond the single run: on several threads, as one part of a run split among
// machines, distinct, with its progress shown, or keeping checkpoints to go on from. The
// listing grows in a file of its own (a temporary that takes the listing's place, or
// LISTING.partial while checkpoints are kept) from the segments of the split run, and a
// stopped run can always be told from a complete one by its last line.

#include "enumerate/part_listing.h"
#include "enumerate/split_search.h"
#include "search/baustelle.h"
#include "search/host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvallo {

struct Tflaeche;

// How an All Solutions command ended.
enum class ListingOutcome {
    complete,   // the tree was exhausted: the listing holds every packing
    stopped,    // "Stop" (or Ctrl+C) ended the enumeration: a whole listing of what was found
    notStarted, // no name was given, or the run refused to start (too few free pieces, No
                // to the area question)
};

// Where an interrupted All Solutions stands: enough, with the same inputs, to go on.
struct ListingCheckpoint {
    std::uint64_t fingerprint = 0; // of the run (see part_listing.h): inputs, options, seed
    // The fingerprint's groups ("set", "area", ...), so that a refused resume names what
    // differs; empty in a checkpoint that does not record them.
    std::vector<std::pair<std::string, std::uint64_t>> fingerprintParts;
    std::uint64_t bytes = 0;      // of LISTING.partial that are final
    std::uint64_t hash = 0;       // of those bytes (base/fnv.h)
    std::int64_t nextSegment = 0; // the first segment of the tree not wholly in them
    // Of segment nextSegment, the bytes hold the packings before the node at this path
    // (subtree_gate.h), insidePackings of them; none when it is empty.
    std::vector<std::int32_t> inside;
    long long insidePackings = 0;
    long long packings = 0;           // listed in them
    std::int64_t weight = 0;          // the distinct mode: the raw packings they stand for
    std::vector<std::int64_t> counts; // by set position: listed packings that hold it
    // The packings file's bytes in PACKINGS.partial that are final, and their hash; 0 bytes
    // when the run writes no packings file.
    std::uint64_t packingsBytes = 0;
    std::uint64_t packingsHash = 0;
    // How long LISTING.partial and PACKINGS.partial were when the checkpoint was taken (the
    // packings past `bytes` that a resumed run finds again, a stopped run's closing lines): a
    // file that is longer holds packings no checkpoint accounts for. 0 when not recorded.
    std::uint64_t listingEnd = 0;
    std::uint64_t packingsEnd = 0;
    // Told to the front end: the run ended and its listing is in place, or a stopped run left
    // nothing to go on with. The checkpoint file is no longer needed.
    bool finished = false;
};

// InputError unless the checkpoint belongs to the run with this fingerprint; the message
// names the groups of inputs that differ when the checkpoint records them.
void refuseForeignCheckpoint(const ListingCheckpoint& checkpoint,
                             const RunFingerprint& fingerprint);

// InputError naming `source` and the field unless the checkpoint's state fits a run of
// `subtrees` subtrees on a set of `pieces` pieces: a segment in the tree, a count for every
// piece, counts a listing of that many packings can have. Its check line vouches that it was
// not damaged; this catches a state that no run could have written.
// `countsKept`: the run counts the packings of each piece (not a part listing's listing).
void refuseImpossibleCheckpoint(const ListingCheckpoint& checkpoint, std::int64_t subtrees,
                                int pieces, bool countsKept, const std::string& source);

// Where the listing of a run that keeps checkpoints grows until it is complete.
std::string partialListingPath(const std::string& listingPath);

// Which search lists the packings: the fill-order search (standard) or the exact-cover
// engine (constrained: the same lines in its own order, search/exact_cover_listing.h).
// automatic: the constrained engine for a count or a distinct listing, whose order nothing
// binds, when it can honour every option; the standard search otherwise.
enum class ListingEngine { standard, constrained, automatic };

// An All Solutions command with the choices beyond the menu's.
struct ListingRequest {
    std::string listingPath;
    // Beside the listing, the packings file (packings_file.h) of every listed packing, written
    // and checkpointed with it (PACKINGS.partial while checkpoints are kept); none when empty.
    // The file calls the set and the area by these names.
    std::string packingsPath;
    std::string setName;
    std::string areaName;
    // Threads. The listing is the same for every number; 1 without a part is the single run.
    int jobs = 1;
    // parts > 1: list only part `part` of `parts` in a part listing (see part_listing.h).
    int part = 1;
    int parts = 1;
    // Subtrees the cut aims for; every part of one run must use the same number.
    std::int64_t wantedSubtrees = korvallo::wantedSubtrees;
    // List one packing per class of packings equal up to the puzzle's symmetries and swapped
    // interchangeable pieces (see enumerate/distinct.h).
    bool distinct = false;
    // Count the packings instead of listing them: the listing, when a path is given, holds
    // the closing report alone, and a part's listing its tally (part_listing.h). No packings
    // file then.
    bool countOnly = false;
    ListingEngine engine = ListingEngine::standard;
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
    // Go on from this state (with checkpoint set, the resumed run's own checkpoints), read from
    // the file `resumeName` (for messages).
    const ListingCheckpoint* resumeFrom = nullptr;
    std::string resumeName = "the checkpoint";
    // What the listing holds, filled in when given.
    struct Totals {
        long long listed = 0;   // packings listed (the distinct ones in the distinct mode)
        long long raw = 0;      // the distinct mode: the raw packings they stand for
        std::string symmetries; // the distinct mode: the symmetries used
        std::vector<std::int64_t> counts; // by set position: listed packings that hold it
    };
    Totals* totals = nullptr;
};

// What an enumeration reads, and writes back once it ends, as a single run would leave
// them: the set's tables in their last shuffle, the generator, the packing on the board, the
// board's counters.
struct ListingInputs {
    PieceSet& set;
    const TSetAttributes& setAttributes;
    const SearchOptions& searchOptions;
    Tbaustelle& board;
    const Tflaeche& area;
    TSolution& solution;
    Random& rng;
    int halfWidth = 0; // of a hexagon as drawn: the packing's width in pixels follows it
};

// The enumeration of `request` on the split engine. The caller has done what every All
// Solutions does first (the free totals, the mode) and says "All solutions found." after.
ListingOutcome splitListing(ListingInputs& in, Host& host, const ListingRequest& request);

} // namespace korvallo
