/*
 * Works out which lattice isometries map a puzzle onto itself, and compares packings up to those
 * isometries. areaSymmetry keeps the isometries that carry the area's cells onto themselves after
 * one translation. setSymmetry groups the free pieces into types by orientation shapes and parity,
 * and allows an isometry only when it maps each type onto a type with as many members.
 * analyseSymmetry intersects the two into the group and picks a breaker piece. Packings become
 * Pictures, or FlatPictures holding every cell in one array, whose integer keys order them for the
 * class-minimum and canonical-key tests.
 */
#include "enumerate/symmetry.h"

#include "base/errors.h"
#include "pattern/flaeche.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace korvallo {

namespace {

// Orders shapes cell by cell with cellLess, a shorter shape coming first when it is a prefix;
// every sorted shape list and binary search in this file uses this order.
bool shapeLess(const Shape& a, const Shape& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cellLess);
}

// Regions order first by piece type, then by their cells, so a Picture's regions of one type sit
// next to each other.
bool regionLess(const PictureRegion& a, const PictureRegion& b) {
    if (a.type != b.type) return a.type < b.type;
    return shapeLess(a.cells, b.cells);
}

// The vector must already be sorted with shapeLess, as typeShapes and tableShapes results are.
bool contains(const std::vector<Shape>& sorted, const Shape& s) {
    return std::binary_search(sorted.begin(), sorted.end(), s, shapeLess);
}

// The set of normalised images under g of a sorted set of shapes, sorted.
std::vector<Shape> imageShapes(int g, const std::vector<Shape>& shapes) {
    // Images are normalised one by one and sorted again, so the result can be compared with ==
    // against a type's sorted shape list.
    std::vector<Shape> out;
    out.reserve(shapes.size());
    for (const Shape& s : shapes)
        out.push_back(normalisedShape(applyIsometry(g, s)));
    std::sort(out.begin(), out.end(), shapeLess);
    return out;
}

// Piece cells are stored from index 1 to count, so index 0 is skipped.
std::vector<TCell> pieceCells(const TStein& p) {
    std::vector<TCell> cells;
    for (int c = 1; c <= p.count; ++c)
        cells.push_back(p.cells[c]);
    return cells;
}

// The orientations of one table as shapes. An offset is (151·y + x) div 2 of a cell in
// corner position, so 2·offset = 151·y + x with 0 <= x < 151 gives the cell back.
std::vector<Shape> tableShapes(const Tsteinlagen& table, int cellCount) {
    // Orientations are numbered from 1 to lagecount, and each orientation's cells from 1 to
    // cellCount.
    std::vector<Shape> shapes;
    for (int k = 1; k <= table.lagecount; ++k) {
        std::vector<TCell> cells;
        for (int c = 1; c <= cellCount; ++c) {
            const TLageCell& lc = table.lage[k][c];
            const long long twice = 2LL * lc.offset;
            // C++ division truncates toward zero, so a negative offset needs the fix below.
            // Example: offset -1 gives twice = -2, y = 0 and x = -2, corrected to x = 149, y = -1,
            // and 151 · (-1) + 149 = -2.
            long long y = twice / boardStride;
            long long x = twice % boardStride;
            if (x < 0) {
                x += boardStride;
                --y;
            }
            cells.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), lc.mask});
        }
        shapes.push_back(normalisedShape(std::move(cells)));
    }
    std::sort(shapes.begin(), shapes.end(), shapeLess);
    // Two orientations that normalise to the same shape count once, so the type test compares sets
    // of shapes.
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    return shapes;
}

