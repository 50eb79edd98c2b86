/*
 * Thin commands that pass the workspace's packing, set attributes and view settings to the
 * solution file, set-change, SVG and colouring functions. The commands that replace or recolour
 * the packing then switch to the solution view.
 */
#include "app/solution_commands.h"

#include "base/errors.h"
#include "render/fourcolors.h"
#include "render/svg.h"
#include "solution/changeset.h"
#include "solution/solutionfile.h"

namespace korvallo {

namespace {}

void loadSolutionCommand(Workspace& ws, const std::string& path) {
    loadSolution(path, ws.solution, ws.setAttributes, ws.view.metrics.halfWidth);
    ws.view.viewMode = solutionView;
}

void saveSolutionCommand(const Workspace& ws, const std::string& path) {
    saveSolution(path, ws.solution, ws.setAttributes);
}

void addSolutionCommand(Workspace& ws, const std::string& path, int dx, int dy) {
    addSolution(path, ws.solution, ws.setAttributes, dx, dy, ws.view.metrics.halfWidth);
    ws.view.viewMode = solutionView;
}

bool convertSolutionToNewSet(Workspace& ws, Host& host) {
    // changeSet reports whether the new set contains every piece of the solution.
    if (changeSet(ws.solution, ws.set, ws.setAttributes)) return true;
    host.warning("New set doesn't include solution!");
    return false;
}

void saveAsSvgCommand(const Workspace& ws, const std::string& path) {
    saveSvg(path, ws.solution, ws.setAttributes, ws.view.hexSize, ws.view.pieceColour);
}

void fourColorsCommand(Workspace& ws, Host* host) {
    const FourColorsResult result = fourColors(ws.solution, host);
    // Throwing before any assignment leaves colour and view mode unchanged on failure.
    if (result.outcome != FourColorsOutcome::coloured) throw InputError(fourColorsMessage(result));
    // Zero means per-piece colours, so the new colouring becomes visible.
    ws.view.pieceColour = 0;
    ws.view.viewMode = solutionView;
}

} // namespace korvallo
