#include "app/workspace.h"

#include "set/generate.h"

namespace korvallo {

Workspace::Workspace(std::optional<std::uint32_t> seed) {
    // View defaults: grid off, hexagon size 5, no uniform colour.
    view = ViewSettings{};
    setAttributes = TSetAttributes{};
    // The start-up set: the tetrahexes with their orientation tables, as Pieces "Tetrahexes".
    set.lastslot = 0;
    generateSet(set, 4, kindFamily, setAttributes);
    set.tablecount = 0;
    buildtables(set, setAttributes);
    // The generator is seeded once, here, and nowhere else.
    if (seed) rng.seed(*seed);
    // The start-up area: a 10 by 5 parallelogram of 100 hexagons.
    area.parallelogram(10, 5);
    view.viewMode = piecesView;
    view.statusPanelVisible = false;
}

} // namespace korvallo