std::string countText(std::size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string isometryList(const std::vector<int>& gs) {
    std::string out;
    for (int g : gs)
        out += (out.empty() ? "" : ", ") + isometryName(g);
    return out;
}

std::string positionList(const std::vector<int>& positions) {
    std::string out;
    for (int j : positions)
        out += (out.empty() ? "" : ", ") + std::to_string(j);
    return out;
}

std::string shapeText(const Shape& s) {
    std::string out;
    for (const TCell& c : s)
        out += (out.empty() ? "(" : " (") + std::to_string(c.x) + ", " + std::to_string(c.y) +
               ", " + std::to_string(c.mask) + ")";
    return out;
}

std::string orientationKind(const TSetAttributes& a) {
    switch (a.orientation) {
    case 1:
        return a.onesided == 1 ? "magnetized" : "parallel magnetized";
    case 2:
        return "polarized";
    case 3:
        return "orthogonal magnetized";
    default:
        return "";
    }
}

// Why g takes type t nowhere: the shapes of its images are not the orientation set of any
// free piece.
std::string noImageReason(int g, int t, const SetSymmetry& s, const TSetAttributes& a) {
    // Every type has at least one member, so front() is safe, and that member's position names the
    // type in the message.
    const int j = s.typeMembers[static_cast<std::size_t>(t)].front();
    const std::string piece = "piece " + std::to_string(j);
    // A one-sided set with orientation 0 has no mirror images to offer, so any isometry that is
    // not a turn gets this reason before shapes are compared.
    if (a.onesided == 1 && a.orientation == 0 && !isTurn(g))
        return "the set is one-sided and " + piece + " has no mirror image among the free pieces";
    const Shape first =
        normalisedShape(applyIsometry(g, s.typeShapes[static_cast<std::size_t>(t)].front()));
    // Tells the two failures apart: some type holds the moved first shape but not the whole moved
    // set, or no type holds it at all.
    bool anywhere = false;
    for (const std::vector<Shape>& shapes : s.typeShapes)
        anywhere = anywhere || contains(shapes, first);
    std::string why = anywhere ? piece + "'s orientations, moved by " + isometryName(g) +
                                     ", are not those of any one free piece"
                               : piece + ", moved by " + isometryName(g) +
                                     ", is not an allowed orientation of any free piece";
    const std::string kind = orientationKind(a);
    if (!kind.empty()) why += " (the pieces are " + kind + ")";
    return why;
}

} // namespace

// Lists the places of the area that still have uncovered triangles, in fill order, with the
// board's lattice coordinates.
std::vector<TCell> areaCells(const Tbaustelle& board) {
    std::vector<TCell> cells;
    for (int i = 1; i <= board.fillCount; ++i) {
        const int p = board.fillOrder[i];
        int covered = board.cells.at(static_cast<std::size_t>(p));
        // A place kept blocked for the search is still a place of the area.
        if (covered >= blockOffset && covered <= blockOffset + fullHex) covered -= blockOffset;
        // A place whose value reaches fullHex is fully covered and is not part of the area; any
        // other place gets the mask fullHex minus its value.
        if (covered >= fullHex) continue;
        const LatticePos q = board.koos(p);
        cells.push_back({q.x, q.y, fullHex - covered});
    }
    return cells;
}

// Same role for a pattern area: a place with no triangles in fullHex is skipped, and the row is
// turned into y = 2 · row + column mod 2.
std::vector<TCell> areaCells(const Tflaeche& area) {
    std::vector<TCell> cells;
    for (int i = 1; i <= area.count; ++i) {
        const TPlace place = area.fillOrder[i];
        const int mask = area.mask(place.column, place.row) & fullHex;
        if (mask == 0) continue;
        cells.push_back({place.column, 2 * place.row + place.column % 2, mask});
    }
    return cells;
}

// The result's member, shift and group tell which isometries keep the area and with what
// translation; places and triangles count the cells and the set bits of their masks.
AreaSymmetry areaSymmetry(const std::vector<TCell>& area) {
    AreaSymmetry s;
    std::vector<TCell> sorted = area;
    std::sort(sorted.begin(), sorted.end(), cellLess);
    s.places = static_cast<int>(sorted.size());
    for (const TCell& c : sorted)
        s.triangles += popcount6(c.mask);
    for (int g = 0; g < isometryCount; ++g) {
        std::vector<TCell> image = applyIsometry(g, sorted);
        std::sort(image.begin(), image.end(), cellLess);
        // Both sorted alike, an image can equal the area only with its smallest cell on the
        // area's smallest: that fixes the one translation worth testing.
        LatticePos t{};
        // For an empty area t stays {0, 0}, the loop compares nothing, and every isometry counts
        // as a symmetry.
        if (!image.empty())
            t = {sorted.front().x - image.front().x, sorted.front().y - image.front().y};
        bool same = true;
        for (std::size_t k = 0; k < image.size() && same; ++k)
            same = TCell{image[k].x + t.x, image[k].y + t.y, image[k].mask} == sorted[k];
        if (!same) continue;
        s.member[static_cast<std::size_t>(g)] = true;
        s.shift[static_cast<std::size_t>(g)] = t;
        s.group.push_back(g);
    }
    return s;
}

