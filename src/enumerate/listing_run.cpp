#include "enumerate/listing_run.h"

#include "base/errors.h"
#include "base/fileio.h"
#include "enumerate/distinct.h"
#include "enumerate/listing_sink.h"
#include "enumerate/packings_file.h"
#include "pattern/flaeche.h"
#include "pattern/patternfile.h"
#include "search/listing_format.h"
#include "set/setfile.h"
#include "solution/solution.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <streambuf>
#include <type_traits>

namespace korvallo {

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

void refuseImpossibleCheckpoint(const ListingCheckpoint& c, std::int64_t subtrees, int pieces,
                                bool countsKept, const std::string& source) {
    const auto refuse = [&](const std::string& field, const std::string& why) {
        throw InputError(source + ": damaged (" + field + ": " + why + ")");
    };
    // A checkpoint is kept only for a run that is not through its tree: the last segment is
    // never wholly done in one.
    if (c.nextSegment < 0 || c.nextSegment > subtrees)
        refuse("next-segment", "the run has segments 0 to " + std::to_string(subtrees));
    if (c.counts.size() != static_cast<std::size_t>(pieces) + 1)
        refuse("counts", std::to_string(c.counts.size()) + " numbers for a set of " +
                             std::to_string(pieces) + " pieces");
    // Segment 0 lies above the cut, where no run stops inside a segment; one that has not
    // finished it has listed nothing.
    if (c.nextSegment == 0 && (c.packings != 0 || c.bytes != 0 || !c.inside.empty()))
        refuse("next-segment", "0, with packings listed");
    if (c.inside.size() > static_cast<std::size_t>(pieces))
        refuse("inside", "deeper than the set has pieces");
    for (const std::int32_t at : c.inside)
        if (at < 1) refuse("inside", "a node numbered below 1");
    if (c.insidePackings < 0 || c.insidePackings > c.packings)
        refuse("inside-packings", "more than the packings listed");
    if (c.weight < c.packings) refuse("weight", "fewer packings than listed");
    // Every packing holds a piece, and no piece is in more packings than there are.
    long long held = 0;
    for (std::size_t g = 1; g < c.counts.size(); ++g) {
        if (c.counts[g] < 0 || c.counts[g] > c.packings)
            refuse("counts", "piece " + std::to_string(g) + " in more packings than listed");
        held += c.counts[g];
    }
    if (c.counts.at(0) != 0) refuse("counts", "a count for position 0");
    if (countsKept && held < c.packings) refuse("counts", "packings without a piece");
    if (c.listingEnd != 0 && c.listingEnd < c.bytes) refuse("listing-end", "before bytes");
    if (c.packingsEnd != 0 && c.packingsEnd < c.packingsBytes)
        refuse("packings-end", "before packings-bytes");
}

namespace {

// What a distinct run searches instead of the workspace's set: a copy whose breaker keeps
// fewer orientations, and the filter that keeps one packing of each class.
struct DistinctSearch {
    DistinctPlan plan;
    PieceSet set;
    DistinctFilter filter;
    explicit DistinctSearch(const ListingInputs& in)
        : plan(planDistinct(in.board, in.set, in.setAttributes, in.searchOptions)),
          set(cloneSet(in.set)), filter(plan) {
        restrictBreaker(set, plan);
    }
};

// Where a file of the run grows: in an unnamed temporary that takes its place at the end, or,
// when the run keeps checkpoints, in FILE.partial, which a resumed run goes on with.
class ListingFile {
  public:
    // Where a resumed run goes on in FILE.partial: the bytes the checkpoint vouches for with
    // their hash, and how long the file was when the checkpoint was taken (0: not recorded).
    struct Resume {
        std::uint64_t bytes = 0;
        std::uint64_t hash = 0;
        std::uint64_t end = 0;
    };
    // `replace`: a fresh run with checkpoints empties FILE.partial of an earlier run (asked
    // for by ListingFiles, before any file is touched).
    ListingFile(const std::string& path, const ListingRequest& request, const Resume* resume,
                bool replace)
        : path_(path) {
        if (!request.checkpoint) {
            replacement_.emplace(path_);
            return;
        }
        const std::string partial = partialListingPath(path_);
        if (resume != nullptr) {
            // Checked and locked, cut only once every question is answered (ListingFiles).
            growing_.emplace(path_, partial, resume->bytes, resume->hash, false);
            return;
        }
        growing_.emplace(path_, partial, replace);
    }
    // An earlier stopped run's packings in FILE.partial are not thrown away without a word:
    // true when they are there and may go, InputError when they must stay.
    static bool mayReplace(const std::string& path, const ListingRequest& request) {
        const std::string partial = partialListingPath(path);
        if (!GrowingFile::present(partial)) return false;
        if (request.replaceStopped && request.replaceStopped(partial)) return true;
        throw InputError(partial + ": the packings of an earlier run that was stopped are there; "
                                   "nothing was changed. Go on with them (resume that run) or "
                                   "remove the file to start again.");
    }
    // The resumed run cuts FILE.partial back to where its checkpoint stands and finds the rest
    // again. What was written after the checkpoint was taken (a run killed, or a checkpoint
    // from before a later stop) is packings no checkpoint vouches for: never cut unasked.
    // The file is the resumed run's own by now (locked), so no other run is writing it.
    void askBeforeCutting(const Resume& resume, Host& host) {
        const std::string& partial = growing_->path();
        const std::uint64_t size = growing_->size();
        const std::uint64_t end = std::max(resume.bytes, resume.end);
        if (size <= end) return;
        if (host.askYesNo(partial + " holds " + std::to_string(size - end) +
                          " bytes written after its checkpoint was taken (packings the "
                          "resumed run finds again). Cut them and go on?"))
            return;
        throw InputError(partial + " was left as it was: it holds packings its checkpoint "
                                   "does not account for.");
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
    void throwIfFailed() const {
        const std::string& why = growing_ ? growing_->failure() : replacement_->failure();
        if (!why.empty()) throw WriteError(name(), why);
    }

  private:
    std::string path_;
    std::optional<FileReplacement> replacement_;
    std::optional<GrowingFile> growing_;
};

// Where a count without a listing writes its closing report: nowhere.
class Discard : public std::streambuf {
  protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The listing and, when asked for, the packings file beside it: written, checkpointed,
// committed and left behind together.
class ListingFiles {
  public:
    ListingFiles(const ListingRequest& request, const ListingCheckpoint* resume, Host& host)
        : checkpointed_(static_cast<bool>(request.checkpoint)), nowhere_(&discard_) {
        const bool listed = !request.listingPath.empty();
        const bool packed = !request.packingsPath.empty();
        if (packed && request.countOnly)
            throw InputError("A count writes no packings file: it lists no packings.");
        if (packed && resume != nullptr && resume->packingsBytes == 0)
            throw InputError("The interrupted run wrote no packings file; it cannot go on with "
                             "one.");
        ListingFile::Resume listingAt;
        ListingFile::Resume packingsAt;
        if (resume != nullptr) {
            listingAt = {resume->bytes, resume->hash, resume->listingEnd};
            packingsAt = {resume->packingsBytes, resume->packingsHash, resume->packingsEnd};
        }
        // Every question is answered before any file is touched: a No leaves them all as they
        // were.
        bool replaceListing = false;
        bool replacePackings = false;
        if (checkpointed_ && resume == nullptr) {
            if (listed) replaceListing = ListingFile::mayReplace(request.listingPath, request);
            if (packed) replacePackings = ListingFile::mayReplace(request.packingsPath, request);
        }
        // A count without a listing writes nowhere: its closing report goes to the caller.
        if (listed)
            listing.emplace(request.listingPath, request, resume != nullptr ? &listingAt : nullptr,
                            replaceListing);
        if (packed) {
            try {
                packings.emplace(request.packingsPath, request,
                                 resume != nullptr ? &packingsAt : nullptr, replacePackings);
            } catch (...) {
                // A refused start leaves no LISTING.partial of its own behind, which the next
                // run would take for the packings of a stopped one.
                if (resume == nullptr && listing && listing->checkpointed())
                    listing->growing().remove();
                throw;
            }
        }
        if (!checkpointed_ || resume == nullptr) return;
        // A resumed run's files are open, locked and checked; what lies past the checkpoint
        // goes once every question about it is answered Yes.
        if (listing) listing->askBeforeCutting(listingAt, host);
        if (packings) packings->askBeforeCutting(packingsAt, host);
        if (listing) listing->growing().goOnAfter(listingAt.bytes);
        if (packings) packings->growing().goOnAfter(packingsAt.bytes);
    }
    bool checkpointed() const { return checkpointed_; }
    std::ostream& listingStream() { return listing ? listing->stream() : nowhere_; }
    std::string listingName() const { return listing ? listing->name() : "the count"; }
    void sync() {
        if (listing) listing->growing().sync();
        if (packings) packings->growing().sync();
    }
    void commit() {
        if (listing) listing->commit();
        if (packings) packings->commit();
    }
    void copyToTarget() {
        if (listing) listing->growing().copyToTarget();
        if (packings) packings->growing().copyToTarget();
    }
    void remove() {
        if (listing) listing->growing().remove();
        if (packings) packings->growing().remove();
    }
    [[noreturn]] void rethrowWithReason() const {
        if (listing) listing->throwIfFailed();
        if (packings) packings->throwIfFailed();
        throw;
    }
    std::optional<ListingFile> listing;
    std::optional<ListingFile> packings;

