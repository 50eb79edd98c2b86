#pragma once
// The free pattern editor's model on the free pattern grid: the eight tools, a press or a
// drag step at a surface point, putting down and taking away places, numbering them in
// fill-order mode, the fill tool, "Fillorder", "Clear", the size label, and undo and redo of
// every change of the grid. The window only turns mouse and key events into these calls and
// paints the grid.
//
// Surface geometry (hexagon size 6): place (c, r) is centred at (10c, 18(2r + c mod 2)).

#include "pattern/freepattern.h"

#include <functional>
#include <string>
#include <vector>

namespace korvallo {

struct EditorTool {
    int tag;
    int mask;
    int area;
};

constexpr int fillTool = 100;

// The eight tool buttons in panel order (column, row): (0,0) hexagon, (1,0) fill, then the
// complementary half hexagons row by row.
constexpr EditorTool editorTools[8] = {{1, 63, 6}, {fillTool, 63, 6}, {2, 28, 3}, {3, 35, 3},
                                       {4, 14, 3}, {5, 49, 3},        {6, 7, 3},  {7, 56, 3}};

struct GridPlace {
    int column = 0;
    int row = 0;
    friend bool operator==(const GridPlace&, const GridPlace&) = default;
};

// The place under surface point (X, Y): the nearest lattice row, then the column of the
// right parity. Not necessarily inside the grid.
GridPlace placeAt(int X, int Y);

// Asked before the fill tool fills a region that is not closed: one that reaches the edge of
// the grid, so that it would flood everything outside the user's outlines. It gets the
// number of places the fill would put down; true fills them all the same.
using OpenFillQuestion = std::function<bool(int places)>;

class FreePatternEditor {
  public:
    FreePatternGrid grid;
    int tool = 1;
    GridPlace lastPlace;

    // A press of any button at (X, Y). A fill of an open region asks `openFill` first; without
    // a question it fills.
    void press(int X, int Y, const OpenFillQuestion& openFill = {});
    // A mouse move; acts only with exactly the left button held and no modifier key, and
    // only when the place under the mouse differs from the last one. A fill tool dragged
    // into an open region does not fill it: only a press may ask.
    void drag(int X, int Y, bool leftButtonOnly, bool modifierHeld);
    // The places a fill from (c, r) would put down, and whether that region reaches the edge
    // of the grid (a place of it has a neighbour outside). 0 when (c, r) is outside the grid
    // or occupied.
    struct Region {
        int places = 0;
        bool open = false;
    };
    Region fillRegion(int c, int r) const;
    // The user changed "Fillorder". Unchecking drops the recorded order (numbers become
    // -1); the command (setEditorFillorder) also unchecks "Don't cover last places
    // prematurely", which is no business of the grid's.
    void setFillorder(bool on);
    // "Clear": empties the grid.
    void clear();
    // Any other change of the grid from outside (a transfer from the area), as one step that
    // undo takes back.
    void change(const std::function<void(FreePatternGrid&)>& edit);

    // Undo takes back the last step that changed the grid, redo makes it again; each is
    // false, and nothing changes, when there is nothing to take back or make again. A step is
    // a press with the drag that follows it, "Fillorder", "Clear" or a change from outside;
    // a new step drops what redo could have made. The tool and the last place are no part
    // of a step.
    bool undo();
    bool redo();
    bool canUndo() const { return !undone_.empty(); }
    bool canRedo() const { return !redone_.empty(); }
    // Steps kept for undo; the oldest go first. A grid is about 20 KB.
    static constexpr std::size_t undoDepth = 500;
    // The size in hexagons as the label shows it: " 0.00", " 1.50", "12.50".
    std::string sizeText() const;

    // The tool of a tag (the hexagon tool for an unknown tag).
    static const EditorTool& toolOf(int tag);

  private:
    void actAt(GridPlace place, const OpenFillQuestion* openFill);
    // The grid before the step under way; it goes onto the undo list once the step changes
    // the grid, and only once.
    void startStep();
    void recordStep();
    void putDown(int c, int r, int toolTag);
    void takeAway(int c, int r);
    void fillFrom(int c, int r);
    bool empty(int c, int r) const;

    std::vector<FreePatternGrid> undone_;
    std::vector<FreePatternGrid> redone_;
    FreePatternGrid stepStart_;
    bool stepRecorded_ = true;
};

} // namespace korvallo
