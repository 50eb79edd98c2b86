#include "render/fourcolors.h"

#include "base/errors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace korvallo {

namespace {

// The order in which the triangles of one hexagon are visited: south-west, south-east, east,
// north-east, north-west, west.
constexpr int slotTriangle[6] = {4, 5, 0, 1, 2, 3};

class Colouring {
  public:
    explicit Colouring(const TSolution& solution) : n_(solution.count) {
        if (n_ > fourColorsMaxPieces)
            throw RangeError("pieces of the four-colouring", n_, 0, fourColorsMaxPieces);
        map_.assign(static_cast<std::size_t>((fourColorsMaxX + 1) * (fourColorsMaxY + 1) * 6), 0);
        for (int i = 1; i <= n_; ++i) {
            const TStein& piece = solution.slots[i];
            for (int c = 1; c <= piece.count; ++c) {
                const TCell& cell = piece.cells[c];
                if (cell.x < 0 || cell.x > fourColorsMaxX)
                    throw RangeError("columns of the four-colouring map", cell.x, 0,
                                     fourColorsMaxX);
                if (cell.y < 0 || cell.y > fourColorsMaxY)
                    throw RangeError("rows of the four-colouring map", cell.y, 0, fourColorsMaxY);
                maxX_ = std::max(maxX_, cell.x);
                maxY_ = std::max(maxY_, cell.y);
                for (int k = 0; k < 6; ++k)
                    if ((cell.mask >> k) & 1) at(cell.x, cell.y, k) = static_cast<std::uint8_t>(i);
            }
        }
        findNeighbours();
        findOrder();
    }

    // Colours in order; false when no colouring exists (every colour is then 0 again).
    bool search() {
        found_ = false;
        assign(1, 4);
        return found_;
    }
    int colour(int piece) const { return colour_[static_cast<std::size_t>(piece)]; }

  private:
    std::uint8_t& at(int x, int y, int triangle) {
        return map_[static_cast<std::size_t>((y * (fourColorsMaxX + 1) + x) * 6 + triangle)];
    }

    void link(int b, int c) {
        if (c == 0 || c == b) return;
        addNeighbour(b, c);
        addNeighbour(c, b);
    }
    void addNeighbour(int piece, int other) {
        auto& list = neighbours_[static_cast<std::size_t>(piece)];
        int& count = neighbourCount_[static_cast<std::size_t>(piece)];
        for (int j = 0; j < count; ++j)
            if (list[static_cast<std::size_t>(j)] == other) return;
        if (count == fourColorsMaxNeighbours)
            throw RangeError("neighbours of placed piece " + std::to_string(piece), count + 1, 1,
                             fourColorsMaxNeighbours);
        list[static_cast<std::size_t>(count++)] = other;
    }

    // Each edge between two hexagons is seen once, from the hexagon west or north of it;
    // inside a hexagon only the pairs (4, 5), (5, 0) and (0, 1) are compared, which is
    // enough for two half hexagons sharing a cell.
    void findNeighbours() {
        for (int y = 0; y <= maxY_; ++y)
            for (int x = 0; x <= maxX_; ++x) {
                if (int b = at(x, y, 4)) {
                    link(b, at(x, y, 5));
                    if (x - 1 >= 0 && y + 1 <= maxY_) link(b, at(x - 1, y + 1, 1));
                }
                if (int b = at(x, y, 5)) {
                    link(b, at(x, y, 0));
                    if (x + 1 <= maxX_ && y + 1 <= maxY_) link(b, at(x + 1, y + 1, 2));
                }
                if (int b = at(x, y, 0)) {
                    link(b, at(x, y, 1));
                    if (x + 2 <= maxX_) link(b, at(x + 2, y, 3));
                }
            }
    }

    // Pieces in the order they first appear, scanning columns left to right.
    void findOrder() {
        std::vector<bool> seen(static_cast<std::size_t>(n_) + 1, false);
        for (int x = 0; x <= maxX_; ++x)
            for (int y = 0; y <= maxY_; ++y)
                for (int t : slotTriangle)
                    if (int p = at(x, y, t); p != 0 && !seen[static_cast<std::size_t>(p)]) {
                        seen[static_cast<std::size_t>(p)] = true;
                        order_.push_back(p);
                    }
    }

    bool free(int piece, int candidate) const {
        const auto& list = neighbours_[static_cast<std::size_t>(piece)];
        for (int j = 0; j < neighbourCount_[static_cast<std::size_t>(piece)]; ++j)
            if (colour_[static_cast<std::size_t>(list[static_cast<std::size_t>(j)])] == candidate)
                return false;
        return true;
    }

    // Each piece first tries the previous piece's colour plus 2, then the following ones
    // cyclically; the search backtracks until every piece of the order has a colour. A piece
    // without any triangle is not in the order and keeps colour 0.
    void assign(int depth, int previous) {
        if (depth > static_cast<int>(order_.size())) {
            found_ = true;
            return;
        }
        int p = order_[static_cast<std::size_t>(depth - 1)];
        for (int a = 1; a <= 4; ++a) {
            int candidate = (previous + a) % 4 + 1;
            if (!free(p, candidate)) continue;
            colour_[static_cast<std::size_t>(p)] = candidate;
            assign(depth + 1, candidate);
            if (found_) return;
        }
        colour_[static_cast<std::size_t>(p)] = 0;
    }

    int n_;
    int maxX_ = 0, maxY_ = 0;
    std::vector<std::uint8_t> map_;
    std::array<std::array<int, fourColorsMaxNeighbours>, fourColorsMaxPieces + 1> neighbours_{};
    std::array<int, fourColorsMaxPieces + 1> neighbourCount_{};
    std::array<int, fourColorsMaxPieces + 1> colour_{};
    std::vector<int> order_;
    bool found_ = false;
};

} // namespace

void fourColors(TSolution& solution) {
    Colouring colouring(solution);
    colouring.search();
    for (int i = 1; i <= solution.count; ++i)
        solution.slots[i].color = colouring.colour(i);
}

} // namespace korvallo
