#include "app/view_commands.h"

#include "app/number_text.h"
#include "base/errors.h"
#include "set/locks.h"

#include <algorithm>
#include <iterator>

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

namespace {

// The metrics follow the size everywhere: the search reads them for a packing's width.
void applyHexSize(Workspace& ws, int size) {
    ws.view.hexSize = size;
    ws.view.metrics = Metrics::forSize(size);
}

} // namespace

void setHexSize(Workspace& ws, const std::string& text) {
    // A size below 1 would draw nothing and a huge one would make the surface overflow the
    // pixel range; both are refused like text that is no number.
    const auto size = parseInteger(text);
    if (!size || *size < 1 || *size > maxHexSize) throw InputError("Input Error");
    applyHexSize(ws, *size);
}

static_assert(std::is_sorted(zoomSteps.begin(), zoomSteps.end()) && zoomSteps.front() == 1 &&
              zoomSteps.back() == maxHexSize);

bool zoomIn(Workspace& ws) {
    const auto next = std::upper_bound(zoomSteps.begin(), zoomSteps.end(), ws.view.hexSize);
    if (next == zoomSteps.end()) return false;
    applyHexSize(ws, *next);
    return true;
}

bool zoomOut(Workspace& ws) {
    const auto next = std::lower_bound(zoomSteps.begin(), zoomSteps.end(), ws.view.hexSize);
    if (next == zoomSteps.begin()) return false;
    applyHexSize(ws, *std::prev(next));
    return true;
}

void fitHexSize(Workspace& ws, const std::function<bool(int size)>& fits) {
    // Bisection over the sizes: `low` fits (or is 1), everything above `high` does not.
    int low = 1, high = maxHexSize;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    applyHexSize(ws, low);
}

void toggleSmoothDrawing(Workspace& ws) {
    ws.view.smoothDrawing = !ws.view.smoothDrawing;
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
