#pragma once
// "Pack" on several cores: independent restart streams, each a whole "Pack" on its own copy
// of the workspace, the first to cover the area wins. Stream 0 is seeded with the seed
// itself, so one stream is exactly the single "Pack"; stream i with streamSeed(seed, i), so
// the winner's packing comes back with "Pack" on one stream seeded with the winner's seed.

#include "app/pack_constrained.h"
#include "app/workspace.h"
#include "search/host.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace korvallo {

std::uint32_t streamSeed(std::uint32_t seed, int stream);

// A copy of the workspace's puzzle (set, attributes, area, board, options, view) for a stream
// of its own, its generator seeded with `seed`.
std::unique_ptr<Workspace> streamWorkspace(const Workspace& ws, std::uint32_t seed);

struct PackStreamsOutcome {
    bool covered = false;
    int stream = 0;         // the stream whose packing the workspace now shows
    std::uint32_t seed = 0; // its seed
};

// Runs `jobs` streams (1: pack() itself on the workspace, seeded with `seed`), each a Pack
// with the given search. The user is asked the area question once, before the streams
// start; Stop ends every stream. The workspace gets the shown stream's packing, board,
// status panel and messages: the winner's, or stream 0's when none covered the area.
PackStreamsOutcome packStreams(Workspace& ws, Host& host, int jobs, std::uint32_t seed,
                               PackEngine engine = PackEngine::standard);

// How a command of independent runs ended.
struct IndependentRuns {
    int made = 0;         // runs that ended on their own
    bool stopped = false; // Stop ended the command before every run was made
};

// "Pack" `runs` times on `jobs` threads, the runs independent of each other: run r packs a
// fresh copy of the workspace seeded with streamSeed(seed, r), so what it makes depends on
// the seed and r alone, never on the threads or the timing. `made(r, copy)` is called, one
// call at a time, for each run that ended on its own; a run Stop cut short is not reported.
// The user is asked the area question once and hears the notices of run 0 only. The
// workspace then shows the packing of the highest-numbered run made.
IndependentRuns packIndependently(Workspace& ws, Host& host, int runs, int jobs, std::uint32_t seed,
                                  const std::function<void(int, const Workspace&)>& made);

} // namespace korvallo
