/*
 * Runs the Pack loop around ConstrainedSearch: it checks the options, resets the board's flags and
 * the status panel, then repeats runs with a Luby-scaled placement budget until one covers the
 * area, Stop is checked, the whole tree is proven empty, or an exhausted run ends it. packWith
 * picks this loop or plain pack.
 */
#include "app/pack_constrained.h"

#include "app/pack.h"
#include "base/errors.h"
#include "search/constrained_pack.h"

#include <string>

namespace korvallo {

bool packConstrained(Workspace& ws, Host& host, bool newCommand) {
    // Checked before any field is touched, so a refused command leaves the workspace unchanged.
    if (const std::string refusal = constrainedRefusal(ws.searchOptions); !refusal.empty())
        throw InputError(refusal);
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
    // With meanarea 60 the captions read "Area - 10", "Area - 20", "Area - 30".
    panel.bucketCaption = {"Area - " + std::to_string(meanarea / 6),
                           "Area - " + std::to_string(meanarea / 3),
                           "Area - " + std::to_string(meanarea / 2)};
    ws.view.statusPanelVisible = true;
    host.showStatusPanel();
    host.showStatus(panel);
    host.processEvents();

    SearchContext context = searchContext(ws, host);
    ConstrainedSearch search;
    bool result = false;
    bool stop = false;
    bool proven = false;
    do {
        ++runs;
        board.belegemitfolge(ws.area);
        // Complete Search passes 0 and makes a single unlimited run; otherwise with Maximum
        // Placements 1000 runs 1 to 4 get budgets 1000, 1000, 2000, 1000.
        const std::int64_t budget =
            board.completeSearch ? 0 : std::int64_t{board.maxPlacements} * lubyTerm(runs);
        int remaining = 0;
        result = search.run(board, context, budget, remaining);
        if (meanarea > 0) {
            const int q = remaining / meanarea;
            // A run leaving 130 uncovered with meanarea 60 gives q 2 and counts in the second
            // bucket.
            if (q >= 1 && q <= 3) panel.bucket[static_cast<std::size_t>(q - 1)] += 1;
        }
        // A proven empty tree ends the loop even under Keep on Trying, since another run would
        // search the same tree.
        proven = !result && search.searchedWholeTree();
        if (proven)
            host.message("No solution possible.");
        else if (!result && board.report.runExhausted && !ws.searchOptions.keepOnTrying)
            host.message("No solution found. Increase breadth, use 'Keep on trying' option or "
                         "use 'Complete search' option!");
        panel.tries = runs;
        panel.placements += board.report.placementCounter;
        panel.max = ws.maxPlacedOverall - 1;
        panel.placed = board.report.lastRunDepth - 1;
        host.showStatus(panel);
        if (ws.searchOptions.showTries) host.showSolution();
        host.processEvents();
        stop = host.stopRequested();
    } while (!result && !stop && !proven &&
             (!board.report.runExhausted || ws.searchOptions.keepOnTrying));
    if (!ws.searchOptions.showTries) host.showSolution();
    // A run that refused to start counts as not covered.
    return result && board.report.runStarted;
}

bool packWith(PackEngine engine, Workspace& ws, Host& host, bool newCommand) {
    return engine == PackEngine::constrained ? packConstrained(ws, host, newCommand)
                                             : pack(ws, host, newCommand);
}

} // namespace korvallo
