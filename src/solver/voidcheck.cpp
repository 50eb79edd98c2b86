#include "solver/voidcheck.h"

#include "pieces/stein.h"
#include "set/lagen.h"
#include "solver/baustelle.h"

#include <algorithm>
#include <array>

namespace korvallo {

namespace {

// Size contribution of a position by its byte: 6 for an empty hexagon, 3 for a free half
// hexagon (exactly three adjacent triangles covered), 0 for any other value below 63.
constexpr std::array<std::uint8_t, 64> regionCount = [] {
    std::array<std::uint8_t, 64> t{};
    t[0] = 6;
    for (int m : halfHexMasks)
        t[static_cast<std::size_t>(m)] = 3;
    return t;
}();

// Neighbour offsets by triangle k: +1, -h, -(h+1), -1, +h, +(h+1) with h = stride div 2.
constexpr int h = boardStride / 2;
constexpr int neighbourOffset[6] = {1, -h, -(h + 1), -1, h, h + 1};

} // namespace

bool voidCheckHolds(const TStein& piece) {
    for (int m = 1; m <= piece.count; ++m)
        if (piece.cells[m].mask != fullHex && !isHalfHex(piece.cells[m].mask)) return false;
    return repeatedCell(piece) == 0 && edgeConnected(piece);
}

bool voidCheckHoldsForPlace(int byte) {
    return byte == 0 || byte == fullHex || isHalfHex(byte);
}

void VoidChecker::reset(std::vector<int> candidates) {
    candidates_ = std::move(candidates);
    stamp_.assign(boardSize, 0);
    stack_.assign(boardSize, 0);
    generation_ = 0;
}

int VoidChecker::flood(const std::uint8_t* cells, int from) {
    int size = 0;
    int top = 0;
    stamp_[static_cast<std::size_t>(from)] = generation_;
    stack_[static_cast<std::size_t>(top++)] = from;
    while (top > 0) {
        const int p = stack_[static_cast<std::size_t>(--top)];
        const int v = cells[p];
        size += regionCount[static_cast<std::size_t>(v)];
        for (int k = 0; k < 6; ++k) {
            if (v & (1 << k)) continue;
            const int q = p + neighbourOffset[k];
            if (q < 0 || q >= boardSize) continue;
            const int w = cells[q];
            if (w >= fullHex || (w & (1 << ((k + 3) % 6))) ||
                stamp_[static_cast<std::size_t>(q)] == generation_)
                continue;
            stamp_[static_cast<std::size_t>(q)] = generation_;
            stack_[static_cast<std::size_t>(top++)] = q;
        }
    }
    return size;
}

bool VoidChecker::check(const std::uint8_t* cells, int start, int minarea, int maxarea) {
    if (++generation_ == 0) { // wrapped: old marks could look current
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    auto it = std::lower_bound(candidates_.begin(), candidates_.end(), start);
    for (; it != candidates_.end(); ++it) {
        const int p = *it;
        if (cells[p] >= fullHex || stamp_[static_cast<std::size_t>(p)] == generation_) continue;
        const int size = flood(cells, p);
        if (size < minarea) return false;
        // Pieces of area 0 cannot fill anything; the multiple test needs a divisor.
        if (minarea == maxarea && minarea > 0 && size % minarea != 0) return false;
    }
    return true;
}

} // namespace korvallo
