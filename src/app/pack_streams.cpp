#include "app/pack_streams.h"

#include "app/pack.h"
#include "base/errors.h"
#include "search/constrained_pack.h"
#include "solution/solution.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvallo {

std::uint32_t streamSeed(std::uint32_t seed, int stream) {
    if (stream == 0) return seed;
    // splitmix64 of (seed, stream): neighbouring seeds and streams give unrelated generators.
    std::uint64_t z = (std::uint64_t{seed} << 32) + static_cast<std::uint64_t>(stream);
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

std::unique_ptr<Workspace> streamWorkspace(const Workspace& ws, std::uint32_t seed) {
    auto copy = std::make_unique<Workspace>(seed);
    Workspace& c = *copy;
    c.set = cloneSet(ws.set);
    c.setAttributes = ws.setAttributes;
    c.area = ws.area;
    c.board = ws.board;
    c.searchOptions = ws.searchOptions;
    c.view = ws.view;
    return copy;
}

namespace {

// A stream's host: it keeps the messages for the main thread, answers the area question as
// the user did, and reads Stop from the shared flag.
class StreamHost : public Host {
  public:
    StreamHost(const std::atomic<bool>& stop, bool answer) : stop_(stop), answer_(answer) {}
    void message(const std::string& text) override { messages.push_back({0, text}); }
    void warning(const std::string& text) override { messages.push_back({1, text}); }
    void error(const std::string& text) override { messages.push_back({2, text}); }
    bool askYesNo(const std::string&) override { return answer_; }
    void processEvents() override {}
    bool stopRequested() override { return stop_.load(std::memory_order_relaxed); }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}
    std::vector<std::pair<int, std::string>> messages;
    // Says to the user's host what this stream said, as it said it.
    void forward(Host& host) const {
        for (const auto& [kind, text] : messages) {
            if (kind == 1)
                host.warning(text);
            else if (kind == 2)
                host.error(text);
            else
                host.message(text);
        }
    }

  private:
    const std::atomic<bool>& stop_;
    bool answer_;
};

// The area question of the search's start, asked here once instead of in every stream.
bool areaQuestionAnswer(Workspace& ws, Host& host) {
    ws.set.freetotals();
    ws.board.belegemitfolge(ws.area);
    const FreeTotals& t = ws.set.totals;
    const int target = ws.board.partialArea != 0 ? ws.board.partialArea : ws.board.targetArea;
    if (target > t.freearea) return true; // the run refuses anyway, and says why
    if (t.minarea == t.maxarea && t.maxarea > 0 && target % t.maxarea != 0)
        return host.askYesNo("Area isn't a multiple of piece size. Go on anyway?");
    return true;
}

// The user's host with the area question answered No already.
class ScriptedNo : public Host {
  public:
    explicit ScriptedNo(Host& host) : host_(host) {}
    void message(const std::string& text) override { host_.message(text); }
    void warning(const std::string& text) override { host_.warning(text); }
    void error(const std::string& text) override { host_.error(text); }
    bool askYesNo(const std::string&) override { return false; }
    void processEvents() override { host_.processEvents(); }
    bool stopRequested() override { return host_.stopRequested(); }
    void showStatus(const SearchStatus& status) override { host_.showStatus(status); }
    void showStatusPanel() override { host_.showStatusPanel(); }
    void showSolution() override { host_.showSolution(); }

  private:
    Host& host_;
};

// The workspace takes a stream's packing, board and status panel; the board keeps its own
// search caches (see Tbaustelle::scratch).
void showRunOf(Workspace& ws, const Workspace& run) {
    ws.solution.copy(run.solution);
    ws.solution.xRange = run.solution.xRange;
    ws.board = run.board;
}

// Keeps the interface alive until no stream runs, passing its Stop on to the streams.
void waitForStreams(Host& host, const std::atomic<int>& running, std::atomic<bool>& stop) {
    while (running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        try {
            host.processEvents();
            if (host.stopRequested()) stop = true;
        } catch (...) {
            stop = true; // the streams must be joined whatever the interface does
        }
    }
}

struct Stream {
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<StreamHost> host;
    std::thread thread;
    bool covered = false;
    std::exception_ptr failure;
};

// Stops and joins every thread started, also when the main thread leaves by an exception (a
// thread that cannot be started, say): a thread left running would end the program.
class JoinAll {
  public:
    JoinAll(std::atomic<bool>& stop, std::vector<std::thread*> threads)
        : stop_(stop), threads_(std::move(threads)) {}
    ~JoinAll() {
        stop_ = true;
        for (std::thread* t : threads_)
            if (t->joinable()) t->join();
    }
    JoinAll(const JoinAll&) = delete;
    JoinAll& operator=(const JoinAll&) = delete;

  private:
    std::atomic<bool>& stop_;
    std::vector<std::thread*> threads_;
};

} // namespace

