#include "app/view_commands.h"

#include "app/number_text.h"
#include "base/errors.h"
#include "set/locks.h"

namespace korvallo {

void viewPieces(Workspace& ws) {
    ws.view.statusPanelVisible = false;
    ws.view.viewMode = piecesView;
}

void viewPattern(Workspace& ws) {
    ws.view.viewMode = patternView;
}

void viewSolution(Workspace& ws) {
    ws.view.statusPanelVisible = ws.view.statusBox;
    ws.view.viewMode = solutionView;
}

void toggleGrid(Workspace& ws) {
    ws.view.gridOn = !ws.view.gridOn;
}

void toggleStatusBox(Workspace& ws) {
    ws.view.statusBox = !ws.view.statusBox;
    ws.view.statusPanelVisible = ws.view.statusBox;
}

void toggleInfo(Workspace& ws, InfoItem item) {
    ViewSettings& v = ws.view;
    const bool edging = item == InfoItem::edging ? !v.edgingInfo : false;
    const bool frequencies = item == InfoItem::frequencies ? !v.frequencies : false;
    const bool connection = item == InfoItem::connection ? !v.connectionInfo : false;
    v.edgingInfo = edging;
    v.frequencies = frequencies;
    v.connectionInfo = connection;
}

void setPieceColour(Workspace& ws, std::uint32_t colour) {
    ws.view.pieceColour = colour & 0xFFFFFF;
}

void setHexSize(Workspace& ws, const std::string& text) {
    // A size below 1 would draw nothing and a huge one would make the surface overflow the
    // pixel range; both are refused like text that is no number.
    const auto size = parseInteger(text);
    if (!size || *size < 1 || *size > maxHexSize) throw InputError("Input Error");
    ws.view.hexSize = *size;
    ws.view.metrics = Metrics::forSize(*size);
}

void toggleLockByClick(Workspace& ws) {
    ws.view.lockByClick = !ws.view.lockByClick;
}

bool clickPiece(Workspace& ws, int slot) {
    if (!ws.view.lockByClick || slot < 0 || slot >= ws.set.piececount) return false;
    toggleLock(ws.set, slot + 1);
    return true;
}

} // namespace korvallo
