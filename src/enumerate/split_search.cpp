#include "enumerate/split_search.h"

#include "search/subtree_gate.h"
#include "solution/solution.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

namespace korvallo {

namespace {

// The host of a worker thread: it never talks to the user (the first planning run did) and
// stops when its gate saw the main thread's Stop at the poll just before (the gate has then
// handed on what the worker found up to that node).
class WorkerHost : public Host {
  public:
    explicit WorkerHost(const bool& stop) : stop_(stop) {}
    void message(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void processEvents() override {}
    bool stopRequested() override { return stop_; }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}

  private:
    const bool& stop_;
};

// One search on its own copy of everything a run changes.
struct SearchCopy {
    PieceSet set;
    Tbaustelle board;
    TSolution solution;
    Random rng;
    std::int32_t maxPlaced = 0;

    explicit SearchCopy(const SplitInputs& in)
        : set(cloneSet(in.set)), board(in.board), rng(in.rng) {
        // The planning run asked and told the user whatever a run asks and tells.
        board.areaQuestionAnswered = true;
        board.voidCheckNoticeGiven = true;
        board.allSolutions = true;
    }
    bool run(const SplitInputs& in, Host& host, SubtreeGate& gate) {
        SearchContext context{set,  in.attributes, in.options,  solution,    rng,
                              host, maxPlaced,     in.areaXmax, in.halfWidth};
        context.gate = &gate;
        context.filter = in.filter;
        context.exactCover = in.exactCover;
        int remaining = 0;
        board.bauen(context, remaining);
        return board.report.runStarted;
    }
};

// Counts the subtree roots at its depth and searches none of them.
class CountingGate : public SubtreeGate {
  public:
    explicit CountingGate(int depth) : SubtreeGate(depth) {}
    bool enter(int d, std::int64_t) override {
        if (d < depth()) return true;
        ++count;
        return false;
    }
    void packing(const std::int32_t*, int, const PackingVerdict&, const std::int32_t*) override {}
    std::int64_t count = 0;
};

// Calls to the gate below the subtree roots that probing may make before it gives up: each
// costs about one placement, so this keeps the probes to a small share of any run worth a
// progress estimate.
constexpr std::int64_t probeBudget = std::int64_t{1} << 20;
// Independent probes per subtree, whose estimates are added: fewer wild guesses. As many as
// cost about this share of the nodes the first pass estimates for the whole tree.
constexpr int maxProbePasses = 16;
constexpr double probeShare = 0.02;

// Estimates the size of every subtree by partial backtracking: below a root each node is
// entered with probability q, and an entered node k levels down stands for q^-k nodes. The
// sum over the entered nodes is an unbiased estimate of the number of nodes of the subtree
// (a relative of Knuth's random probe). One sample per subtree is noisy, but what the
// progress estimate needs is the size of all subtrees still open, a sum of thousands of such
// samples. With q near 1 / (branching), about one node per level is entered, so a probe
// reaches the leaves at a cost of about the branching times the depth.
class ProbingGate : public SubtreeGate {
  public:
    ProbingGate(int rootDepth, double q, std::uint64_t seed)
        : SubtreeGate(std::numeric_limits<int>::max()), root_(rootDepth), q_(q), rng_(seed) {}
    bool enter(int d, std::int64_t) override {
        if (d < root_) return true;
        if (d == root_) {
            weights.push_back(1);
            return true;
        }
        if (failed || ++calls_ > probeBudget) {
            failed = true;
            return false;
        }
        if (std::generate_canonical<double, 53>(rng_) >= q_) return false;
        const auto level = static_cast<std::size_t>(d - root_);
        while (standsFor_.size() <= level)
            standsFor_.push_back(standsFor_.empty() ? 1.0 : standsFor_.back() / q_);
        weights.back() += standsFor_[level];
        return true;
    }
    void packing(const std::int32_t*, int, const PackingVerdict&, const std::int32_t*) override {}
    std::int64_t calls() const { return calls_; }
    std::vector<double> weights;
    bool failed = false;

