#include "app/checkpointed_listing.h"

#include "base/errors.h"

#include <cstdio>
#include <filesystem>

namespace korvallo {

void keepCheckpoints(ListingRequest& request, CheckpointFile file, const std::string& path) {
    request.checkpoint = [file, path](const ListingCheckpoint& c) mutable {
        if (c.finished) {
            std::remove(path.c_str());
            return;
        }
        file.state = c;
        saveCheckpointFile(path, file);
    };
}

namespace {

ListingOutcome tellWhereToGoOn(Host& host, ListingOutcome outcome, const std::string& path) {
    std::error_code ec;
    if (outcome == ListingOutcome::stopped && std::filesystem::exists(path, ec))
        host.message("Stopped. Pack > Resume All Solutions... goes on from " + path);
    return outcome;
}

} // namespace

ListingOutcome allSolutionsWithCheckpoint(Workspace& ws, Host& host, ListingRequest request) {
    // A search that covers the last places late cannot go on from a checkpoint, and a listing
    // that is a device or a pipe has no folder to grow beside: they run without one, and a
    // stop leaves the listing of what was found.
    std::error_code ec;
    const auto kind = std::filesystem::status(request.listingPath, ec).type();
    const bool device = !ec && kind != std::filesystem::file_type::regular &&
                        kind != std::filesystem::file_type::not_found;
    if (request.listingPath.empty() || ws.searchOptions.coverLastPlacesLate || device)
        return allSolutions(ws, host, request);
    CheckpointFile file;
    file.window = true;
    file.listing = request.listingPath;
    file.packings = request.packingsPath;
    file.distinct = request.distinct;
    request.engine = chosenListingEngine(ws, request);
    file.constrained = request.engine == ListingEngine::constrained;
    file.inputs = runInputs(ws);
    const std::string path = checkpointPathFor(request.listingPath);
    keepCheckpoints(request, file, path);
    request.listingWhenStopped = true;
    // Resume can go on with the stopped run only while its checkpoint is there (a run killed
    // before its first checkpoint left none): the question says which.
    request.replaceStopped = [&host, path](const std::string& partial) {
        std::error_code none;
        const bool resumable = std::filesystem::exists(path, none);
        return host.askYesNo(partial + " holds the packings of an earlier run that was stopped " +
                             (resumable
                                  ? "(Resume All Solutions... goes on with it from " + path + ")"
                                  : "before it kept a checkpoint, so it cannot be resumed") +
                             ". Start again and replace them?");
    };
    return tellWhereToGoOn(host, allSolutions(ws, host, request), path);
}

ListingOutcome resumeAllSolutions(Workspace& ws, Host& host, const std::string& checkpointPath,
                                  int jobs) {
    const CheckpointFile file = loadCheckpointFile(checkpointPath);
    if (!file.window)
        throw InputError(checkpointPath +
                         ": a checkpoint of the command line; go on with korvallo-cli "
                         "all-solutions --resume");
    restoreRunInputs(ws, file.inputs, checkpointPath);
    ListingRequest request;
    request.listingPath = file.listing;
    request.packingsPath = file.packings;
    request.jobs = jobs;
    request.progress = true;
    request.distinct = file.distinct;
    // The engine the run took (a checkpoint without one comes from the fill-order search).
    request.engine = file.constrained ? ListingEngine::constrained : ListingEngine::standard;
    request.resumeFrom = &file.state;
    request.resumeName = checkpointPath;
    request.listingWhenStopped = true;
    keepCheckpoints(request, file, checkpointPath);
    return tellWhereToGoOn(host, allSolutions(ws, host, request), checkpointPath);
}

} // namespace korvallo
