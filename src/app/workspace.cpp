#include "app/workspace.h"

namespace korvallo {

Workspace::Workspace(std::optional<std::uint32_t> seed) {
    // View defaults: grid off, hexagon size 5, no uniform colour.
    view = ViewSettings{};
    setAttributes = TSetAttributes{};
    // The generator is seeded once, here, and nowhere else.
    if (seed) rng.seed(*seed);
    view.viewMode = 1;
    view.statusPanelVisible = false;
}

} // namespace korvallo
