/*
 * Converts between lattice (column, row) pairs and board positions, packing two lattice rows into
 * each block of stride positions, shifted by originIndex.
 */
#include "solver/baustelle.h"

namespace korvallo {

Tbaustelle::Tbaustelle(int originColumn, int originRow, int stride)
    : originColumn(originColumn), originRow(originRow), stride(stride) {
    // Zeroed first because index adds originIndex, so the call below gets the unshifted position.
    originIndex = 0;
    originIndex = index(originColumn, originRow);
}

int Tbaustelle::index(int column, int row) const {
    return (column + (2 * row + column % 2) * stride) / 2 + originIndex;
}

LatticePos Tbaustelle::koos(int position) const {
    int t = 2 * (position - originIndex);
    return {t % stride, t / stride};
}

} // namespace korvallo
