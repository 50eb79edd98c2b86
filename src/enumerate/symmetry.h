#pragma once
// Symmetries of a puzzle: which of the twelve lattice isometries carry the area onto itself
// and the free pieces onto interchangeable pieces, so that packings that differ only by such
// a symmetry (and by swapping interchangeable pieces) can be counted once.
//
// The allowed group
// -----------------
// g belongs to the puzzle's group when it maps the area, as a set of triangles, onto a
// lattice translate of itself, and maps every free piece's allowed orientations (read from
// the orientation tables, normalised by translation) onto exactly the allowed orientations of
// one type of free piece, a type with as many free pieces. Two free pieces have the same type
// when their orientation tables hold the same shapes; copies always do. The set-side rule
// covers the attributes without naming them: a one-sided set keeps a mirror only when it is
// closed under mirroring, magnetized, polarized and orthogonal magnetized sets keep only the
// moves their tables are closed under. In parity mode only the identity is kept, since the
// search ties every orientation to board positions of one colour there.

#include "pieces/lattice_isometry.h"
#include "pieces/stein.h"
#include "search/baustelle.h"
#include "search/packing_filter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvallo {

struct PieceSet;
struct Tflaeche;
struct TSolution;

// The area as the cells still to be covered: for each place of the fill order its lattice
// cell with the mask of the triangles that are not covered yet; places already full are left
// out. The board is read as `belegemitfolge` left it (a blocked last-quarter place counts
// with its own mask).
std::vector<TCell> areaCells(const Tbaustelle& board);
std::vector<TCell> areaCells(const Tflaeche& area);

struct AreaSymmetry {
    std::array<bool, isometryCount> member{}; // g maps the area onto a translate of itself
    std::vector<int> group;                   // those g, ascending (0 first)
    // For g in the group: g(cell) + shift is a cell of the area for every cell of the area.
    std::array<LatticePos, isometryCount> shift{};
    int places = 0;
    int triangles = 0;
};
AreaSymmetry areaSymmetry(const std::vector<TCell>& area);

struct SetSymmetry {
    std::vector<int> freePositions;             // the unlocked set positions, ascending
    std::vector<int> typeOf;                    // by set position 0..piececount; -1 unless free
    std::vector<std::vector<int>> typeMembers;  // per type: its set positions, ascending
    std::vector<std::vector<Shape>> typeShapes; // per type: its allowed orientations, sorted
    std::array<bool, isometryCount> allowed{};
    // For allowed g: typeImage[g][t] is the type that g makes of type t (a permutation that
    // keeps the number of pieces of each type).
    std::array<std::vector<int>, isometryCount> typeImage{};
    std::array<std::string, isometryCount> refusal{}; // why g is not allowed; empty if it is
    int freeTriangles = 0;
    bool paritymode = false;

    int typeCount() const { return static_cast<int>(typeMembers.size()); }
    bool interchangeable() const; // some type has two or more free pieces
};
// InputError when a free piece has no orientation table.
SetSymmetry setSymmetry(const PieceSet& set, const TSetAttributes& attributes);

// One class of the breaker's orientations under the breaker type's share of the group (the
// g that map the breaker's type onto itself).
struct BreakerOrbit {
    Shape representative;        // the smallest shape of the class
    std::vector<Shape> members;  // sorted
    std::vector<int> stabiliser; // g with g(representative) a translate of it, ascending
};

// A free piece whose type no other free piece has. Restricting it to one representative per
// orbit leaves at least one packing of every class, when every packing uses it; the packings
// it then leaves that are fixed by `stabiliser` still need the class-minimum test.
struct Breaker {
    int position = 0;
    int type = 0;
    std::vector<int> typeGroup;  // g in the group with typeImage[g][type] == type
    std::vector<int> stabiliser; // K: g in the group mapping the piece's shape onto a translate
    std::vector<BreakerOrbit> orbits;
};

