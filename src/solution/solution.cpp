#include "solution/solution.h"

#include <algorithm>
#include <limits>

namespace korvallo {

void TSolution::copy(const TSolution& source) {
    capacity = source.capacity;
    count = source.count;
    for (int i = 1; i <= count; ++i) {
        slots[i].count = source.slots[i].count;
        slots[i].number = source.slots[i].number;
        slots[i].cells = source.slots[i].cells;
    }
}

void TSolution::calcxrange(int halfWidth) {
    long long largest = 0;
    for (int i = 1; i <= count; ++i)
        for (int c = 1; c <= slots[i].count; ++c)
            largest = std::max<long long>(largest, slots[i].cells[c].x);
    // A loaded file may hold any x; the width is held to the int32 range, never overflowed.
    long long width = largest * halfWidth;
    xRange = static_cast<std::int32_t>(
        std::clamp<long long>(width, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace korvallo
