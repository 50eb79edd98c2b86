#pragma once
// The checkpoint file of an interrupted All Solutions, one format for the window and the
// command line. Both kinds start with where the run stands (ListingCheckpoint); they differ
// in how they find the run's inputs again:
//
// - the command line's ("Korvallo checkpoint 2") keeps the folder the run ran in and its
//   options, one argument a line: the inputs are files there and the seed is an option;
// - the window's ("Korvallo window checkpoint 2") has no files to point at and a generator
//   seeded from the clock, so it carries the inputs themselves as they were when the run
//   began (runInputs): the set with its locks, frequencies and orientation order, the
//   area, the options and the generator's state. It ends with a check line over everything
//   before it, so a damaged file is refused rather than resumed.
//
// A checkpoint is written atomically: a failed write leaves the previous one. This file holds
// the format alone; checkpointed_listing.h keeps the checkpoints of a run and resumes one.

#include "app/workspace.h"
#include "enumerate/listing_run.h"

#include <string>

namespace korvallo {

struct CheckpointFile {
    bool window = false; // which kind
    ListingCheckpoint state;
    // The command line's: the run's folder and its options, one argument a line.
    std::string folder;
    std::string options;
    // The window's: the listing, the packings file (none when empty), the distinct mode,
    // whether the constrained engine lists (otherwise the fill-order search) and the inputs
    // (runInputs).
    std::string listing;
    std::string packings;
    bool distinct = false;
    bool constrained = false;
    std::string inputs;
};

void saveCheckpointFile(const std::string& path, const CheckpointFile& file);
// Whether `path` is a checkpoint (of either kind, sound or not): its first line says so.
bool isCheckpointFile(const std::string& path);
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

} // namespace korvallo
