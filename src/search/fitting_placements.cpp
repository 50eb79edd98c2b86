/*
 * Lists every placement of each unlocked piece that fits the board, trying each orientation with
 * its first cell on each fill place. A rank table maps board positions to fill indices, and a
 * lattice table gives each place's coordinates, so cells are checked as lattice points rather than
 * raw offsets and cannot wrap into another row. The cells of each fitting placement are appended
 * to one shared vector, and the placement records where its run starts and how many cells it has.
 */
#include "search/fitting_placements.h"

#include "base/errors.h"
#include "pattern/flaeche.h"

#include <string>

namespace korvallo {

namespace {

// A cell of an orientation in corner position on the lattice: its offset is
// (stride * y + x) / 2 with x in 0..stride - 1 and y >= 0, and stride * y + x is even.
LatticePos latticeOf(int offset) {
    // With a stride of 10, offset 13 gives t = 26, so x = 6 and y = 2, and 10 * 2 + 6 = 26 halves
    // back to 13.
    const int t = 2 * offset;
    return {t % boardStride, t / boardStride};
}

} // namespace

FittingPlacements fittingPlacements(const Tbaustelle& board, const PieceSet& set,
                                    const TSetAttributes& attributes) {
    if (board.stride != boardStride)
        throw InputError("The search needs a board of stride " + std::to_string(boardStride) + ".");
    // Fill index by board position, and each place's lattice cell in the area's frame.
    std::vector<std::int32_t> rank(boardSize, 0);
    // Slot 0 is unused because fill indices run 1..fillCount.
    std::vector<LatticePos> lattice(static_cast<std::size_t>(board.fillCount) + 1);
    for (int i = 1; i <= board.fillCount; ++i) {
        const int p = board.fillOrder[i];
        if (p < 0 || p >= boardSize) throw RangeError("board positions", p, 0, boardSize - 1);
        rank[static_cast<std::size_t>(p)] = i;
        lattice[static_cast<std::size_t>(i)] = board.koos(p);
    }
    const bool parityMode = attributes.paritymode != 0;
    const int lastColumn = board.lastAreaColumn();
    const int lastRow = 2 * areaRows - 1;

    FittingPlacements out;
    LatticePos cellAt[maxCells];
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        const TStein& piece = set.piece(j);
        if (!set.tables[j])
            throw InputError("The orientation table of piece " + std::to_string(j) +
                             " is missing.");
        if (const int m = repeatedCell(piece); m != 0)
            throw InputError("Piece " + std::to_string(j) + " has two cells on one position (" +
                             std::to_string(piece.cells[m].x) + ", " +
                             std::to_string(piece.cells[m].y) + "); the search cannot place it.");
        const Tsteinlagen& table = *set.tables[j];
        const int n = piece.count;
        for (int k = 1; k <= table.lagecount; ++k) {
            for (int m = 1; m <= n; ++m)
                cellAt[m - 1] = latticeOf(table.lage[k][m].offset);
            for (int f = 1; f <= board.fillCount; ++f) {
                // The first cell on place f.
                const LatticePos at = lattice[static_cast<std::size_t>(f)];
                // This is the origin's board position when the first cell lands on place f.
                const int base = board.fillOrder[f] - table.lage[k][1].offset;
                if (parityMode && ((table.lageparity[k] + base) & 1) != 0) continue;
                const std::size_t first = out.cells.size();
                bool fits = true;
                for (int m = 0; m < n && fits; ++m) {
                    const int x = at.x + cellAt[m].x - cellAt[0].x;
                    const int y = at.y + cellAt[m].y - cellAt[0].y;
                    if (x < 0 || x > lastColumn || y < 0 || y > lastRow) {
                        fits = false;
                        break;
                    }
                    // Maps the lattice point back to a board position, reversing latticeOf and
                    // shifting by the area's origin.
                    const int p = (x + y * board.stride) / 2 + board.originIndex;
                    const int place =
                        p >= 0 && p < boardSize ? rank[static_cast<std::size_t>(p)] : 0;
                    const int mask = table.lage[k][m + 1].mask;
                    const int v = place != 0 ? board.cells[static_cast<std::size_t>(p)] : 0;
                    // An empty place takes any mask, while a partly covered one takes only the
                    // mask that fills it to fullHex.
                    fits = place != 0 && (v == 0 || v + mask == fullHex);
                    if (fits) out.cells.push_back({place, mask});
                }
                if (!fits) {
                    out.cells.resize(first);
                    continue;
                }
                out.placements.push_back({j, k, base, static_cast<std::int32_t>(first), n});
            }
        }
    }
    return out;
}

} // namespace korvallo
