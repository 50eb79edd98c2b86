#include "render/outline.h"

#include <algorithm>

namespace korvallo {

namespace {

// The half hexagon whose cut starts at corner d, and the one whose cut ends at corner d.
constexpr int cutStartsAt(int d) {
    return halfHexMasks[static_cast<std::size_t>((d + 3) % 6)];
}
constexpr int cutEndsAt(int d) {
    return halfHexMasks[static_cast<std::size_t>(d)];
}

// The piece's masks by position. A piece has at most 16 cells, so a look-up goes through
// them all rather than through a grid, which a piece read from a hand-made file could spread
// over any distance. Where two cells share a position, the later one counts.
class PieceCells {
  public:
    explicit PieceCells(const TStein& piece) {
        for (int c = 1; c <= piece.count; ++c) {
            const TCell& cell = piece.cells[c];
            auto same = std::find_if(cells_.begin(), cells_.end(), [&](const TCell& e) {
                return e.x == cell.x && e.y == cell.y;
            });
            if (same != cells_.end())
                same->mask = cell.mask;
            else
                cells_.push_back(cell);
        }
    }
    int mask(std::int64_t x, std::int64_t y) const {
        for (const TCell& c : cells_)
            if (c.x == x && c.y == y) return c.mask;
        return 0;
    }
    bool has(std::int64_t x, std::int64_t y, int triangle) const {
        return (mask(x, y) >> triangle) & 1;
    }
    // The positions in scan order: columns left to right, rows top to bottom in a column.
    std::vector<TCell> scanOrder() const {
        std::vector<TCell> order = cells_;
        std::sort(order.begin(), order.end(), [](const TCell& a, const TCell& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        return order;
    }

  private:
    std::vector<TCell> cells_;
};

struct Element {
    std::int64_t x, y;
    int kind; // 0..5: the side ending at corner kind; 6..11: the cut ending at corner kind - 6
    friend bool operator==(const Element&, const Element&) = default;
};

class Walker {
  public:
    explicit Walker(const PieceCells& cells) : cells_(cells) {}

    void trace(std::int64_t x, std::int64_t y, int d) {
        OutlineLoop loop{{x, y, d}};
        const std::int64_t startX = x, startY = y;
        const int startD = d;
        for (int step = 0; step < 101; ++step) {
            if (cells_.mask(x, y) == cutStartsAt(d)) {
                d = (d + 3) % 6;
                loop.push_back({x, y, d});
                visited_.push_back({x, y, d + 6});
            } else if (cells_.has(x + neighbourDx[d], y + neighbourDy[d], (d + 3) % 6)) {
                x += neighbourDx[d];
                y += neighbourDy[d];
                d = (d + 4) % 6; // the same point, seen from the neighbour
            } else {
                d = (d + 1) % 6;
                loop.push_back({x, y, d});
                visited_.push_back({x, y, d});
            }
            if (x == startX && y == startY && d == startD) break;
        }
        loops.push_back(std::move(loop));
    }

    bool isBoundary(std::int64_t x, std::int64_t y, int kind) const {
        if (kind >= 6) return cells_.mask(x, y) == cutEndsAt(kind - 6);
        const int s = (kind + 5) % 6;
        return cells_.has(x, y, s) &&
               !cells_.has(x + neighbourDx[s], y + neighbourDy[s], (s + 3) % 6);
    }
    bool visited(const Element& e) const {
        return std::find(visited_.begin(), visited_.end(), e) != visited_.end();
    }

    std::vector<OutlineLoop> loops;

  private:
    const PieceCells& cells_;
    std::vector<Element> visited_;
};

} // namespace

std::vector<OutlineLoop> outlineLoops(const TStein& piece) {
    if (piece.count <= 0) return {};
    const PieceCells cells(piece);
    Walker walker(cells);
    const std::vector<TCell> order = cells.scanOrder();

    // The first loop starts at the leftmost cell of the top row: its outer boundary.
    std::int64_t top = piece.cells[1].y;
    for (int c = 2; c <= piece.count; ++c)
        top = std::min<std::int64_t>(top, piece.cells[c].y);
    for (const TCell& c : order)
        if (c.y == top && c.mask != 0) {
            walker.trace(c.x, c.y, (c.mask >> 3) & 1 ? 3 : 1);
            break;
        }
    // Every boundary element not yet written belongs to another loop: a hole, or a part of
    // the piece that does not touch the first.
    for (const TCell& c : order)
        for (int kind = 0; kind < 12; ++kind)
            if (walker.isBoundary(c.x, c.y, kind) && !walker.visited({c.x, c.y, kind}))
                walker.trace(c.x, c.y, kind < 6 ? (kind + 5) % 6 : (kind + 3) % 6);
    return std::move(walker.loops);
}

} // namespace korvallo
