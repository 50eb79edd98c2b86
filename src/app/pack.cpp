#include "app/pack.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "solver/distinct.h"
#include "solver/listing_format.h"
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
            if (board.runStarted && !board.runExhausted) listing.stream() << stoppedLine;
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

std::string partialListingPath(const std::string& listingPath) {
    return listingPath + ".partial";
}

void refuseForeignCheckpoint(const ListingCheckpoint& c, const RunFingerprint& f) {
    if (c.fingerprint == f.whole) return;
    std::string differ;
    for (const auto& [name, value] : f.parts)
        for (const auto& [savedName, savedValue] : c.fingerprintParts)
            if (savedName == name && savedValue != value)
                differ += (differ.empty() ? "" : ", ") + name;
    if (differ.empty()) differ = "the set, the area, the options, the seed or the program";
    throw InputError("The checkpoint is of another run: " + differ +
                     " differ from the interrupted run's.");
}

int coreCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {

// What a distinct run searches instead of the workspace's set: a copy whose breaker keeps
// fewer orientations, and the filter that keeps one packing of each class.
struct DistinctSearch {
    DistinctPlan plan;
    PieceSet set;
    DistinctFilter filter;
    explicit DistinctSearch(const Workspace& ws)
        : plan(planDistinct(ws.board, ws.set, ws.setAttributes, ws.searchOptions)),
          set(cloneSet(ws.set)), filter(plan) {
        restrictBreaker(set, plan);
    }
};

// Where the listing grows: in an unnamed temporary that takes the listing's place at the end,
// or, when the run keeps checkpoints, in LISTING.partial, which a resumed run goes on with.
class ListingFile {
  public:
    ListingFile(const ListingRequest& request, const ListingCheckpoint* resume)
        : path_(request.listingPath) {
        if (!request.checkpoint) {
            replacement_.emplace(path_);
            return;
        }
        const std::string partial = partialListingPath(path_);
        if (resume != nullptr) {
            growing_.emplace(path_, partial, resume->bytes, resume->hash);
            return;
        }
        // An earlier stopped run's packings are not thrown away without a word.
        const bool replace = GrowingFile::present(partial) && request.replaceStopped &&
                             request.replaceStopped(partial);
        growing_.emplace(path_, partial, replace);
    }
    std::ostream& stream() { return growing_ ? growing_->stream() : replacement_->stream(); }
    bool checkpointed() const { return growing_.has_value(); }
    GrowingFile& growing() { return *growing_; }
    // The name that write errors give.
    const std::string& name() const { return growing_ ? growing_->path() : path_; }
    void commit() {
        if (growing_) {
            growing_->commit();
            return;
        }
        if (!replacement_->failure().empty()) throw WriteError(path_, replacement_->failure());
        replacement_->commit();
    }
    // A write failed: the file layer knows why, the stream only that it did.
    [[noreturn]] void rethrowWithReason() const {
        const std::string& why = growing_ ? growing_->failure() : replacement_->failure();
        if (!why.empty()) throw WriteError(name(), why);
        throw;
    }

  private:
    std::string path_;
    std::optional<FileReplacement> replacement_;
    std::optional<GrowingFile> growing_;
};

// The closing lines of a listing: the report, the distinct mode's counts, and for a run that
// did not get through its tree the line that says so.
template <class Sink> void closeListing(Sink& sink, bool complete, const std::string& symmetries) {
    if constexpr (std::is_same_v<Sink, PartSink>) {
        sink.finish(complete);
    } else {
        sink.finish();
        if (!symmetries.empty())
            sink.append(distinctClosing(sink.packings(), sink.weight(), symmetries));
        if (!complete) sink.append(stoppedLine);
    }
    sink.flush();
}

// The checkpoint of a run that stands at the sink's last segment mark, with `next` the first
// segment after it.
ListingCheckpoint checkpointAt(const SinkMark& mark, const RunFingerprint& fingerprint,
                               std::int64_t next) {
    ListingCheckpoint c;
    c.fingerprint = fingerprint.whole;
    c.fingerprintParts = fingerprint.parts;
    c.bytes = mark.bytes;
    c.hash = mark.hash;
    c.nextSegment = next;
    c.packings = mark.packings;
    c.weight = mark.weight;
    c.counts = mark.counts;
    return c;
}

// Shows the run's progress through the host: the packings in the status panel's counter and
// the estimate of what is done and left.
class ListingProgress {
  public:
    ListingProgress(Workspace& ws, Host& host) : ws_(ws), host_(host) {}
    void show(long long packings, const SplitProgress& p) {
        ws_.board.panel.tries = static_cast<int>(packings);
        host_.showStatus(ws_.board.panel);
        SearchProgress shown;
        shown.fraction = p.fraction;
        shown.packings = packings;
        shown.placements = p.placements;
        shown.seconds = seconds();
        // Too early a guess of the rest would jump about; wait for a few percent.
        if (p.fraction >= 0.02 && p.fraction < 1)
            shown.remaining = shown.seconds * (1 - p.fraction) / p.fraction;
        host_.showProgress(shown);
    }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    Workspace& ws_;
    Host& host_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// One listing or part listing written from the split run's segments, with checkpoints taken
// at segment marks while it goes on.
template <class Sink> class ListingWriter {
  public:
    ListingWriter(Sink& sink, ListingFile& file, const ListingRequest& request,
                  const RunFingerprint& fingerprint, ListingProgress& progress)
        : sink_(sink), file_(file), request_(request), fingerprint_(fingerprint),
          progress_(progress),
          savedNext_(request.resumeFrom != nullptr ? request.resumeFrom->nextSegment : 0) {}

    SplitOutcome run(const SplitInputs& inputs, const SplitPlan& plan, const SplitShare& share,
                     Host& host) {
        try {
            return runSplit(inputs, plan, share, request_.jobs, sink_, host,
                            [this](const SplitProgress& p) { onProgress(p); });
        } catch (const WriteError&) {
            file_.rethrowWithReason();
        }
    }
    // The listing after the run: the closing lines, then the file in its place (complete),
    // or kept with a last checkpoint (stopped).
    void close(const SplitOutcome& outcome, const std::string& symmetries) {
        try {
            if (file_.checkpointed()) finalCheckpoint(outcome);
            closeListing(sink_, outcome.complete, symmetries);
        } catch (const WriteError&) {
            file_.rethrowWithReason();
        }
        if (outcome.complete || !file_.checkpointed()) {
            file_.commit();
            // Only now that the listing is safely in place may the checkpoint go.
            if (file_.checkpointed()) request_.checkpoint(finished());
            return;
        }
        // A resumed run that Stop ended before it found anything leaves the listing of the
        // earlier stop, which holds more.
        const bool nothingNew = keptCheckpoint_ && !savedNow_;
        if (request_.listingWhenStopped && !nothingNew) file_.growing().copyToTarget();
        if (!keptCheckpoint_) file_.growing().remove();
    }

  private:
    static ListingCheckpoint finished() {
        ListingCheckpoint c;
        c.finished = true;
        return c;
    }
    void onProgress(const SplitProgress& p) {
        progress_.show(sink_.packings(), p);
        if (!file_.checkpointed()) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::duration<double>(request_.checkpointSeconds)) return;
        // A checkpoint stands at a segment boundary: until another segment is done, the last
        // one (or the start) says all there is.
        if (p.nextSegment > savedNext_ && searched(p.nextSegment)) save(p.nextSegment);
        last_ = now;
    }
    // What the last checkpoint records is on the disk before the checkpoint points at it.
    void save(std::int64_t next) {
        file_.growing().sync();
        request_.checkpoint(checkpointAt(sink_.segmentMark(), fingerprint_, next));
        keptCheckpoint_ = true;
        savedNow_ = true;
        savedNext_ = next;
    }
    // Whether the run searched a subtree of its own: segment 0 holds only what lies above the
    // cut, which a run that Stop ends at once has also finished.
    bool searched(std::int64_t next) const { return next > std::max<std::int64_t>(savedNext_, 1); }
    // A stopped run that got past where it started leaves a checkpoint to go on from; one that
    // did not (Stop was ticked at its start) leaves none, or the resumed run's as it was.
    void finalCheckpoint(const SplitOutcome& outcome) {
        if (outcome.complete) return;
        const long long before = request_.resumeFrom != nullptr ? request_.resumeFrom->packings : 0;
        if (searched(outcome.nextSegment) || sink_.packings() > before)
            save(outcome.nextSegment);
        else if (!keptCheckpoint_ && request_.resumeFrom == nullptr)
            request_.checkpoint(finished());
        else
            keptCheckpoint_ = true;
    }

    Sink& sink_;
    ListingFile& file_;
    const ListingRequest& request_;
    const RunFingerprint& fingerprint_;
    ListingProgress& progress_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    bool keptCheckpoint_ = false; // a checkpoint to go on from stays: this run's or the resumed
    bool savedNow_ = false;       // this run saved one
    std::int64_t savedNext_;      // where the last checkpoint (or the run's start) stands
};

SinkMark markOf(const ListingCheckpoint& c) {
    SinkMark m;
    m.bytes = c.bytes;
    m.hash = c.hash;
    m.packings = c.packings;
    m.weight = c.weight;
    m.counts = c.counts;
    return m;
}

// Later commands go on as after a single run: its shuffles, the packing of a stop. The
// search's caches follow the old table order, so they are dropped. The distinct run shuffled
// the copy's tables, not the workspace's.
void takeOutcome(Workspace& ws, SplitOutcome& result, bool distinct, long long packings) {
    Tbaustelle& board = ws.board;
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
}

// The split run of allSolutions(request): the listing (or the part listing) from the
// segments of the worker threads.
ListingOutcome splitListing(Workspace& ws, Host& host, const ListingRequest& request) {
    Tbaustelle& board = ws.board;
    board.belegemitfolge(ws.area);
    const Metrics metrics = Metrics::forSize(ws.view.hexSize);
    std::optional<DistinctSearch> distinct;
    if (request.distinct) {
        distinct.emplace(ws);
        board.scratch.reset(); // its caches follow the workspace's tables
    }
    SplitInputs inputs{distinct ? distinct->set : ws.set,
                       ws.setAttributes,
                       ws.searchOptions,
                       board,
                       ws.rng,
                       ws.area.xmax,
                       metrics.halfWidth};
    if (distinct) inputs.filter = &distinct->filter;
    const std::string symmetries = distinct ? distinct->plan.description() : std::string();
    const SplitPlan plan = planSplit(inputs, host, request.wantedSubtrees, request.progress);
    board.runStarted = plan.depth != 0;
    board.panel.tries = 0;
    if (!board.runStarted) return ListingOutcome::notStarted;

    const RunFingerprint fingerprint = runFingerprint(inputs, plan);
    const ListingCheckpoint* resume = request.resumeFrom;
    if (resume != nullptr) refuseForeignCheckpoint(*resume, fingerprint);
    ListingFile file(request, resume);
    if (request.started) request.started();
    ListingProgress progress(ws, host);
    const SplitShare share{request.part, request.parts,
                           resume != nullptr ? resume->nextSegment : 0};
    SplitOutcome result;
    long long packings = 0;
    long long weight = 0;
    if (request.parts > 1) {
        const PartHeader header{request.part,  request.parts,     fingerprint.whole,
                                plan.subtrees, ws.set.piececount, symmetries};
        PartSink sink(file.stream(), file.name(), header);
        if (resume != nullptr) sink.resumeAfter(markOf(*resume));
        ListingWriter writer(sink, file, request, fingerprint, progress);
        result = writer.run(inputs, plan, share, host);
        writer.close(result, symmetries);
        packings = sink.packings();
        weight = sink.weight();
    } else {
        ListingSink sink(file.stream(), file.name(), ws.set.piececount);
        if (resume != nullptr) sink.resumeAfter(markOf(*resume));
        ListingWriter writer(sink, file, request, fingerprint, progress);
        result = writer.run(inputs, plan, share, host);
        writer.close(result, symmetries);
        packings = sink.packings();
        weight = sink.weight();
        for (int g = 1; g <= ws.set.piececount; ++g)
            board.solutionCounts[g] =
                static_cast<std::int32_t>(sink.counts()[static_cast<std::size_t>(g)]);
    }
    takeOutcome(ws, result, distinct.has_value(), packings);
    if (request.totals != nullptr) *request.totals = {packings, weight, symmetries};
    return result.complete ? ListingOutcome::complete : ListingOutcome::stopped;
}

} // namespace

ListingOutcome allSolutions(Workspace& ws, Host& host, const ListingRequest& request) {
    if (request.listingPath.empty()) return allSolutions(ws, host, request.listingPath);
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
        return allSolutions(ws, host, request.listingPath);
    }
    // Every choice beyond the menu's takes the split engine: on one thread it lists what a
    // single run would, and it carries the packings' weights, the progress and checkpoints.
    const bool split = request.jobs > 1 || request.parts > 1 || request.distinct ||
                       request.progress || static_cast<bool>(request.checkpoint);
    if (!split) return allSolutions(ws, host, request.listingPath);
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