// True when some type has two or more free pieces, which then may swap places in an image packing.
bool SetSymmetry::interchangeable() const {
    return std::any_of(typeMembers.begin(), typeMembers.end(),
                       [](const std::vector<int>& m) { return m.size() > 1; });
}

// typeOf has one entry per position from 0 to piececount; locked pieces and position 0 keep -1,
// which typeOfPiece rejects.
SetSymmetry setSymmetry(const PieceSet& set, const TSetAttributes& attributes) {
    SetSymmetry s;
    s.paritymode = attributes.paritymode != 0;
    s.typeOf.assign(static_cast<std::size_t>(std::max(set.piececount, 0)) + 1, -1);
    std::vector<int> typeParity;
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        s.freePositions.push_back(j);
        const TStein& p = set.piece(j);
        s.freeTriangles += p.area();
        // Every free piece needs an orientation table, because its type is defined by the table's
        // shapes; a missing one aborts the whole analysis with InputError.
        if (j > set.tablecount || !set.tables[j])
            throw InputError("Piece " + std::to_string(j) + " has no orientation table.");
        const Tsteinlagen& table = *set.tables[j];
        std::vector<Shape> shapes = tableShapes(table, p.count);
        // In parity mode a piece's parity decides where it may lie, so it is part of its type.
        const int parity = s.paritymode && table.lagecount >= 1 ? table.lageparity[1] : 0;
        // Linear search for an earlier type with the same shapes and parity; types are therefore
        // numbered in the order of their first free position.
        int t = 0;
        while (t < s.typeCount() && !(s.typeShapes[static_cast<std::size_t>(t)] == shapes &&
                                      typeParity[static_cast<std::size_t>(t)] == parity))
            ++t;
        if (t == s.typeCount()) {
            s.typeShapes.push_back(std::move(shapes));
            s.typeMembers.emplace_back();
            typeParity.push_back(parity);
        }
        s.typeMembers[static_cast<std::size_t>(t)].push_back(j);
        s.typeOf[static_cast<std::size_t>(j)] = t;
    }
    const std::size_t types = s.typeMembers.size();
    for (int g = 0; g < isometryCount; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        // In parity mode every isometry other than 0 is refused outright, without comparing any
        // shapes.
        if (g != 0 && s.paritymode) {
            s.refusal[gi] = "the parity mode is on, and it ties every piece to board positions "
                            "of one colour";
            continue;
        }
        std::vector<int> image(types);
        std::string why;
        // Stops at the first type that has no valid image, keeping that one reason for the refusal
        // text.
        for (std::size_t t = 0; t < types && why.empty(); ++t) {
            const std::vector<Shape> shapes = imageShapes(g, s.typeShapes[t]);
            std::size_t u = 0;
            while (u < types && !(s.typeShapes[u] == shapes && typeParity[u] == typeParity[t]))
                ++u;
            if (u == types) {
                why = noImageReason(g, static_cast<int>(t), s, attributes);
            } else if (s.typeMembers[u].size() != s.typeMembers[t].size()) {
                why = "it would exchange the " + std::to_string(s.typeMembers[t].size()) +
                      " free pieces like piece " + std::to_string(s.typeMembers[t].front()) +
                      " with the " + std::to_string(s.typeMembers[u].size()) + " like piece " +
                      std::to_string(s.typeMembers[u].front());
            } else {
                image[t] = static_cast<int>(u);
            }
        }
        if (!why.empty()) {
            s.refusal[gi] = why;
            continue;
        }
        // Only allowed isometries get a typeImage; a refused one keeps an empty vector and a
        // refusal text instead.
        s.allowed[gi] = true;
        s.typeImage[gi] = std::move(image);
    }
    return s;
}

