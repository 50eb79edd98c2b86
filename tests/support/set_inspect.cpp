/*
 * Turns a piece set into text for test comparisons. `describeSet` gives one line per position, and
 * `snapshot` gives one string covering slots, store, flags, tables and totals, so two snapshots
 * compare equal only when all of these match.
 */
#include "support/set_inspect.h"

#include "support/pieces_util.h"

namespace korvallo::testing {

std::vector<std::string> describeSet(const PieceSet& set) {
    std::vector<std::string> out;
    for (int i = 1; i <= set.piececount; ++i)
        out.push_back(describe(set.piece(i)));
    return out;
}

std::string snapshot(const PieceSet& set) {
    std::string s = "slots " + std::to_string(set.firstslot) + ".." + std::to_string(set.lastslot) +
                    " count " + std::to_string(set.piececount) + " tables " +
                    std::to_string(set.tablecount) + "\n";
    // Only occupied store slots are written.
    for (int slot = 1; slot <= storeSlots; ++slot) {
        if (const auto& p = set.store[slot])
            s += std::to_string(slot) + ": #" + std::to_string(p->number) + " t" +
                 std::to_string(p->triangles) + " e" + std::to_string(p->edging) + " c" +
                 std::to_string(p->connection) + " " + describe(*p) + "\n";
    }
    for (int i = 1; i <= storeSlots; ++i) {
        // A flags line appears only when either flag of the slot is set.
        if (set.locked[i] || set.clicklocked[i])
            s += "flags " + std::to_string(i) + ": " + std::to_string(set.locked[i]) + "/" +
                 std::to_string(set.clicklocked[i]) + "\n";
        if (const auto& t = set.tables[i]) {
            s += "table " + std::to_string(i) + ": " + std::to_string(t->lagecount);
            // All `maxCells` entries of each orientation are written, whatever the piece size, so
            // entries past the last cell also count in the comparison.
            for (int k = 1; k <= t->lagecount; ++k)
                for (int c = 1; c <= maxCells; ++c)
                    s += " " + std::to_string(t->lage[k][c].offset) + "/" +
                         std::to_string(t->lage[k][c].mask);
            s += "\n";
        }
    }
    const FreeTotals& f = set.totals;
    s += "totals " + std::to_string(f.freecount) + " " + std::to_string(f.freearea) + " " +
         std::to_string(f.minarea) + " " + std::to_string(f.maxarea) + " " +
         std::to_string(f.meanarea) + " " + std::to_string(f.edgingsum) + " " +
         std::to_string(f.frequencysum) + "\n";
    return s;
}

} // namespace korvallo::testing
