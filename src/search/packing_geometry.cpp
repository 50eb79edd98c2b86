/*
 * Turns a placed piece into a PlacementCode and back. The constructor works out each set
 * position's normalised shape under every isometry and sorts the area's places. encode looks a
 * placement's normalised shape up among those shapes, and its first cell among the places. decode
 * adds the chosen place's coordinates back onto the stored shape.
 */
#include "search/packing_geometry.h"

#include "base/errors.h"

#include <algorithm>
#include <string>

namespace korvallo {

PackingGeometry::PackingGeometry(const std::vector<std::vector<TCell>>& pieces,
                                 std::vector<TCell> places)
    : shapes_(pieces.empty() ? 1 : pieces.size()), places_(std::move(places)) {
    for (std::size_t j = 1; j < pieces.size(); ++j)
        for (int g = 0; g < isometryCount; ++g)
            shapes_[j][static_cast<std::size_t>(g)] = normalisedShape(applyIsometry(g, pieces[j]));
    std::sort(places_.begin(), places_.end(), cellLess);
}

int PackingGeometry::placeAt(int x, int y) const {
    const auto at = std::lower_bound(
        places_.begin(), places_.end(), TCell{x, y, 0},
        [](const TCell& a, const TCell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    if (at == places_.end() || at->x != x || at->y != y) return -1;
    return static_cast<int>(at - places_.begin());
}

PlacementCode PackingGeometry::encode(int position, std::vector<TCell> cells) const {
    if (position < 1 || position > pieceCount())
        throw RangeError("set positions", position, 1, pieceCount());
    const Shape shape = normalisedShape(cells);
    std::sort(cells.begin(), cells.end(), cellLess);
    const auto& images = shapes_[static_cast<std::size_t>(position)];
    const auto g = std::find(images.begin(), images.end(), shape);
    // An empty cell list is refused here, before cells.front() is read below.
    if (g == images.end() || cells.empty())
        throw InputError("The cells placed for piece " + std::to_string(position) +
                         " are not a shape of that piece.");
    // The shape is stored normalised, so its position is carried by the first sorted cell alone.
    // The place that cell lies on is what decode adds back.
    const int place = placeAt(cells.front().x, cells.front().y);
    if (place < 0)
        throw InputError("Piece " + std::to_string(position) + " lies outside the area.");
    return {position, static_cast<std::int32_t>(g - images.begin()), place};
}

std::vector<TCell> PackingGeometry::decode(const PlacementCode& code) const {
    if (code.position < 1 || code.position > pieceCount())
        throw RangeError("set positions", code.position, 1, pieceCount());
    checkIsometry(code.isometry);
    if (code.place < 0 || code.place >= static_cast<int>(places_.size()))
        throw RangeError("places", code.place, 0, static_cast<int>(places_.size()) - 1);
    std::vector<TCell> cells =
        shapes_[static_cast<std::size_t>(code.position)][static_cast<std::size_t>(code.isometry)];
    const TCell& at = places_[static_cast<std::size_t>(code.place)];
    for (TCell& c : cells) {
        c.x += at.x;
        c.y += at.y;
    }
    return cells;
}

} // namespace korvallo
