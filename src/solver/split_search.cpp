#include "solver/split_search.h"

#include "solution/solution.h"
#include "solver/subtree_gate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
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
// reads Stop from the flag the main thread sets.
class WorkerHost : public Host {
  public:
    explicit WorkerHost(const std::atomic<bool>& stop) : stop_(stop) {}
    void message(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void processEvents() override {}
    bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}

  private:
    const std::atomic<bool>& stop_;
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
        board.scratch.reset();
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
        int remaining = 0;
        board.bauen(context, remaining);
        return board.runStarted;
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
    void packing(const std::int32_t*, int, std::int64_t) override {}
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
    void packing(const std::int32_t*, int, std::int64_t) override {}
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

// Buffers of finished segments that wait for an earlier one stay in memory up to this many
// set positions in all (64 MB); past it a worker moves its segments into its spill file.
constexpr std::size_t pendingLimit = std::size_t{16} << 20;
// A segment's buffer goes to the spill file in pieces of this size while it is searched.
constexpr std::size_t chunkLimit = std::size_t{1} << 20;

// An unnamed temporary file of one worker; the main thread reads back what it holds.
class SpillFile {
  public:
    ~SpillFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    // Appends the values and returns where they start.
    long append(const std::vector<std::int32_t>& values) {
        std::lock_guard lock(mutex_);
        if (file_ == nullptr) file_ = std::tmpfile();
        if (file_ == nullptr) throw std::runtime_error("no temporary file for the search");
        std::fseek(file_, 0, SEEK_END);
        const long at = std::ftell(file_);
        if (std::fwrite(values.data(), sizeof(std::int32_t), values.size(), file_) != values.size())
            throw std::runtime_error("the search's temporary file could not be written");
        return at;
    }
    void read(long at, std::size_t count, std::vector<std::int32_t>& out) {
        std::lock_guard lock(mutex_);
        const std::size_t old = out.size();
        out.resize(old + count);
        std::fseek(file_, at, SEEK_SET);
        if (std::fread(out.data() + old, sizeof(std::int32_t), count, file_) != count)
            throw std::runtime_error("the search's temporary file could not be read");
    }

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

struct Chunk {
    SpillFile* file = nullptr;
    long at = 0;
    std::size_t count = 0;
};

struct Segment {
    std::vector<Chunk> spilled; // the segment's first packings, in order
    std::vector<std::int32_t> tail;
};

// What the workers and the main thread share.
struct Shared {
    Shared(const SplitPlan& p, const SplitShare& s)
        : plan(p), share(s), claims(static_cast<std::size_t>(p.subtrees)) {}
    const SplitPlan plan;
    const SplitShare share;
    std::atomic<bool> stop{false};
    std::vector<std::atomic<bool>> claims; // subtree taken by a worker
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::int64_t, Segment> finished; // guarded by mutex
    // Segments finished since the main thread last looked, with their placements.
    std::vector<std::pair<std::int64_t, std::int64_t>> doneSinceReport; // guarded by mutex
    std::size_t pending = 0; // values held in `finished`, guarded by mutex
    int running = 0;         // guarded by mutex
    std::atomic<std::int64_t> placements{0};

    bool take(std::int64_t subtree) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (subtree + 1 < share.firstSegment || !share.owns(subtree + 1)) return false;
        return !claims[static_cast<std::size_t>(subtree)].exchange(true);
    }
};

class WorkerGate : public SubtreeGate {
  public:
    WorkerGate(Shared& shared, bool first)
        : SubtreeGate(shared.plan.depth), shared_(shared),
          mine_(first && shared.share.owns(0) && shared.share.firstSegment == 0) {}

    // A segment's placements are those its worker makes from its root to the next one: the
    // single run makes exactly these in that stretch, so the sum over the segments is the
    // single run's count, whatever the number of workers.
    bool enter(int d, std::int64_t placements) override {
        if (d < depth()) return true;
        if (mine_) {
            close(true, placements - since_);
            segmentPlacements += placements - since_;
        }
        ++subtree_;
        mine_ = shared_.take(subtree_);
        since_ = placements;
        return mine_;
    }
    void packing(const std::int32_t* pieces, int count, std::int64_t weight) override {
        if (!mine_) return;
        appendPacking(current_.tail, pieces, count, weight);
        if (current_.tail.size() >= chunkLimit) spill();
    }
    // The run ended: its last segment is finished unless the run was stopped.
    void end(bool exhausted, std::int64_t placements) {
        if (mine_) {
            close(exhausted, placements - since_);
            segmentPlacements += placements - since_;
        }
        mine_ = false;
    }
    std::int64_t segmentPlacements = 0;
    void progress(std::int64_t placements) override {
        placementsSeen.store(placements, std::memory_order_relaxed);
    }
    std::atomic<std::int64_t> placementsSeen{0};

  private:
    void spill() {
        const long at = spillFile_.append(current_.tail);
        current_.spilled.push_back({&spillFile_, at, current_.tail.size()});
        current_.tail.clear();
    }
    void close(bool complete, std::int64_t cost) {
        const std::int64_t segment = subtree_ + 1;
        if (complete) {
            std::unique_lock lock(shared_.mutex);
            if (shared_.pending + current_.tail.size() > pendingLimit && !current_.tail.empty()) {
                lock.unlock();
                spill();
                lock.lock();
            }
            shared_.pending += current_.tail.size();
            shared_.finished.emplace(segment, std::move(current_));
            shared_.doneSinceReport.push_back({segment, cost});
            shared_.changed.notify_all();
        }
        current_ = Segment{};
    }

