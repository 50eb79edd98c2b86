#include "pieces/stein.h"

#include <array>

namespace korvallo {

namespace {

// Scratch grid of masks over columns and rows -2..18. A cell outside it is an error; a
// neighbour looked up outside it is simply empty.
class MeasureGrid {
  public:
    static constexpr int lo = -2, hi = 18;
    void clear() { data_.fill(0); }
    void put(const TCell& c) {
        if (c.x < lo || c.x > hi) throw RangeError("measure grid columns", c.x, lo, hi);
        if (c.y < lo || c.y > hi) throw RangeError("measure grid rows", c.y, lo, hi);
        at(c.x, c.y) = c.mask;
    }
    int get(int x, int y) const {
        if (x < lo || x > hi || y < lo || y > hi) return 0;
        return data_[idx(x, y)];
    }

  private:
    static std::size_t idx(int x, int y) {
        return static_cast<std::size_t>((x - lo) * (hi - lo + 1) + (y - lo));
    }
    int& at(int x, int y) { return data_[idx(x, y)]; }
    std::array<int, 21 * 21> data_{};
};

// The straight run of full hexagons along row 0 (even columns 0..16). Two runs give 0.
// A run still open at column 16 (a bar of 9 or 10 hexagons lying in row 0) has no end
// and counts 0 as well; its other turns still give the piece an edging number. Counting
// such a run to its real end would change the edging numbers the bounds were tuned with.
int edgeRun(const MeasureGrid& g) {
    int start = -1, end = -1;
    for (int col = 0; col <= 16; col += 2) {
        bool full = (g.get(col, 0) & 63) == 63;
        if (start < 0) {
            if (full) start = col;
        } else if (end < 0) {
            if (!full) end = col;
        } else if (full) {
            return 0;
        }
    }
    if (start < 0 || end < 0) return 0;
    return (end - start) / 2;
}

} // namespace

void TStein::maxrand() {
    MeasureGrid grid;
    edging = 0;
    for (int turn = 0; turn < 6; ++turn) {
        ecke();
        grid.clear();
        for (int c = 1; c <= count; ++c)
            grid.put(cells[c]);
        int run = edgeRun(grid);
        if (run > edging) edging = run;
        drehe();
    }
    grid.clear();
    for (int c = 1; c <= count; ++c)
        grid.put(cells[c]);
    int pairs = 0;
    for (int c = 1; c <= count; ++c) {
        const TCell& cell = cells[c];
        if (cell.mask != fullHex) continue;
        for (int k = 0; k < 6; ++k)
            if (grid.get(cell.x + neighbourDx[k], cell.y + neighbourDy[k]) == fullHex) ++pairs;
    }
    connection = pairs / 2;
}

void TStein::ausdehnung(int& maxcol, int& maxrow) const {
    maxcol = cells[1].x;
    maxrow = cells[1].y;
    for (int c = 2; c <= count; ++c) {
        if (cells[c].x > maxcol) maxcol = cells[c].x;
        if (cells[c].y > maxrow) maxrow = cells[c].y;
    }
}

} // namespace korvallo
