#include "pattern/flaeche.h"

namespace korvallo {

std::uint8_t& Tflaeche::mask(int c, int r) {
    if (c < 0 || c >= areaColumns) throw RangeError("area columns", c, 0, areaColumns - 1);
    if (r < 0 || r >= areaRows) throw RangeError("area rows", r, 0, areaRows - 1);
    return maskData[static_cast<std::size_t>(c * areaRows + r)];
}

std::uint8_t Tflaeche::mask(int c, int r) const { return const_cast<Tflaeche*>(this)->mask(c, r); }

} // namespace korvallo
