#include "app/pack.h"

#include "app/partial_listing.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "solver/distinct.h"
#include "solver/listing_sink.h"
#include "solver/part_listing.h"
#include "solver/split_search.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <type_traits>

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

ListingOutcome allSolutions(Workspace& ws, Host& host, const std::string& listingPath) {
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

std::string puzzleSymmetry(Workspace& ws) {
    ws.set.freetotals();
    ws.board.belegemitfolge(ws.area);
    return symmetryReport(analyseSymmetry(areaCells(ws.board), ws.set, ws.setAttributes));
}

int coreCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// The split run of allSolutions(request): the listing (or the part listing) from the
// segments of the worker threads.
ListingOutcome splitListing(Workspace& ws, Host& host, const ListingRequest& request) {
    Tbaustelle& board = ws.board;
    board.belegemitfolge(ws.area);
    const Metrics metrics = Metrics::forSize(ws.view.hexSize);
    // The distinct mode searches a copy of the set whose breaker keeps fewer orientations.
    std::optional<DistinctPlan> distinct;
    std::optional<PieceSet> distinctSet;
    std::optional<DistinctFilter> filter;
    if (request.distinct) {
        distinct = planDistinct(board, ws.set, ws.setAttributes, ws.searchOptions);
        distinctSet = cloneSet(ws.set);
        restrictBreaker(*distinctSet, *distinct);
        filter.emplace(*distinct);
        board.scratch.reset(); // its caches follow the workspace's tables
    }
    SplitInputs inputs{distinctSet ? *distinctSet : ws.set,
                       ws.setAttributes,
                       ws.searchOptions,
                       board,
                       ws.rng,
                       ws.area.xmax,
                       metrics.halfWidth};
    if (filter) inputs.filter = &*filter;
    const std::string symmetries = distinct ? distinct->description() : std::string();
    const SplitPlan plan = planSplit(inputs, host, request.wantedSubtrees, request.progress);
    board.runStarted = plan.depth != 0;
    board.panel.tries = 0;
    if (!board.runStarted) return ListingOutcome::notStarted;

    const auto start = std::chrono::steady_clock::now();
    auto showCount = [&](long long n, const SplitProgress& p) {
        board.panel.tries = static_cast<int>(n);
        host.showStatus(board.panel);
        SearchProgress shown;
        shown.fraction = p.fraction;
        shown.packings = n;
        shown.placements = p.placements;
        shown.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Too early a guess of the rest would jump about; wait for a few percent.
        if (p.fraction >= 0.02 && p.fraction < 1)
            shown.remaining = shown.seconds * (1 - p.fraction) / p.fraction;
        host.showProgress(shown);
    };
    const std::uint64_t fingerprint = runFingerprint(inputs, plan);
    const ListingCheckpoint* resume = request.resumeFrom;
    if (resume != nullptr && resume->fingerprint != fingerprint)
        throw InputError("The checkpoint is of another run: the set, the area, the options, the "
                         "seed or the program differ from the interrupted run's.");
    // With checkpoints the listing grows in LISTING.partial, which a resumed run continues;
    // otherwise in an unnamed temporary. Either takes the listing's place only at the end.
    const bool checkpointed = static_cast<bool>(request.checkpoint);
    std::optional<FileReplacement> replacement;
    std::optional<PartialListing> partial;
    if (checkpointed) {
        partial.emplace(request.listingPath,
                        resume != nullptr ? std::optional<std::uint64_t>(resume->bytes)
                                          : std::nullopt,
                        resume != nullptr ? resume->hash : 0);
    } else {
        replacement.emplace(request.listingPath);
    }
    std::ostream& out = checkpointed ? partial->stream() : replacement->stream();
    const SplitShare share{request.part, request.parts,
                           resume != nullptr ? resume->nextSegment : 0};
    SplitOutcome result;
    long long packings = 0;
    long long weight = 0;
    auto lastCheckpoint = start;
    // Writes what the listing holds so far to disk, then the checkpoint that points at it.
    auto checkpoint = [&](auto& sink, std::int64_t next, bool finished) {
        sink.flush();
        partial->sync();
        ListingCheckpoint c;
        c.fingerprint = fingerprint;
        c.bytes = sink.bytes();
        c.hash = sink.hash();
        c.nextSegment = next;
        c.packings = sink.packings();
        if constexpr (std::is_same_v<std::decay_t<decltype(sink)>, ListingSink>) {
            c.weight = sink.weight();
            c.counts = sink.counts();
        }
        c.finished = finished;
        partial->noteCheckpoint(c.bytes);
        request.checkpoint(c);
        lastCheckpoint = std::chrono::steady_clock::now();
    };
    auto progress = [&](auto& sink) {
        return [&](const SplitProgress& p) {
            showCount(sink.packings(), p);
            if (checkpointed && std::chrono::steady_clock::now() - lastCheckpoint >=
                                    std::chrono::duration<double>(request.checkpointSeconds))
                checkpoint(sink, p.nextSegment, false);
        };
    };
    try {
        if (request.parts > 1) {
            const PartHeader header{request.part,  request.parts,     fingerprint,
                                    plan.subtrees, ws.set.piececount, symmetries};
            PartSink sink(out, request.listingPath, header);
            if (resume != nullptr) sink.resumeAfter(resume->packings, resume->bytes, resume->hash);
            result = runSplit(inputs, plan, share, request.jobs, sink, host, progress(sink));
            if (checkpointed) checkpoint(sink, result.nextSegment, result.complete);
            sink.finish(result.complete);
            sink.flush();
            packings = sink.packings();
        } else {
            ListingSink sink(out, request.listingPath, ws.set.piececount);
            if (resume != nullptr)
                sink.resumeAfter(resume->packings, resume->counts, resume->weight, resume->bytes,
                                 resume->hash);
            result = runSplit(inputs, plan, share, request.jobs, sink, host, progress(sink));
            if (checkpointed) checkpoint(sink, result.nextSegment, result.complete);
            sink.finish();
            if (distinct) sink.append(distinctClosing(sink.packings(), sink.weight(), symmetries));
            sink.flush();
            packings = sink.packings();
            weight = sink.weight();
            for (int g = 1; g <= ws.set.piececount; ++g)
                board.solutionCounts[g] =
                    static_cast<std::int32_t>(sink.counts()[static_cast<std::size_t>(g)]);
        }
    } catch (const WriteError&) {
        if (replacement && !replacement->failure().empty())
            throw WriteError(request.listingPath, replacement->failure());
        throw;
    }
    if (checkpointed) {
        // A stopped run keeps LISTING.partial as its checkpoint says (without the closing
        // report, which the run appended after it) for the resume; a finished one becomes the
        // listing.
        if (result.complete) {
            partial->commit();
        } else {
            if (request.listingWhenStopped) partial->copyToListing();
            partial->keepUpToCheckpoint();
        }
    } else {
        if (!replacement->failure().empty())
            throw WriteError(request.listingPath, replacement->failure());
        replacement->commit();
    }

    // Later commands go on as after a single run: its shuffles, the packing of a stop. The
    // search's caches follow the old table order, so they are dropped. The distinct run
    // shuffled the copy's tables, not the workspace's.
    if (!distinct)
        for (int j = 1; j <= ws.set.piececount; ++j)
            ws.set.tables[j] = std::move(result.setAfter.tables[j]);
    ws.rng = result.rngAfter;
    board.scratch.reset();
    ws.solution.copy(result.solution);
    ws.solution.xRange = result.solution.xRange;
    board.placementCounter = result.placements;
    board.panel.placements = result.placements;
    board.panel.tries = static_cast<int>(packings);
    board.runExhausted = result.complete;
    if (request.totals != nullptr) *request.totals = {packings, weight, symmetries};
    return result.complete ? ListingOutcome::complete : ListingOutcome::stopped;
}

} // namespace

ListingOutcome allSolutions(Workspace& ws, Host& host, const ListingRequest& request) {
    // The distinct mode always takes the split engine: on one thread it lists what a single
    // run would, and it carries the packings' weights.
    const bool split =
        request.jobs > 1 || request.parts > 1 || request.distinct || request.progress;
    if (!split || request.listingPath.empty()) return allSolutions(ws, host, request.listingPath);
    if (ws.searchOptions.coverLastPlacesLate && !request.distinct) {
        if (request.parts > 1)
            throw InputError("A search that covers the last places late cannot be split into "
                             "parts: it depends on the order of the whole run.");
        return allSolutions(ws, host, request.listingPath);
    }
    Tbaustelle& board = ws.board;
    beginListing(ws, host);
    const ListingOutcome outcome = splitListing(ws, host, request);
    board.stopRequested = host.stopRequested();
    if (!board.stopRequested) host.message("All solutions found.");
    host.showSolution();
    host.processEvents();
    return outcome;
}

} // namespace korvallo
