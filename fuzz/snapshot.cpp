/*
 * Compares two workspaces field by field, and checks a single workspace against structural rules.
 * Each function returns an empty string when all is well, or else a short phrase naming the first
 * fault it finds. difference looks at the set's counts, then every store position 1..storeSlots
 * (lock flags, stored piece, orientation table), then the pattern piece, the free totals, the
 * attributes, the area and every solution slot. samePiece, sameTable and samePointee do the
 * per-item comparisons. checkInvariants looks only at what is in use: the set's slot range, the
 * area's fill order against its masks, and the solution's used slots.
 */
#include "fuzz/snapshot.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace korvallo::fuzz {

namespace {

// Every field a piece holds takes part, colour included, so a command that only recolours a slot
// still counts as a change.
bool samePiece(const TStein& a, const TStein& b) {
    return a.number == b.number && a.count == b.count && a.triangles == b.triangles &&
           a.cells == b.cells && a.parity == b.parity && a.edging == b.edging &&
           a.frequency == b.frequency && a.connection == b.connection && a.color == b.color;
}

bool sameTable(const Tsteinlagen& a, const Tsteinlagen& b) {
    return a.lagecount == b.lagecount && a.lage == b.lage && a.lageparity == b.lageparity;
}

// Two null pointers agree, a null and a set pointer differ, and only when both are set is the
// given comparison run on what they point to.
template <class T, class Same>
bool samePointee(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b, Same same) {
    if (!a || !b) return !a && !b;
    return same(*a, *b);
}

} // namespace

std::string difference(const Workspace& a, const Workspace& b) {
    const PieceSet& s = a.set;
    const PieceSet& t = b.set;
    if (s.firstslot != t.firstslot || s.lastslot != t.lastslot || s.piececount != t.piececount ||
        s.tablecount != t.tablecount)
        return "the set's slot range or counts";
    // The loop runs over every store position, not only firstslot..lastslot, so a stray write
    // outside the set's range is still caught.
    for (int i = 1; i <= storeSlots; ++i) {
        if (s.locked[i] != t.locked[i] || s.clicklocked[i] != t.clicklocked[i])
            return "lock flags at position " + std::to_string(i);
        if (!samePointee(s.store[i], t.store[i], samePiece))
            return "store slot " + std::to_string(i);
        if (!samePointee(s.tables[i], t.tables[i], sameTable))
            return "orientation table " + std::to_string(i);
    }
    if (!samePointee(s.patternpiece, t.patternpiece, samePiece)) return "the pattern piece";
    const FreeTotals& x = s.totals;
    const FreeTotals& y = t.totals;
    if (x.freecount != y.freecount || x.freearea != y.freearea || x.minarea != y.minarea ||
        x.maxarea != y.maxarea || x.meanarea != y.meanarea || x.edgingsum != y.edgingsum ||
        x.frequencysum != y.frequencysum)
        return "the free-piece totals";
    if (!(a.setAttributes == b.setAttributes)) return "the set attributes";
    if (!(a.area == b.area)) return "the area";
    const TSolution& p = a.solution;
    const TSolution& q = b.solution;
    if (p.capacity != q.capacity || p.count != q.count || p.xRange != q.xRange)
        return "the solution's counts";
    // Slots past count are compared too, so a load that fails after writing a slot beyond the old
    // count is still reported.
    for (int i = 1; i <= storeSlots; ++i)
        if (!samePiece(p.slots[i], q.slots[i])) return "solution slot " + std::to_string(i);
    return {};
}

std::string checkInvariants(const Workspace& ws) {
    const PieceSet& s = ws.set;
    // The set fills store slots firstslot..lastslot with no gap, so for example firstslot 3 and
    // lastslot 7 require piececount 5.
    if (s.piececount != s.lastslot - s.firstslot + 1) return "piececount does not match the slots";
    if (s.piececount < 0 || s.lastslot > storeSlots || s.firstslot < 1)
        return "slot range outside the store";
    if (s.tablecount != s.piececount) return "tables do not match the set";
    // Store and tables are indexed differently: position i of the set is store slot firstslot+i-1
    // but orientation table i.
    for (int i = 1; i <= s.piececount; ++i) {
        const auto& slot = s.store[s.firstslot + i - 1];
        if (!slot) return "empty store slot inside the set";
        if (slot->count < 0 || slot->count > maxCells) return "piece with a bad cell count";
        if (!s.tables[i] || s.tables[i]->lagecount < 1 || s.tables[i]->lagecount > maxOrientations)
            return "position without a valid orientation table";
    }
    const Tflaeche& a = ws.area;
    if (a.count < 0 || a.count > storeSlots) return "area count outside 0..2000";
    // listed catches a repeated fill-order place on insert, and the grid sweep below finds any
    // masked place the order left out; together they make the fill order exactly the masked
    // places, each once.
    std::set<std::pair<int, int>> listed;
    for (int i = 1; i <= a.count; ++i) {
        TPlace p = a.fillOrder[i];
        if (p.column >= areaColumns || p.row >= areaRows) return "fill order place off the grid";
        int m = a.mask(p.column, p.row);
        if (m == 0) return "fill order place without a mask";
        if (!listed.insert({p.column, p.row}).second) return "fill order lists a place twice";
    }
    for (int c = 0; c < areaColumns; ++c)
        for (int r = 0; r < areaRows; ++r)
            if (a.mask(c, r) != 0 && !listed.count({c, r}))
                return "masked place not in the fill order";
    if (ws.solution.count < 0 || ws.solution.count > storeSlots)
        return "solution count outside 0..2000";
    for (int i = 1; i <= ws.solution.count; ++i)
        if (ws.solution.slots[i].count < 0 || ws.solution.slots[i].count > maxCells)
            return "solution slot with a bad cell count";
    return {};
}

} // namespace korvallo::fuzz
