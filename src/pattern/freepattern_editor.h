#pragma once
// The free pattern editor's model on the free pattern grid: the eight tools, a press or a
// drag step at a surface point, putting down and taking away places, numbering them in
// fill-order mode, the fill tool, "Fillorder", "Clear" and the size label. The window only
// turns mouse events into these calls and paints the grid.
//
// Surface geometry (hexagon size 6): place (c, r) is centred at (10c, 18(2r + c mod 2)).

#include "pattern/freepattern.h"

#include <string>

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

class FreePatternEditor {
  public:
    FreePatternGrid grid;
    int tool = 1;
    GridPlace lastPlace;

    // A press of any button at (X, Y).
    void press(int X, int Y);
    // A mouse move; acts only with exactly the left button held and no modifier key, and
    // only when the place under the mouse differs from the last one.
    void drag(int X, int Y, bool leftButtonOnly, bool modifierHeld);
    // The user changed "Fillorder". Unchecking drops the recorded order (numbers become
    // -1); the command (setEditorFillorder) also unchecks "Don't cover last places
    // prematurely", which is no business of the grid's.
    void setFillorder(bool on);
    // "Clear": empties the grid.
    void clear();
    // The size in hexagons as the label shows it: " 0.00", " 1.50", "12.50".
    std::string sizeText() const;

    // The tool of a tag (the hexagon tool for an unknown tag).
    static const EditorTool& toolOf(int tag);

  private:
    void actAt(GridPlace place);
    void putDown(int c, int r, int toolTag);
    void takeAway(int c, int r);
    void fillFrom(int c, int r);
    bool empty(int c, int r) const;
};

} // namespace korvallo
