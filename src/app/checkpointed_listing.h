#pragma once
// All Solutions that keeps checkpoints to go on from, and the resume: the checkpoint file is
// written whenever the run reaches one (checkpoint_file.h holds its format) and removed once
// the listing is in place.

#include "app/checkpoint_file.h"
#include "app/pack.h"
#include "app/workspace.h"

#include <string>

namespace korvallo {

// The request saves `file` with the run's state in `path` at every checkpoint, and removes
// it when the run says it is no longer needed. The command line's runs and the window's
// keep their checkpoints through this one writer.
void keepCheckpoints(ListingRequest& request, CheckpointFile file, const std::string& path);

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
