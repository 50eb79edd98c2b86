/*
 * Builds each piece's orientation table. buildtables gives every position a fresh table and one
 * TableBuilder, whose pass turns a working copy and offers each result. The builder drops any
 * orientation equal to one it has already found for that piece.
 */
#include "set/lagen.h"

#include "set/pieceset.h"

#include <vector>

namespace korvallo {

namespace {

// Collects the distinct orientations of one piece into its table, in the order offered.
class TableBuilder {
  public:
    explicit TableBuilder(Tsteinlagen& table) : table_(table) {}

    void offer(const TStein& w) {
        for (const TStein& f : found_)
            if (f.vergleich(w) == 0) return;
        found_.push_back(w);
        int k = ++table_.lagecount;
        table_.lageparity[k] = w.parity;
        for (int c = 1; c <= w.count; ++c) {
            const TCell& cell = w.cells[c];
            // Integer division: a cell at x 3, y 2 gives (151*2 + 3) / 2 = 152.
            table_.lage[k][c] = {(boardStride * cell.y + cell.x) / 2, cell.mask};
        }
    }

    // The turns the attributes allow: none for magnetized, half turns for polarized.
    void pass(TStein& w, const TSetAttributes& a) {
        // An odd orientation attribute offers the piece once, as it stands.
        if (a.orientation % 2 == 1) {
            offer(w);
            return;
        }
        for (int t = 0; t < 6; ++t) {
            offer(w);
            w.drehe();
            if (a.orientation == 2) {
                w.drehe();
                w.drehe();
            }
            w.ordne();
        }
    }

  private:
    Tsteinlagen& table_;
    std::vector<TStein> found_;
};

} // namespace

void buildtables(PieceSet& set, const TSetAttributes& attributes) {
    for (int i = 1; i <= set.tablecount; ++i)
        set.tables[i].reset();
    set.tablecount = 0;
    for (int i = 1; i <= set.piececount; ++i)
        set.tables[i] = std::make_unique<Tsteinlagen>();
    set.tablecount = set.piececount;
    for (int i = 1; i <= set.piececount; ++i) {
        TStein w = set.piece(i);
        w.ordne();
        TableBuilder builder(*set.tables[i]);
        builder.pass(w, attributes);
        // The mirror pass reuses the same builder, so a mirrored orientation equal to a turned one
        // is not added twice.
        if (attributes.onesided != 1) {
            w.klappe(attributes);
            builder.pass(w, attributes);
        }
    }
}

} // namespace korvallo
