/*
 * Counts packings and their symmetry classes by brute force on triangle points, without the search
 * or symmetry code it checks. Areas and pieces become sorted sets of integer points, and Packer
 * lists every packing by always covering the smallest uncovered point. distinctCountByBruteForce
 * then keeps the lattice isometries that carry the area onto a translate of itself and each piece
 * type onto a type with as many copies. It maps every packing by each kept symmetry, names pieces
 * by type, and takes the smallest image as the class. symmetryPuzzles supplies the fixtures, and
 * symmetryPuzzle finds one by name in a cache built on first use.
 */
#include "enumerate/distinct_reference.h"

#include "support/pieces_util.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace korvallo::testing {

namespace {

using Point = std::array<long long, 2>; // (u, v): u·east + v·north-east, three times a centroid
using Points = std::vector<Point>;      // sorted

struct Matrix {
    long long a, b, c, d; // (u, v) -> (a·u + b·v, c·u + d·v)
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

Matrix times(const Matrix& m, const Matrix& n) { // m after n
    return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c,
            m.c * n.b + m.d * n.d};
}

constexpr Matrix identity{1, 0, 0, 1};
constexpr Matrix turn60{0, -1, 1, 1};     // east -> north-east -> north-west
constexpr Matrix leftRight{-1, -1, 0, 1}; // x -> -x
constexpr Matrix topBottom{1, 1, 0, -1};  // y -> -y

Point transform(const Matrix& m, const Point& p) {
    return {m.a * p[0] + m.b * p[1], m.c * p[0] + m.d * p[1]};
}

// Maps every point and sorts again, since a turn or mirror changes the order; Points are kept
// sorted so that equal sets compare equal with ==.
Points transform(const Matrix& m, const Points& ps) {
    Points out;
    for (const Point& p : ps)
        out.push_back(transform(m, p));
    std::sort(out.begin(), out.end());
    return out;
}

// Remainder in [0, 3) for negative values too, where % alone would be negative: mod3(-4) = ((-1) +
// 3) % 3 = 2.
long long mod3(long long v) {
    return ((v % 3) + 3) % 3;
}

// The points moved by a lattice translation so that the smallest lies in [0, 3) x [0, 3);
// `offset` receives what was subtracted.
Points normalised(Points ps, Point* offset = nullptr) {
    // Sorting first makes front the lexicographically smallest point, and a translation keeps that
    // order, so two lattice translates of one set get the same normalised form. Example: a
    // smallest point (-4, 7) gives the offset (-6, 6) and becomes (2, 1).
    std::sort(ps.begin(), ps.end());
    Point off{0, 0};
    if (!ps.empty())
        off = {ps.front()[0] - mod3(ps.front()[0]), ps.front()[1] - mod3(ps.front()[1])};
    for (Point& p : ps) {
        p[0] -= off[0];
        p[1] -= off[1];
    }
    if (offset != nullptr) *offset = off;
    return ps;
}

// cellsOfPoints inverts this with py = -v and px = 2u + v.
Point pointOf(long long x, long long y, int k) {
    const long long px = 3 * x + neighbourDx[k], py = 3 * y + neighbourDy[k];
    return {(px + py) / 2, -py};
}

// Each set bit k among the mask's low six adds triangle k of that cell.
Points pointsOf(const std::vector<TCell>& cells) {
    Points out;
    for (const TCell& c : cells)
        for (int k = 0; k < 6; ++k)
            if ((c.mask >> k & 1) != 0) out.push_back(pointOf(c.x, c.y, k));
    std::sort(out.begin(), out.end());
    return out;
}

// Recovers px and py, takes the first k whose offsets agree with them modulo three, and ORs bit k
// into that cell's mask. The map keyed by (y, x) merges the triangles of one cell and returns the
// cells ordered by row, then by column.
std::vector<TCell> cellsOfPoints(const Points& ps) {
    std::map<std::pair<long long, long long>, int> masks;
    for (const Point& p : ps) {
        const long long py = -p[1], px = 2 * p[0] - py;
        int k = 0;
        while (mod3(px - neighbourDx[k]) != 0 || mod3(py - neighbourDy[k]) != 0)
            ++k;
        masks[{(py - neighbourDy[k]) / 3, (px - neighbourDx[k]) / 3}] |= 1 << k;
    }
    std::vector<TCell> out;
    for (const auto& [yx, mask] : masks)
        out.push_back(
            {static_cast<std::int32_t>(yx.second), static_cast<std::int32_t>(yx.first), mask});
    return out;
}

// Closes {identity} under left multiplication by the two generators: i runs while new products are
// appended, so the loop ends only after a pass over the whole list adds nothing, and the result
// must hold twelve matrices.
std::vector<Matrix> allTwelve() {
    std::vector<Matrix> group{identity};
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const Matrix& g : {turn60, leftRight}) {
            const Matrix m = times(g, group[i]);
            if (std::find(group.begin(), group.end(), m) == group.end()) group.push_back(m);
        }
    if (group.size() != 12) throw std::logic_error("the lattice has twelve isometries");
    return group;
}

