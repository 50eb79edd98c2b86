#pragma once
// Where the pieces of a packing lie, written so that it is the same for every run of one
// puzzle, whatever order the run's shuffles gave the orientation tables: for each placed
// piece its set position, the isometry (lattice_isometry.h) that turns the piece as the set
// holds it into the shape it was placed in, and the place of the area that the shape's first
// cell lies on. The packings file keeps packings this way, and a packing is redrawn from it
// with nothing but the set and the area.
//
// The isometry is the lowest g whose normalised image of the piece is the placed shape
// normalised (a symmetric piece has several); the place is the index of the placed shape's
// first cell (in cellLess order) among the area's places sorted by cellLess.

#include "pieces/lattice_isometry.h"
#include "pieces/stein.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvallo {

struct PlacementCode {
    std::int32_t position = 0; // set position
    std::int32_t isometry = 0; // 0..11
    std::int32_t place = 0;    // index into PackingGeometry::places()
    friend bool operator==(const PlacementCode&, const PlacementCode&) = default;
};

class PackingGeometry {
  public:
    PackingGeometry() = default;
    // `pieces[j]`: the cells of the piece at set position j as the set holds it (entry 0 is
    // not used); `places`: the area's places, any order and masks.
    PackingGeometry(const std::vector<std::vector<TCell>>& pieces, std::vector<TCell> places);

    int pieceCount() const { return static_cast<int>(shapes_.size()) - 1; }
    const std::vector<TCell>& places() const { return places_; } // sorted by cellLess
    // The index of the place at (x, y), or -1.
    int placeAt(int x, int y) const;
    // The code of the piece at `position` placed on `cells` (the area's frame). InputError when
    // the cells are no image of that piece or their first cell lies on no place.
    PlacementCode encode(int position, std::vector<TCell> cells) const;
    // The cells a code stands for, in the area's frame, sorted by cellLess. RangeError for a
    // position, isometry or place out of range.
    std::vector<TCell> decode(const PlacementCode& code) const;

  private:
    std::vector<std::array<Shape, isometryCount>> shapes_; // per set position, per isometry
    std::vector<TCell> places_;
};

} // namespace korvallo
