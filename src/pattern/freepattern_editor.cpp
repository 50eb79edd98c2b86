#include "pattern/freepattern_editor.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace korvallo {

namespace {

bool inGrid(int c, int r) {
    return c >= 0 && c < gridColumns && r >= 0 && r < gridRows;
}

std::int32_t& numberAt(FreePatternGrid& g, int c, int r) {
    return g.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}
std::int32_t& maskAt(FreePatternGrid& g, int c, int r) {
    return g.mask[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
}

// The six neighbours of place (c, r) in the fill's visiting order: east and west within the
// row's zigzag, then the far east and west, then the two across the row boundary.
GridPlace neighbour(int c, int r, int k) {
    const bool odd = (c % 2) != 0;
    switch (k) {
    case 0:
        return {c + 1, r};
    case 1:
        return {c - 1, r};
    case 2:
        return {c + 2, r};
    case 3:
        return {c - 2, r};
    case 4:
        return odd ? GridPlace{c - 1, r + 1} : GridPlace{c - 1, r - 1};
    default:
        return odd ? GridPlace{c + 1, r + 1} : GridPlace{c + 1, r - 1};
    }
}

// Checking keeps the places as they are; unchecking drops the recorded order.
void setFillorderOf(FreePatternGrid& grid, bool on) {
    grid.fillorderOn = on;
    grid.lastNumber = 0;
    if (on) return;
    for (auto& column : grid.number)
        for (auto& n : column)
            if (n > 0) n = -1;
}

} // namespace

GridPlace placeAt(int X, int Y) {
    const int y = (Y + 9) / 18;
    int c = X / 10;
    if ((c % 2 + 2) % 2 != (y % 2 + 2) % 2) c += 1;
    return {c, y / 2};
}

const EditorTool& FreePatternEditor::toolOf(int tag) {
    for (const EditorTool& t : editorTools)
        if (t.tag == tag) return t;
    return editorTools[0];
}

bool FreePatternEditor::empty(int c, int r) const {
    return grid.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] == 0;
}

void FreePatternEditor::press(int X, int Y, const OpenFillQuestion& openFill) {
    startStep();
    lastPlace = placeAt(X, Y);
    actAt(lastPlace, openFill ? &openFill : nullptr);
    recordStep();
}

void FreePatternEditor::drag(int X, int Y, bool leftButtonOnly, bool modifierHeld) {
    if (!leftButtonOnly || modifierHeld) return;
    const GridPlace place = placeAt(X, Y);
    if (place == lastPlace) return;
    lastPlace = place;
    const OpenFillQuestion refuse = [](int) { return false; };
    actAt(place, &refuse);
    recordStep();
}

void FreePatternEditor::actAt(GridPlace place, const OpenFillQuestion* openFill) {
    const int c = place.column, r = place.row;
    if (!inGrid(c, r)) return;
    if (tool == fillTool) {
        if (openFill != nullptr) {
            const Region region = fillRegion(c, r);
            if (region.open && !(*openFill)(region.places)) return;
        }
        fillFrom(c, r);
        return;
    }
    const int n = numberAt(grid, c, r);
    if (grid.fillorderOn) {
        if (n == 0)
            putDown(c, r, tool);
        else if (n == grid.lastNumber)
            takeAway(c, r);
        else if (n < 0)
            numberAt(grid, c, r) = ++grid.lastNumber;
        // A numbered place that is not the last one stays: the order can only be undone
        // from its end.
    } else if (n != 0) {
        takeAway(c, r);
    } else {
        putDown(c, r, tool);
    }
}

void FreePatternEditor::putDown(int c, int r, int toolTag) {
    if (!empty(c, r)) return;
    const EditorTool& t = toolOf(toolTag);
    maskAt(grid, c, r) = t.mask;
    numberAt(grid, c, r) = -1;
    grid.area += t.area;
    if (grid.fillorderOn) numberAt(grid, c, r) = ++grid.lastNumber;
}

