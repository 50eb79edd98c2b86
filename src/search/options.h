#pragma once
// Settings that steer a search and live in the workspace. The board holds the rest
// (breadth, maximum placements, complete search, all solutions, stop, partial area).

#include <cstdint>

namespace korvallo {

struct SearchOptions {
    bool voidCheck = false;

    bool edgingBound = false;
    std::int32_t edgingC = 0;
    std::int32_t edgingA = 0; // A * 100, rounded
    std::int32_t edgingR = 0; // R * 6 (triangles)

    bool frequencyBound = false;
    std::int32_t frequencyL = 0;
    std::int32_t frequencyS = 0; // percent, rounded
    std::int32_t frequencyR = 0; // triangles

    bool connectionBound = false;
    std::int32_t connectionL = 0;
    std::int32_t connectionS = 0;
    std::int32_t connectionR = 0;

    bool keepOnTrying = true;         // start a new run after a run that exhausted its tree
    bool showTries = true;            // show every run's packing at once
    bool coverLastPlacesLate = false; // keep the last quarter of the fill order blocked
};

} // namespace korvallo
