/*
 * Grows a piece into new pieces. It can add one full hexagon beside a cell, in either of two
 * direction numberings. It can also join another piece along matching half-hexagon edges or on top
 * of complementary halves. Each method returns a fresh piece built from a copy of Self, with ecke
 * and normlage applied, or null when the growth is not possible; Self itself is never changed.
 */
#include "pieces/stein.h"

namespace korvallo {

namespace {

// erweitern numbers its sides in an order of its own: E, W, NE, NW, SE, SW.
constexpr int sideDx[6] = {2, -2, 1, -1, 1, -1};
constexpr int sideDy[6] = {0, 0, -1, -1, 1, 1};

// A linear scan of the 1-based cells; any cell, full or half, counts as occupied.
bool occupied(const TStein& p, int x, int y) {
    for (int c = 1; c <= p.count; ++c)
        if (p.cells[c].x == x && p.cells[c].y == y) return true;
    return false;
}

std::unique_ptr<TStein> withHexagonAt(const TStein& self, int x, int y,
                                      const TSetAttributes& attributes) {
    if (occupied(self, x, y)) return nullptr;
    auto result = std::make_unique<TStein>();
    result->copy(self);
    result->append({x, y, fullHex});
    result->ecke();
    result->normlage(attributes);
    return result;
}

} // namespace

std::unique_ptr<TStein> TStein::erweitern(int cell, int side,
                                          const TSetAttributes& attributes) const {
    const TCell& p = cells[cell];
    return withHexagonAt(*this, p.x + sideDx[side], p.y + sideDy[side], attributes);
}

std::unique_ptr<TStein> TStein::addhex(int cell, int direction,
                                       const TSetAttributes& attributes) const {
    const TCell& p = cells[cell];
    // The cell's mask must have the bit of that direction.
    if ((p.mask & (1 << direction)) == 0) return nullptr;
    return withHexagonAt(*this, p.x + neighbourDx[direction], p.y + neighbourDy[direction],
                         attributes);
}

std::unique_ptr<TStein> TStein::ergmoeglich(const TStein& addition, int cell, int additionCell,
                                            int mode, const TSetAttributes& attributes) const {
    const TCell& p = cells[cell];
    const TCell& q = addition.cells[additionCell];
    int ox, oy;
    // Mode 6 lays q onto p: their masks must add up to a full hexagon, for example 7 and 56.
    if (mode == 6) {
        if (p.mask + q.mask != fullHex) return nullptr;
        ox = p.x - q.x;
        oy = p.y - q.y;
    } else {
        // Modes 0..5 put q beside p in direction mode, and q needs the bit of the opposite
        // direction, (mode + 3) mod 6: mode 1 needs bit 1 on p and bit 4 on q.
        int needP = 1 << mode, needQ = 1 << ((mode + 3) % 6);
        if ((p.mask & needP) != needP || (q.mask & needQ) != needQ) return nullptr;
        ox = p.x - q.x + neighbourDx[mode];
        oy = p.y - q.y + neighbourDy[mode];
    }
    // Fit: a moved cell may only land on a cell of Self that it completes to a hexagon.
    for (int a = 1; a <= addition.count; ++a) {
        const TCell& m = addition.cells[a];
        int x = m.x + ox, y = m.y + oy;
        for (int c = 1; c <= count; ++c)
            if (cells[c].x == x && cells[c].y == y && cells[c].mask + m.mask != fullHex)
                return nullptr;
    }
    auto result = std::make_unique<TStein>();
    result->copy(*this);
    for (int a = 1; a <= addition.count; ++a) {
        const TCell& m = addition.cells[a];
        int x = m.x + ox, y = m.y + oy;
        bool merged = false;
        // A moved cell that lands on one of Self's cells was already checked to complete it, so it
        // becomes a full hexagon; every other moved cell is appended.
        for (int c = 1; c <= count; ++c) {
            if (result->cells[c].x == x && result->cells[c].y == y) {
                result->cells[c].mask = fullHex;
                merged = true;
                break;
            }
        }
        if (!merged) result->append({x, y, m.mask});
    }
    result->ecke();
    result->normlage(attributes);
    return result;
}

} // namespace korvallo
