/*
 * Builds a standalone `PieceSet` straight from pieces. Unlike `useSet`, it builds no tables and no
 * free totals, and it works on no workspace.
 */
#include "support/set_util.h"

namespace korvallo::testing {

std::unique_ptr<PieceSet> setOf(const std::vector<TStein>& pieces, const TSetAttributes& attributes,
                                bool canonical) {
    auto set = std::make_unique<PieceSet>();
    set->firstslot = 1;
    set->piececount = static_cast<int>(pieces.size());
    set->lastslot = set->piececount;
    for (int i = 1; i <= set->piececount; ++i) {
        auto p = std::make_unique<TStein>(pieces[static_cast<std::size_t>(i - 1)]);
        // Without `canonical`, the cells stay exactly as given.
        if (canonical) {
            p->ecke();
            p->normlage(attributes);
        }
        // The number and triangle count are set after any normalising.
        p->number = i;
        p->triangles = p->area();
        set->store[i] = std::move(p);
    }
    return set;
}

} // namespace korvallo::testing