void FreePatternEditor::takeAway(int c, int r) {
    // A place brought in from a pattern file may carry a mask no tool makes; it counts as
    // the area counts it: a full hexagon 6, anything else 3.
    const int m = maskAt(grid, c, r);
    grid.area -= m == 63 ? 6 : 3;
    maskAt(grid, c, r) = 0;
    numberAt(grid, c, r) = 0;
    if (grid.fillorderOn) --grid.lastNumber;
}

// Depth first with the recursion's exact visiting order, kept on an explicit stack of
// (place, next neighbour) frames: an empty grid is 2511 places deep.
void FreePatternEditor::fillFrom(int c, int r) {
    if (!inGrid(c, r) || !empty(c, r)) return;
    struct Frame {
        int c, r, next;
    };
    std::vector<Frame> stack;
    stack.reserve(static_cast<std::size_t>(gridColumns * gridRows));
    putDown(c, r, 1);
    stack.push_back({c, r, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == 6) {
            stack.pop_back();
            continue;
        }
        const GridPlace n = neighbour(top.c, top.r, top.next++);
        if (!inGrid(n.column, n.row) || !empty(n.column, n.row)) continue;
        putDown(n.column, n.row, 1);
        stack.push_back({n.column, n.row, 0});
    }
}

FreePatternEditor::Region FreePatternEditor::fillRegion(int c, int r) const {
    Region region;
    if (!inGrid(c, r) || !empty(c, r)) return region;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(gridColumns * gridRows), 0);
    auto visit = [&](int col, int row) {
        std::uint8_t& s = seen[static_cast<std::size_t>(col * gridRows + row)];
        if (s != 0) return false;
        s = 1;
        return true;
    };
    std::vector<GridPlace> todo{{c, r}};
    visit(c, r);
    while (!todo.empty()) {
        const GridPlace p = todo.back();
        todo.pop_back();
        ++region.places;
        for (int k = 0; k < 6; ++k) {
            const GridPlace n = neighbour(p.column, p.row, k);
            if (!inGrid(n.column, n.row)) {
                region.open = true;
                continue;
            }
            if (empty(n.column, n.row) && visit(n.column, n.row)) todo.push_back(n);
        }
    }
    return region;
}

void FreePatternEditor::startStep() {
    stepStart_ = grid;
    stepRecorded_ = false;
}

void FreePatternEditor::recordStep() {
    if (stepRecorded_ || grid == stepStart_) return;
    if (undone_.size() == undoDepth) undone_.erase(undone_.begin());
    undone_.push_back(stepStart_);
    redone_.clear();
    stepRecorded_ = true;
}

void FreePatternEditor::change(const std::function<void(FreePatternGrid&)>& edit) {
    startStep();
    // Recorded also when the edit throws half way: undo then brings back the grid before it.
    struct Record {
        FreePatternEditor& e;
        ~Record() { e.recordStep(); }
    } record{*this};
    edit(grid);
}

bool FreePatternEditor::undo() {
    if (undone_.empty()) return false;
    redone_.push_back(grid);
    grid = undone_.back();
    undone_.pop_back();
    stepRecorded_ = true; // a drag still under way starts no step of its own
    return true;
}

bool FreePatternEditor::redo() {
    if (redone_.empty()) return false;
    undone_.push_back(grid);
    grid = redone_.back();
    redone_.pop_back();
    stepRecorded_ = true;
    return true;
}

void FreePatternEditor::setFillorder(bool on) {
    change([on](FreePatternGrid& g) { setFillorderOf(g, on); });
}

void FreePatternEditor::clear() {
    change([](FreePatternGrid& g) {
        for (auto& column : g.number)
            column.fill(0);
        g.lastNumber = 0;
        g.area = 0;
    });
}

std::string FreePatternEditor::sizeText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%5.2f", grid.area / 6.0);
    return buffer;
}

} // namespace korvallo