namespace {

// Builds the breaker data for one type: the group members that map the type to itself, the
// stabiliser of the piece's own shape, and the orbits of its orientation shapes under that
// subgroup.
Breaker breakerFor(int t, const SymmetryAnalysis& a, const PieceSet& set) {
    Breaker b;
    b.type = t;
    b.position = a.set.typeMembers[static_cast<std::size_t>(t)].front();
    const std::vector<Shape>& shapes = a.set.typeShapes[static_cast<std::size_t>(t)];
    // typeImage[g][t] == t means the moved shape set equals the type's own, so every image below
    // is one of `shapes`.
    for (int g : a.group)
        if (a.set.typeImage[static_cast<std::size_t>(g)][static_cast<std::size_t>(t)] == t)
            b.typeGroup.push_back(g);
    auto stabiliserOf = [&](const Shape& s) {
        std::vector<int> k;
        for (int g : b.typeGroup)
            if (normalisedShape(applyIsometry(g, s)) == s) k.push_back(g);
        return k;
    };
    Shape own = normalisedShape(pieceCells(set.piece(b.position)));
    // When the piece's own cells do not match a listed orientation, the first orientation stands
    // in for it.
    if (!contains(shapes, own) && !shapes.empty()) own = shapes.front();
    b.stabiliser = stabiliserOf(own);
    std::vector<bool> done(shapes.size(), false);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (done[i]) continue;
        // Shapes are visited in ascending order, so the first of a class is its smallest.
        BreakerOrbit orbit;
        orbit.representative = shapes[i];
        for (int g : b.typeGroup)
            orbit.members.push_back(normalisedShape(applyIsometry(g, shapes[i])));
        std::sort(orbit.members.begin(), orbit.members.end(), shapeLess);
        orbit.members.erase(std::unique(orbit.members.begin(), orbit.members.end()),
                            orbit.members.end());
        for (const Shape& m : orbit.members) {
            // Each orbit member is among `shapes` (see typeGroup above), so lower_bound lands on
            // it and marks it as visited.
            const auto at = std::lower_bound(shapes.begin(), shapes.end(), m, shapeLess);
            done[static_cast<std::size_t>(at - shapes.begin())] = true;
        }
        orbit.stabiliser = stabiliserOf(shapes[i]);
        b.orbits.push_back(std::move(orbit));
    }
    return b;
}

} // namespace

// Runs areaSymmetry and setSymmetry; the group keeps, in area order, the isometries allowed by
// both.
SymmetryAnalysis analyseSymmetry(const std::vector<TCell>& area, const PieceSet& set,
                                 const TSetAttributes& attributes) {
    SymmetryAnalysis a;
    a.area = areaSymmetry(area);
    a.set = setSymmetry(set, attributes);
    for (int g : a.area.group)
        if (a.set.allowed[static_cast<std::size_t>(g)]) a.group.push_back(g);
    // Only a free-piece triangle total equal to the area's means each packing must place every
    // free piece.
    a.everyPieceUsed = a.set.freeTriangles == a.area.triangles;
    for (int t = 0; t < a.set.typeCount(); ++t) {
        // A piece with an interchangeable copy cannot break a symmetry: the copy can take its
        // place in the image.
        if (a.set.typeMembers[static_cast<std::size_t>(t)].size() != 1) continue;
        Breaker b = breakerFor(t, a, set);
        // The smaller its stabiliser, the larger its classes and the fewer orientations the
        // search keeps. Types are numbered by their first free position, so ties keep the
        // lowest position.
        if (!a.breaker || b.stabiliser.size() < a.breaker->stabiliser.size())
            a.breaker = std::move(b);
    }
    a.summary = countText(a.area.group.size(), "symmetry", "symmetries") + " of the area; " +
                std::to_string(a.group.size()) + " allowed by the set; " +
                (a.set.interchangeable() ? "copies interchangeable" : "no interchangeable pieces");
    return a;
}