  private:
    int root_;
    double q_;
    std::mt19937_64 rng_;
    std::int64_t calls_ = 0;
    std::vector<double> standsFor_; // q^-k for level k
};

// Every subtree's nodes below the cut at `depth` as the probes estimate them, summed over
// more passes for a bigger tree, so that probing costs about the same small share of every
// run; none when the probes overrun their budget.
std::optional<std::vector<double>> probeSubtrees(const SplitInputs& inputs, Host& host, int depth,
                                                 std::int64_t subtrees, double q) {
    std::vector<double> sum(static_cast<std::size_t>(subtrees), 0.0);
    int passes = 1; // until the first pass tells how big the tree is
    for (int pass = 0; pass < passes; ++pass) {
        SearchCopy copy(inputs);
        ProbingGate gate(depth, q,
                         std::uint64_t{0x9e3779b97f4a7c15} + static_cast<std::uint64_t>(pass));
        copy.run(inputs, host, gate);
        if (gate.failed || static_cast<std::int64_t>(gate.weights.size()) != subtrees)
            return std::nullopt;
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += gate.weights[i];
        if (pass == 0) {
            const double nodes = std::accumulate(gate.weights.begin(), gate.weights.end(), 0.0);
            const double share = probeShare * nodes / static_cast<double>(gate.calls() + 1);
            passes = static_cast<int>(std::clamp(share, 1.0, double{maxProbePasses}));
        }
    }
    return sum;
}

// Packings wait for the listing in chunks of about this many values, handed from a worker to
// the main thread under the lock.
constexpr std::size_t chunkLimit = std::size_t{1} << 16;
// Values that may wait in all for an earlier segment (64 MB). A worker whose segment is not
// the one the listing waits for stops searching when more wait, until the listing catches up:
// memory stays bounded and nothing goes to disk.
constexpr std::size_t pendingLimit = std::size_t{16} << 20;
// Chunks of the segment the listing waits for that may be queued before its worker waits for
// the main thread to write them.
constexpr std::size_t nextSegmentChunks = 8;
// Chunks the main thread writes between two looks at Stop and the progress.
constexpr int chunksPerPass = 16;
// Finished segments a worker keeps before it hands them on, and the polls (about two nodes
// each) they may wait.
constexpr std::size_t finishedBatch = 256;
constexpr std::uint32_t finishedPolls = std::uint32_t{1} << 16;
// How often the main thread writes what is ready, reports the progress and asks for Stop.
constexpr std::chrono::milliseconds watchInterval{10};

// Packings of a segment as its worker hands them on. `inside`, when not empty, is the node
// the worker was about to search: every packing of the segment before it is in this chunk or
// an earlier one.
struct Chunk {
    std::vector<std::int32_t> values;
    std::vector<std::int32_t> inside;
};

// What the workers and the main thread share.
struct Shared {
    Shared(const SplitPlan& p, const SplitShare& s, bool m)
        : plan(p), share(s), marks(m), claims(static_cast<std::size_t>(p.subtrees)),
          finished(static_cast<std::size_t>(p.subtrees) + 1, false), next(s.firstSegment) {}
    const SplitPlan plan;
    const SplitShare share;
    const bool marks; // the sink wants to learn how far inside a segment the run got
    std::atomic<bool> stop{false};
    // The segment whose worker should hand on a mark at its next poll inside the subtree;
    // -1 for none. Set by the main thread, cleared by the worker that handed one on.
    std::atomic<std::int64_t> markWanted{-1};
    std::vector<std::atomic<bool>> claims; // subtree taken by a worker
    std::mutex mutex;
    // The main thread looks at what the workers handed on every watchInterval; it is woken
    // sooner only by a worker that must wait for it (wakeMain), the last worker's end, or Stop.
    // Waking it for every finished segment would cost a small run more than its search.
    std::condition_variable changed;
    std::condition_variable room; // workers wait: the listing caught up, or Stop
    // Everything below is guarded by mutex.
    // The packings of each segment on their way to the sink, as its worker hands them on. Only
    // segments with packings have an entry: most have none, and a small run finishes
    // thousands of them.
    std::map<std::int64_t, std::deque<Chunk>> pending;
    std::vector<bool> finished; // by segment: every packing of it was handed on
    std::size_t pendingValues = 0;
    std::int64_t next; // the segment the listing waits for
    // Segments finished since the main thread last looked, with their placements.
    std::vector<std::pair<std::int64_t, std::int64_t>> doneSinceReport;
    int running = 0;
    bool wakeMain = false; // a worker waits for room

