#include "app/pack.h"

#include "base/errors.h"
#include "base/fileio.h"

#include <ostream>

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
        if (!result && board.runExhausted) {
            if (board.completeSearch)
                host.message("No solution possible.");
            else if (!ws.searchOptions.keepOnTrying)
                host.message("No solution found. Increase breadth, use 'Keep on trying' option "
                             "or use 'Complete search' option!");
        }
        panel.tries = runs;
        panel.placements += board.placementCounter;
        panel.max = ws.maxPlacedOverall - 1;
        panel.placed = board.lastRunDepth - 1;
        host.showStatus(panel);
        if (ws.searchOptions.showTries) host.showSolution();
        host.processEvents();
        board.stopRequested = host.stopRequested();
        stop = board.stopRequested;
    } while (!result && !stop && (!board.runExhausted || ws.searchOptions.keepOnTrying));
    if (!ws.searchOptions.showTries) host.showSolution();
    return result && board.runStarted;
}

ListingOutcome allSolutions(Workspace& ws, Host& host, const std::string& listingPath) {
    Tbaustelle& board = ws.board;
    ws.view.statusPanelVisible = true;
    host.showStatusPanel();
    ws.set.freetotals();
    board.allSolutions = true;
    board.voidCheckNoticeGiven = false;
    host.processEvents();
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
        int remaining = 0;
        try {
            board.bauen(context, remaining);
            listing.stream().flush();
        } catch (const WriteError&) {
            // The search knows only that the stream failed; the file layer knows why.
            if (!listing.failure().empty()) throw WriteError(listingPath, listing.failure());
            throw;
        }
        board.panel.placements = board.placementCounter;
        if (!listing.failure().empty()) throw WriteError(listingPath, listing.failure());
        if (board.runStarted) listing.commit();
        board.stopRequested = host.stopRequested();
        if (!board.stopRequested) host.message("All solutions found.");
        if (board.runStarted)
            outcome = board.runExhausted ? ListingOutcome::complete : ListingOutcome::stopped;
    }
    host.showSolution();
    host.processEvents();
    return outcome;
}

} // namespace korvallo
