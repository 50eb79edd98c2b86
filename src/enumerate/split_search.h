#pragma once
// All Solutions on several threads, and in parts on several machines, with the listing of
// the undivided run. The tree is cut at one depth into subtrees (see subtree_gate.h); each
// worker thread runs the whole search on its own copy of the inputs, walks the top of the
// tree, and takes every subtree that no other worker has taken yet. The packings of each
// segment wait in a buffer until every earlier segment is written, so the listing comes out
// in tree order whatever the number of threads, and a part of a split run is the same set of
// segments on every machine.

#include "search/baustelle.h"
#include "search/host.h"
#include "search/options.h"
#include "search/packing_filter.h"
#include "search/random.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvallo {

class PackingFilter;
class PackingGeometry;

// The inputs of an All Solutions run as they stand just before it: the area on the board
// (belegemitfolge) and the generator before the run's shuffles. Nothing here is changed.
struct SplitInputs {
    const PieceSet& set;
    const TSetAttributes& attributes;
    const SearchOptions& options;
    const Tbaustelle& board;
    const Random& rng;
    int areaXmax = 0;
    int halfWidth = 0;
    const PackingFilter* filter = nullptr; // the distinct mode (see distinct.h)
    // When given, every packing comes with its pieces' places (packing_geometry.h).
    const PackingGeometry* geometry = nullptr;
    // The exact-cover engine searches (its own subtrees and paths).
    bool exactCover = false;
};

// Where the tree is cut: the nodes at `depth` are the subtree roots, `subtrees` of them, so
// segments 0..subtrees exist. The cut depends only on the inputs.
struct SplitPlan {
    int depth = 0;
    std::int64_t subtrees = 0;
    // Per subtree, an estimate of its nodes from random probes: the progress estimate's
    // prior of its size (the placements of finished subtrees calibrate it).
    std::vector<double> weights;
};

// Which segments a run lists: part K of N takes segment 0 (K = 1) and the segments s >= 1
// with (s - 1) mod N = K - 1, from `firstSegment` on (a resumed run), and of `firstSegment`
// only what lies from the node at the path `inside` on (subtree_gate.h), when one is given.
struct SplitShare {
    int part = 1;
    int parts = 1;
    std::int64_t firstSegment = 0;
    std::vector<std::int32_t> inside;
    bool owns(std::int64_t segment) const {
        if (segment == 0) return part == 1;
        return (segment - 1) % parts == part - 1;
    }
};

// Subtrees the cut aims for: many more than threads, so that uneven subtrees even out and
// progress moves in small steps, few enough that walking the top costs each thread little.
constexpr std::int64_t wantedSubtrees = 4096;

// Finds the cut by counting the nodes at depth 2, 3, ... until there are `wanted`. The first
// of these runs talks to the user through `host` (the area question, the notices) as any run
// does; the plan has depth 0 when the run refused to start. The subtrees are weighed only
// with `weigh`: the weights serve the progress estimate alone, and a run that shows none
// need not pay for the probes. The cut never depends on the Stop box (the counting runs do not
// read it), so a run planned while Stop is ticked is the run its resume plans; a Stop only
// cuts the probes short, leaving every subtree the same weight.
SplitPlan planSplit(const SplitInputs& inputs, Host& host, std::int64_t wanted = wantedSubtrees,
                    bool weigh = true);

// Receives the segments of the share in order, each as its packings: a word with the count
// (bits 0-15), the symmetries that map the packing onto itself (bits 16-19) and whether codes
// follow (bit 20), the weight in two halves (high, low 32 bits: the raw packings a distinct
// packing stands for, otherwise 1), then `count` set positions in listing order, then, when
// the run wants the geometry, `count` placement codes ((isometry << 24) | place) in the same
// order, packing after packing.
void appendPacking(std::vector<std::int32_t>& out, const std::int32_t* pieces, int count,
                   const PackingVerdict& verdict, const std::int32_t* codes = nullptr);
// Reads the packing at `at` and returns where the next one starts.
struct PackingView {
    const std::int32_t* pieces = nullptr;
    int count = 0;
    std::int64_t weight = 1;
    int symmetries = 1;
    const std::int32_t* codes = nullptr; // nullptr when the run wants no geometry
};
std::size_t readPacking(const std::vector<std::int32_t>& in, std::size_t at, PackingView& out);
// The segments reach the sink in rising order. A segment may come in several pieces: the
// segment the listing waits for is handed on while its worker still searches it, so that a
// huge segment neither waits in memory nor is lost when the run stops.
class SegmentSink {
  public:
    virtual ~SegmentSink() = default;
    // Packings of `segment`, following those it got before.
    virtual void receive(std::int64_t segment, const std::vector<std::int32_t>& values) = 0;
    // Every packing of `segment` has been handed on: a resumed run may start after it.
    virtual void segmentDone(std::int64_t segment) = 0;
    // Every packing of `segment` that lies before the node at `path` inside its subtree has
    // been handed on, and none after it: a resumed run may go on from that node. Comes only
    // from a run asked for such marks (runSplit's markSeconds).
    virtual void reachedInside(std::int64_t segment, const std::vector<std::int32_t>& path) {
        (void)segment;
        (void)path;
    }
};

// What the main thread sees while the workers search (about ten times a second).
struct SplitProgress {
    std::int64_t segmentsWritten = 0; // segments of the share handed to the sink, in order
    std::int64_t nextSegment = 0;     // the first segment not handed to the sink
    std::int64_t segmentsDone = 0;    // segments of the share finished, written or waiting
    std::int64_t placements = 0;      // over all workers so far
    // The estimated fraction of the share's tree done (of the whole tree's, for a resumed
    // run); it never decreases.
    double fraction = 0;
};

struct SplitOutcome {
    bool complete = false;        // every segment of the share was handed to the sink
    std::int64_t nextSegment = 0; // the first segment not handed to the sink
    // The single run's placements over the segments handed to the sink and the ones that
    // wait: the same number for any number of workers when the run is complete. A stopped
    // run's are the placements its workers made.
    std::int64_t placements = 0;
    // A stopped run: the packing the first worker had on its board.
    TSolution solution;
    // The set's orientation tables and the generator as a single run leaves them (every
    // worker shuffles alike at its start), so that later commands go on as after one run.
    PieceSet setAfter;
    Random rngAfter;
};

// The threads runSplit starts for `jobs`: no more than the share has subtrees left to search.
int splitThreads(const SplitPlan& plan, const SplitShare& share, int jobs);

// Runs the share of the split run on `jobs` threads (see splitThreads). The sink is called on this
// thread; so is `host` (polled for Stop, and processEvents), and `onProgress` when given. A Stop
// ends every worker at its next poll; what the sink got is then a prefix of the share's segments,
// the last of which may be incomplete (no segmentDone). Packings that wait for an earlier segment
// are held in memory up to a bound; past it the workers ahead of the listing wait. An
// exception of a worker, the sink or the host stops every worker and reaches the caller once
// all have ended.
//
// With `markSeconds` > 0 the sink learns, about that often, how far into the segment it waits
// for the run has got (reachedInside), and a stopped run's last packings end at such a mark:
// a segment that runs for hours still moves the place a resumed run goes on from. The
// workers then number the nodes they enter, which costs a little; without marks they do not.
SplitOutcome runSplit(const SplitInputs& inputs, const SplitPlan& plan, const SplitShare& share,
                      int jobs, SegmentSink& sink, Host& host,
                      const std::function<void(const SplitProgress&)>& onProgress = {},
                      double markSeconds = 0);

} // namespace korvallo