    bool take(std::int64_t subtree) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (subtree + 1 < share.firstSegment || !share.owns(subtree + 1)) return false;
        return !claims[static_cast<std::size_t>(subtree)].exchange(true);
    }
    void requestStop() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        room.notify_all();
        changed.notify_all();
    }
};

class WorkerGate : public SubtreeGate {
  public:
    WorkerGate(Shared& shared, bool first, const PackingGeometry* geometry)
        : SubtreeGate(shared.plan.depth), shared_(shared), geometry_(geometry),
          mine_(first && shared.share.owns(0) && shared.share.firstSegment == 0) {}
    const PackingGeometry* geometry() const override { return geometry_; }
    bool wantsPaths() const override { return shared_.marks; }
    const std::vector<std::int32_t>* resumeInside() const override {
        if (subtree_ + 1 != shared_.share.firstSegment || shared_.share.inside.empty())
            return nullptr;
        return &shared_.share.inside;
    }

    // A segment's placements are those its worker makes from its root to the next one: the
    // single run makes exactly these in that stretch, so the sum over the segments is the
    // single run's count, whatever the number of workers.
    bool enter(int d, std::int64_t placements) override {
        if (d < depth()) return true;
        if (mine_) finish(placements - since_);
        ++subtree_;
        mine_ = shared_.take(subtree_);
        since_ = placements;
        return mine_;
    }
    void packing(const std::int32_t* pieces, int count, const PackingVerdict& verdict,
                 const std::int32_t* codes) override {
        if (!mine_) return;
        appendPacking(tail_, pieces, count, verdict, codes);
        // With marks, a full chunk waits for the next poll, which names the node after it;
        // a chunk many times too big goes without one.
        if (tail_.size() >= (shared_.marks ? 4 : 1) * chunkLimit) handOn(true);
    }
    // The run ended: its last segment is finished unless the run was stopped. A stopped
    // worker still hands on what it found, which the listing keeps when it was waiting for
    // that segment.
    void end(bool exhausted, std::int64_t placements) {
        if (mine_ && exhausted) finish(placements - since_);
        handOn(mine_ && !exhausted);
        mine_ = false;
    }
    std::int64_t segmentPlacements = 0;
    // A poll as the run enters the node `here`. A worker about to stop, asked for a mark, or
    // with a full chunk hands on what it found with the node it stands at; finished segments
    // that waited long enough go too.
    void progress(std::int64_t placements, NodePath here) override {
        placementsSeen.store(placements, std::memory_order_relaxed);
        // A poll comes at about every other node: the shared flags are looked at now and then,
        // which delays a stop by a few dozen nodes.
        if (++polls_ % 32 != 0) return;
        const bool stop = shared_.stop.load(std::memory_order_relaxed);
        const std::int64_t wanted = shared_.markWanted.load(std::memory_order_relaxed);
        if (shared_.marks && mine_ && here.length > 0) {
            std::int64_t segment = subtree_ + 1;
            if (stop || wanted == segment || tail_.size() >= chunkLimit) {
                inside_.assign(here.at, here.at + here.length);
                handOn(true);
                if (wanted == segment) shared_.markWanted.compare_exchange_strong(segment, -1);
                // The search goes down one branch below this node before it unwinds: what it
                // finds there lies past the mark, and a resume finds it again.
                if (stop) mine_ = false;
            }
        }
        if (!finished_.empty() &&
            (stop || polls_ - finishedSince_ >= finishedPolls ||
             (wanted >= finished_.front().segment && wanted <= finished_.back().segment)))
            handOn(false);
        stopSeen = stop;
    }
    std::atomic<std::int64_t> placementsSeen{0};
    bool stopSeen = false; // read by the worker's host: the run stops at this poll

