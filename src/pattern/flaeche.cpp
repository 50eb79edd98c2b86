/*
 * Gives checked access to the area's masks and builds or changes areas: a sheared parallelogram,
 * the remainder after a packing, the places as one piece, and the exchange with the free pattern
 * editor's grid. Masks are stored column by column in maskData, and the places are listed in
 * fillOrder[1..count]. Each builder clears maskData, writes masks through mask(), and sets count
 * and area. Every operation checks its input before changing anything (restflaeche works on a copy
 * it assigns back), so an InputError leaves the target as it was.
 */
#include "pattern/flaeche.h"

#include "solution/solution.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvallo {

std::uint8_t& Tflaeche::mask(int c, int r) {
    if (c < 0 || c >= areaColumns) throw RangeError("area columns", c, 0, areaColumns - 1);
    if (r < 0 || r >= areaRows) throw RangeError("area rows", r, 0, areaRows - 1);
    // Column-major index: column 2, row 3 is 2 · 50 + 3 = 103.
    return maskData[static_cast<std::size_t>(c * areaRows + r)];
}

std::uint8_t Tflaeche::mask(int c, int r) const {
    // Reuses the checked overload; the reference is only read, never written through.
    return const_cast<Tflaeche*>(this)->mask(c, r);
}

namespace {

// 6 triangles for a full hexagon, 3 for any partial place (the area's own counting).
int placeArea(int mask) {
    // Any non-zero mask other than a full hexagon counts 3, whichever triangles it has.
    return mask == fullHex ? 6 : 3;
}

} // namespace

void Tflaeche::parallelogram(int a, int b) {
    const std::string named =
        "A parallelogram of " + std::to_string(a) + " by " + std::to_string(b);
    if (a < 0 || b < 0) throw InputError(named + " has no shape: its sides must not be negative.");
    // In 64 bits: the sides come from the user and 2a would wrap for the largest of them.
    // An empty block keeps its box, which must fit the grid as well.
    const long long places = 2LL * a * b;
    const long long lastColumn = 2LL * a + b - 2;
    if (places > storeSlots || lastColumn >= areaColumns || b > areaRows)
        throw InputError(named + " does not fit: an area holds at most " +
                         std::to_string(storeSlots) + " places in columns 0.." +
                         std::to_string(areaColumns - 1) + " and rows 0.." +
                         std::to_string(areaRows - 1) + ".");
    xmax = 2 * a + b - 2;
    ymax = b - 1;
    maskData.fill(0);
    int k = 0;
    // Band i runs down the rows, one column further right per row. With a = 1, b = 2 the order is
    // (0,0), (1,1), (1,0), (2,1). Every place is a full hexagon, hence area = 6k.
    for (int i = 0; i <= 2 * a - 1; ++i)
        for (int j = 0; j <= b - 1; ++j) {
            mask(i + j, j) = fullHex;
            ++k;
            fillOrder[k] = {static_cast<std::uint8_t>(i + j), static_cast<std::uint8_t>(j)};
        }
    count = k;
    area = 6 * k;
}

void Tflaeche::restflaeche(const TSolution& solution) {
    // Work on a copy so that a packing that does not lie on this area changes nothing.
    Tflaeche rest = *this;
    for (int s = 1; s <= solution.count; ++s) {
        const TStein& piece = solution.slots[s];
        for (int m = 1; m <= piece.count; ++m) {
            const TCell& cell = piece.cells[m];
            const int c = cell.x;
            // Lattice y must have the column's parity and halves to the row: cell (3, 5) is place
            // (3, 2). Negative y is rejected before the division.
            const bool onGrid = c >= 0 && c < areaColumns && cell.y >= 0 && cell.y / 2 < areaRows &&
                                (cell.y - c) % 2 == 0;
            // Every triangle must still be in the remainder, so two pieces sharing a triangle also
            // throw. The subtraction below then just clears those bits.
            if (!onGrid || cell.mask < 0 || cell.mask > fullHex ||
                (rest.mask(c, cell.y / 2) & cell.mask) != cell.mask)
                throw InputError("The packing does not lie on the area: the cell (" +
                                 std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                                 ") of its piece " + std::to_string(piece.number) +
                                 " covers triangles that the area does not have.");
            rest.mask(c, cell.y / 2) =
                static_cast<std::uint8_t>(rest.mask(c, cell.y / 2) - cell.mask);
        }
    }
    int kept = 0;
    int total = 0;
    for (int i = 1; i <= rest.count; ++i) {
        const TPlace place = rest.fillOrder[i];
        const int m = rest.mask(place.column, place.row);
        if (m == 0) continue;
        // Compacts in place, keeping the sequence; kept never exceeds i, so no unread entry is
        // overwritten.
        rest.fillOrder[++kept] = place;
        total += placeArea(m);
    }
    rest.count = kept;
    rest.area = total;
    *this = rest;
}

