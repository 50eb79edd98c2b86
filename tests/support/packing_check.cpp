/*
 * Checks a packing against the workspace's set, attributes, area and board, and returns the first
 * fault as text or an empty string when there is none. Each slot of the solution is checked in
 * order: its set position, lock, uniqueness and cell count. Its cells are then compared, after
 * `normalised`, with every orientation in its piece's table, and with parity mode on only the
 * orientations whose parity suits the placement count. Then the masks gathered per lattice cell
 * are checked against the area for overlap and sharing, and last the covered triangles are
 * compared with the target.
 */
#include "support/packing_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace korvallo::testing {

namespace {

// The defaulted comparison orders by x, then y, then mask, which gives the second sort in
// `normalised` and the equality test of two shapes.
struct Cell {
    int x, y, mask;
    auto operator<=>(const Cell&) const = default;
};

// Cells moved so that the smallest (y, x) lies at the origin, sorted.
std::vector<Cell> normalised(std::vector<Cell> cells) {
    // The first sort finds the cell with the smallest (y, x) to use as origin; after the shift, a
    // full sort makes equal shapes compare equal whatever order their cells came in, e.g.
    // (6,2),(4,2) and (4,2),(6,2) both become (0,0),(2,0).
    std::sort(cells.begin(), cells.end(),
              [](const Cell& a, const Cell& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    const Cell o = cells.front();
    for (Cell& c : cells) {
        c.x -= o.x;
        c.y -= o.y;
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

} // namespace

std::string packingFault(const Workspace& ws, bool complete) {
    const TSolution& s = ws.solution;
    const PieceSet& set = ws.set;
    std::set<int> used;
    std::map<std::pair<int, int>, std::vector<int>> masks; // lattice cell -> cell masks
    int covered = 0;
    for (int i = 1; i <= s.count; ++i) {
        const TStein& slot = s.slots[i];
        const int j = slot.number;
        const std::string piece =
            "slot " + std::to_string(i) + " (piece " + std::to_string(j) + ")";
        if (j < 1 || j > set.piececount) return piece + ": no set position";
        if (set.locked[j] != 0) return piece + ": locked";
        // `insert` reports false when position j was already met in an earlier slot.
        if (!used.insert(j).second) return piece + ": used twice";
        if (slot.count != set.piece(j).count) return piece + ": wrong number of cells";
        std::vector<Cell> cells;
        for (int m = 1; m <= slot.count; ++m)
            cells.push_back({slot.cells[m].x, slot.cells[m].y, slot.cells[m].mask});
        const std::vector<Cell> shape = normalised(cells);
        const Tsteinlagen& table = *set.tables[j];
        bool allowed = false;
        for (int k = 1; k <= table.lagecount && !allowed; ++k) {
            std::vector<Cell> o;
            for (int m = 1; m <= slot.count; ++m) {
                // The table offset is doubled and split by `boardStride` into lattice x and y;
                // e.g. a doubled offset of `boardStride` + 2 gives the cell (2, 1).
                const int t = 2 * table.lage[k][m].offset;
                o.push_back({t % boardStride, t / boardStride, table.lage[k][m].mask});
            }
            // Masks take part in the comparison, so a half hexagon matches only an orientation
            // with the same half.
            if (normalised(o) != shape) continue;
            if (ws.setAttributes.paritymode == 0) {
                allowed = true;
                continue;
            }
            // The board position of the orientation's origin: cell 1 of the table sits on
            // the slot's cell with the same offset from the shape's corner.
            const std::vector<Cell> sorted = [&] {
                std::vector<Cell> c = cells;
                std::sort(c.begin(), c.end(), [](const Cell& a, const Cell& b) {
                    return std::tie(a.y, a.x) < std::tie(b.y, b.x);
                });
                return c;
            }();
            std::vector<Cell> tableSorted = o;
            std::sort(tableSorted.begin(), tableSorted.end(), [](const Cell& a, const Cell& b) {
                return std::tie(a.y, a.x) < std::tie(b.y, b.x);
            });
            // The shift that carries the table's first (y, x) cell onto the slot's first cell.
            const int x = sorted.front().x - tableSorted.front().x;
            const int y = sorted.front().y - tableSorted.front().y;
            // Halving undoes the doubling of the offsets, turning the shift into a board index; an
            // orientation is allowed only when its table parity plus that index is even.
            const int base = (x + y * boardStride) / 2 + ws.board.originIndex;
            allowed = ((table.lageparity[k] + base) & 1) == 0;
        }
        if (!allowed) return piece + ": not in an allowed orientation";
        for (const Cell& c : cells) {
            masks[{c.x, c.y}].push_back(c.mask);
            covered += popcount6(c.mask);
        }
    }
    for (const auto& [at, list] : masks) {
        const auto [x, y] = at;
        const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        // Lattice (x, y) is column x, row (y - x % 2) / 2, so y must have the parity of the
        // column; e.g. (3, 5) is row 2, while (3, 4) is off. The x < 0 test comes first, so x % 2
        // is only taken for x of 0 or more.
        if (x < 0 || x >= areaColumns || y < 0 || (y - x % 2) % 2 != 0 ||
            (y - x % 2) / 2 >= areaRows)
            return "cell " + where + " is off the area";
        const int areaMask = ws.area.mask(x, (y - x % 2) / 2);
        if (areaMask == 0) return "cell " + where + " is off the area";
        int sum = 0;
        for (int m : list) {
            // Each cell's mask must miss the triangles of the cells before it on this lattice cell
            // and lie inside the place's mask.
            if ((sum & m) != 0 || (areaMask & m) != m) return "cell " + where + " overlaps";
            sum |= m;
        }
        // At most two cells may share a lattice cell, and two only on a full place whose hexagon
        // their masks fill together.
        if (list.size() > 2 || (list.size() == 2 && (areaMask != fullHex || sum != fullHex)))
            return "cell " + where + " is shared against the fit rule";
    }
    // The target is the partial area when it is set, otherwise the area's triangle count;
    // `covered` counts triangles through `popcount6` of each cell mask.
    const int target = ws.board.partialArea != 0 ? ws.board.partialArea : ws.area.area;
    if (complete && covered < target)
        return "covers " + std::to_string(covered) + " of " + std::to_string(target) + " triangles";
    return {};
}

} // namespace korvallo::testing
