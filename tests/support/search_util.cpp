/*
 * Loads test pieces and areas onto a workspace and runs the search once. `useSet` clears the old
 * tables and store, adds the pieces, builds the tables and totals, and `runOnce` rebuilds the
 * board from the area before each `bauen`.
 */
#include "support/search_util.h"

#include "app/pack.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"

#include <algorithm>

namespace korvallo::testing {

void useSet(Workspace& ws, const std::vector<TStein>& pieces, const TSetAttributes& a) {
    PieceSet& set = ws.set;
    // The tables are reset up to the old `tablecount` before it is set to zero.
    for (int i = 1; i <= set.tablecount; ++i)
        set.tables[i].reset();
    set.tablecount = 0;
    for (int i = 1; i <= storeSlots; ++i)
        set.store[i].reset();
    set.firstslot = 1;
    set.lastslot = static_cast<int>(pieces.size());
    set.piececount = set.lastslot;
    // Clearing every lock makes each position free for the search.
    set.locked.fill(0);
    set.clicklocked.fill(0);
    for (int i = 1; i <= set.piececount; ++i) {
        auto p = std::make_unique<TStein>(pieces[static_cast<std::size_t>(i - 1)]);
        // Each copy goes through `maxrand` and `ecke` before its number and triangle count are
        // set.
        p->maxrand();
        p->ecke();
        p->number = i;
        p->triangles = p->area();
        set.store[i] = std::move(p);
    }
    ws.setAttributes = a;
    // The tables are built after the store and attributes are in place, and the free totals come
    // last.
    buildtables(set, a);
    set.freetotals();
}

Tflaeche areaOf(const std::vector<Place>& places) {
    Tflaeche area;
    area.xmax = 0;
    area.ymax = 0;
    int k = 0;
    for (const Place& p : places) {
        area.mask(p.column, p.row) = static_cast<std::uint8_t>(p.mask);
        area.fillOrder[++k] = {static_cast<std::uint8_t>(p.column),
                               static_cast<std::uint8_t>(p.row)};
        area.xmax = std::max(area.xmax, p.column);
        area.ymax = std::max(area.ymax, p.row);
        // Mask 63 counts as six triangles and any other mask as three.
        area.area += p.mask == 63 ? 6 : 3;
    }
    area.count = k;
    return area;
}

void useDemonstration(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

bool runOnce(Workspace& ws, Host& host, int& remaining, std::ostream* listing) {
    // The board is laid out again on each run, so changes to `ws.area` since the last run take
    // effect.
    ws.board.belegemitfolge(ws.area);
    SearchContext context = searchContext(ws, host);
    context.listing = listing;
    return ws.board.bauen(context, remaining);
}

} // namespace korvallo::testing
