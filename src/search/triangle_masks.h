#pragma once
// The general route's placements, precomputed per (fill index, piece) at triangle resolution.
//
// An anchor (one orientation with one of its cells on the target) that can fit at fill index
// f at all becomes one PlaceMask: the anchor cell's mask for the target, the whole-hexagon
// cells that lie 1..63 places after the target in the fill order as bits of a window over the
// covered-place bits (such a cell fits exactly when its place has no covered triangle, so
// all of them are tested with one AND), and every other cell (half hexagons and other
// partial cells, whole cells further on, and the cells of a piece with odd masks) as an
// offset and mask tested on the board byte. The fit rule of a byte test is the search's own:
// the place is empty, or the cell covers exactly the triangles the place still lacks.
//
// What decides whether an anchor can fit at f at all does not change during a run: the
// target's board column (no cell may leave the board's columns), the parity rule, and the
// fill order. At a node of fill index f every place of rank below f is full and every other
// position outside the area is 255, which no cell of mask 1 or more fits; so for a piece
// whose masks are all at least 1 an anchor with a cell on such a position is dropped. A
// piece with a mask of 0 or less (possible only from a damaged file) keeps every anchor and
// has all its cells tested by byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvallo::search {

// One (orientation, anchor cell) pair: the anchor cell goes onto the target.
struct Anchor {
    std::int32_t mask = 0;   // the anchor cell's mask
    std::int32_t parity = 0; // (lageparity - anchor offset) & 1
    std::int32_t colLo = 0;  // target board columns at which every cell stays on the board
    std::int32_t colHi = -1;
    std::int32_t orientation = 0; // run-local orientation, for recording
    std::int32_t offset = 0;      // the anchor cell's offset in its orientation
    std::int32_t firstOther = 0;  // the other cells relative to the target, ascending
    std::int32_t lastOther = 0;   // one past them
};

struct RelCell {
    std::int32_t rel = 0;
    std::int32_t mask = 0;
};

struct PlaceMask {
    // Bit k (1..63): the place of fill index f + k takes a whole-hexagon cell of this
    // placement. Bit 0 stays clear.
    std::uint64_t near = 0;
    std::int32_t anchorMask = 0;
    std::int32_t firstCell = 0;   // into PlaceMaskPool::cells: nearCount, then byteCount
    std::uint16_t anchor = 0;     // the anchor's index within its piece (anchor order)
    std::uint8_t nearCount = 0;   // the whole cells of `near`, by offset from the target
    std::uint8_t byteCount = 0;   // the cells tested on their board byte
    std::uint8_t orientation = 0; // the anchor's orientation within its piece
};

struct PlaceMaskPool {
    std::vector<PlaceMask> masks;
    std::vector<RelCell> cells;
    void clear() {
        masks.clear();
        cells.clear();
    }
};

// What the masks of one (fill index, target byte, piece) are built from.
struct PlaceMaskSource {
    const Anchor* anchors = nullptr; // the piece's anchors, in anchor order
    int anchorCount = 0;
    const RelCell* others = nullptr; // Anchor::firstOther indexes this
    int otherCells = 0;              // cells per anchor besides the anchor cell
    bool rankFilter = false;         // every mask of the piece is at least 1
    bool parityMode = false;
    // An empty target takes a partial anchor cell only when it holds triangle 0.
    bool triangleZero = false;
    int f = 0;          // the fill index
    int target = 0;     // its board position
    int column = 0;     // and board column
    int targetByte = 0; // the target's byte: a partly covered target takes only the anchor
                        // mask that completes it
    const std::int16_t* rank = nullptr; // fill index by board position, 0 outside the area
    int boardSize = 0;
};

// Appends the masks of the anchors that can fit at the source's fill index and target byte
// to `pool`, in anchor order; returns how many.
std::int32_t appendPlaceMasks(PlaceMaskPool& pool, const PlaceMaskSource& source);

struct PlaceMaskRange {
    std::int32_t begin = 0;
    std::int32_t count = -1; // -1: not built yet
    std::uint64_t order = 0; // the run whose orientation order the masks are in
};

// The masks by (fill index, target byte, piece), built at the first node that needs them and
// kept until reset(), across runs. A node looks up its (fill index, target byte) once (row())
// and then each piece with one load. Each run tries a piece's orientations in its own order:
// the masks come from `build` in anchor order, and `order` puts them in the run's order, once
// per run that reads them. When the masks grow too many, each node builds what it needs
// afresh into a pool of its depth instead.
class PlaceMaskCache {
  public:
    // Above this many masks the cache stops keeping new ones.
    static constexpr std::size_t maskLimit = std::size_t{1} << 20;

    void reset(int fillCount, int pieces, int depths);
    // A new run: every range is put in its order again before it is read.
    void newRun() { ++run_; }
    // The first range of the pieces' row for fill index f and target byte v; -1 when the
    // cache keeps nothing more.
    std::int32_t row(int f, int v) {
        std::vector<std::int32_t>& known = rows_[static_cast<std::size_t>(f)];
        for (std::size_t i = 0; i + 1 < known.size(); i += 2)
            if (known[i] == v) return known[i + 1];
        if (kept_.masks.size() >= maskLimit) return -1;
        const auto first = static_cast<std::int32_t>(ranges_.size());
        ranges_.resize(ranges_.size() + static_cast<std::size_t>(pieces_));
        known.push_back(v);
        known.push_back(first);
        return first;
    }
    // The masks of the piece with dense index `dense` in row `row` (from row()), built by
    // `build` into the pool it is given and put in this run's order by `order`; the pointer
    // holds until the next build.
    template <class Build, class Order>
    const PlaceMask* masks(std::int32_t row, int dense, int depth, std::int32_t& count,
                           Build&& build, Order&& order) {
        if (row >= 0) {
            PlaceMaskRange& r = ranges_[static_cast<std::size_t>(row + dense)];
            if (r.order != run_) [[unlikely]] {
                if (r.count < 0) {
                    r.begin = static_cast<std::int32_t>(kept_.masks.size());
                    r.count = build(kept_);
                }
                order(kept_.masks.data() + r.begin, r.count);
                r.order = run_;
            }
            count = r.count;
            return kept_.masks.data() + r.begin;
        }
        PlaceMaskPool& pool = depthPools_[static_cast<std::size_t>(depth)];
        pool.clear();
        count = build(pool);
        order(pool.masks.data(), count);
        return pool.masks.data();
    }
    // The cells of a mask from masks(): the kept pool's when row >= 0.
    const RelCell* cells(std::int32_t row, int depth) const {
        return row >= 0 ? kept_.cells.data()
                        : depthPools_[static_cast<std::size_t>(depth)].cells.data();
    }
    const PlaceMask* maskData(std::int32_t row, int depth) const {
        return row >= 0 ? kept_.masks.data()
                        : depthPools_[static_cast<std::size_t>(depth)].masks.data();
    }

  private:
    std::uint64_t run_ = 1; // ranges start out of order (0)
    int pieces_ = 0;
    PlaceMaskPool kept_;
    std::vector<std::vector<std::int32_t>> rows_; // per fill index: (target byte, row) pairs
    std::vector<PlaceMaskRange> ranges_;
    std::vector<PlaceMaskPool> depthPools_;
};

} // namespace korvallo::search
