#include "solution/solution.h"

#include <algorithm>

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
    int largest = 0;
    for (int i = 1; i <= count; ++i)
        for (int c = 1; c <= slots[i].count; ++c) largest = std::max(largest, slots[i].cells[c].x);
    xRange = largest * halfWidth;
}

} // namespace korvallo