  private:
    // A segment this worker finished, with its packings, not yet handed on.
    struct Finished {
        std::int64_t segment = 0;
        std::int64_t cost = 0; // its placements
        std::vector<std::int32_t> values;
    };
    // Finished segments wait here, so that a worker whose subtrees are small takes the lock
    // once for many of them rather than once for each: a lock passed back and forth between
    // the worker and the main thread thousands of times costs a small run more than its
    // search. They go at the latest after finishedPolls polls, so the listing never waits
    // long for a segment that is done.
    void finish(std::int64_t cost) {
        if (finished_.empty()) finishedSince_ = polls_;
        finishedValues_ += tail_.size();
        finished_.push_back({subtree_ + 1, cost, std::move(tail_)});
        tail_ = {};
        segmentPlacements += cost;
        if (finished_.size() >= finishedBatch || finishedValues_ >= chunkLimit) handOn(false);
    }
    // Hands the finished segments to the main thread, and with `current` the packings found so
    // far in the segment being searched (with the mark in inside_, if any). A worker that is
    // ahead of the listing waits here while too much already waits.
    void handOn(bool current) {
        if (finished_.empty() && !current) return;
        const std::int64_t segment = subtree_ + 1;
        const std::int64_t first = finished_.empty() ? segment : finished_.front().segment;
        const std::size_t values = finishedValues_ + (current ? tail_.size() : 0);
        std::unique_lock lock(shared_.mutex);
        const auto room = [&] {
            if (shared_.stop) return true;
            if (first == shared_.next) {
                const auto it = shared_.pending.find(first);
                return it == shared_.pending.end() || it->second.size() < nextSegmentChunks;
            }
            return shared_.pendingValues + values <= pendingLimit;
        };
        if (!room()) {
            shared_.wakeMain = true;
            shared_.changed.notify_all();
            shared_.room.wait(lock, room);
        }
        for (Finished& f : finished_) {
            if (!f.values.empty()) {
                shared_.pendingValues += f.values.size();
                shared_.pending[f.segment].push_back({std::move(f.values), {}});
            }
            shared_.finished[static_cast<std::size_t>(f.segment)] = true;
            shared_.doneSinceReport.push_back({f.segment, f.cost});
        }
        finished_.clear();
        finishedValues_ = 0;
        if (!current) return;
        if (shared_.stop && segment != shared_.next) {
            // The run ends; what waits behind the listing's segment is never written. Nor is
            // its mark, which would vouch for the packings just dropped.
            tail_.clear();
            inside_.clear();
        }
        if (!tail_.empty() || !inside_.empty()) {
            shared_.pendingValues += tail_.size();
            shared_.pending[segment].push_back({std::move(tail_), std::move(inside_)});
            tail_ = {};
            inside_ = {};
        }
    }

    Shared& shared_;
    const PackingGeometry* geometry_;
    bool mine_;
    std::int64_t subtree_ = -1; // the last subtree root entered
    std::int64_t since_ = 0;    // placements when the current segment began
    std::vector<std::int32_t> tail_;
    std::vector<std::int32_t> inside_; // the mark the next hand-on carries, if any
    std::uint32_t polls_ = 0;
    std::vector<Finished> finished_;
    std::size_t finishedValues_ = 0;
    std::uint32_t finishedSince_ = 0; // polls_ when the first of finished_ was finished
};

struct Worker {
    Worker(const SplitInputs& in, Shared& shared, bool first)
        : copy(in), gate(shared, first, in.geometry), host(gate.stopSeen) {}
    SearchCopy copy;
    WorkerGate gate;
    WorkerHost host;
    std::thread thread;
    std::exception_ptr failure;
};

