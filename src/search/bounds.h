#pragma once
// The three bounds of the search. Each rejects a candidate piece P at a node of depth d
// (pieces placed so far plus 1, so P counts) while the remaining area r = target - covered
// is at least the bound's R. x div y truncates toward zero; products are taken in 64 bits.
// The search applies them in the order frequency, edging, connection.

#include "search/options.h"

namespace korvallo {

// P's frequency is above L and the share of placed pieces above L (P not included) already
// exceeds S percent of d.
inline bool frequencyBoundRejects(const SearchOptions& o, int frequency, int d, int aboveFrequency,
                                  int remaining) {
    return o.frequencyBound && frequency > o.frequencyL &&
           (static_cast<long long>(d) * o.frequencyS) / 100 < aboveFrequency &&
           remaining >= o.frequencyR;
}

// The edging sum with P, less C, reaches A percent of d ("must not exceed C + A * pieces",
// where reaching the limit already rejects).
inline bool edgingBoundRejects(const SearchOptions& o, long long edgingSum, int edging, int d,
                               int remaining) {
    return o.edgingBound &&
           edgingSum + edging - o.edgingC >= (static_cast<long long>(d) * o.edgingA) / 100 &&
           remaining >= o.edgingR;
}

inline bool connectionBoundRejects(const SearchOptions& o, int connection, int d,
                                   int aboveConnection, int remaining) {
    return o.connectionBound && connection > o.connectionL &&
           (static_cast<long long>(d) * o.connectionS) / 100 < aboveConnection &&
           remaining >= o.connectionR;
}

} // namespace korvallo
