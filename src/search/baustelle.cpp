/*
 * Loads an area onto the hexagon board and converts between area coordinates, board positions and
 * lattice coordinates. belegemitfolge validates every place through index() before it writes
 * anything, then stores each place's uncovered triangles and its fill order. lueckentest runs the
 * void check on a copy-free scan of the board's cells.
 */
#include "search/baustelle.h"

#include "base/errors.h"
#include "pattern/flaeche.h"
#include "pieces/stein.h"
#include "search/voidcheck.h"

#include <string>
#include <vector>

namespace korvallo {

Tbaustelle::Tbaustelle(int column, int row, int positionsPerRowPair)
    : originColumn(column), originRow(row), stride(positionsPerRowPair) {
    // Zero first, so that index() below returns the raw position of the origin, which then becomes
    // the offset added to every later index.
    originIndex = 0;
    originIndex = index(column, row);
}

int Tbaustelle::index(int column, int row) const {
    // Two lattice rows share one block of `stride` positions; for example, column 3, row 2, stride
    // 10 gives (3 + 5·10)/2 = 26, plus originIndex.
    return (column + (2 * row + column % 2) * stride) / 2 + originIndex;
}

LatticePos Tbaustelle::koos(int position) const {
    // Doubling undoes the halving in index(): with stride 10 and an offset of 26, t = 52 gives x =
    // 2, y = 5.
    int t = 2 * (position - originIndex);
    return {t % stride, t / stride};
}

void Tbaustelle::belegemitfolge(const Tflaeche& area) {
    if (area.count < 0 || area.count > storeSlots)
        throw RangeError("board fill order", area.count, 0, storeSlots);
    // Check every place first, so a refused area leaves the board as it was.
    for (int i = 1; i <= area.count; ++i) {
        const TPlace place = area.fillOrder[i];
        const int p = index(place.column, place.row);
        const int m = area.mask(place.column, place.row);
        if (place.column > lastAreaColumn() || p < 0 || p >= boardSize)
            throw InputError("The area reaches column " + std::to_string(place.column) +
                             ", but the search can pack areas only in columns 0.." +
                             std::to_string(lastAreaColumn()) + ".");
        if (m > fullHex)
            throw InputError("The area's place (" + std::to_string(place.column) + ", " +
                             std::to_string(place.row) + ") has the invalid mask " +
                             std::to_string(m) + ".");
    }
    cells.fill(outsideArea);
    for (int i = 1; i <= area.count; ++i) {
        const TPlace place = area.fillOrder[i];
        const int p = index(place.column, place.row);
        cells[static_cast<std::size_t>(p)] =
            static_cast<std::uint8_t>(fullHex - area.mask(place.column, place.row));
        fillOrder[i] = p;
    }
    fillCount = area.count;
    targetArea = area.area;
}

bool Tbaustelle::lueckentest(int start, int minarea, int maxarea) const {
    std::vector<int> candidates;
    // Outside positions (255) are never candidates; every partly or wholly free position is.
    for (int p = 0; p < boardSize; ++p)
        if (cells[static_cast<std::size_t>(p)] < fullHex) candidates.push_back(p);
    VoidChecker checker;
    checker.reset(std::move(candidates));
    return checker.check(cells.data(), start, minarea, maxarea);
}

} // namespace korvallo