std::unique_ptr<TStein> Tflaeche::toPiece() const {
    auto piece = std::make_unique<TStein>();
    int n = 0;
    // Both limits apply: the box can be negative for an empty area, and nothing outside the grid
    // is read.
    for (int c = 0; c <= xmax && c < areaColumns; ++c)
        for (int r = 0; r <= ymax && r < areaRows; ++r) {
            const int m = mask(c, r);
            if (m == 0) continue;
            // Stops as soon as the piece would exceed maxCells, without filling further cells.
            if (++n > maxCells) return nullptr;
            piece->cells[n] = {c, 2 * r + c % 2, m};
        }
    piece->count = n;
    return piece;
}

void Tflaeche::getfreepattern(const FreePatternGrid& grid) {
    // The bounds start inverted, so an empty grid leaves cmax − cmin and rmax − rmin negative,
    // which becomes the empty area's box.
    int cmin = gridColumns - 1, rmin = gridRows - 1, cmax = 0, rmax = 0;
    int occupied = 0;
    bool unnumbered = false;
    for (int c = 0; c < gridColumns; ++c)
        for (int r = 0; r < gridRows; ++r) {
            const int n = grid.numberAt(c, r);
            if (n == 0) continue;
            ++occupied;
            // A negative number marks a place without a number. It still counts as occupied and
            // rules out keeping the grid's numbering.
            if (n < 0) unnumbered = true;
            cmin = std::min(cmin, c);
            cmax = std::max(cmax, c);
            rmin = std::min(rmin, r);
            rmax = std::max(rmax, r);
            const int m = grid.maskAt(c, r);
            if (m < 1 || m > fullHex)
                throw InputError("The free pattern has a place (" + std::to_string(c) + ", " +
                                 std::to_string(r) + ") with the invalid triangle mask " +
                                 std::to_string(m) + ".");
        }
    if (occupied > storeSlots)
        throw InputError("The pattern has " + std::to_string(occupied) +
                         " places, but an area holds at most " + std::to_string(storeSlots) +
                         ". The area was not changed.");
    // The numbers are a complete fill order only when they are exactly 1..occupied, each
    // once; anything else (a place without a number, a gap, a repeat) takes the scan order.
    bool complete = !unnumbered;
    // With occupied numbers, each in 1..occupied and none repeated, every number from 1 to
    // occupied appears exactly once.
    if (complete) {
        std::vector<bool> seen(static_cast<std::size_t>(occupied) + 1, false);
        for (int c = 0; c < gridColumns && complete; ++c)
            for (int r = 0; r < gridRows && complete; ++r) {
                const int n = grid.numberAt(c, r);
                if (n == 0) continue;
                if (n > occupied || seen[static_cast<std::size_t>(n)])
                    complete = false;
                else
                    seen[static_cast<std::size_t>(n)] = true;
            }
    }

    xmax = cmax - cmin;
    ymax = rmax - rmin;
    // Shifting by an odd number of columns would flip each column's half-row offset and shear the
    // shape. With cmin = 3 the shift is 2, and column 0 stays empty.
    if (cmin % 2 != 0) { // move by an even number of columns so the shape stays the same
        cmin -= 1;
        xmax += 1;
    }
    maskData.fill(0);
    int k = 0;
    for (int c = 0; c < gridColumns; ++c)
        for (int r = 0; r < gridRows; ++r) {
            const int n = grid.numberAt(c, r);
            if (n == 0) continue;
            const TPlace place{static_cast<std::uint8_t>(c - cmin),
                               static_cast<std::uint8_t>(r - rmin)};
            mask(place.column, place.row) = static_cast<std::uint8_t>(grid.maskAt(c, r));
            // A complete numbering puts each place at its own index; otherwise the
            // column-by-column scan sets the order.
            if (complete)
                fillOrder[n] = place;
            else
                fillOrder[++k] = place;
        }
    count = occupied;
    // The area is taken from the grid as it stands, not recounted from the masks.
    area = grid.area;
}

void Tflaeche::setfreepattern(FreePatternGrid& grid) const {
    for (int i = 1; i <= count; ++i) {
        const TPlace place = fillOrder[i];
        // Checks every place before clearing, so the grid is untouched on error. The two-column
        // and two-row offset must stay inside the grid.
        if (place.column + 2 >= gridColumns || place.row + 2 >= gridRows)
            throw InputError("The area does not fit into the free pattern editor: its place (" +
                             std::to_string(place.column) + ", " + std::to_string(place.row) +
                             ") lies beyond column " + std::to_string(gridColumns - 3) +
                             " or row " + std::to_string(gridRows - 3) + ".");
    }
    for (auto& column : grid.number)
        column.fill(0);
    for (auto& column : grid.mask)
        column.fill(0);
    // The last number is count, so numbering in the editor continues after the area's places.
    grid.lastNumber = count;
    grid.area = area;
    grid.fillorderOn = true;
    for (int i = 1; i <= count; ++i) {
        const TPlace place = fillOrder[i];
        grid.number[place.column + 2u][place.row + 2u] = i;
        grid.mask[place.column + 2u][place.row + 2u] = mask(place.column, place.row);
    }
}

} // namespace korvallo