PackStreamsOutcome packStreams(Workspace& ws, Host& host, int jobs, std::uint32_t seed,
                               PackEngine engine) {
    if (engine == PackEngine::constrained)
        if (const std::string refusal = constrainedRefusal(ws.searchOptions); !refusal.empty())
            throw InputError(refusal);
    if (jobs <= 1) {
        ws.rng.seed(seed);
        return {packWith(engine, ws, host), 0, seed};
    }
    const bool answer = areaQuestionAnswer(ws, host);
    if (!answer) {
        // As "Pack" after No: the run refuses to start and nothing is packed.
        ws.rng.seed(seed);
        ScriptedNo no(host);
        return {packWith(engine, ws, no), 0, seed};
    }
    std::atomic<bool> stop{false};
    std::atomic<int> winner{-1};
    std::atomic<int> running{jobs};
    std::vector<Stream> streams(static_cast<std::size_t>(jobs));
    for (int i = 0; i < jobs; ++i) {
        Stream& s = streams[static_cast<std::size_t>(i)];
        s.ws = streamWorkspace(ws, streamSeed(seed, i));
        s.host = std::make_unique<StreamHost>(stop, answer);
    }
    std::vector<std::thread*> threads;
    for (Stream& s : streams)
        threads.push_back(&s.thread);
    {
        JoinAll joinAll(stop, threads);
        for (int i = 0; i < jobs; ++i) {
            Stream& s = streams[static_cast<std::size_t>(i)];
            s.thread = std::thread([&s, &stop, &winner, &running, i, engine] {
                try {
                    s.covered = packWith(engine, *s.ws, *s.host);
                    int none = -1;
                    if (s.covered && winner.compare_exchange_strong(none, i)) stop = true;
                } catch (...) {
                    s.failure = std::current_exception();
                    stop = true;
                }
                --running;
            });
        }
        ws.view.statusPanelVisible = true;
        host.showStatusPanel();
        waitForStreams(host, running, stop);
    }
    for (Stream& s : streams)
        if (s.failure) std::rethrow_exception(s.failure);

    const int shown = std::max(0, winner.load());
    Stream& w = streams[static_cast<std::size_t>(shown)];
    showRunOf(ws, *w.ws);
    // The board's tables stay in the workspace's own order; the streams shuffled copies.
    ws.maxPlacedOverall = w.ws->maxPlacedOverall;
    w.host->forward(host);
    host.showStatus(ws.board.panel);
    host.showSolution();
    return {w.covered, shown, streamSeed(seed, shown)};
}

IndependentRuns packIndependently(Workspace& ws, Host& host, int runs, int jobs, std::uint32_t seed,
                                  const std::function<void(int, const Workspace&)>& made) {
    IndependentRuns outcome;
    if (runs <= 0) return outcome;
    if (!areaQuestionAnswer(ws, host)) {
        // As "Pack" after No: the run refuses to start, and every other run would as well.
        ws.rng.seed(seed);
        ScriptedNo no(host);
        pack(ws, no);
        return outcome;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};
    // Read once: the threads count `running` down as they end, some before the last starts.
    const int threadCount = std::max(1, std::min(jobs, runs));
    std::atomic<int> running{threadCount};
    std::mutex lock;
    int shown = -1; // the highest run made so far, whose packing the workspace gets
    std::unique_ptr<Workspace> shownWs;
    std::unique_ptr<StreamHost> firstHost; // run 0's messages: the notices of the command
    std::exception_ptr failure;
    std::vector<std::thread> threads(static_cast<std::size_t>(threadCount));
    std::vector<std::thread*> started;
    for (std::thread& t : threads)
        started.push_back(&t);
    {
        JoinAll joinAll(stop, started);
        for (std::thread& thread : threads) {
            thread = std::thread([&] {
                try {
                    for (int r = next++; r < runs && !stop; r = next++) {
                        auto copy = streamWorkspace(ws, streamSeed(seed, r));
                        auto runHost = std::make_unique<StreamHost>(stop, true);
                        pack(*copy, *runHost, r == 0);
                        const std::scoped_lock guard(lock);
                        if (r == 0) firstHost = std::move(runHost);
                        // A run Stop cut short would make the counts depend on the timing.
                        if (stop) break;
                        made(r, *copy);
                        ++outcome.made;
                        if (r > shown) {
                            shown = r;
                            shownWs = std::move(copy);
                        }
                    }
                } catch (...) {
                    const std::scoped_lock guard(lock);
                    if (!failure) failure = std::current_exception();
                    stop = true;
                }
                --running;
            });
        }
        ws.view.statusPanelVisible = true;
        host.showStatusPanel();
        waitForStreams(host, running, stop);
    }
    if (failure) std::rethrow_exception(failure);
    outcome.stopped = outcome.made < runs;
    if (firstHost) firstHost->forward(host);
    if (shownWs) {
        showRunOf(ws, *shownWs);
        ws.maxPlacedOverall = std::max(ws.maxPlacedOverall, shownWs->maxPlacedOverall);
    }
    host.showStatus(ws.board.panel);
    host.showSolution();
    return outcome;
}

} // namespace korvallo
