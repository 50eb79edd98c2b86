/*
 * Packs the workspace repeatedly, either adding each packing's frequencies into the set or keeping
 * the packing with the lowest frequency total, and saves or loads the set's frequencies.
 */
#include "app/frequency_commands.h"

#include "app/pack.h"
#include "app/pack_streams.h"
#include "solution/frequencies.h"

#include <chrono>
#include <limits>
#include <memory>

namespace korvallo {

void determineFrequencies(Workspace& ws, Host& host, int n) {
    resetFrequencies(ws.set);
    // The share of the packings made, about ten times a second, and always the last.
    const auto start = std::chrono::steady_clock::now();
    // Starting a second back makes the first run's progress show at once.
    auto lastShown = start - std::chrono::seconds(1);
    for (int run = 1; run <= n; ++run) {
        pack(ws, host, run == 1);
        ws.solution.addfreq(ws.set);
        const bool stop = host.stopRequested();
        const auto now = std::chrono::steady_clock::now();
        if (run == n || stop || now - lastShown >= std::chrono::milliseconds(100)) {
            lastShown = now;
            SearchProgress p;
            // With n = 40 after run 10, fraction is 0.25 and remaining is the average time per run
            // so far times the 30 runs left.
            p.fraction = static_cast<double>(run) / n;
            p.packings = run;
            p.placements = ws.board.panel.placements;
            p.seconds = std::chrono::duration<double>(now - start).count();
            p.remaining = p.seconds * (n - run) / run;
            host.showProgress(p);
        }
        // Progress is shown before the break, so a stopped run still reports how far it got.
        if (stop) break;
    }
    host.beep();
}

int determineFrequencies(Workspace& ws, Host& host, int n, int jobs, std::uint32_t seed) {
    resetFrequencies(ws.set);
    const IndependentRuns runs =
        packIndependently(ws, host, n, jobs, seed,
                          [&ws](int, const Workspace& run) { run.solution.addfreq(ws.set); });
    host.beep();
    return runs.made;
}

void packWithMinimumFrequency(Workspace& ws, Host& host, int n) {
    if (n <= 0) {
        host.message("No packing made: the number of solutions must be at least 1.");
        return;
    }
    auto best = std::make_unique<TSolution>();
    // Starting at the int32 maximum lets the first packing, with any lower total, become the best.
    std::int32_t bestSum = std::numeric_limits<std::int32_t>::max();
    for (int run = 1; run <= n; ++run) {
        pack(ws, host, run == 1);
        std::int32_t sum = ws.solution.freqsum(ws.set);
        if (sum < bestSum) {
            bestSum = sum;
            best->copy(ws.solution);
        }
        if (host.stopRequested()) break;
    }
    // After a stop, this is the best of the runs made so far.
    ws.solution.copy(*best);
    ws.view.viewMode = solutionView;
    host.showSolution();
    host.message("Total of frequencies: " + std::to_string(bestSum));
}

void saveFrequenciesCommand(const Workspace& ws, const std::string& path) {
    saveFrequencies(path, ws.set);
}

void loadFrequenciesCommand(Workspace& ws, const std::string& path) {
    loadFrequencies(path, ws.set);
    ws.view.viewMode = piecesView;
}

} // namespace korvallo