// Ends every worker and waits for it, also when the main thread leaves by an exception: a
// thread left running would end the program.
class WorkerCrew {
  public:
    explicit WorkerCrew(Shared& shared) : shared_(shared) {}
    ~WorkerCrew() {
        shared_.requestStop();
        joinAll();
    }
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;
    std::vector<std::unique_ptr<Worker>> workers;
    void joinAll() {
        for (auto& w : workers)
            if (w->thread.joinable()) w->thread.join();
    }

  private:
    Shared& shared_;
};

// The fraction of a share's tree done. Each subtree's size is guessed from its weight (its
// nodes as the probes estimate them), scaled by what the finished subtrees cost per unit of weight,
// and replaced by its true cost when it finishes. Segments done before a resume count with
// their guessed size. The fraction never goes back: a finished subtree that was cheaper than
// its guess would otherwise lower it.
class ProgressEstimate {
  public:
    ProgressEstimate(const SplitPlan& plan, const SplitShare& share) : plan_(plan) {
        for (std::int64_t s = 1; s <= plan.subtrees; ++s) {
            if (!share.owns(s)) continue;
            const double w = weightOf(s);
            (s < share.firstSegment ? before_ : open_) += w;
            if (s >= share.firstSegment) ++openSegments_;
        }
    }
    void done(std::int64_t segment, std::int64_t cost) {
        if (segment == 0) return;
        const double w = weightOf(segment);
        doneWeight_ += w;
        open_ -= w;
        --openSegments_;
        doneCost_ += static_cast<double>(cost);
    }
    double fraction() {
        // The weights subtracted leave rounding behind: with every segment done, all is.
        if (openSegments_ <= 0) best_ = 1.0;
        if (doneWeight_ <= 0) return best_;
        const double perWeight = doneCost_ / doneWeight_;
        const double finished = doneCost_ + perWeight * before_;
        const double all = finished + perWeight * std::max(0.0, open_);
        const double f = all > 0 ? finished / all : 1.0;
        best_ = std::max(best_, std::min(1.0, f));
        return best_;
    }

  private:
    double weightOf(std::int64_t segment) const {
        const auto i = static_cast<std::size_t>(segment - 1);
        return i < plan_.weights.size() ? plan_.weights[i] : 1;
    }
    const SplitPlan& plan_;
    double before_ = 0;     // weight of the segments done before a resume
    double open_ = 0;       // weight of the segments not yet finished
    double doneWeight_ = 0; // weight and placements of the segments finished in this run
    double doneCost_ = 0;
    double best_ = 0;
    std::int64_t openSegments_ = 0;
};

} // namespace

void appendPacking(std::vector<std::int32_t>& out, const std::int32_t* pieces, int count,
                   const PackingVerdict& verdict, const std::int32_t* codes) {
    const auto w = static_cast<std::uint64_t>(verdict.weight);
    out.push_back(count | verdict.symmetries << 16 | (codes != nullptr ? 1 << 20 : 0));
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(w >> 32)));
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(w)));
    out.insert(out.end(), pieces, pieces + count);
    if (codes != nullptr) out.insert(out.end(), codes, codes + count);
}

std::size_t readPacking(const std::vector<std::int32_t>& in, std::size_t at, PackingView& out) {
    const std::int32_t head = in[at];
    out.count = head & 0xFFFF;
    out.symmetries = head >> 16 & 0xF;
    const bool coded = (head >> 20 & 1) != 0;
    const std::uint64_t high = static_cast<std::uint32_t>(in[at + 1]);
    const std::uint64_t low = static_cast<std::uint32_t>(in[at + 2]);
    out.weight = static_cast<std::int64_t>((high << 32) | low);
    out.pieces = in.data() + at + 3;
    const auto count = static_cast<std::size_t>(out.count);
    out.codes = coded ? out.pieces + count : nullptr;
    return at + 3 + (coded ? 2 : 1) * count;
}

