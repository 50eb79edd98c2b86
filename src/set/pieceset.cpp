#include "set/pieceset.h"

namespace korvallo {

TStein& PieceSet::piece(int position) {
    if (position < 1 || position > piececount)
        throw RangeError("set positions", position, 1, piececount);
    auto& slot = store[firstslot + position - 1];
    if (!slot) throw RangeError("piece store (empty slot)", firstslot + position - 1, 1, storeSlots);
    return *slot;
}

const TStein& PieceSet::piece(int position) const {
    return const_cast<PieceSet*>(this)->piece(position);
}

} // namespace korvallo