// The moves the attributes allow a piece: the turns (all, the half turn, or none), and
// unless the set is one-sided each of them after the set's mirror.
std::vector<Matrix> allowedMoves(const TSetAttributes& a) {
    // Orientation 0 gives the six turns, 2 gives the identity and the half turn (three 60 degree
    // turns), and any other value gives the identity alone.
    std::vector<Matrix> turns{identity};
    if (a.orientation == 0)
        for (int i = 1; i < 6; ++i)
            turns.push_back(times(turn60, turns.back()));
    if (a.orientation == 2) turns.push_back(times(turn60, times(turn60, turn60)));
    std::vector<Matrix> moves = turns;
    // Each mirrored move is the mirror followed by a turn; orientation 3 uses the top–bottom
    // mirror, every other value the left–right one.
    if (a.onesided != 1)
        for (const Matrix& t : turns)
            moves.push_back(times(t, a.orientation == 3 ? topBottom : leftRight));
    return moves;
}

// Normalising removes the translation, and sort with unique drops repeats, so a piece with its own
// symmetries has fewer orientations, and two pieces of the same shape and attributes give equal
// vectors.
std::vector<Points> orientationsOf(const TStein& piece, const TSetAttributes& a) {
    const Points own = pointsOf(cellsOf(piece));
    std::vector<Points> out;
    for (const Matrix& m : allowedMoves(a))
        out.push_back(normalised(transform(m, own)));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Places become cells with y = 2·row + column % 2, the inverse of placesOf: column 3, row 1 gives
// y = 3, and (3 − 1) / 2 = 1 gives the row back.
Points areaPoints(const SymmetryPuzzle& z) {
    std::vector<TCell> cells;
    for (const Place& p : z.places)
        cells.push_back({p.column, 2 * p.row + p.column % 2, p.mask});
    return pointsOf(cells);
}

using PointPacking = std::vector<std::pair<int, Points>>; // (index into pieces, points)

class Packer {
  public:
    Packer(const SymmetryPuzzle& z) : area_(areaPoints(z)), covered_(area_.size(), 0) {
        for (std::size_t i = 0; i < area_.size(); ++i)
            index_[area_[i]] = i;
        for (const TStein& p : z.pieces)
            orientations_.push_back(orientationsOf(p, z.attributes));
        used_.assign(z.pieces.size(), 0);
    }

    std::vector<PointPacking> run() {
        search();
        return found_;
    }

  private:
    // The smallest triangle not yet covered must be covered by some piece: try them all.
    void search() {
        // The first uncovered point in sorted order must be covered by the next piece, so each
        // packing is built in one order only. Every smaller point is already covered, and the
        // break below refuses a placement that touches one.
        std::size_t f = 0;
        while (f < area_.size() && covered_[f] != 0)
            ++f;
        // With every point covered the branch records a packing, whatever pieces stay unused.
        if (f == area_.size()) {
            found_.push_back(current_);
            return;
        }
        for (std::size_t j = 0; j < orientations_.size(); ++j) {
            if (used_[j] != 0) continue;
            for (const Points& o : orientations_[j])
                for (const Point& q : o) {
                    // This shift lands q on the target. Unless both coordinates are multiples of
                    // three it is no lattice translation and would put a triangle onto one of
                    // another kind.
                    const Point d{area_[f][0] - q[0], area_[f][1] - q[1]};
                    if (mod3(d[0]) != 0 || mod3(d[1]) != 0) continue;
                    std::vector<std::size_t> at;
                    Points placed;
                    for (const Point& p : o) {
                        const Point moved{p[0] + d[0], p[1] + d[1]};
                        const auto it = index_.find(moved);
                        // A point outside the area or already covered stops the placement; at then
                        // falls short of o's size and the candidate is skipped.
                        if (it == index_.end() || covered_[it->second] != 0) break;
                        at.push_back(it->second);
                        placed.push_back(moved);
                    }
                    if (at.size() != o.size()) continue;
                    // Marks, recurses, then unmarks, so the next candidate sees the same state.
                    // Distinct normalised orientations are never translates of each other, and
                    // different q give different shifts, so no placement is tried twice.
                    for (std::size_t i : at)
                        covered_[i] = 1;
                    used_[j] = 1;
                    current_.push_back({static_cast<int>(j), placed});
                    search();
                    current_.pop_back();
                    used_[j] = 0;
                    for (std::size_t i : at)
                        covered_[i] = 0;
                }
        }
    }

    Points area_;
    std::map<Point, std::size_t> index_;
    std::vector<char> covered_;
    std::vector<std::vector<Points>> orientations_;
    std::vector<char> used_;
    PointPacking current_;
    std::vector<PointPacking> found_;
};

std::vector<Place> placesOf(const std::vector<TCell>& cells) {
    std::vector<Place> out;
    for (const TCell& c : cells)
        out.push_back({c.x, (c.y - c.x % 2) / 2, c.mask});
    return out;
}

std::vector<TCell> hexCells(const std::vector<std::pair<int, int>>& positions) {
    std::vector<TCell> out;
    for (const auto& [x, y] : positions)
        out.push_back({x, y, fullHex});
    return out;
}

} // namespace

