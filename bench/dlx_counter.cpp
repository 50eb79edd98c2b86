/*
 * Turns a board's packing puzzle into an exact-cover problem and counts its solutions with dancing
 * links. packingCover reads the search's own fitting placements and numbers the area's places, or
 * their free triangles, as items, followed by one item per free piece; each placement becomes an
 * option holding its piece's item and the items it covers. DancingLinks lays those options out in
 * one flat node array, and countExactCovers runs its recursive count once, returning the number of
 * covers and, if asked, how many calls the count made. Items are numbered along board.fillOrder,
 * so that order must be set before the call.
 */
#include "dlx_counter.h"

#include "search/fitting_placements.h"

#include <cstddef>

namespace korvallo::bench {

ExactCover packingCover(const Tbaustelle& board, const PieceSet& set,
                        const TSetAttributes& attributes) {
    const FittingPlacements fitting = fittingPlacements(board, set, attributes);
    // Places are fill-order indices 1..fillCount; the cell value is a mask of the place's blocked
    // triangles, so 0 means the whole hexagon is free.
    auto at = [&](int place) {
        return board.cells[static_cast<std::size_t>(board.fillOrder[place])];
    };

    // One item per place is used only if no place has a blocked triangle and every cell of every
    // free piece is a full hexagon; one mixed place or piece switches everything to triangle
    // items.
    bool whole = true;
    int areaTriangles = 0;
    for (int f = 1; f <= board.fillCount; ++f) {
        whole = whole && at(f) == 0;
        areaTriangles += popcount6(fullHex - at(f));
    }
    // Locked pieces keep item -1 and get no column; the free ones are numbered 0, 1, 2... in set
    // order.
    std::vector<int> pieceItem(static_cast<std::size_t>(set.piececount) + 1, -1);
    int pieces = 0, piecesArea = 0;
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        const TStein& piece = set.piece(j);
        for (int m = 1; m <= piece.count; ++m)
            whole = whole && piece.cells[m].mask == fullHex;
        piecesArea += piece.area();
        pieceItem[static_cast<std::size_t>(j)] = pieces++;
    }

    // The area's items first, in fill order, then the pieces'.
    ExactCover out;
    // Prefix sums give each place's first item: places with 0, 2 and 0 blocked triangles take
    // items 0-5, 6-9 and 10-15, and entry fillCount + 1 holds the total, 16.
    std::vector<int> firstItem(static_cast<std::size_t>(board.fillCount) + 2, 0);
    for (int f = 1; f <= board.fillCount; ++f)
        firstItem[static_cast<std::size_t>(f + 1)] =
            firstItem[static_cast<std::size_t>(f)] + (whole ? 1 : popcount6(fullHex - at(f)));
    const int areaItems = firstItem[static_cast<std::size_t>(board.fillCount) + 1];
    out.items = areaItems + pieces;
    // When the pieces' area differs from the area's triangles, a packing need not use every piece,
    // so the piece items become secondary and may stay uncovered.
    out.primary = piecesArea == areaTriangles ? out.items : areaItems;

    for (const FittingPlacement& p : fitting.placements) {
        // Each option starts with its piece's item, so no two placements of one piece can both be
        // chosen.
        std::vector<int> option{areaItems + pieceItem[static_cast<std::size_t>(p.position)]};
        for (int c = 0; c < p.cellCount; ++c) {
            const FittingCell& cell = fitting.cells[static_cast<std::size_t>(p.firstCell + c)];
            const int first = firstItem[static_cast<std::size_t>(cell.place)];
            if (whole) {
                option.push_back(first);
                continue;
            }
            // The place's triangles numbered in order from its first item.
            int item = first;
            // Blocked triangles take no item, so free triangles count up from the place's first
            // item: with bits 0 and 1 blocked, triangle 3 is first + 1.
            for (int t = 0; t < 6; ++t) {
                if ((at(cell.place) >> t & 1) != 0) continue;
                if ((cell.mask >> t & 1) != 0) option.push_back(item);
                ++item;
            }
        }
        out.options.push_back(std::move(option));
    }
    return out;
}

namespace {

// The sequential layout of Knuth's DLX1: nodes 1..items are the items' list heads, the
// options follow one after the other, each closed by a spacer whose `up` is the first node of
// the option before it and whose `down` is the last node of the option after it. The
// primary items are in the ring through node 0, the secondary ones in the ring through
// node items + 1, so that only primary items are ever chosen.
class DancingLinks {
  public:
    explicit DancingLinks(const ExactCover& cover) {
        const int n = cover.items;
        left_.resize(static_cast<std::size_t>(n) + 2);
        right_.resize(static_cast<std::size_t>(n) + 2);
        // Items shift up by one here: item k heads node k + 1, because node 0 is the primary
        // ring's head.
        for (int i = 1; i <= cover.primary; ++i)
            link(i - 1, i);
        link(cover.primary, 0);
        int last = n + 1;
        for (int i = cover.primary + 1; i <= n; ++i) {
            link(last, i);
            last = i;
        }
        link(last, n + 1);
        len_.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i <= n; ++i)
            addNode(0, i, i);
        // This first spacer's top is 0, not -1; the walks test top <= 0 so it still acts as a
        // spacer.
        int spacer = addNode(0, 0, 0);
        for (const std::vector<int>& option : cover.options) {
            const int first = static_cast<int>(top_.size());
            for (const int item : option) {
                const int x = item + 1;
                const int q = addNode(x, up_[static_cast<std::size_t>(x)], x);
                down_[static_cast<std::size_t>(up_[static_cast<std::size_t>(x)])] = q;
                up_[static_cast<std::size_t>(x)] = q;
                ++len_[static_cast<std::size_t>(x)];
            }
            // The previous spacer's down now points at this option's last node, which lets a
            // leftward walk wrap from the first node back to the end.
            down_[static_cast<std::size_t>(spacer)] = static_cast<int>(top_.size()) - 1;
            spacer = addNode(-1, first, 0);
        }
    }

