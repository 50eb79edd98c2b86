#pragma once
// The void check's flood fill, shared by Tbaustelle::lueckentest and the search's inner loop.
//
// Contract (the checked rule): scanning the positions from `start` on in increasing order,
// every free region met (positions below 63, joined where an uncovered triangle faces an
// uncovered triangle of the neighbour) must hold at least `minarea` triangles, and a
// multiple of it when every free piece has that one area. A region's size counts 6 per
// empty hexagon and 3 per free half hexagon; other partly covered positions join the region
// but add nothing. The result does not depend on the order of the flood, so a marker array
// with a generation number replaces a copy of the whole board, and only the
// positions that can be free at all (the area's places) are scanned.

#include <cstdint>
#include <vector>

namespace korvallo {

struct TStein;

// Whether the check is sound for runs with this free piece: it never rejects a board from
// which the packing could be completed as long as every piece lies inside one free region
// when placed (its cells are joined through shared edges) and every region's size is its
// count of free triangles (whole and half hexagons only). The search leaves the check off
// for runs with a piece that breaks this.
bool voidCheckHolds(const TStein& piece);
// The same for an area place's starting byte: an empty hexagon or a free half hexagon.
bool voidCheckHoldsForPlace(int byte);

// The flood runs over the candidates only, by their index, with each candidate's six
// neighbours looked up once at reset(): no position outside them can be free, so none is
// visited, and the marks fit in a few cache lines.
class VoidChecker {
  public:
    // `candidates`: every position that can hold a byte below 63, ascending, in 0..12500.
    void reset(std::vector<int> candidates);
    // `cells` is addressed by board position 0..12500; nothing is written to it.
    bool check(const std::uint8_t* cells, int start, int minarea, int maxarea) {
        return checkFrom(cells, firstFrom(start), minarea, maxarea);
    }
    // The index of the first candidate at or after position `start`, for checkFrom().
    int firstFrom(int start) const;
    bool checkFrom(const std::uint8_t* cells, int first, int minarea, int maxarea);

  private:
    int flood(const std::uint8_t* cells, int from);
    std::vector<int> candidates_;
    std::vector<int> neighbours_; // six per candidate: its index, -1 for none
    std::vector<std::uint32_t> stamp_;
    std::vector<int> stack_;
    std::uint32_t generation_ = 0;
};

} // namespace korvallo
