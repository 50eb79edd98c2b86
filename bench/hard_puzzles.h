#pragma once
// The hard puzzles of the fill-order and constrained-Pack benchmarks: areas drawn as a user
// draws them (in reading order), the hexahexes, and a host that stops a run at a deadline.

#include "app/fill_order_commands.h"
#include "app/pack_constrained.h"
#include "app/workspace.h"
#include "pattern/pattern_drawing.h"
#include "search/host.h"
#include "set/generate.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace korvallo::bench {

// A parallelogram of `length` by `rows` drawn row by row, each row one place further right,
// filled in reading order as `pattern --drawing` and the editor give it.
inline Tflaeche drawnParallelogram(int length, int rows) {
    std::string drawing;
    for (int row = 0; row < rows; ++row) {
        drawing += std::string(2 * static_cast<std::size_t>(row), ' ');
        for (int column = 0; column < length; ++column)
            drawing += "[]  ";
        drawing += '\n';
    }
    return areaFromDrawing(drawing, "the parallelogram");
}

// The triangle of side 31 without four single places, its centre and three placed about it
// by the triangle's turns: 492 hexagons, those of the 82 hexahexes.
inline Tflaeche holedTriangle31() {
    const std::vector<std::pair<int, int>> holes{{30, 10}, {15, 5}, {45, 5}, {30, 20}};
    std::string drawing;
    for (int y = 0; y < 31; ++y) {
        std::string line(2 * 62, ' ');
        for (int c = 0; c < 31 - y; ++c) {
            const int x = y + 2 * c;
            const bool hole = std::find(holes.begin(), holes.end(), std::pair{x, y}) != holes.end();
            line[static_cast<std::size_t>(2 * x)] = hole ? ' ' : '[';
            line[static_cast<std::size_t>(2 * x + 1)] = hole ? ' ' : ']';
        }
        drawing += line + '\n';
    }
    return areaFromDrawing(drawing, "the holed triangle");
}

// The 82 hexahexes: the pentahexes grown by a hexagon.
inline void useHexahexes(Workspace& ws) {
    generateFamily(ws.set, ws.setAttributes, 5);
    addToSet(ws.set, ws.setAttributes, kindHexagon);
}

// The median of a list of figures (the upper middle one of an even count).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds of processor time the calling thread has used. The searches here run on one
// thread each; on a machine shared with other work their processor time is what they cost,
// where the time on the clock also counts the waits for a core.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Processor time of every thread of the process: a run whose search goes on in a worker.
inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// No messages, Yes to every question, and "Stop" once the thread that asks has used
// `seconds` of processor time.
class DeadlineHost : public Host {
  public:
    explicit DeadlineHost(double seconds) : deadline_(threadSeconds() + seconds) {}
    void message(const std::string&) override {}
    bool askYesNo(const std::string&) override { return true; }
    void processEvents() override {}
    bool stopRequested() override { return threadSeconds() >= deadline_; }
    void showStatus(const SearchStatus&) override {}
    void showStatusPanel() override {}
    void showSolution() override {}

  private:
    double deadline_;
};

// The hard puzzles by number: 0 the 33 one-sided pentahexes in the 15 by 11 parallelogram,
// 1 the 22 pentahexes in the 10 by 11 rhombus, 2 the 22 pentahexes in the 22 by 5
// parallelogram, each drawn in reading order; 3 the 82 hexahexes in the holed triangle of
// side 31.
inline void hardPuzzle(Workspace& ws, int puzzle) {
    switch (puzzle) {
    case 0:
        ws.setAttributes.onesided = 1;
        generateFamily(ws.set, ws.setAttributes, 5);
        ws.area = drawnParallelogram(15, 11);
        break;
    case 1:
        generateFamily(ws.set, ws.setAttributes, 5);
        ws.area = drawnParallelogram(10, 11);
        break;
    case 2:
        generateFamily(ws.set, ws.setAttributes, 5);
        ws.area = drawnParallelogram(22, 5);
        break;
    default:
        useHexahexes(ws);
        ws.area = holedTriangle31();
        break;
    }
}

// How a timed Pack of one seed went.
struct PackTime {
    double seconds = 0;
    bool covered = false;
    int mostPieces = 0; // most pieces on the board at once in any run
    long long placements = 0;
    int runs = 0;
};

// "Pack" (or Pack Most Constrained First) of the puzzle with the fill order `rule`, seeded
// with `seed`, given up after `limit` seconds; the seconds are processor time.
inline PackTime timePack(int puzzle, FillOrderRule rule, PackEngine engine, std::uint32_t seed,
                         double limit) {
    Workspace ws(seed);
    hardPuzzle(ws, puzzle);
    applyFillOrder(ws.area, rule, ws.set, ws.setAttributes, ws.board);
    DeadlineHost host(limit);
    const double start = threadSeconds();
    PackTime t;
    t.covered = packWith(engine, ws, host);
    t.seconds = threadSeconds() - start;
    t.mostPieces = ws.maxPlacedOverall - 1;
    t.placements = ws.board.panel.placements;
    t.runs = ws.board.panel.tries;
    return t;
}

// Seeds 1..seeds one after the other: the median, 90th percentile and largest time to the
// first packing (a run given up counts with its time), and how many gave up.
struct PackTimes {
    double median = 0;
    double p90 = 0;
    double max = 0;
    int givenUp = 0;
    double medianPlacements = 0;
};

inline PackTimes timeSeeds(int puzzle, FillOrderRule rule, PackEngine engine, int seeds,
                           double limit) {
    std::vector<double> seconds, placements;
    PackTimes out;
    for (int seed = 1; seed <= seeds; ++seed) {
        const PackTime t = timePack(puzzle, rule, engine, static_cast<std::uint32_t>(seed), limit);
        seconds.push_back(t.seconds);
        placements.push_back(static_cast<double>(t.placements));
        out.givenUp += t.covered ? 0 : 1;
    }
    out.median = median(seconds);
    out.medianPlacements = median(placements);
    std::sort(seconds.begin(), seconds.end());
    out.p90 = seconds[(9 * seconds.size()) / 10 - (seconds.size() >= 10 ? 1 : 0)];
    out.max = seconds.back();
    return out;
}

} // namespace korvallo::bench
