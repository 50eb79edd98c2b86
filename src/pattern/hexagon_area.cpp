/*
 * Builds a regular hexagon of full hexagons as an area, top lattice row first, listing each place
 * in the fill order and tracking the box and the triangle total.
 */
#include "pattern/hexagon_area.h"

#include "base/errors.h"

#include <algorithm>
#include <string>

namespace korvallo {

Tflaeche hexagonArea(int side) {
    // The hexagon spans 4 side − 3 columns, 2 side − 1 lattice rows and 3 side (side − 1) + 1
    // places.
    if (side < 1 || 4 * side - 3 > areaColumns || 2 * side - 1 > 2 * areaRows ||
        3 * side * (side - 1) + 1 > storeSlots)
        throw InputError("A hexagon of side " + std::to_string(side) + " does not fit an area.");
    const int n = side - 1;
    // Centre at lattice (cx, n): cx keeps cx + n even and the leftmost column at 0 or 1.
    const int cx = 2 * n + n % 2;
    Tflaeche area;
    area.xmax = 0;
    area.ymax = 0;
    int k = 0;
    for (int dy = -n; dy <= n; ++dy) {
        const int half = 2 * n - (dy < 0 ? -dy : dy);
        for (int dx = -half; dx <= half; dx += 2) {
            const int x = cx + dx, y = n + dy;
            // x + y is always even here, so the division is exact: side 2 puts lattice rows 0, 1
            // and 2 on rows 0, 0 and 1.
            const int r = (y - x % 2) / 2;
            area.mask(x, r) = 63;
            area.fillOrder[++k] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(r)};
            area.xmax = std::max(area.xmax, x);
            area.ymax = std::max(area.ymax, r);
        }
    }
    area.count = k;
    area.area = 6 * k;
    return area;
}

} // namespace korvallo
