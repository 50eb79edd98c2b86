#pragma once
// "Pack" on several cores: independent restart streams, each a whole "Pack" on its own copy
// of the workspace, the first to cover the area wins. Stream 0 is seeded with the seed
// itself, so one stream is exactly the single "Pack"; stream i with streamSeed(seed, i), so
// the winner's packing comes back with "Pack" on one stream seeded with the winner's seed.

#include "app/workspace.h"
#include "solver/host.h"

#include <cstdint>

namespace korvallo {

std::uint32_t streamSeed(std::uint32_t seed, int stream);

struct PackStreamsOutcome {
    bool covered = false;
    int stream = 0;         // the stream whose packing the workspace now shows
    std::uint32_t seed = 0; // its seed
};

// Runs `jobs` streams (1: pack() itself on the workspace, seeded with `seed`). The user is
// asked the area question once, before the streams start; Stop ends every stream. The
// workspace gets the shown stream's packing, board, status panel and messages: the winner's,
// or stream 0's when none covered the area.
PackStreamsOutcome packStreams(Workspace& ws, Host& host, int jobs, std::uint32_t seed);

} // namespace korvallo