    std::uint64_t count() {
        ++nodes_;
        // An empty primary ring means every primary item is covered, which counts as one cover;
        // with no primary items at all the count is 1 at once.
        if (right_[0] == 0) return 1;
        // Ties keep the first item in ring order, because the comparison is strict.
        int best = right_[0];
        for (int i = right_[0]; i != 0; i = right_[static_cast<std::size_t>(i)])
            if (len(i) < len(best)) best = i;
        // An item that no remaining option covers makes this branch a dead end.
        if (len(best) == 0) return 0;
        cover(best);
        std::uint64_t total = 0;
        for (int p = down(best); p != best; p = down(p)) {
            // The option's other items, rightwards; put back leftwards.
            for (int q = p + 1; q != p;) {
                // At a spacer, up jumps back to the option's first node, so the walk goes around
                // the whole option and stops when it returns to p.
                if (top(q) <= 0) {
                    q = up(q);
                    continue;
                }
                cover(top(q++));
            }
            total += count();
            // Items are put back in the reverse of the order they were covered, so each list is
            // restored exactly as it was.
            for (int q = p - 1; q != p;) {
                if (top(q) <= 0) {
                    q = down(q);
                    continue;
                }
                uncover(top(q--));
            }
        }
        uncover(best);
        return total;
    }
    std::uint64_t nodes() const { return nodes_; }

  private:
    std::vector<int> left_, right_;    // the rings of items
    std::vector<int> top_, up_, down_; // the nodes
    std::vector<int> len_;             // options left per item
    std::uint64_t nodes_ = 0;          // calls of count()

    int top(int x) const { return top_[static_cast<std::size_t>(x)]; }
    int up(int x) const { return up_[static_cast<std::size_t>(x)]; }
    int down(int x) const { return down_[static_cast<std::size_t>(x)]; }
    int len(int i) const { return len_[static_cast<std::size_t>(i)]; }

    void link(int a, int b) {
        right_[static_cast<std::size_t>(a)] = b;
        left_[static_cast<std::size_t>(b)] = a;
    }
    int addNode(int item, int up, int down) {
        top_.push_back(item);
        up_.push_back(up);
        down_.push_back(down);
        return static_cast<int>(top_.size()) - 1;
    }

    // Takes every other node of the option through p out of its item's list.
    void hide(int p) {
        // The node p stays in its column; the column being iterated in count still needs it to
        // step to the next option.
        for (int q = p + 1; q != p;) {
            const int x = top(q), u = up(q), d = down(q);
            if (x <= 0) {
                q = u;
                continue;
            }
            down_[static_cast<std::size_t>(u)] = d;
            up_[static_cast<std::size_t>(d)] = u;
            --len_[static_cast<std::size_t>(x)];
            ++q;
        }
    }
    void unhide(int p) {
        // Going leftwards undoes hide in reverse, so every removed node sees its old neighbours
        // linked again.
        for (int q = p - 1; q != p;) {
            const int x = top(q), u = up(q), d = down(q);
            if (x <= 0) {
                q = d;
                continue;
            }
            down_[static_cast<std::size_t>(u)] = q;
            up_[static_cast<std::size_t>(d)] = q;
            ++len_[static_cast<std::size_t>(x)];
            --q;
        }
    }
    void cover(int i) {
        for (int p = down(i); p != i; p = down(p))
            hide(p);
        // The item leaves its ring (primary or secondary) after its options are hidden; uncover
        // undoes the two steps in the opposite order.
        link(left_[static_cast<std::size_t>(i)], right_[static_cast<std::size_t>(i)]);
    }
    void uncover(int i) {
        link(left_[static_cast<std::size_t>(i)], i);
        link(i, right_[static_cast<std::size_t>(i)]);
        for (int p = up(i); p != i; p = up(p))
            unhide(p);
    }
};

} // namespace

std::uint64_t countExactCovers(const ExactCover& cover, std::uint64_t* nodes) {
    DancingLinks links(cover);
    const std::uint64_t covers = links.count();
    // The node count covers every call of count, including the dead ends and the leaves that
    // return 1.
    if (nodes != nullptr) *nodes = links.nodes();
    return covers;
}

} // namespace korvallo::bench