    Shared& shared_;
    bool mine_;
    std::int64_t subtree_ = -1; // the last subtree root entered
    std::int64_t since_ = 0;    // placements when the current segment began
    Segment current_;
    SpillFile spillFile_;
};

// Drives a worker's run and keeps its gate: the spill file must outlive the run, because the
// main thread may read a segment after the worker has ended.
struct Worker {
    Worker(const SplitInputs& in, Shared& shared, bool first)
        : copy(in), host(shared.stop), gate(shared, first) {}
    SearchCopy copy;
    WorkerHost host;
    WorkerGate gate;
    std::thread thread;
    std::exception_ptr failure;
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
                   std::int64_t weight) {
    const auto w = static_cast<std::uint64_t>(weight);
    out.push_back(count);
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(w >> 32)));
    out.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(w)));
    out.insert(out.end(), pieces, pieces + count);
}

std::size_t readPacking(const std::vector<std::int32_t>& in, std::size_t at, PackingView& out) {
    out.count = in[at];
    const std::uint64_t high = static_cast<std::uint32_t>(in[at + 1]);
    const std::uint64_t low = static_cast<std::uint32_t>(in[at + 2]);
    out.weight = static_cast<std::int64_t>((high << 32) | low);
    out.pieces = in.data() + at + 3;
    return at + 3 + static_cast<std::size_t>(out.count);
}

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
        if (!copy.run(inputs, host, gate)) return SplitPlan{};
        if (gate.count > best.subtrees) {
            above = best.depth == depth - 1 ? best.subtrees : 0;
            best = {depth, gate.count, {}};
        }
        // A Stop while counting: the cut found so far serves, and the run stops at once.
        if (gate.count >= wanted || gate.count == 0 || !copy.board.runExhausted) break;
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

SplitOutcome runSplit(const SplitInputs& inputs, const SplitPlan& plan, const SplitShare& share,
                      int jobs, SegmentSink& sink, Host& host,
                      const std::function<void(const SplitProgress&)>& onProgress) {
    Shared shared(plan, share);
    shared.stop = host.stopRequested(); // a Stop while the cut was planned
    jobs = std::max(1, jobs);
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < jobs; ++i)
        workers.push_back(std::make_unique<Worker>(inputs, shared, i == 0));
    shared.running = jobs;
    for (auto& w : workers) {
        Worker* worker = w.get();
        worker->thread = std::thread([worker, &shared, &inputs] {
            try {
                worker->copy.run(inputs, worker->host, worker->gate);
                worker->gate.end(worker->copy.board.runExhausted,
                                 worker->copy.board.placementCounter);
            } catch (...) {
                worker->failure = std::current_exception();
                shared.stop = true;
            }
            std::lock_guard lock(shared.mutex);
            --shared.running;
            shared.changed.notify_all();
        });
    }

    SplitOutcome outcome;
    SplitProgress progress;
    ProgressEstimate estimate(plan, share);
    progress.nextSegment = share.firstSegment;
    std::int64_t next = share.firstSegment;
    std::exception_ptr sinkFailure;
    auto writeReady = [&](std::unique_lock<std::mutex>& lock) {
        for (;;) {
            while (next <= plan.subtrees && !share.owns(next))
                ++next;
            if (next > plan.subtrees) return;
            auto it = shared.finished.find(next);
            if (it == shared.finished.end()) return;
            Segment segment = std::move(it->second);
            shared.finished.erase(it);
            shared.pending -= segment.tail.size();
            lock.unlock();
            std::vector<std::int32_t> values;
            for (const Chunk& c : segment.spilled)
                c.file->read(c.at, c.count, values);
            values.insert(values.end(), segment.tail.begin(), segment.tail.end());
            sink.segment(next, values);
            ++progress.segmentsWritten;
            ++next;
            progress.nextSegment = next;
            lock.lock();
        }
    };
    {
        std::unique_lock lock(shared.mutex);
        for (;;) {
            shared.changed.wait_for(lock, std::chrono::milliseconds(100), [&shared] {
                return shared.running == 0 || !shared.doneSinceReport.empty();
            });
            if (sinkFailure == nullptr) {
                try {
                    writeReady(lock);
                } catch (...) {
                    sinkFailure = std::current_exception();
                    shared.stop = true;
                }
            }
            progress.segmentsDone += static_cast<std::int64_t>(shared.doneSinceReport.size());
            for (const auto& [segment, cost] : shared.doneSinceReport)
                estimate.done(segment, cost);
            shared.doneSinceReport.clear();
            progress.fraction = estimate.fraction();
            const bool finished = shared.running == 0;
            lock.unlock();
            std::int64_t placements = 0;
            for (auto& w : workers)
                placements += w->gate.placementsSeen.load(std::memory_order_relaxed);
            progress.placements = placements;
            // The workers must be joined whatever the interface does.
            try {
                if (onProgress) onProgress(progress);
                host.processEvents();
                if (host.stopRequested()) shared.stop = true;
            } catch (...) {
                if (sinkFailure == nullptr) sinkFailure = std::current_exception();
                shared.stop = true;
            }
            lock.lock();
            if (finished) break;
        }
        if (sinkFailure == nullptr) {
            try {
                writeReady(lock);
            } catch (...) {
                sinkFailure = std::current_exception();
            }
        }
    }
    for (auto& w : workers)
        w->thread.join();
    for (auto& w : workers)
        if (w->failure) std::rethrow_exception(w->failure);
    if (sinkFailure) std::rethrow_exception(sinkFailure);

    while (next <= plan.subtrees && !share.owns(next))
        ++next;
    outcome.nextSegment = next;
    outcome.complete = next > plan.subtrees;
    for (auto& w : workers)
        outcome.placements += w->gate.segmentPlacements;
    outcome.solution.copy(workers.front()->copy.solution);
    outcome.setAfter = cloneSet(workers.front()->copy.set);
    outcome.rngAfter = workers.front()->copy.rng;
    return outcome;
}

} // namespace korvallo