std::vector<RawPacking> rawPackingsByBruteForce(const SymmetryPuzzle& puzzle) {
    std::vector<RawPacking> out;
    // Pieces are named by their 1-based position, and their points are turned back into cells.
    for (const PointPacking& packing : Packer(puzzle).run()) {
        RawPacking raw;
        for (const auto& [j, points] : packing)
            raw.push_back({j + 1, cellsOfPoints(points)});
        out.push_back(std::move(raw));
    }
    return out;
}

BruteForceCount distinctCountByBruteForce(const SymmetryPuzzle& puzzle) {
    const std::vector<PointPacking> packings = Packer(puzzle).run();
    // A piece's type: the set of its allowed orientations.
    std::vector<std::vector<Points>> typeShapes;
    std::vector<int> typeCount, typeOf;
    for (const TStein& p : puzzle.pieces) {
        const std::vector<Points> shapes = orientationsOf(p, puzzle.attributes);
        const auto at = std::find(typeShapes.begin(), typeShapes.end(), shapes);
        // t is the index of the found type, or the old size when the shapes are new, and then it
        // indexes the zero count pushed next.
        const auto t = static_cast<std::size_t>(at - typeShapes.begin());
        if (at == typeShapes.end()) {
            typeShapes.push_back(shapes);
            typeCount.push_back(0);
        }
        ++typeCount[t];
        typeOf.push_back(static_cast<int>(t));
    }
    // The allowed symmetries: the area onto a translate of itself, every type's orientations
    // onto those of a type with as many pieces.
    struct Symmetry {
        Matrix m;
        Point shift;
        std::vector<int> typeImage;
    };
    std::vector<Symmetry> allowed;
    Point areaOffset;
    const Points area = normalised(areaPoints(puzzle), &areaOffset);
    for (const Matrix& m : allTwelve()) {
        Point imageOffset;
        // The normalised sets are equal exactly when m carries the area onto a lattice translate
        // of itself. The difference of the offsets is the shift that makes transform(m, area) plus
        // shift the area itself.
        if (normalised(transform(m, areaPoints(puzzle)), &imageOffset) != area) continue;
        Symmetry s{m, {areaOffset[0] - imageOffset[0], areaOffset[1] - imageOffset[1]}, {}};
        // Each type's orientation set must map onto some type's set with the same number of
        // copies. The first failure breaks, leaving typeImage short and m rejected. The identity
        // always passes, so allowed is never empty.
        for (std::size_t t = 0; t < typeShapes.size(); ++t) {
            std::vector<Points> image;
            for (const Points& o : typeShapes[t])
                image.push_back(normalised(transform(m, o)));
            std::sort(image.begin(), image.end());
            const auto at = std::find(typeShapes.begin(), typeShapes.end(), image);
            if (at == typeShapes.end() ||
                typeCount[static_cast<std::size_t>(at - typeShapes.begin())] != typeCount[t])
                break;
            s.typeImage.push_back(static_cast<int>(at - typeShapes.begin()));
        }
        if (s.typeImage.size() == typeShapes.size()) allowed.push_back(s);
    }
    // Each packing's class: the smallest of its images, pieces named by type.
    using Form = std::vector<std::pair<int, Points>>;
    std::set<Form> classes;
    for (const PointPacking& packing : packings) {
        // Pieces are named by type, not position, so swapping two copies of a type gives the same
        // form. The lexicographically smallest form over all allowed symmetries is the same for
        // every packing of one orbit.
        Form best;
        for (const Symmetry& s : allowed) {
            Form form;
            for (const auto& [j, points] : packing) {
                Points moved = transform(s.m, points);
                for (Point& p : moved) {
                    p[0] += s.shift[0];
                    p[1] += s.shift[1];
                }
                std::sort(moved.begin(), moved.end());
                form.push_back(
                    {s.typeImage[static_cast<std::size_t>(typeOf[static_cast<std::size_t>(j)])],
                     moved});
            }
            std::sort(form.begin(), form.end());
            // best.empty() marks the first form. The identity is among the allowed symmetries, so
            // best is set for every packing that has pieces.
            if (best.empty() || form < best) best = form;
        }
        classes.insert(best);
    }
    // raw counts packings with copies told apart, distinct counts the orbits, and symmetries
    // counts the kept matrices.
    return {static_cast<long long>(packings.size()), static_cast<long long>(classes.size()),
            static_cast<int>(allowed.size())};
}

