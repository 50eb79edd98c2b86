#include "search/voidcheck.h"

#include "pieces/stein.h"
#include "search/baustelle.h"
#include "set/lagen.h"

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
    // The neighbours are looked up once per run, so that the flood at every node follows
    // indices and never searches.
    const std::size_t n = candidates_.size();
    neighbours_.assign(6 * n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 6; ++k) {
            const int q = candidates_[i] + neighbourOffset[k];
            const auto it = std::lower_bound(candidates_.begin(), candidates_.end(), q);
            if (it != candidates_.end() && *it == q)
                neighbours_[6 * i + static_cast<std::size_t>(k)] =
                    static_cast<int>(it - candidates_.begin());
        }
    stamp_.assign(n, 0);
    stack_.assign(n, 0);
    generation_ = 0;
}

int VoidChecker::firstFrom(int start) const {
    return static_cast<int>(std::lower_bound(candidates_.begin(), candidates_.end(), start) -
                            candidates_.begin());
}

int VoidChecker::flood(const std::uint8_t* cells, int from) {
    const int* position = candidates_.data();
    const int* neighbours = neighbours_.data();
    std::uint32_t* stamp = stamp_.data();
    int* stack = stack_.data();
    int size = 0;
    int top = 0;
    stamp[from] = generation_;
    stack[top++] = from;
    while (top > 0) {
        const int i = stack[--top];
        const int v = cells[position[i]];
        size += regionCount[static_cast<std::size_t>(v)];
        const int* near = neighbours + 6 * i;
        // Triangle k of this place and triangle k + 3 of its neighbour k share an edge: the
        // region reaches across only where both are free.
        for (int k = 0; k < 6; ++k) {
            const int j = near[k];
            if (j < 0 || (v & (1 << k))) continue;
            const int w = cells[position[j]];
            if (w >= fullHex || (w & (1 << ((k + 3) % 6))) || stamp[j] == generation_) continue;
            stamp[j] = generation_;
            stack[top++] = j;
        }
    }
    return size;
}

bool VoidChecker::checkFrom(const std::uint8_t* cells, int first, int minarea, int maxarea) {
    // A new generation stands for clearing every mark, which would cost a pass over the
    // whole area at every node.
    if (++generation_ == 0) { // wrapped: old marks could look current
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    const int n = static_cast<int>(candidates_.size());
    for (int i = first; i < n; ++i) {
        if (cells[candidates_[static_cast<std::size_t>(i)]] >= fullHex ||
            stamp_[static_cast<std::size_t>(i)] == generation_)
            continue;
        const int size = flood(cells, i);
        if (size < minarea) return false;
        // Pieces of area 0 cannot fill anything; the multiple test needs a divisor.
        if (minarea == maxarea && minarea > 0 && size % minarea != 0) return false;
    }
    return true;
}

} // namespace korvallo
