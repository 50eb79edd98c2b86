/*
 * Builds, per fill index and target, the placement masks the search tests and keeps them in a
 * cache. appendPlaceMasks filters one piece's anchors by column, parity and target byte, and with
 * the rank filter drops anchors that reach a place already full. It splits each survivor's cells
 * into a bit window of near whole-hexagon cells and a list of cells tested by byte.
 * PlaceMaskCache::reset empties the rows and the kept pool before a new set of runs.
 */
#include "search/triangle_masks.h"

namespace korvallo::search {

namespace {

// All six triangle bits set: a whole hexagon, or a completely covered place.
constexpr int wholeHex = 63;

} // namespace

std::int32_t appendPlaceMasks(PlaceMaskPool& pool, const PlaceMaskSource& s) {
    const int f = s.f;
    const int t = s.target;
    const int vt = s.targetByte;
    std::int32_t count = 0;
    RelCell byteCells[64];
    for (int i = 0; i < s.anchorCount; ++i) {
        const Anchor& an = s.anchors[i];
        if (s.column < an.colLo || s.column > an.colHi) continue;
        if (s.parityMode && ((an.parity + t) & 1) != 0) continue;
        // A partly covered target needs the anchor that completes it, e.g. byte 7 takes only mask
        // 56. An empty target with triangleZero skips partial anchor masks lacking bit 0.
        if (vt != 0 ? vt + an.mask != wholeHex
                    : s.triangleZero && an.mask != wholeHex && (an.mask & 1) == 0)
            continue;
        const RelCell* rc = s.others + an.firstOther;
        PlaceMask m;
        m.anchorMask = an.mask;
        m.anchor = static_cast<std::uint16_t>(i);
        // Anchors come in groups of otherCells + 1 per orientation; with 3 other cells, anchors
        // 4..7 are orientation 1.
        m.orientation = static_cast<std::uint8_t>(i / (s.otherCells + 1));
        m.firstCell = static_cast<std::int32_t>(pool.cells.size());
        int bytes = 0;
        bool dropped = false;
        for (int c = 0; c < s.otherCells; ++c) {
            if (s.rankFilter) {
                const int q = t + rc[c].rel;
                // A cell off the board or on a place of rank at most f lands on a full or outside
                // position, so the whole anchor is dropped.
                if (q < 0 || q >= s.boardSize || s.rank[q] <= f) {
                    dropped = true;
                    break;
                }
                const int distance = s.rank[q] - f;
                if (rc[c].mask == wholeHex && distance <= 63) {
                    // For f = 10 and rank 13 this sets bit 3; distance is at least 1 here, so bit
                    // 0 stays clear.
                    m.near |= std::uint64_t{1} << distance;
                    // Near cells go straight into the pool and byte cells are buffered, so each
                    // mask's cells lie near first, then byte.
                    pool.cells.push_back(rc[c]);
                    ++m.nearCount;
                    continue;
                }
            }
            byteCells[bytes++] = rc[c];
        }
        if (dropped) {
            // Removes the near cells already pushed for the dropped anchor.
            pool.cells.resize(static_cast<std::size_t>(m.firstCell));
            continue;
        }
        pool.cells.insert(pool.cells.end(), byteCells, byteCells + bytes);
        m.byteCount = static_cast<std::uint8_t>(bytes);
        pool.masks.push_back(m);
        ++count;
    }
    return count;
}

void PlaceMaskCache::reset(int fillCount, int pieces, int depths) {
    pieces_ = pieces;
    kept_.clear();
    ranges_.clear();
    // Room for fill indices 0..fillCount + 1. depthPools_ only grows, so pools keep their capacity
    // across resets.
    rows_.resize(static_cast<std::size_t>(fillCount) + 2);
    for (std::vector<std::int32_t>& r : rows_)
        r.clear();
    if (depthPools_.size() < static_cast<std::size_t>(depths))
        depthPools_.resize(static_cast<std::size_t>(depths));
}

} // namespace korvallo::search
