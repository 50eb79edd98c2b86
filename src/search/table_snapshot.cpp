// The snapshot of the free pieces' orientation tables that the search's caches are built for
// (see run.h): matched at the start of every run, taken when a cache is rebuilt.

#include "search/run.h"

#include <algorithm>

namespace korvallo::search {

// Rejects on parity, on the fill prefix (fillCount + 1 entries), or on a changed slot count. It
// then walks the unlocked pieces in slot order against freePieces and compares each orientation's
// parity and first n cells, reading the stored copy through perm.
bool TableSnapshot::matches(const PieceSet& set, const std::vector<int>& fillOrder, int fillCount,
                            bool parity) const {
    if (parity != parityMode || static_cast<int>(fill.size()) != fillCount + 1 ||
        !std::equal(fill.begin(), fill.end(), fillOrder.begin()) ||
        static_cast<int>(pieces.size()) != set.piececount + 1)
        return false;
    std::size_t dense = 0;
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        // With snapshot free pieces {2, 5} and pieces 2, 5 and 7 now free, j = 7 finds dense 2 at
        // the end and fails.
        if (dense >= freePieces.size() || freePieces[dense] != j) return false;
        ++dense;
        const Tsteinlagen& table = *set.tables[j];
        const SnapshotPiece& sp = pieces[static_cast<std::size_t>(j)];
        const int n = set.piece(j).count;
        if (sp.lagecount != table.lagecount || sp.count != n) return false;
        for (int k = 1; k <= table.lagecount; ++k) {
            const SnapshotOrientation& so =
                sp.orientation[sp.perm[static_cast<std::size_t>(k - 1)]];
            if (so.parity != table.lageparity[k] ||
                !std::equal(so.cells.begin(), so.cells.begin() + n, &table.lage[k].unchecked_(1)))
                return false;
        }
    }
    // A piece free at snapshot time but locked now leaves dense short of freePieces.size().
    return dense == freePieces.size();
}

void TableSnapshot::take(const PieceSet& set, const std::vector<int>& fillOrder, int fillCount,
                         bool parity) {
    parityMode = parity;
    // Precondition: fillOrder holds at least fillCount + 1 entries.
    fill.assign(fillOrder.begin(), fillOrder.begin() + fillCount + 1);
    freePieces.clear();
    // Indexed by slot; locked pieces keep a default entry.
    pieces.assign(static_cast<std::size_t>(set.piececount) + 1, SnapshotPiece{});
    for (int j = 1; j <= set.piececount; ++j) {
        if (set.locked[j] != 0) continue;
        const Tsteinlagen& table = *set.tables[j];
        SnapshotPiece& sp = pieces[static_cast<std::size_t>(j)];
        sp.lagecount = table.lagecount;
        sp.count = set.piece(j).count;
        sp.dense = static_cast<int>(freePieces.size());
        for (int k = 1; k <= table.lagecount; ++k) {
            SnapshotOrientation& so = sp.orientation[static_cast<std::size_t>(k - 1)];
            so.parity = table.lageparity[k];
            for (int m = 1; m <= sp.count; ++m)
                so.cells[static_cast<std::size_t>(m - 1)] = table.lage[k][m];
            // The identity order; matches() reads orientations through perm.
            sp.perm[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(k - 1);
        }
        freePieces.push_back(j);
    }
}

} // namespace korvallo::search