  private:
    bool checkpointed_;
    Discard discard_;
    std::ostream nowhere_;
};

// The listing's sink and the packings file's, fed alike.
class BothSinks : public SegmentSink {
  public:
    BothSinks(SegmentSink& listing, PackingsSink* packings)
        : listing_(listing), packings_(packings) {}
    void receive(std::int64_t segment, const std::vector<std::int32_t>& values) override {
        listing_.receive(segment, values);
        if (packings_ != nullptr) packings_->receive(segment, values);
    }
    void segmentDone(std::int64_t segment) override {
        listing_.segmentDone(segment);
        if (packings_ != nullptr) packings_->segmentDone(segment);
    }
    void reachedInside(std::int64_t segment, const std::vector<std::int32_t>& path) override {
        listing_.reachedInside(segment, path);
        if (packings_ != nullptr) packings_->reachedInside(segment, path);
    }

  private:
    SegmentSink& listing_;
    PackingsSink* packings_;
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

// The checkpoint of a run that stands at the sink's last mark. The files' ends are those the
// sinks have written.
template <class Sink>
ListingCheckpoint checkpointAt(const Sink& sink, const PackingsSink* packings,
                               const RunFingerprint& fingerprint) {
    const SinkMark& mark = sink.segmentMark();
    ListingCheckpoint c;
    if (packings != nullptr) {
        c.packingsBytes = packings->segmentMark().bytes;
        c.packingsHash = packings->segmentMark().hash;
        c.packingsEnd = packings->bytes();
    }
    c.listingEnd = sink.bytes();
    c.fingerprint = fingerprint.whole;
    c.fingerprintParts = fingerprint.parts;
    c.bytes = mark.bytes;
    c.hash = mark.hash;
    c.nextSegment = mark.next;
    c.inside = mark.inside;
    c.insidePackings = mark.insidePackings;
    c.packings = mark.packings;
    c.weight = mark.weight;
    c.counts = mark.counts;
    return c;
}

// Shows the run's progress through the host: the packings in the status panel's counter and
// the estimate of what is done and left.
class ListingProgress {
  public:
    ListingProgress(Tbaustelle& board, Host& host) : board_(board), host_(host) {}
    void show(long long packings, const SplitProgress& p) {
        board_.panel.tries = static_cast<int>(packings);
        host_.showStatus(board_.panel);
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
    Tbaustelle& board_;
    Host& host_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// One listing or part listing written from the split run's segments, with checkpoints taken
// at segment marks while it goes on.
template <class Sink> class ListingWriter {
  public:
    ListingWriter(Sink& sink, PackingsSink* packings, ListingFiles& file,
                  const ListingRequest& request, const RunFingerprint& fingerprint,
                  ListingProgress& progress)
        : sink_(sink), packings_(packings), file_(file), request_(request),
          fingerprint_(fingerprint), progress_(progress),
          savedNext_(request.resumeFrom != nullptr ? request.resumeFrom->nextSegment : 0),
          savedInside_(request.resumeFrom != nullptr ? request.resumeFrom->inside
                                                     : std::vector<std::int32_t>{}) {}

    SplitOutcome run(const SplitInputs& inputs, const SplitPlan& plan, const SplitShare& share,
                     Host& host) {
        try {
            BothSinks both(sink_, packings_);
            // A checkpoint can stand inside a segment: the run says where it got often enough
            // that every checkpoint finds it further on.
            const double marks =
                file_.checkpointed() ? std::clamp(request_.checkpointSeconds / 4, 0.05, 1.0) : 0;
            return runSplit(
                inputs, plan, share, request_.jobs, both, host,
                [this](const SplitProgress& p) { onProgress(p); }, marks);
        } catch (const WriteError&) {
            file_.rethrowWithReason();
        }
    }
    // The listing after the run: the closing lines, then the file in its place (complete),
    // or kept with a last checkpoint (stopped).
    void close(const SplitOutcome& outcome, const std::string& symmetries) {
        try {
            closeListing(sink_, outcome.complete, symmetries);
            if (packings_ != nullptr) {
                packings_->finish(outcome.complete);
                packings_->flush();
            }
            // After the closing lines, so that the checkpoint knows how long the files are.
            if (file_.checkpointed()) finalCheckpoint(outcome);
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
        if (request_.listingWhenStopped && !nothingNew) file_.copyToTarget();
        if (!keptCheckpoint_) file_.remove();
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
        // A checkpoint stands at the sink's last mark: until the run gets further, the last
        // checkpoint (or the start) says all there is.
        if (moved()) save();
        last_ = now;
    }
    // What the last checkpoint records is on the disk before the checkpoint points at it.
    void save() {
        file_.sync();
        request_.checkpoint(checkpointAt(sink_, packings_, fingerprint_));
        keptCheckpoint_ = true;
        if (!moved()) return;
        savedNow_ = true;
        savedNext_ = sink_.segmentMark().next;
        savedInside_ = sink_.segmentMark().inside;
    }
    // Whether the sink's mark lies past the last checkpoint (or the start) in a subtree the run
    // searched: segment 0 holds only what lies above the cut, which a run that Stop ends at
    // once has also finished.
    bool moved() const {
        const SinkMark& m = sink_.segmentMark();
        if (m.inside.empty()) return m.next > std::max<std::int64_t>(savedNext_, 1);
        return m.next > savedNext_ || (m.next == savedNext_ && m.inside != savedInside_);
    }
    // A stopped run that got past where it started leaves a checkpoint to go on from; one that
    // did not (Stop was ticked at its start) leaves none, or the resumed run's, which learns
    // how long the files are now.
    void finalCheckpoint(const SplitOutcome& outcome) {
        if (outcome.complete) return;
        const long long before = request_.resumeFrom != nullptr ? request_.resumeFrom->packings : 0;
        if (moved() || sink_.packings() > before || keptCheckpoint_ ||
            request_.resumeFrom != nullptr)
            save();
        else
            request_.checkpoint(finished());
    }

    Sink& sink_;
    PackingsSink* packings_;
    ListingFiles& file_;
    const ListingRequest& request_;
    const RunFingerprint& fingerprint_;
    ListingProgress& progress_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    bool keptCheckpoint_ = false; // a checkpoint to go on from stays: this run's or the resumed
    bool savedNow_ = false;       // this run saved one that moved the place to go on from
    std::int64_t savedNext_;      // where the last checkpoint (or the run's start) stands
    std::vector<std::int32_t> savedInside_;
};

SinkMark markOf(const ListingCheckpoint& c) {
    SinkMark m;
    m.bytes = c.bytes;
    m.hash = c.hash;
    m.packings = c.packings;
    m.weight = c.weight;
    m.counts = c.counts;
    m.next = c.nextSegment;
    m.inside = c.inside;
    m.insidePackings = c.insidePackings;
    return m;
}

// Later commands go on as after a single run: its shuffles, the packing of a stop. (The
// board's caches check at the next run whether they still suit the tables.) The distinct run
// shuffled the copy's tables, not the workspace's.
void takeOutcome(ListingInputs& in, SplitOutcome& result, bool distinct, long long packings) {
    Tbaustelle& board = in.board;
    if (!distinct)
        for (int j = 1; j <= in.set.piececount; ++j)
            in.set.tables[j] = std::move(result.setAfter.tables[j]);
    in.rng = result.rngAfter;
    in.solution.copy(result.solution);
    in.solution.xRange = result.solution.xRange;
    board.report.placementCounter = result.placements;
    board.panel.placements = result.placements;
    board.panel.tries = static_cast<int>(packings);
    board.report.runExhausted = result.complete;
}

} // namespace

ListingOutcome splitListing(ListingInputs& in, Host& host, const ListingRequest& request) {
    Tbaustelle& board = in.board;
    board.belegemitfolge(in.area);
    std::optional<DistinctSearch> distinct;
    if (request.distinct) distinct.emplace(in);
    SplitInputs inputs{distinct ? distinct->set : in.set,
                       in.setAttributes,
                       in.searchOptions,
                       board,
                       in.rng,
                       in.area.xmax,
                       in.halfWidth};
    if (distinct) inputs.filter = &distinct->filter;
    inputs.exactCover = request.engine == ListingEngine::constrained;
    const std::string symmetries = distinct ? distinct->plan.description() : std::string();
    const SplitPlan plan = planSplit(inputs, host, request.wantedSubtrees, request.progress);
    board.report.runStarted = plan.depth != 0;
    board.panel.tries = 0;
    if (!board.report.runStarted) return ListingOutcome::notStarted;

    const RunFingerprint fingerprint = runFingerprint(inputs, plan);
    const ListingCheckpoint* resume = request.resumeFrom;
    if (resume != nullptr) {
        refuseForeignCheckpoint(*resume, fingerprint);
        refuseImpossibleCheckpoint(*resume, plan.subtrees, in.set.piececount,
                                   request.parts <= 1 || request.countOnly, request.resumeName);
    }
    // The packings' places, when a packings file is asked for: the geometry of the set as the
    // workspace holds it (the distinct mode's copy has the same pieces) and of the area.
    std::optional<PackingGeometry> geometry;
    RecordLayout layout;
    if (!request.packingsPath.empty()) {
        geometry.emplace(packingGeometry(in.set, in.area));
        layout = recordLayout(request.distinct, std::max(1, in.set.totals.freecount),
                              in.set.piececount, static_cast<int>(geometry->places().size()));
        inputs.geometry = &*geometry;
    }
    ListingFiles file(request, resume, host);
    if (request.started) {
        try {
            request.started();
        } catch (...) {
            // Refused before it began (the progress log cannot be opened): no partial file of
            // this run is left behind, which the next run would take for a stopped run's.
            if (resume == nullptr && file.checkpointed()) file.remove();
            throw;
        }
    }
    ListingProgress progress(board, host);
    const SplitShare share{request.part, request.parts, resume != nullptr ? resume->nextSegment : 0,
                           resume != nullptr ? resume->inside : std::vector<std::int32_t>{}};
    SplitOutcome result;
    long long packings = 0;
    long long weight = 0;
    std::vector<std::int64_t> counts;
    // The listing or the part listing: the same run, written by either sink.
    std::optional<PackingsSink> packingsSink;
    if (file.packings) {
        PackingsHeader header;
        header.distinct = request.distinct;
        header.part = request.part;
        header.parts = request.parts;
        // The fingerprint matches a part's file to its part listing; a whole file is the same
        // however its run was cut.
        header.fingerprint = request.parts > 1 ? fingerprint.whole : 0;
        header.setName = request.setName;
        header.areaName = request.areaName;
        header.symmetries = symmetries;
        header.set = setBytes(in.set, in.setAttributes);
        header.pattern = patternBytes(in.area);
        header.maxPieces = std::max(1, in.set.totals.freecount);
        packingsSink.emplace(file.packings->stream(), file.packings->name(), header, layout);
        if (resume != nullptr)
            packingsSink->resumeAfter({resume->packingsBytes,
                                       resume->packingsHash,
                                       resume->packings,
                                       resume->weight,
                                       {},
                                       resume->nextSegment,
                                       resume->inside,
                                       resume->insidePackings});
    }
    const auto writeWith = [&](auto& sink) {
        if (resume != nullptr) sink.resumeAfter(markOf(*resume));
        ListingWriter writer(sink, packingsSink ? &*packingsSink : nullptr, file, request,
                             fingerprint, progress);
        result = writer.run(inputs, plan, share, host);
        writer.close(result, symmetries);
        packings = sink.packings();
        weight = sink.weight();
        counts = sink.now().counts;
    };
    if (request.parts > 1) {
        const PartHeader header{request.part,      request.parts, fingerprint.whole, plan.subtrees,
                                in.set.piececount, symmetries,    request.countOnly};
        PartSink sink(file.listingStream(), file.listingName(), header);
        writeWith(sink);
    } else {
        ListingSink sink(file.listingStream(), file.listingName(), in.set.piececount,
                         request.countOnly);
        writeWith(sink);
        for (int g = 1; g <= in.set.piececount; ++g)
            board.report.solutionCounts[g] =
                static_cast<std::int32_t>(sink.counts()[static_cast<std::size_t>(g)]);
    }
    takeOutcome(in, result, distinct.has_value(), packings);
    // The status panel last showed the progress before the final packings were written: it
    // ends with what the listing holds.
    host.showStatus(board.panel);
    if (request.totals != nullptr) *request.totals = {packings, weight, symmetries, counts};
    return result.complete ? ListingOutcome::complete : ListingOutcome::stopped;
}

} // namespace korvallo
