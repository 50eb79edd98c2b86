#pragma once
// The checkpoint file of an interrupted All Solutions, one format for the window and the
// command line. Both kinds start with where the run stands (ListingCheckpoint); they differ
// in how they find the run's inputs again:
//
// - the command line's ("Korvallo checkpoint 1") keeps the folder the run ran in and its
//   options, one argument a line: the inputs are files there and the seed is an option;
// - the window's ("Korvallo window checkpoint 1") has no files to point at and a generator
//   seeded from the clock, so it carries the inputs themselves as they were when the run
//   began (runInputs): the set with its locks, frequencies and orientation order, the
//   area, the options and the generator's state. It ends with a check line over everything
//   before it, so a damaged file is refused rather than resumed.
//
// A checkpoint is written atomically: a failed write leaves the previous one.

#include "app/pack.h"
#include "app/workspace.h"

#include <string>

namespace korvallo {

struct CheckpointFile {
    bool window = false; // which kind
    ListingCheckpoint state;
    // The command line's: the run's folder and its options, one argument a line.
    std::string folder;
    std::string options;
    // The window's: the listing, the distinct mode and the inputs (runInputs).
    std::string listing;
    bool distinct = false;
    std::string inputs;
};

void saveCheckpointFile(const std::string& path, const CheckpointFile& file);
// InputError naming the file when it is no checkpoint, is damaged, or belongs to a run that
// is complete.
CheckpointFile loadCheckpointFile(const std::string& path);

// What a window's All Solutions reads from the workspace, as text lines, and back. Restoring
// checks everything first and changes the workspace only when it is all sound (InputError
// naming `source` otherwise); the workspace then searches exactly as it did.
std::string runInputs(const Workspace& ws);
void restoreRunInputs(Workspace& ws, const std::string& text, const std::string& source);

// The checkpoint the window keeps beside a listing.
std::string checkpointPathFor(const std::string& listingPath);

// The window's All Solutions (request.listingPath given): the run keeps its checkpoint in
// LISTING.checkpoint, with the inputs as they are now, while it goes on and when it is
// stopped; the packings found wait in LISTING.partial. A complete run writes LISTING and
// removes the checkpoint. A stopped one also leaves LISTING with what it found, as a run
// without checkpoints does, and says where the checkpoint is.
ListingOutcome allSolutionsWithCheckpoint(Workspace& ws, Host& host, ListingRequest request);

// Pack > "Resume All Solutions...": the workspace takes the inputs the checkpoint carries and
// the run goes on from where it stood, keeping its checkpoints in the same file; the listing
// it ends with is the uninterrupted run's. A damaged, foreign or command-line checkpoint is
// refused (InputError) before anything changes.
ListingOutcome resumeAllSolutions(Workspace& ws, Host& host, const std::string& checkpointPath,
                                  int jobs);

} // namespace korvallo