// Builds the multi-line text: the area, the piece types and interchangeable groups, each area
// symmetry allowed or refused with its reason, the group, the breaker and its classes, and the
// summary last.
std::string symmetryReport(const SymmetryAnalysis& a) {
    std::ostringstream out;
    out << "Area: " << countText(static_cast<std::size_t>(a.area.places), "place", "places") << ", "
        << a.area.triangles << " triangles; "
        << countText(a.area.group.size(), "symmetry", "symmetries") << ": "
        << isometryList(a.area.group) << "\n";
    out << "Free pieces: " << a.set.freePositions.size() << " of "
        << countText(static_cast<std::size_t>(a.set.typeCount()), "type", "types");
    std::string groups;
    for (const std::vector<int>& m : a.set.typeMembers)
        if (m.size() > 1) groups += (groups.empty() ? "" : "; ") + positionList(m);
    out << (groups.empty() ? "; no two interchangeable" : "; interchangeable: pieces " + groups)
        << "\n";
    for (int g : a.area.group) {
        const auto gi = static_cast<std::size_t>(g);
        out << "  " << isometryName(g) << ": "
            << (a.set.allowed[gi] ? "allowed" : "refused: " + a.set.refusal[gi]) << "\n";
    }
    out << "Group: " << countText(a.group.size(), "symmetry", "symmetries") << " ("
        << isometryList(a.group) << ")\n";
    if (a.breaker) {
        const Breaker& b = *a.breaker;
        std::size_t orientations = 0;
        for (const BreakerOrbit& o : b.orbits)
            orientations += o.members.size();
        out << "Breaker: piece " << b.position << "; stabiliser " << isometryList(b.stabiliser)
            << "; " << countText(b.orbits.size(), "class", "classes") << " of its "
            << countText(orientations, "orientation", "orientations") << "\n";
        for (const BreakerOrbit& o : b.orbits)
            out << "  " << countText(o.members.size(), "orientation", "orientations")
                << ", stabiliser " << isometryList(o.stabiliser) << ": "
                << shapeText(o.representative) << "\n";
    } else {
        out << "Breaker: none (every free piece has an interchangeable partner)\n";
    }
    out << "Every packing uses every free piece: "
        << (a.everyPieceUsed ? std::string("yes")
                             : "no (the free pieces cover " + std::to_string(a.set.freeTriangles) +
                                   " triangles, the area " + std::to_string(a.area.triangles) + ")")
        << "\n";
    out << a.summary << "\n";
    return out.str();
}

// Turns a solution's slots 1..count into pieces tagged with their set position and carrying their
// cells.
std::vector<PlacedPiece> placedPieces(const TSolution& solution) {
    std::vector<PlacedPiece> out;
    for (int s = 1; s <= solution.count; ++s) {
        const TStein& p = solution.slots[s];
        out.push_back({p.number, pieceCells(p)});
    }
    return out;
}

namespace {

// The type of a packing's piece; InputError when it is not a free piece of the analysed set.
int typeOfPiece(const PlacedPiece& p, const SymmetryAnalysis& analysis) {
    // Positions outside 0..piececount, position 0 and locked pieces all fail here, since their
    // typeOf entry is missing or -1.
    const std::vector<int>& typeOf = analysis.set.typeOf;
    if (p.position < 1 || p.position >= static_cast<int>(typeOf.size()) ||
        typeOf[static_cast<std::size_t>(p.position)] < 0)
        throw InputError("Piece " + std::to_string(p.position) +
                         " of the packing is not a free piece of the set.");
    return typeOf[static_cast<std::size_t>(p.position)];
}

} // namespace

// Sorting cells within each region and the regions themselves makes two packings with the same
// pieces on the same cells give equal Pictures, whatever order their slots came in.
Picture pictureOf(const std::vector<PlacedPiece>& packing, const SymmetryAnalysis& analysis) {
    Picture picture;
    for (const PlacedPiece& p : packing) {
        PictureRegion r{typeOfPiece(p, analysis), p.cells};
        std::sort(r.cells.begin(), r.cells.end(), cellLess);
        picture.push_back(std::move(r));
    }
    std::sort(picture.begin(), picture.end(), regionLess);
    return picture;
}

