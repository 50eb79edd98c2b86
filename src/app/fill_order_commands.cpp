/*
 * Reorders an area's fill order by a rule. The workspace keeps the drawn order beside the shaped
 * one, so each new rule starts from the drawn order.
 */
#include "app/fill_order_commands.h"

#include "search/fitting_placements.h"

#include <memory>

namespace korvallo {

void applyFillOrder(Tflaeche& area, FillOrderRule rule, const PieceSet& set,
                    const TSetAttributes& attributes, const Tbaustelle& geometry) {
    switch (rule) {
    case FillOrderRule::asDrawn:
        return;
    case FillOrderRule::shortSide:
        fillAlongShortSide(area);
        return;
    case FillOrderRule::tightest:
        break;
    }
    // Only the tightest rule gets here. Placements are counted on a new board of the given
    // geometry, filled from the area.
    auto board =
        std::make_unique<Tbaustelle>(geometry.originColumn, geometry.originRow, geometry.stride);
    board->belegemitfolge(area);
    const FittingPlacements fitting = fittingPlacements(*board, set, attributes);
    PlacementCover cover;
    cover.places.reserve(fitting.cells.size());
    for (const FittingCell& c : fitting.cells)
        cover.places.push_back(c.place);
    // Records, for each placement, the offset in places just past its cells (firstCell plus
    // cellCount).
    cover.start.reserve(fitting.placements.size() + 1);
    for (const FittingPlacement& p : fitting.placements)
        cover.start.push_back(p.firstCell + p.cellCount);
    fillFromTightestPlace(area, cover);
}

FillOrderRule shownFillOrder(const Workspace& ws) {
    const FillOrderChoice& c = ws.fillOrder;
    return c.rule != FillOrderRule::asDrawn && ws.area == c.shaped ? c.rule
                                                                   : FillOrderRule::asDrawn;
}

void chooseFillOrder(Workspace& ws, FillOrderRule rule) {
    FillOrderChoice& c = ws.fillOrder;
    // While the area is still the shaped one, the rule starts from the order saved before the last
    // rule; otherwise the current area counts as drawn.
    const bool shaped = shownFillOrder(ws) != FillOrderRule::asDrawn;
    Tflaeche drawn = shaped ? c.drawn : ws.area;
    Tflaeche area = drawn;
    applyFillOrder(area, rule, ws.set, ws.setAttributes, ws.board);
    ws.area = area;
    c.drawn = std::move(drawn);
    c.shaped = std::move(area);
    c.rule = rule;
}

} // namespace korvallo
