#pragma once
// The View menu and the pieces view's mouse as core functions on the workspace. The window
// calls them and redraws; they never draw.

#include "app/workspace.h"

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

// Lock "Lock Unlock by Click".
void toggleLockByClick(Workspace& ws);

// A left (or middle) click on the 0-based pieces-view slot `slot`: with "Lock Unlock by
// Click" checked the piece's lock flips and its click mark follows; returns whether
// anything changed.
bool clickPiece(Workspace& ws, int slot);

} // namespace korvallo