// Throws std::invalid_argument unless g keeps the area and is allowed by the set, because only
// then do shift[g] and typeImage[g] exist.
Picture imageOf(const Picture& picture, int g, const SymmetryAnalysis& analysis) {
    checkIsometry(g);
    const auto gi = static_cast<std::size_t>(g);
    if (!analysis.area.member[gi] || !analysis.set.allowed[gi])
        throw std::invalid_argument(isometryName(g) + " is not a symmetry of the puzzle");
    const LatticePos t = analysis.area.shift[gi];
    Picture out;
    out.reserve(picture.size());
    for (const PictureRegion& r : picture) {
        // A region takes the image of its type, not its own, so interchangeable copies compare
        // equal after the move.
        PictureRegion m{analysis.set.typeImage[gi][static_cast<std::size_t>(r.type)], {}};
        m.cells.reserve(r.cells.size());
        for (const TCell& c : r.cells) {
            const TCell i = applyIsometry(g, c);
            // Adding the area's shift puts the moved cells back on the area's own places.
            m.cells.push_back({i.x + t.x, i.y + t.y, i.mask});
        }
        std::sort(m.cells.begin(), m.cells.end(), cellLess);
        out.push_back(std::move(m));
    }
    std::sort(out.begin(), out.end(), regionLess);
    return out;
}

// Flattens a Picture into integers, per region the type, the cell count, then x, y and mask of
// each cell, so vector comparison orders Pictures.
PackingKey keyOf(const Picture& picture) {
    PackingKey key;
    for (const PictureRegion& r : picture) {
        // The cell count makes the key of a region a prefix of nothing else, so comparing
        // keys compares the sorted regions one by one.
        key.push_back(r.type);
        key.push_back(static_cast<std::int32_t>(r.cells.size()));
        for (const TCell& c : r.cells) {
            key.push_back(c.x);
            key.push_back(c.y);
            key.push_back(c.mask);
        }
    }
    return key;
}

// True when no listed isometry yields a strictly smaller key; an image equal to the packing does
// not count against it. Each isometry must pass imageOf's check.
bool isClassMinimum(const Picture& picture, const std::vector<int>& isometries,
                    const SymmetryAnalysis& analysis) {
    const PackingKey own = keyOf(picture);
    return std::none_of(isometries.begin(), isometries.end(),
                        [&](int g) { return keyOf(imageOf(picture, g, analysis)) < own; });
}

// The smallest key over the packing and all its group images, so every packing of one class yields
// the same key.
PackingKey canonicalKey(const Picture& picture, const SymmetryAnalysis& analysis) {
    PackingKey best = keyOf(picture);
    for (int g : analysis.group) {
        PackingKey k = keyOf(imageOf(picture, g, analysis));
        if (k < best) best = std::move(k);
    }
    return best;
}

// Builds a FlatPicture, which sorts exactly as pictureOf does, and tests which copies of each type
// the packing uses.
bool isCanonicalLabelling(const std::vector<PlacedPiece>& packing,
                          const SymmetryAnalysis& analysis) {
    FlatPicture picture;
    picture.assign(packing, analysis);
    return picture.canonicalLabelling(analysis);
}

// Each region records its type, its set position, and where its cells start and how many there are
// in cells_.
void FlatPicture::assign(const std::vector<PlacedPiece>& packing,
                         const SymmetryAnalysis& analysis) {
    regions_.clear();
    cells_.clear();
    for (const PlacedPiece& p : packing) {
        regions_.push_back({typeOfPiece(p, analysis), p.position,
                            static_cast<std::uint32_t>(cells_.size()),
                            static_cast<std::uint32_t>(p.cells.size())});
        cells_.insert(cells_.end(), p.cells.begin(), p.cells.end());
    }
    finish();
}

