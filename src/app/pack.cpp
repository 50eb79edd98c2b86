#include "app/pack.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "enumerate/symmetry.h"
#include "search/exact_cover_listing.h"
#include "search/listing_format.h"

#include <algorithm>
#include <ostream>
#include <thread>

namespace korvallo {

SearchContext searchContext(Workspace& ws, Host& host) {
    const Metrics metrics = Metrics::forSize(ws.view.hexSize);
    return SearchContext{ws.set, ws.setAttributes,    ws.searchOptions, ws.solution,      ws.rng,
                         host,   ws.maxPlacedOverall, ws.area.xmax,     metrics.halfWidth};
}

bool pack(Workspace& ws, Host& host, bool newCommand) {
    Tbaustelle& board = ws.board;
    board.allSolutions = false;
    board.areaQuestionAnswered = false;
    if (newCommand) board.voidCheckNoticeGiven = false;
    ws.set.freetotals();
    const int meanarea = ws.set.totals.meanarea;
    int runs = 0;
    ws.maxPlacedOverall = 0;

    SearchStatus& panel = board.panel;
    panel.tries = 0;
    panel.bucket = {0, 0, 0};
    panel.max = 0;
    panel.placements = 0;
    panel.bucketCaption = {"Area - " + std::to_string(meanarea / 6),
                           "Area - " + std::to_string(meanarea / 3),
                           "Area - " + std::to_string(meanarea / 2)};
    ws.view.statusPanelVisible = true;
    host.showStatusPanel();
    host.showStatus(panel);
    host.processEvents();

    SearchContext context = searchContext(ws, host);
    bool result = false;
    bool stop = false;
    do {
        ++runs;
        board.belegemitfolge(ws.area);
        int remaining = 0;
        result = board.bauen(context, remaining);
        if (meanarea > 0) {
            const int q = remaining / meanarea;
            if (q >= 1 && q <= 3) panel.bucket[static_cast<std::size_t>(q - 1)] += 1;
        }
        if (!result && board.report.runExhausted) {
            if (board.completeSearch)
                host.message("No solution possible.");
            else if (!ws.searchOptions.keepOnTrying)
                host.message("No solution found. Increase breadth, use 'Keep on trying' option "
                             "or use 'Complete search' option!");
        }
        panel.tries = runs;
        panel.placements += board.report.placementCounter;
        panel.max = ws.maxPlacedOverall - 1;
        panel.placed = board.report.lastRunDepth - 1;
        host.showStatus(panel);
        if (ws.searchOptions.showTries) host.showSolution();
        host.processEvents();
        stop = host.stopRequested();
    } while (!result && !stop && (!board.report.runExhausted || ws.searchOptions.keepOnTrying));
    if (!ws.searchOptions.showTries) host.showSolution();
    return result && board.report.runStarted;
}

namespace {

// What every All Solutions command does first: the status panel, the free totals, the mode.
void beginListing(Workspace& ws, Host& host) {
    ws.view.statusPanelVisible = true;
    host.showStatusPanel();
    ws.set.freetotals();
    ws.board.allSolutions = true;
    ws.board.voidCheckNoticeGiven = false;
    host.processEvents();
}

} // namespace

ListingOutcome allSolutions(Workspace& ws, Host& host, const std::string& listingPath,
                            bool exactCover) {
    Tbaustelle& board = ws.board;
    beginListing(ws, host);
    ListingOutcome outcome = ListingOutcome::notStarted;
    if (!listingPath.empty()) {
        // The listing grows in a temporary beside the target and takes the target's place
        // only when the command ends, finished or stopped. A failure, an exception or a kill
        // leaves the old listing as it was, and so does a run that never starts.
        FileReplacement listing(listingPath);
        board.belegemitfolge(ws.area);
        SearchContext context = searchContext(ws, host);
        context.listing = &listing.stream();
        context.listingName = listingPath;
        context.zaehler = &board.panel;
        context.exactCover = exactCover;
        int remaining = 0;
        try {
            board.bauen(context, remaining);
            if (board.report.runStarted && !board.report.runExhausted)
                listing.stream() << stoppedLine;
            listing.stream().flush();
        } catch (const WriteError&) {
            // The search knows only that the stream failed; the file layer knows why.
            if (!listing.failure().empty()) throw WriteError(listingPath, listing.failure());
            throw;
        }
        board.panel.placements = board.report.placementCounter;
        if (!listing.failure().empty()) throw WriteError(listingPath, listing.failure());
        if (board.report.runStarted) listing.commit();
        if (!host.stopRequested()) host.message("All solutions found.");
        if (board.report.runStarted)
            outcome =
                board.report.runExhausted ? ListingOutcome::complete : ListingOutcome::stopped;
    }
    host.showSolution();
    host.processEvents();
    return outcome;
}

std::string puzzleSymmetry(Workspace& ws) {
    ws.set.freetotals();
    ws.board.belegemitfolge(ws.area);
    return symmetryReport(analyseSymmetry(areaCells(ws.board), ws.set, ws.setAttributes));
}

std::string countReport(const ListingRequest::Totals& totals, bool complete) {
    std::string text;
    appendClosingReport(text, totals.listed, totals.counts);
    if (!complete)
        text.replace(0, text.find('\n'),
                     "Solutions so far: " + std::to_string(totals.listed) + " (stopped)");
    return text;
}

int coreCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ListingEngine chosenListingEngine(const Workspace& ws, const ListingRequest& request) {
    const bool partial = ws.board.partialArea != 0;
    const std::string why = search::exactCoverRefusal(ws.searchOptions, partial);
    switch (request.engine) {
    case ListingEngine::constrained:
        if (!why.empty()) throw InputError(why);
        return ListingEngine::constrained;
    case ListingEngine::automatic:
        return (request.countOnly || request.distinct) && why.empty() && !ws.searchOptions.voidCheck
                   ? ListingEngine::constrained
                   : ListingEngine::standard;
    case ListingEngine::standard:
        break;
    }
    return ListingEngine::standard;
}

ListingOutcome allSolutions(Workspace& ws, Host& host, const ListingRequest& asked) {
    ListingRequest request = asked;
    request.engine = chosenListingEngine(ws, asked);
    const bool exactCover = request.engine == ListingEngine::constrained;
    if (request.listingPath.empty() && !request.countOnly)
        return allSolutions(ws, host, request.listingPath, exactCover);
    if (ws.searchOptions.coverLastPlacesLate && !request.distinct) {
        // Which packings such a search lists depends on the order of the whole run (a packing
        // with a shared hexagon is listed at its first arrival), so it runs as one run on one
        // thread: it cannot be cut into parts or go on from a checkpoint, and --jobs changes
        // nothing. (The distinct mode refuses it with its own reason.)
        if (request.parts > 1)
            throw InputError("A search that covers the last places late cannot be split into "
                             "parts: it depends on the order of the whole run.");
        if (request.checkpoint)
            throw InputError("A search that covers the last places late cannot keep "
                             "checkpoints: it depends on the order of the whole run.");
        if (request.countOnly)
            throw InputError("A search that covers the last places late cannot count without "
                             "listing: it runs as one run that writes its listing.");
        if (!request.packingsPath.empty())
            throw InputError("A search that covers the last places late cannot write a "
                             "packings file: it runs as one run that lists its packings alone.");
        return allSolutions(ws, host, request.listingPath);
    }
    // Every choice beyond the menu's takes the split engine: on one thread it lists what a
    // single run would, and it carries the packings' weights, the progress and checkpoints.
    const bool split = request.jobs > 1 || request.parts > 1 || request.distinct ||
                       request.progress || static_cast<bool>(request.checkpoint) ||
                       !request.packingsPath.empty() || request.countOnly;
    if (!split) return allSolutions(ws, host, request.listingPath, exactCover);
    beginListing(ws, host);
    const Metrics metrics = Metrics::forSize(ws.view.hexSize);
    ListingInputs in{ws.set,  ws.setAttributes, ws.searchOptions, ws.board,
                     ws.area, ws.solution,      ws.rng,           metrics.halfWidth};
    const ListingOutcome outcome = splitListing(in, host, request);
    if (!host.stopRequested()) host.message("All solutions found.");
    host.showSolution();
    host.processEvents();
    return outcome;
}

} // namespace korvallo