struct SymmetryAnalysis {
    AreaSymmetry area;
    SetSymmetry set;
    std::vector<int> group; // the area's symmetries the set allows, ascending (0 first)
    // The free pieces cover exactly the area, so every packing uses every free piece (a
    // breaker restriction is sound only then).
    bool everyPieceUsed = false;
    std::optional<Breaker> breaker; // the unique-type piece with the smallest K, lowest position
    // "12 symmetries of the area; 12 allowed by the set; copies interchangeable"
    std::string summary;
};
SymmetryAnalysis analyseSymmetry(const std::vector<TCell>& area, const PieceSet& set,
                                 const TSetAttributes& attributes);

// The text of the `symmetry` command: the area's group by name, for each of its symmetries
// whether the set allows it and why not, the types of interchangeable pieces, the breaker.
std::string symmetryReport(const SymmetryAnalysis& analysis);

// Packings as pictures: which region each type of piece covers.
std::vector<PlacedPiece> placedPieces(const TSolution& solution);

struct PictureRegion {
    int type = 0;
    std::vector<TCell> cells; // sorted by cellLess
};
using Picture = std::vector<PictureRegion>; // sorted by (type, cells)
using PackingKey = std::vector<std::int32_t>;

// InputError when a piece is not a free piece of the analysed set.
Picture pictureOf(const std::vector<PlacedPiece>& packing, const SymmetryAnalysis& analysis);
// The picture moved by g and the area's shift for g, each region's type through typeImage.
// std::invalid_argument when g is not in the analysis's group.
Picture imageOf(const Picture& picture, int g, const SymmetryAnalysis& analysis);
// Comparable (lexicographically) and equal exactly for equal pictures.
PackingKey keyOf(const Picture& picture);
// True when no g of `isometries` gives the picture a smaller key.
bool isClassMinimum(const Picture& picture, const std::vector<int>& isometries,
                    const SymmetryAnalysis& analysis);
// The smallest key over the whole group: equal exactly for packings of one class.
PackingKey canonicalKey(const Picture& picture, const SymmetryAnalysis& analysis);

// Copies swapped, or other copies used in their place, give raw packings of one picture. This
// picks one of them: a type that covers k regions uses its k lowest free positions, rising in
// the order of the picture's regions.
bool isCanonicalLabelling(const std::vector<PlacedPiece>& packing,
                          const SymmetryAnalysis& analysis);

// A picture in one buffer, for the test of every packing of a run: the same regions, order
// and key as pictureOf() and keyOf(), and the same labelling rule as isCanonicalLabelling(),
// without an allocation per region. Assigning again reuses the buffers.
class FlatPicture {
  public:
    // InputError when a piece is not a free piece of the analysed set.
    void assign(const std::vector<PlacedPiece>& packing, const SymmetryAnalysis& analysis);
    // `picture` moved by g, as imageOf(); g must be a symmetry of the analysis's group.
    void assignImage(const FlatPicture& picture, int g, const SymmetryAnalysis& analysis);
    const PackingKey& key() const { return key_; }
    // isCanonicalLabelling() of the packing assign() was given (which that function asks).
    bool canonicalLabelling(const SymmetryAnalysis& analysis) const;

  private:
    struct Region {
        int type = 0;
        int position = 0; // the set position that covers it (assign() only)
        std::uint32_t first = 0, count = 0;
    };
    void finish();
    std::vector<Region> regions_; // in the order of pictureOf()
    std::vector<TCell> cells_;    // each region's cells, sorted by cellLess
    PackingKey key_;
};

// With the breaker restricted to the representatives of its orbits, a class may keep several
// packings, and a symmetry outside the breaker's type group can relate two of them, so the
// stabiliser alone does not tell which to keep. Keep a packing when no symmetry of the group
// gives an image that also has the breaker at a representative and a smaller key: exactly
// one packing per class survives, provided every packing uses the breaker (everyPieceUsed).
bool breakerAtRepresentative(const Picture& picture, const SymmetryAnalysis& analysis);
bool isRestrictedClassMinimum(const Picture& picture, const SymmetryAnalysis& analysis);

} // namespace korvallo