// Region offsets stay valid because cells_ keeps the source's size and cell order until finish
// re-sorts. g is not checked here, so it must be a group member whose shift and typeImage are
// filled.
void FlatPicture::assignImage(const FlatPicture& picture, int g, const SymmetryAnalysis& analysis) {
    const auto gi = static_cast<std::size_t>(g);
    const LatticePos t = analysis.area.shift[gi];
    const std::vector<int>& typeImage = analysis.set.typeImage[gi];
    regions_ = picture.regions_;
    for (Region& r : regions_)
        r.type = typeImage[static_cast<std::size_t>(r.type)];
    cells_.resize(picture.cells_.size());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const TCell c = applyIsometry(g, picture.cells_[i]);
        cells_[i] = {c.x + t.x, c.y + t.y, c.mask};
    }
    finish();
}

// Sorts each region's cells and the regions as pictureOf() does, and writes keyOf()'s key.
void FlatPicture::finish() {
    // A lambda rather than the function's address, so that the sorts inline the comparison.
    const auto less = [](const TCell& a, const TCell& b) { return cellLess(a, b); };
    // Each region's cells are sorted in place within its own slice of cells_.
    for (const Region& r : regions_)
        std::sort(cells_.begin() + r.first, cells_.begin() + r.first + r.count, less);
    // Only the Region records move, not cells_, so every region's first and count still point at
    // its own cells.
    std::sort(regions_.begin(), regions_.end(), [&](const Region& a, const Region& b) {
        if (a.type != b.type) return a.type < b.type;
        return std::lexicographical_compare(
            cells_.begin() + a.first, cells_.begin() + a.first + a.count, cells_.begin() + b.first,
            cells_.begin() + b.first + b.count, less);
    });
    key_.clear();
    // Two integers per region and three per cell, the exact size of the key built below.
    key_.reserve(2 * regions_.size() + 3 * cells_.size());
    // Same layout as keyOf, so key_ equals keyOf(pictureOf(...)) for the same packing.
    for (const Region& r : regions_) {
        key_.push_back(r.type);
        key_.push_back(static_cast<std::int32_t>(r.count));
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
            key_.push_back(cells_[i].x);
            key_.push_back(cells_[i].y);
            key_.push_back(cells_[i].mask);
        }
    }
}

bool FlatPicture::canonicalLabelling(const SymmetryAnalysis& analysis) const {
    // The u-th region of a type (in region order) must hold the type's u-th free piece. Rising
    // positions alone are not enough when a packing leaves copies unused: {1, 2}, {1, 3} and
    // {2, 3} all rise, and the class weight already counts every choice of copies. The
    // regions of a type are next to each other, the types rising.
    std::size_t u = 0;
    // Example: type members {2, 5, 7}, with two regions of that type in the packing. Pieces 2 then
    // 5 pass; pieces 5 then 7 fail at u = 0, since members[0] = 2.
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        const Region& r = regions_[i];
        // Restarts the copy count at the first region of each new type.
        if (i > 0 && regions_[i - 1].type != r.type) u = 0;
        const std::vector<int>& members =
            analysis.set.typeMembers[static_cast<std::size_t>(r.type)];
        // A type with more regions than members also fails here.
        if (u >= members.size() || members[u] != r.position) return false;
        ++u;
    }
    return true;
}

// Finds the first region of the breaker's type and tells whether its normalised shape is the
// representative of one of the breaker's orbits. A packing without the breaker, or an analysis
// without one, yields false.
bool breakerAtRepresentative(const Picture& picture, const SymmetryAnalysis& analysis) {
    if (!analysis.breaker) return false;
    const Breaker& b = *analysis.breaker;
    for (const PictureRegion& r : picture) {
        if (r.type != b.type) continue;
        const Shape s = normalisedShape(r.cells);
        return std::any_of(b.orbits.begin(), b.orbits.end(),
                           [&](const BreakerOrbit& o) { return o.representative == s; });
    }
    return false;
}

// Like isClassMinimum over the whole group, but only images that put the breaker on an orbit
// representative count as smaller competitors.
bool isRestrictedClassMinimum(const Picture& picture, const SymmetryAnalysis& analysis) {
    const PackingKey own = keyOf(picture);
    return std::none_of(analysis.group.begin(), analysis.group.end(), [&](int g) {
        const Picture image = imageOf(picture, g, analysis);
        return breakerAtRepresentative(image, analysis) && keyOf(image) < own;
    });
}

} // namespace korvallo
