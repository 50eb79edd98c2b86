#pragma once
// Puzzles the search benchmarks share: pieces with half hexagons and an area with half
// hexagons in two corners, and one All Solutions run that only counts.

#include "app/pack.h"
#include "app/workspace.h"
#include "pattern/pattern_drawing.h"
#include "set/generate.h"
#include "set/lagen.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvallo::bench {

// The parallelogram of ten lines of four places with straight sides, each line half a
// hexagon right of the one above, as a drawing gives it (filled line by line, along the short
// side). The polyhexes of 1 to 4 cells have 14,809,060 packings in it.
inline Tflaeche straightParallelogram4x10() {
    std::string drawing;
    for (int line = 0; line < 10; ++line) {
        drawing += std::string(static_cast<std::size_t>(2 * line), ' ');
        for (int c = 0; c < 4; ++c)
            drawing += c == 0 ? "[]" : "  []";
        drawing += "\n";
    }
    return areaFromDrawing(drawing, "the 4 by 10 parallelogram");
}

// Pieces with half hexagons: the dohexes and the hexagon, each grown by a half hexagon (7
// pieces of 2.5 hexagons, 2 of 1.5), the small ones three times over: 13 pieces.
inline void useHalfHexagonPieces(Workspace& ws) {
    std::vector<TStein> pieces;
    for (const auto& [family, copies] : {std::pair{2, 1}, std::pair{1, 3}}) {
        PieceSet grown;
        generateFamily(grown, ws.setAttributes, family);
        addToSet(grown, ws.setAttributes, kindHalfhex);
        for (int c = 0; c < copies; ++c)
            for (int i = 1; i <= grown.piececount; ++i)
                pieces.push_back(grown.piece(i));
    }
    PieceSet& set = ws.set;
    for (int i = 1; i <= storeSlots; ++i)
        set.store[i].reset();
    set.firstslot = 1;
    set.lastslot = set.piececount = static_cast<int>(pieces.size());
    set.locked.fill(0);
    for (int i = 1; i <= set.piececount; ++i) {
        set.store[i] = std::make_unique<TStein>(pieces[static_cast<std::size_t>(i - 1)]);
        set.store[i]->number = i;
    }
    buildtables(set, ws.setAttributes);
    set.freetotals();
}

// `rows` rows of `columns` places, the first and the last of them half hexagons.
inline Tflaeche halfCornerArea(int columns, int rows = 3) {
    Tflaeche area;
    int k = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const bool half = (r == 0 && c == 0) || (r == rows - 1 && c == columns - 1);
            area.mask(c, r) = half ? (r == 0 ? 56 : 7) : 63;
            area.fillOrder[++k] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(r)};
            area.area += half ? 3 : 6;
        }
    area.count = k;
    area.xmax = columns - 1;
    area.ymax = rows - 1;
    return area;
}

// One All Solutions run of the workspace's puzzle on this thread, without a listing: what
// the command does apart from writing the listing. Returns the packings found.
inline int countAllSolutions(Workspace& ws, Host& host, bool exactCover = false) {
    ws.set.freetotals();
    ws.board.allSolutions = true;
    ws.board.belegemitfolge(ws.area);
    SearchContext context = searchContext(ws, host);
    context.zaehler = &ws.board.panel;
    context.exactCover = exactCover;
    ws.board.panel.tries = 0;
    int remaining = 0;
    ws.board.bauen(context, remaining);
    return ws.board.panel.tries;
}

} // namespace korvallo::bench
