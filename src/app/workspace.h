#pragma once
// The one owner of the program's state. The window owns one workspace and hands it to its
// command handlers; the command line and the tests make their own. Nothing else holds
// mutable state: the random generator lives here too.

#include "pattern/fill_order.h"
#include "pattern/flaeche.h"
#include "pattern/freepattern_editor.h"
#include "pieces/attributes.h"
#include "render/metrics.h"
#include "search/baustelle.h"
#include "search/options.h"
#include "search/random.h"
#include "set/pieceset.h"
#include "solution/solution.h"

#include <cstdint>
#include <optional>

namespace korvallo {

// What the main view shows (ViewSettings::viewMode).
enum ViewMode : std::uint8_t { patternView = 0, piecesView = 1, solutionView = 2 };

// What the main view shows and how; the window reads these, the commands set them.
struct ViewSettings {
    std::uint8_t viewMode = piecesView;
    std::int32_t hexSize = 5;      // drawing unit s of the main view; the zoom changes it too
    bool gridOn = false;           // View "Grid"
    std::uint32_t pieceColour = 0; // 0xRRGGBB; 0 means per-piece colours
    std::int32_t outlineWidth = 1;
    bool statusBox = true; // View "Status Box"
    bool statusPanelVisible = false;
    bool edgingInfo = false; // at most one of the three info items is checked
    bool frequencies = false;
    bool connectionInfo = false;
    bool lockByClick = true;    // Lock "Lock Unlock by Click"
    bool smoothDrawing = false; // View "Smooth Drawing": anti-aliased main view
    Metrics metrics = Metrics::forSize(5);
};

struct Workspace {
    PieceSet set;
    TSetAttributes setAttributes;
    Tflaeche area;
    // Pattern > Fill Order: the rule chosen and the order it replaced (app/fill_order_commands.h).
    FillOrderChoice fillOrder;
    Tbaustelle board{6, 6, boardStride};
    TSolution solution;
    SearchOptions searchOptions;
    // Pack > "Use All Cores": All Solutions runs on every core (the results are the
    // same as on one).
    bool useAllCores = true;
    std::int32_t maxPlacedOverall = 0;
    ViewSettings view;
    Random rng;
    // The free pattern editor's grid and tool; kept for the whole run between openings.
    FreePatternEditor freePattern;

    // Runs the start-up steps: the tetrahexes with their tables, the 10 by 5 parallelogram,
    // the pieces view. Without a seed the generator is seeded from the clock.
    explicit Workspace(std::optional<std::uint32_t> seed = std::nullopt);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
};

} // namespace korvallo