namespace {

// The planning runs must see the tree the workers will see, whatever the Stop box says: a
// cut chosen while Stop is ticked would give the run another fingerprint than its resume. So
// they talk to the user through the host but never read Stop from it.
class PlanningHost : public Host {
  public:
    explicit PlanningHost(Host& host) : host_(host) {}
    void message(const std::string& text) override { host_.message(text); }
    bool askYesNo(const std::string& text) override { return host_.askYesNo(text); }
    void processEvents() override { host_.processEvents(); }
    bool stopRequested() override { return false; }
    void showStatus(const SearchStatus& status) override { host_.showStatus(status); }
    void showStatusPanel() override { host_.showStatusPanel(); }
    void showSolution() override {}

  private:
    Host& host_;
};

// The segments of the share not yet done when the run starts: the work threads can share.
std::int64_t openSegments(const SplitPlan& plan, const SplitShare& share) {
    std::int64_t n = 0;
    for (std::int64_t s = std::max<std::int64_t>(share.firstSegment, 1); s <= plan.subtrees; ++s)
        if (share.owns(s)) ++n;
    return n;
}

} // namespace

SplitPlan planSplit(const SplitInputs& inputs, Host& host, std::int64_t wanted, bool weigh) {
    SplitPlan best;
    std::int64_t above = 0; // nodes one level above the cut: with the cut, how the tree branches
    int freePieces = 0;
    for (int j = 1; j <= inputs.set.piececount; ++j)
        if (inputs.set.locked[j] == 0) ++freePieces;
    for (int depth = 2; depth <= freePieces + 1; ++depth) {
        SearchCopy copy(inputs);
        if (depth == 2) { // the first run asks and tells what any run asks and tells
            copy.board.areaQuestionAnswered = inputs.board.areaQuestionAnswered;
            copy.board.voidCheckNoticeGiven = inputs.board.voidCheckNoticeGiven;
        }
        CountingGate gate(depth);
        PlanningHost planning(host);
        if (!copy.run(inputs, planning, gate)) return SplitPlan{};
        if (gate.count > best.subtrees) {
            above = best.depth == depth - 1 ? best.subtrees : 0;
            best = {depth, gate.count, {}};
        }
        if (gate.count >= wanted || gate.count == 0) break;
    }
    // A tree without a single node below the root still has its segment 0.
    if (best.depth == 0) best = {2, 0, {}};
    // Probes that enter about one child per node: the branching at the cut says how many
    // children a node has. When they overrun the budget, sparser probes are tried.
    double q = 1.0;
    if (above > 0)
        q = std::min(1.0, static_cast<double>(above) / static_cast<double>(best.subtrees));
    for (int attempt = 0; weigh && attempt < 4 && best.subtrees > 0; ++attempt, q /= 2) {
        if (auto weights = probeSubtrees(inputs, host, best.depth, best.subtrees, q)) {
            best.weights = std::move(*weights);
            break;
        }
    }
    if (best.weights.empty()) best.weights.assign(static_cast<std::size_t>(best.subtrees), 1);
    return best;
}

int splitThreads(const SplitPlan& plan, const SplitShare& share, int jobs) {
    return static_cast<int>(
        std::clamp<std::int64_t>(openSegments(plan, share), 1, std::max(1, jobs)));
}

