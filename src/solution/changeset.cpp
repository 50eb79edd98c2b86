#include "solution/changeset.h"

#include <vector>

namespace korvallo {

namespace {

// Matches every slot to a set piece; matchedSlot[i] is the store slot chosen for solution
// slot i. Returns false as soon as one slot finds no untaken equal piece.
bool matchAll(const TSolution& solution, const PieceSet& set, const TSetAttributes& attributes,
              std::vector<int>& matchedSlot) {
    std::vector<bool> taken(static_cast<std::size_t>(storeSlots) + 1, false);
    matchedSlot.assign(static_cast<std::size_t>(solution.count) + 1, 0);
    TStein shape;
    for (int i = 1; i <= solution.count; ++i) {
        shape.copy(solution.slots[i]);
        shape.ecke();
        shape.normlage(attributes);
        int found = 0;
        for (int s = set.firstslot; s <= set.lastslot; ++s) {
            const auto& candidate = set.store[s];
            if (!candidate || taken[static_cast<std::size_t>(s)]) continue;
            if (candidate->vergleich(shape) == 0) {
                found = s;
                break;
            }
        }
        if (found == 0) return false;
        taken[static_cast<std::size_t>(found)] = true;
        matchedSlot[static_cast<std::size_t>(i)] = found;
    }
    return true;
}

} // namespace

bool changeSet(TSolution& solution, const PieceSet& set, const TSetAttributes& attributes) {
    std::vector<int> matchedSlot;
    if (!matchAll(solution, set, attributes, matchedSlot)) return false;
    for (int i = 1; i <= solution.count; ++i)
        solution.slots[i].number = set.store[matchedSlot[static_cast<std::size_t>(i)]]->number;
    return true;
}

} // namespace korvallo
