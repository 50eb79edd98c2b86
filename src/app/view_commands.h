#pragma once
// The View menu and the pieces view's mouse as core functions on the workspace. The window
// calls them and redraws; they never draw.

#include "app/workspace.h"

#include <array>
#include <functional>
#include <string>

namespace korvallo {

// View "Pieces": the status panel hides.
void viewPieces(Workspace& ws);
// View "Pattern".
void viewPattern(Workspace& ws);
// View "Solution": the status panel is visible exactly when "Status Box" is checked.
void viewSolution(Workspace& ws);
// View "Grid".
void toggleGrid(Workspace& ws);
// View "Status Box": the panel follows the new check mark.
void toggleStatusBox(Workspace& ws);

enum class InfoItem { edging, frequencies, connection };
// View "Edging  Info", "Frequencies", "Connection Info": toggles the item's own check and
// unchecks the other two.
void toggleInfo(Workspace& ws, InfoItem item);

// View "Color" confirmed: black means no uniform colour (per-piece colours).
void setPieceColour(Workspace& ws, std::uint32_t colour);

// View "Hexagon Size": the prompt's answer. Text that is not an integer, or a size outside
// 1..maxHexSize, throws InputError "Input Error" and leaves hexSize as it was.
constexpr int maxHexSize = 200;
void setHexSize(Workspace& ws, const std::string& text);

// The sizes View "Zoom In" and "Zoom Out" step through: one by one while one is still a
// large step, then by about a quarter, so that every step changes the picture alike.
inline constexpr std::array<int, 26> zoomSteps{1,  2,  3,  4,  5,   6,   7,   8,  10,
                                               12, 14, 16, 20, 24,  28,  32,  40, 48,
                                               56, 64, 80, 96, 112, 128, 160, 200};
// View "Zoom In" / "Zoom Out": hexSize becomes the next step above or below it (a size typed
// under "Hexagon Size" may lie between two steps). False, and nothing changes, at the end of
// the steps.
bool zoomIn(Workspace& ws);
bool zoomOut(Workspace& ws);
// View "Fit to Window": hexSize becomes the largest size in 1..maxHexSize for which `fits`
// holds, 1 when none does. `fits` tells whether the view drawn at that size needs no
// scrolling; since the content grows with the size, it holds for every size up to some
// limit and for none above it.
void fitHexSize(Workspace& ws, const std::function<bool(int size)>& fits);
// View "Smooth Drawing".
void toggleSmoothDrawing(Workspace& ws);

// Lock "Lock Unlock by Click".
void toggleLockByClick(Workspace& ws);

// A left (or middle) click on the 0-based pieces-view slot `slot`: with "Lock Unlock by
// Click" checked the piece's lock flips and its click mark follows; returns whether
// anything changed.
bool clickPiece(Workspace& ws, int slot);

} // namespace korvallo