namespace {

// Starts one thread per worker. A worker that fails stops the others: the run's listing
// would have a hole where its subtrees were.
void startWorkers(WorkerCrew& crew, Shared& shared, const SplitInputs& inputs) {
    for (auto& w : crew.workers) {
        Worker* worker = w.get();
        {
            std::lock_guard lock(shared.mutex);
            ++shared.running;
        }
        worker->thread = std::thread([worker, &shared, &inputs] {
            try {
                worker->copy.run(inputs, worker->host, worker->gate);
                worker->gate.end(worker->copy.board.report.runExhausted,
                                 worker->copy.board.report.placementCounter);
            } catch (...) {
                worker->failure = std::current_exception();
                shared.requestStop();
            }
            std::lock_guard lock(shared.mutex);
            --shared.running;
            shared.changed.notify_all();
        });
    }
}

// The main thread's part of a split run: it writes what the workers hand on to the sink in
// segment order, reports the progress, and passes Stop on. Only the main thread talks to the
// sink and the host, so neither needs to be thread-safe.
class Supervisor {
  public:
    Supervisor(Shared& shared, WorkerCrew& crew, SegmentSink& sink, Host& host,
               const std::function<void(const SplitProgress&)>& onProgress, double markSeconds)
        : shared_(shared), plan_(shared.plan), share_(shared.share), crew_(crew), sink_(sink),
          host_(host), onProgress_(onProgress), estimate_(plan_, share_),
          markEvery_(std::chrono::duration<double>(markSeconds)) {
        progress_.nextSegment = share_.firstSegment;
    }
    // Until every worker has ended; then writes what is left.
    void watch() {
        std::unique_lock lock(shared_.mutex);
        bool more = false; // the last pass left chunks ready to write
        for (;;) {
            if (!more)
                shared_.changed.wait_for(lock, watchInterval, [this] {
                    return shared_.running == 0 || shared_.wakeMain || shared_.stop;
                });
            shared_.wakeMain = false;
            more = failure == nullptr && writeOrStop(lock);
            const bool finished = shared_.running == 0;
            askForMark();
            takeReports();
            lock.unlock();
            report();
            lock.lock();
            if (finished) break;
        }
        if (failure == nullptr) {
            try {
                while (writeReady(lock)) {
                }
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // The last report came before what was still waiting got written; the progress
        // ends with everything the sink received.
        if (failure == nullptr && handedOn_ != reportedHandedOn_) {
            lock.unlock();
            report();
            lock.lock();
        }
    }
    // Passes the segments the share does not own: the listing never waits for them.
    void skipForeign() {
        while (shared_.next <= plan_.subtrees && !share_.owns(shared_.next))
            ++shared_.next;
    }
    std::exception_ptr failure; // of the sink or the interface; ends the run like a Stop

  private:
    // Hands what is ready to the sink in order: the chunks of the segment the listing waits
    // for as they come, then the segment itself once it is complete. A pass writes a bounded
    // number of chunks, so that a worker that fills chunks as fast as they are written cannot
    // keep the main thread from its looks at Stop and the progress. The lock is let go while
    // the sink writes, so that the workers need not wait for the disk.
    bool writeReady(std::unique_lock<std::mutex>& lock) {
        for (int written = 0; written < chunksPerPass;) {
            skipForeign();
            if (shared_.next > plan_.subtrees) return false;
            auto it = shared_.pending.find(shared_.next);
            if (it != shared_.pending.end() && !it->second.empty()) {
                Chunk chunk = std::move(it->second.front());
                it->second.pop_front();
                shared_.pendingValues -= chunk.values.size();
                const std::int64_t segment = shared_.next;
                lock.unlock();
                shared_.room.notify_all();
                sink_.receive(segment, chunk.values);
                if (!chunk.inside.empty()) sink_.reachedInside(segment, chunk.inside);
                ++handedOn_;
                lock.lock();
                ++written;
                continue;
            }
            if (!shared_.finished[static_cast<std::size_t>(shared_.next)]) return false;
            if (it != shared_.pending.end()) shared_.pending.erase(it);
            const std::int64_t segment = shared_.next++;
            lock.unlock();
            sink_.segmentDone(segment);
            ++handedOn_;
            ++progress_.segmentsWritten;
            progress_.nextSegment = segment + 1;
            lock.lock();
            shared_.room.notify_all(); // a waiting worker's segment may be the next now
        }
        return true; // the pass is used up; more may be ready
    }
    // A pass of writeReady() (true: more is ready); a sink that fails stops the workers, and the
    // run ends with its error once they have.
    bool writeOrStop(std::unique_lock<std::mutex>& lock) {
        try {
            return writeReady(lock);
        } catch (...) {
            failure = std::current_exception();
            if (!lock.owns_lock()) lock.lock();
            shared_.stop = true;
            shared_.room.notify_all();
            return false;
        }
    }
    // Asks the worker of the segment the listing waits for to say how far it got, every
    // markSeconds (under the lock).
    void askForMark() {
        if (!shared_.marks) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastMark_ < markEvery_) return;
        lastMark_ = now;
        shared_.markWanted.store(shared_.next, std::memory_order_relaxed);
    }
    // The segments finished since the last look, into the estimate (under the lock).
    void takeReports() {
        progress_.segmentsDone += static_cast<std::int64_t>(shared_.doneSinceReport.size());
        for (const auto& [segment, cost] : shared_.doneSinceReport)
            estimate_.done(segment, cost);
        shared_.doneSinceReport.clear();
        progress_.fraction = estimate_.fraction();
    }
    // Tells the interface how far the run is and asks it for Stop, without the lock: the
    // interface may take its time, and the workers go on meanwhile.
    void report() {
        std::int64_t placements = 0;
        for (auto& w : crew_.workers)
            placements += w->gate.placementsSeen.load(std::memory_order_relaxed);
        progress_.placements = placements;
        reportedHandedOn_ = handedOn_;
        try {
            if (failure == nullptr && onProgress_) onProgress_(progress_);
            host_.processEvents();
            if (host_.stopRequested()) shared_.requestStop();
        } catch (...) {
            if (failure == nullptr) failure = std::current_exception();
            shared_.requestStop();
        }
    }

    Shared& shared_;
    const SplitPlan& plan_;
    const SplitShare& share_;
    WorkerCrew& crew_;
    SegmentSink& sink_;
    Host& host_;
    const std::function<void(const SplitProgress&)>& onProgress_;
    SplitProgress progress_;
    std::int64_t handedOn_ = 0; // chunks and segment ends given to the sink
    std::int64_t reportedHandedOn_ = -1;
    ProgressEstimate estimate_;
    std::chrono::duration<double> markEvery_;
    std::chrono::steady_clock::time_point lastMark_ = std::chrono::steady_clock::now();
};

} // namespace

SplitOutcome runSplit(const SplitInputs& inputs, const SplitPlan& plan, const SplitShare& share,
                      int jobs, SegmentSink& sink, Host& host,
                      const std::function<void(const SplitProgress&)>& onProgress,
                      double markSeconds) {
    Shared shared(plan, share, markSeconds > 0);
    shared.stop = host.stopRequested(); // a Stop while the cut was planned
    const int threads = splitThreads(plan, share, jobs);
    WorkerCrew crew(shared);
    for (int i = 0; i < threads; ++i)
        crew.workers.push_back(std::make_unique<Worker>(inputs, shared, i == 0));
    startWorkers(crew, shared, inputs);

    Supervisor supervisor(shared, crew, sink, host, onProgress, markSeconds);
    supervisor.watch();
    crew.joinAll();
    for (auto& w : crew.workers)
        if (w->failure) std::rethrow_exception(w->failure);
    if (supervisor.failure) std::rethrow_exception(supervisor.failure);

    SplitOutcome outcome;
    supervisor.skipForeign();
    outcome.nextSegment = shared.next;
    outcome.complete = shared.next > plan.subtrees;
    for (auto& w : crew.workers)
        outcome.placements += w->gate.segmentPlacements;
    // A stopped run counts the placements its workers made: the finished segments alone may
    // be none of them, when the run stopped inside its first segment.
    if (!outcome.complete) {
        std::int64_t made = 0;
        for (auto& w : crew.workers)
            made += w->copy.board.report.placementCounter;
        outcome.placements = std::max(outcome.placements, made);
    }
    // Every worker started from the same copy and made the same shuffles, and All Solutions
    // draws nothing during the search: the first one's set and random state stand for all.
    outcome.solution.copy(crew.workers.front()->copy.solution);
    outcome.setAfter = cloneSet(crew.workers.front()->copy.set);
    outcome.rngAfter = crew.workers.front()->copy.rng;
    return outcome;
}

} // namespace korvallo
