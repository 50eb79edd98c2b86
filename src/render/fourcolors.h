#pragma once
// Four-colouring of a packing: every placed piece gets a colour index 1..4 (`color`) so that
// pieces sharing an edge differ.
//
// The colouring given is the first one of a plain search: the pieces in the order they first
// appear scanning columns left to right, each trying the previous piece's colour plus 2 first,
// then the following ones cyclically, backtracking when a piece has no colour left. On its own
// that search can run for ever: the pieces of a solution file need not be connected, so five
// of them may all touch one another, and every lone piece ahead of them multiplies the work by
// four. So the colouring
//  - first looks for five pieces that all touch one another, which proves at once that no
//    colouring exists;
//  - gives the plain search a first share of steps, enough for any ordinary packing;
//  - when that runs out, colours each group of touching pieces on its own, the most
//    constrained piece first, which either proves that no colouring exists or finds one;
//  - then walks the plain search's order again without backtracking: each piece takes the
//    first colour of its turn with which the pieces after it can still be coloured (checked
//    the same way), so the answer is the one the plain search would have reached;
// all within one step budget, polling the host for "Stop".

#include "search/host.h"
#include "solution/solution.h"

#include <string>
#include <vector>

namespace korvallo {

// Limits of the colouring's tables: cells with x in 0..100 and y in 0..50, at most 250
// placed pieces, at most 10 distinct neighbours per piece. Beyond them it fails with
// RangeError and no colour index changes: the colours are computed aside and written into
// the slots only at the end.
constexpr int fourColorsMaxX = 100;
constexpr int fourColorsMaxY = 50;
constexpr int fourColorsMaxPieces = 250;
constexpr int fourColorsMaxNeighbours = 10;

// Colour assignments tried, in all, before the colouring gives up. A packing of connected
// pieces takes about one per piece; the plain search's backtracking on random packings of
// 150 to 250 pieces stayed below 200 thousand, and the guided search takes a few per piece
// for each colour it checks. Twenty million leave that far behind and still bound the work
// to seconds.
constexpr long long fourColorsStepBudget = 20'000'000;
// The plain search's first share of the budget, about as long as the guided search takes on
// a packing of 250 pieces. Its size changes only the speed, never the colouring found.
constexpr long long fourColorsFirstOrderSteps = 200'000;
// The host is asked about "Stop" once every so many steps.
constexpr long long fourColorsPollSteps = 4096;

struct FourColorsLimits {
    long long steps = fourColorsStepBudget;
    long long firstOrderSteps = fourColorsFirstOrderSteps;
};

// How a colouring ended. Only `coloured` writes colour indices; after every other outcome
// (and after a RangeError) the slots are exactly as they were.
enum class FourColorsOutcome {
    coloured,   // every placed piece with a triangle has 1..4, a piece without any has 0
    impossible, // proven: the packing has no four-colouring
    gaveUp,     // the step budget ran out first
    stopped,    // the host asked for "Stop" (the window's box, Ctrl+C on the command line)
};

struct FourColorsResult {
    FourColorsOutcome outcome = FourColorsOutcome::coloured;
    std::vector<int> clique; // impossible: five placed pieces (slot numbers) that all touch
    long long steps = 0;     // colour assignments tried
};

// `host`, when given, is polled for "Stop" (processEvents, then stopRequested).
FourColorsResult fourColors(TSolution& solution, Host* host = nullptr,
                            const FourColorsLimits& limits = {});

// What to tell the user when the packing was not coloured; empty for `coloured`.
std::string fourColorsMessage(const FourColorsResult& result);

} // namespace korvallo
