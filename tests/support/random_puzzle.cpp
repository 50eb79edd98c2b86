/*
 * Builds a random small puzzle from a `std::mt19937`, so the same seed gives the same puzzle. The
 * area, the pieces, the attributes and the options are drawn in that order, and every choice is
 * written to `text` so that a failing case can be read back. `setUp` then loads the puzzle onto a
 * workspace.
 */
#include "support/random_puzzle.h"

#include "support/pieces_util.h"

#include <algorithm>
#include <sstream>

namespace korvallo::testing {

namespace {
// Each mask is three cyclically adjacent bits of the six, e.g. 7 is bits 0 to 2 and 49 is bits 4,
// 5 and 0.
constexpr int halfMasks[6] = {7, 14, 28, 56, 49, 35};
} // namespace

Puzzle randomPuzzle(std::mt19937& g) {
    auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    // One chance in `halfIn` of a random half mask, otherwise the full 63; `mask(5)` is used for
    // places and `mask(2)` for piece cells.
    auto mask = [&](int halfIn) { return pick(halfIn) == 0 ? halfMasks[pick(6)] : 63; };
    Puzzle z;
    std::ostringstream text;
    // An area of 2 to 5 places in a 3 x 2 box, in a random fill order, some of them halves.
    std::vector<Place> all;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            all.push_back({c, r, mask(5)});
    std::shuffle(all.begin(), all.end(), g);
    // Keeps 2 to 5 of the six shuffled places, so both which places are used and their fill order
    // are random.
    all.resize(static_cast<std::size_t>(2 + pick(4)));
    z.places = all;
    text << "area";
    for (const Place& p : z.places)
        text << " (" << p.column << "," << p.row << "," << p.mask << ")";
    // 2 to 5 pieces of 1 to 3 cells, half hexagons often (so some cells meet only at a
    // corner), now and then a copy.
    const int n = 2 + pick(4);
    text << "; pieces";
    for (int i = 0; i < n; ++i) {
        if (i > 0 && pick(5) == 0) {
            // A copy of one of the earlier pieces, chosen from indices 0 to i - 1.
            z.pieces.push_back(z.pieces[static_cast<std::size_t>(pick(i))]);
        } else {
            std::vector<TCell> cells{{0, 0, mask(2)}};
            const int size = 1 + pick(3);
            // A step onto an occupied position is dropped and the loop draws again, so the piece
            // still reaches `size` distinct cells.
            while (static_cast<int>(cells.size()) < size) {
                const TCell from =
                    cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
                const int k = pick(6);
                TCell next{from.x + neighbourDx[k], from.y + neighbourDy[k], mask(2)};
                if (std::none_of(cells.begin(), cells.end(),
                                 [&](const TCell& c) { return c.x == next.x && c.y == next.y; }))
                    cells.push_back(next);
            }
            z.pieces.push_back(pieceOf(cells));
        }
        // The frequency of 0 to 3 is drawn afresh even for a copy.
        z.pieces.back().frequency = pick(4);
        text << " [" << describe(z.pieces.back()) << " f" << z.pieces.back().frequency << "]";
    }
    z.attributes.onesided = static_cast<std::uint8_t>(pick(2));
    // Parity mode is on in about one puzzle in four.
    z.attributes.paritymode = static_cast<std::uint8_t>(pick(4) == 0);
    z.attributes.orientation = static_cast<std::uint8_t>(pick(4));
    text << "; attributes " << int{z.attributes.onesided} << int{z.attributes.paritymode}
         << int{z.attributes.orientation};
    // Options: each on about every third puzzle.
    SearchOptions& o = z.options;
    // The partial target is a multiple of 3 from 3 to 18 triangles.
    if (pick(3) == 0) z.partialArea = 3 * (1 + pick(6));
    o.voidCheck = pick(3) == 0;
    o.coverLastPlacesLate = pick(3) == 0;
    if (pick(3) == 0) {
        o.edgingBound = true;
        o.edgingC = pick(12);
        o.edgingA = 100 * pick(8);
        o.edgingR = 3 * pick(6);
    }
    if (pick(3) == 0) {
        o.frequencyBound = true;
        o.frequencyL = pick(3);
        o.frequencyS = 25 * pick(4);
        o.frequencyR = 3 * pick(6);
    }
    if (pick(3) == 0) {
        o.connectionBound = true;
        o.connectionL = pick(4);
        o.connectionS = 25 * pick(4);
        o.connectionR = 3 * pick(6);
    }
    text << "; partial " << z.partialArea << " void " << o.voidCheck << " late "
         << o.coverLastPlacesLate << " edging " << o.edgingBound << "(" << o.edgingC << ","
         << o.edgingA << "," << o.edgingR << ") freq " << o.frequencyBound << "(" << o.frequencyL
         << "," << o.frequencyS << "," << o.frequencyR << ") conn " << o.connectionBound << "("
         << o.connectionL << "," << o.connectionS << "," << o.connectionR << ")";
    z.text = text.str();
    return z;
}

// The area must be on the workspace before `belegemitfolge`, which is given it to lay out the
// board.
void setUp(Workspace& ws, const Puzzle& z) {
    useSet(ws, z.pieces, z.attributes);
    ws.area = areaOf(z.places);
    ws.searchOptions = z.options;
    ws.board.partialArea = z.partialArea;
    ws.board.belegemitfolge(ws.area);
}

} // namespace korvallo::testing
