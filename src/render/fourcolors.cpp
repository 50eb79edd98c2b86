#include "render/fourcolors.h"

#include "base/errors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace korvallo {

namespace {

// The order in which the triangles of one hexagon are visited: south-west, south-east, east,
// north-east, north-west, west.
constexpr int slotTriangle[6] = {4, 5, 0, 1, 2, 3};

// Unwinds every search at once when the budget runs out or "Stop" is asked for.
struct Abandoned {
    FourColorsOutcome outcome;
};
// Unwinds the plain search when its first share of steps is spent.
struct FirstShareSpent {};

std::size_t at(int index) {
    return static_cast<std::size_t>(index);
}

class Colouring {
  public:
    Colouring(const TSolution& solution, Host* host, const FourColorsLimits& limits)
        : n_(solution.count), host_(host), limits_(limits) {
        if (n_ > fourColorsMaxPieces)
            throw RangeError("pieces of the four-colouring", n_, 0, fourColorsMaxPieces);
        map_.assign(at((fourColorsMaxX + 1) * (fourColorsMaxY + 1) * 6), 0);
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
                    if ((cell.mask >> k) & 1)
                        mapAt(cell.x, cell.y, k) = static_cast<std::uint8_t>(i);
            }
        }
        findNeighbours();
        findOrder();
    }

    FourColorsResult run() {
        FourColorsResult result;
        try {
            if (findClique(result.clique) || !colourAll())
                result.outcome = FourColorsOutcome::impossible;
        } catch (const Abandoned& a) {
            result.outcome = a.outcome;
        }
        result.steps = steps_;
        return result;
    }

    int colour(int piece) const { return colour_[at(piece)]; }

  private:
    std::uint8_t& mapAt(int x, int y, int triangle) {
        return map_[at((y * (fourColorsMaxX + 1) + x) * 6 + triangle)];
    }

    void link(int b, int c) {
        if (c == 0 || c == b) return;
        addNeighbour(b, c);
        addNeighbour(c, b);
    }
    void addNeighbour(int piece, int other) {
        auto& list = neighbours_[at(piece)];
        int& count = neighbourCount_[at(piece)];
        for (int j = 0; j < count; ++j)
            if (list[at(j)] == other) return;
        if (count == fourColorsMaxNeighbours)
            throw RangeError("neighbours of placed piece " + std::to_string(piece), count + 1, 1,
                             fourColorsMaxNeighbours);
        list[at(count++)] = other;
    }
    bool touches(int a, int b) const {
        const auto& list = neighbours_[at(a)];
        return std::find(list.begin(), list.begin() + neighbourCount_[at(a)], b) !=
               list.begin() + neighbourCount_[at(a)];
    }

    // Each edge between two hexagons is seen once, from the hexagon west or north of it;
    // inside a hexagon only the pairs (4, 5), (5, 0) and (0, 1) are compared, which is
    // enough for two half hexagons sharing a cell.
    void findNeighbours() {
        for (int y = 0; y <= maxY_; ++y)
            for (int x = 0; x <= maxX_; ++x) {
                if (int b = mapAt(x, y, 4)) {
                    link(b, mapAt(x, y, 5));
                    if (x - 1 >= 0 && y + 1 <= maxY_) link(b, mapAt(x - 1, y + 1, 1));
                }
                if (int b = mapAt(x, y, 5)) {
                    link(b, mapAt(x, y, 0));
                    if (x + 1 <= maxX_ && y + 1 <= maxY_) link(b, mapAt(x + 1, y + 1, 2));
                }
                if (int b = mapAt(x, y, 0)) {
                    link(b, mapAt(x, y, 1));
                    if (x + 2 <= maxX_) link(b, mapAt(x + 2, y, 3));
                }
            }
    }

    // Pieces in the order they first appear, scanning columns left to right.
    void findOrder() {
        std::vector<bool> seen(at(n_) + 1, false);
        for (int x = 0; x <= maxX_; ++x)
            for (int y = 0; y <= maxY_; ++y)
                for (int t : slotTriangle)
                    if (int p = mapAt(x, y, t); p != 0 && !seen[at(p)]) {
                        seen[at(p)] = true;
                        order_.push_back(p);
                    }
    }

    // One colour assignment tried. Every search counts its assignments here, so the budget and
    // the polls for "Stop" hold whichever of them runs long.
    void step() {
        ++steps_;
        if (host_ != nullptr && steps_ % fourColorsPollSteps == 0) {
            host_->processEvents();
            if (host_->stopRequested()) throw Abandoned{FourColorsOutcome::stopped};
        }
        if (steps_ > limits_.steps) throw Abandoned{FourColorsOutcome::gaveUp};
        if (steps_ > shareEnd_) throw FirstShareSpent{};
    }

    // Five pieces that all touch one another, the smallest slot numbers first. Each of them
    // touches four others, and the first touches four with larger numbers, which leaves most
    // pieces of a packing out before any pair is compared.
    bool findClique(std::vector<int>& clique) const {
        for (int p = 1; p <= n_; ++p) {
            const auto& list = neighbours_[at(p)];
            if (std::count_if(list.begin(), list.begin() + neighbourCount_[at(p)],
                              [&](int r) { return r > p && neighbourCount_[at(r)] >= 4; }) < 4)
                continue;
            clique.assign(1, p);
            if (growClique(clique)) return true;
        }
        clique.clear();
        return false;
    }
    bool growClique(std::vector<int>& clique) const {
        if (clique.size() == 5) return true;
        const int first = clique.front();
        const auto& list = neighbours_[at(first)];
        for (int j = 0; j < neighbourCount_[at(first)]; ++j) {
            const int r = list[at(j)];
            if (r <= clique.back() || neighbourCount_[at(r)] < 4) continue;
            if (!std::all_of(clique.begin() + 1, clique.end(),
                             [&](int m) { return touches(r, m); }))
                continue;
            clique.push_back(r);
            if (growClique(clique)) return true;
            clique.pop_back();
        }
        return false;
    }

    bool free(int piece, int candidate) const {
        const auto& list = neighbours_[at(piece)];
        for (int j = 0; j < neighbourCount_[at(piece)]; ++j)
            if (colour_[at(list[at(j)])] == candidate) return false;
        return true;
    }

    // False when the packing has no colouring; otherwise `colour_` holds the plain search's.
    bool colourAll() {
        shareEnd_ = limits_.firstOrderSteps;
        try {
            found_ = false;
            assign(1, 4);
            return found_;
        } catch (const FirstShareSpent&) {
        }
        shareEnd_ = LLONG_MAX;
        colour_.fill(0);
        if (!colourGroups()) return false;
        walkOrder();
        return true;
    }

    // The plain search. Each piece first tries the previous piece's colour plus 2, then the
    // following ones cyclically; the search backtracks until every piece of the order has a
    // colour. A piece without any triangle is not in the order and keeps colour 0.
    void assign(int depth, int previous) {
        if (depth > static_cast<int>(order_.size())) {
            found_ = true;
            return;
        }
        int p = order_[at(depth - 1)];
        for (int a = 1; a <= 4; ++a) {
            int candidate = (previous + a) % 4 + 1;
            if (!free(p, candidate)) continue;
            step();
            colour_[at(p)] = candidate;
            assign(depth + 1, candidate);
            if (found_) return;
        }
        colour_[at(p)] = 0;
    }

    // Every group of touching pieces coloured on its own into `witness_`: the plain search's
    // trouble is backtracking across groups that cannot affect one another.
    bool colourGroups() {
        for (int p : order_) {
            if (witness_[at(p)] != 0) continue;
            const std::vector<int> group = uncolouredGroup(p);
            if (!colourPart(group, true)) return false;
            for (int q : group) {
                witness_[at(q)] = colour_[at(q)];
                colour_[at(q)] = 0;
            }
        }
        return true;
    }

    // The plain search's order without backtracking. Before a piece's turn, `witness_` colours
    // every later piece so that it agrees with the colours given so far; a piece takes the
    // first colour of its turn with which some colouring of the later pieces still exists,
    // which is the colour the plain search keeps.
    void walkOrder() {
        int previous = 4;
        for (int p : order_) {
            for (int a = 1; a <= 4; ++a) {
                const int candidate = (previous + a) % 4 + 1;
                if (!free(p, candidate)) continue;
                step();
                if (!leavesRestColourable(p, candidate)) continue;
                colour_[at(p)] = candidate;
                witness_[at(p)] = candidate;
                previous = candidate;
                break;
            }
        }
    }

    // Whether the pieces after `p` can still be coloured once `p` has `candidate`; if so,
    // `witness_` is brought into agreement. Only the groups of uncoloured pieces that hold a
    // neighbour of `p` with the witness colour `candidate` need colouring again.
    bool leavesRestColourable(int p, int candidate) {
        colour_[at(p)] = candidate;
        std::vector<int> recoloured;
        bool ok = true;
        const auto& list = neighbours_[at(p)];
        for (int j = 0; j < neighbourCount_[at(p)] && ok; ++j) {
            const int r = list[at(j)];
            if (colour_[at(r)] != 0 || witness_[at(r)] != candidate) continue;
            const std::vector<int> part = uncolouredGroup(r);
            ok = colourPart(part, false);
            // Kept coloured until the end, so that a later neighbour of the same part is not
            // taken again; parts of the uncoloured pieces do not touch one another.
            if (ok) recoloured.insert(recoloured.end(), part.begin(), part.end());
        }
        for (int q : recoloured) {
            if (ok) witness_[at(q)] = colour_[at(q)];
            colour_[at(q)] = 0;
        }
        colour_[at(p)] = 0;
        return ok;
    }

    // The uncoloured pieces reachable from `start` through uncoloured pieces, marked as the
    // current part.
    std::vector<int> uncolouredGroup(int start) {
        ++partMark_;
        std::vector<int> part{start};
        inPart_[at(start)] = partMark_;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const int q = part[i];
            const auto& list = neighbours_[at(q)];
            for (int j = 0; j < neighbourCount_[at(q)]; ++j) {
                const int r = list[at(j)];
                if (colour_[at(r)] != 0 || inPart_[at(r)] == partMark_) continue;
                inPart_[at(r)] = partMark_;
                part.push_back(r);
            }
        }
        return part;
    }

    // Colours the current part around the colours already given, most constrained piece
    // first; false, with the part uncoloured again, when it cannot be done. `symmetric`: no
    // colour is given around the part, so the colours are interchangeable and a piece need
    // not try more than one colour not yet used in the part.
    bool colourPart(const std::vector<int>& part, bool symmetric) {
        for (int q : part) {
            auto& banned = banned_[at(q)];
            banned.fill(0);
            const auto& list = neighbours_[at(q)];
            for (int j = 0; j < neighbourCount_[at(q)]; ++j)
                ++banned[at(colour_[at(list[at(j)])])];
        }
        return colourRest(part, part.size(), symmetric ? 0 : 4);
    }

    bool colourRest(const std::vector<int>& part, std::size_t left, int used) {
        if (left == 0) return true;
        int best = 0;
        int bestSaturation = -1;
        for (int q : part) {
            if (colour_[at(q)] != 0) continue;
            const auto& banned = banned_[at(q)];
            const int saturation =
                (banned[1] > 0) + (banned[2] > 0) + (banned[3] > 0) + (banned[4] > 0);
            if (saturation > bestSaturation ||
                (saturation == bestSaturation &&
                 neighbourCount_[at(q)] > neighbourCount_[at(best)])) {
                best = q;
                bestSaturation = saturation;
            }
        }
        const auto& list = neighbours_[at(best)];
        const int count = neighbourCount_[at(best)];
        for (int c = 1; c <= std::min(4, used + 1); ++c) {
            if (banned_[at(best)][at(c)] > 0) continue;
            step();
            colour_[at(best)] = c;
            for (int j = 0; j < count; ++j)
                if (inPart_[at(list[at(j)])] == partMark_) ++banned_[at(list[at(j)])][at(c)];
            if (colourRest(part, left - 1, std::max(used, c))) return true;
            for (int j = 0; j < count; ++j)
                if (inPart_[at(list[at(j)])] == partMark_) --banned_[at(list[at(j)])][at(c)];
            colour_[at(best)] = 0;
        }
        return false;
    }

    int n_;
    Host* host_;
    FourColorsLimits limits_;
    int maxX_ = 0, maxY_ = 0;
    std::vector<std::uint8_t> map_;
    std::array<std::array<int, fourColorsMaxNeighbours>, fourColorsMaxPieces + 1> neighbours_{};
    std::array<int, fourColorsMaxPieces + 1> neighbourCount_{};
    std::array<int, fourColorsMaxPieces + 1> colour_{};
    std::vector<int> order_;
    bool found_ = false;
    long long steps_ = 0;
    long long shareEnd_ = LLONG_MAX;
    // The guided search: a colouring of the pieces not yet given one, the current part and,
    // per piece of it, how many neighbours hold each colour (index 0: uncoloured ones).
    std::array<int, fourColorsMaxPieces + 1> witness_{};
    std::array<int, fourColorsMaxPieces + 1> inPart_{};
    int partMark_ = 0;
    std::array<std::array<int, 5>, fourColorsMaxPieces + 1> banned_{};
};

} // namespace