std::vector<SymmetryPuzzle> symmetryPuzzles() {
    const TStein mono = hexes({{0, 0}});
    const TStein dihex = hexes({{0, 0}, {2, 0}});
    const TStein diagonal = hexes({{0, 0}, {1, 1}});
    const TStein bent = hexes({{0, 0}, {2, 0}, {3, 1}});
    // No symmetry keeps it: as the breaker, each of its orientations is its own orbit's
    // representative with only the identity keeping it.
    const TStein ell = hexes({{0, 0}, {2, 0}, {4, 0}, {3, 1}});
    const TStein half = pieceOf({{0, 0, 7}});
    // A hexagon with a half hexagon on its east side: its own mirror image under no turn.
    const TStein hook = pieceOf({{0, 0, 63}, {2, 0, 14}});
    const TStein hookMirror = pieceOf({{0, 0, 63}, {2, 0, 56}});

    const auto hexagon =
        placesOf(hexCells({{2, 0}, {4, 0}, {1, 1}, {3, 1}, {5, 1}, {2, 2}, {4, 2}})); // all twelve
    const auto rhombus = placesOf(hexCells({{0, 0}, {2, 0}, {1, 1}, {3, 1}}));
    const auto row3 = placesOf(hexCells({{0, 0}, {2, 0}, {4, 0}}));
    const auto row4 = placesOf(hexCells({{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
    const auto halves = placesOf({{0, 0, 35}, {2, 0, 63}, {4, 0, 28}});
    const auto trapezoid = placesOf(hexCells({{0, 0}, {2, 0}, {4, 0}, {1, 1}, {3, 1}}));
    const auto lopsided = placesOf(hexCells({{0, 0}, {2, 0}, {4, 0}, {1, 1}}));

    const TSetAttributes free{};
    const TSetAttributes onesided{1, 0, 0, 0};
    const TSetAttributes magnetized{1, 0, 0, 1};
    const TSetAttributes polarized{0, 0, 0, 2};
    const TSetAttributes orthogonal{0, 0, 0, 3};
    return {
        {"dihexes in the rhombus", {dihex, dihex}, free, rhombus},
        {"monohexes and a dihex in a row", {mono, mono, dihex}, free, row4},
        {"half hexagons in a hexagon", {half, half}, free, placesOf({{0, 0, 63}})},
        {"half hexagons in a row of halves", {half, half, half, half}, free, halves},
        {"monohex and dihexes in the hexagon", {mono, dihex, dihex, dihex}, free, hexagon},
        {"hooks and dihexes in the hexagon", {hook, hook, dihex, dihex}, free, hexagon},
        {"magnetized dihexes in the hexagon", {dihex, dihex, dihex, mono}, magnetized, hexagon},
        {"one-sided hooks closed under mirroring",
         {hook, hook, hookMirror, hookMirror},
         onesided,
         row3},
        {"one-sided hooks not closed under mirroring", {hook, hook, hookMirror}, onesided, row3},
        {"one-sided hooks and dihexes in the hexagon",
         {hook, hookMirror, dihex, dihex},
         onesided,
         hexagon},
        {"polarized bent trihexes in the hexagon", {mono, bent, bent}, polarized, hexagon},
        {"orthogonal magnetized diagonals in the hexagon",
         {mono, diagonal, diagonal, diagonal},
         orthogonal,
         hexagon},
        {"monohex and dihexes in the trapezoid", {mono, dihex, dihex}, free, trapezoid},
        {"a monohex, a dihex and an asymmetric tetrahex in the hexagon",
         {mono, dihex, ell},
         free,
         hexagon},
        {"dihexes in the lopsided tetrahex", {dihex, dihex}, free, lopsided},
        // Spare copies: a packing uses some copies of a type and leaves the others.
        {"three dihexes in the rhombus, one spare", {dihex, dihex, dihex}, free, rhombus},
        {"spare monohexes and dihexes in a row",
         {mono, mono, mono, dihex, dihex, dihex},
         free,
         row4},
        {"spare half hexagons in a row of halves",
         {half, half, half, half, half, half},
         free,
         halves},
        {"spare monohexes and dihexes in the hexagon",
         {mono, mono, dihex, dihex, dihex, dihex},
         free,
         hexagon},
    };
}

const SymmetryPuzzle& symmetryPuzzle(const std::string& name) {
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program. Lookup is linear, and an unknown name throws invalid_argument.
    static const std::vector<SymmetryPuzzle> all = symmetryPuzzles();
    for (const SymmetryPuzzle& z : all)
        if (z.name == name) return z;
    throw std::invalid_argument("no symmetry puzzle named " + name);
}

} // namespace korvallo::testing