FourColorsResult fourColors(TSolution& solution, Host* host, const FourColorsLimits& limits) {
    Colouring colouring(solution, host, limits);
    FourColorsResult result = colouring.run();
    if (result.outcome == FourColorsOutcome::coloured)
        for (int i = 1; i <= solution.count; ++i)
            solution.slots[i].color = colouring.colour(i);
    return result;
}

std::string fourColorsMessage(const FourColorsResult& result) {
    const std::string unchanged = " The colours are unchanged.";
    switch (result.outcome) {
    case FourColorsOutcome::coloured:
        return "";
    case FourColorsOutcome::impossible:
        if (result.clique.size() == 5) {
            std::string text = "No four-colouring: placed pieces ";
            for (std::size_t i = 0; i < 5; ++i)
                text += std::to_string(result.clique[i]) + (i < 3 ? ", " : i == 3 ? " and " : "");
            return text + " all touch one another." + unchanged;
        }
        return "No four-colouring: the packing has none." + unchanged;
    case FourColorsOutcome::gaveUp:
        return "The four-colouring gave up after " + std::to_string(result.steps) + " steps." +
               unchanged;
    case FourColorsOutcome::stopped:
        return "The four-colouring was stopped." + unchanged;
    }
    return "";
}

} // namespace korvallo
