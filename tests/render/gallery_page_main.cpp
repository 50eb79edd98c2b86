// Writes the gallery page of a small real listing for the browser test: every packing of
// six dihexes in a rhombus of 4 by 3 hexagons, one per class under the half turn that maps
// the rhombus onto itself, each with its class size and symmetric mark.
//
//   gallery_page PAGE.html
// prints "packings N" and "symmetric A B ..." (the numbers of the symmetric ones).

#include "base/errors.h"
#include "base/fileio.h"
#include "render/gallery.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

using namespace korvallo;

namespace {

constexpr int columns = 4, rows = 3;

// Place (c, r) of the rhombus is the lattice cell (2c + r, r).
bool inRhombus(int x, int y) {
    const int c2 = x - y;
    return y >= 0 && y < rows && c2 >= 0 && c2 % 2 == 0 && c2 / 2 < columns;
}

using Dihex = std::pair<TCell, TCell>;
using Tiling = std::vector<Dihex>;

void tile(std::vector<std::vector<bool>>& covered, Tiling& current, std::vector<Tiling>& all) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) continue;
            const int x = 2 * c + r, y = r;
            // The first free place's partner lies east, south-east or south-west of it.
            for (auto [dx, dy] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{-1, 1}}) {
                const int px = x + dx, py = y + dy;
                if (!inRhombus(px, py)) continue;
                auto partner = covered[static_cast<std::size_t>(py)].begin() + (px - py) / 2;
                if (*partner) continue;
                covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
                *partner = true;
                current.push_back({{x, y, fullHex}, {px, py, fullHex}});
                tile(covered, current, all);
                current.pop_back();
                *partner = false;
                covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = false;
            }
            return;
        }
    all.push_back(current);
}

// A tiling as a sorted list of cell pairs, each pair sorted, so that equal tilings compare
// equal whatever order their pieces were placed in.
std::vector<std::vector<int>> keyOf(const Tiling& t, bool turned) {
    const int xs = 2 * (columns - 1) + rows - 1, ys = rows - 1;
    std::vector<std::vector<int>> key;
    for (auto [a, b] : t) {
        if (turned) {
            a = {xs - a.x, ys - a.y, a.mask};
            b = {xs - b.x, ys - b.y, b.mask};
        }
        std::vector<int> k = {a.y, a.x, b.y, b.x};
        if (std::make_pair(b.y, b.x) < std::make_pair(a.y, a.x)) k = {b.y, b.x, a.y, a.x};
        key.push_back(k);
    }
    std::sort(key.begin(), key.end());
    return key;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gallery_page PAGE.html\n";
        return 2;
    }
    std::vector<std::vector<bool>> covered(rows, std::vector<bool>(columns, false));
    Tiling current;
    std::vector<Tiling> all;
    tile(covered, current, all);

    // One tiling of each class: the one that is not larger than its turned image.
    std::vector<const Tiling*> kept;
    for (const Tiling& t : all)
        if (keyOf(t, false) <= keyOf(t, true)) kept.push_back(&t);

    GalleryOptions options;
    options.columns = 4;
    options.numbers = true;
    options.title = "Dihexes in a rhombus of 4 by 3";
    auto packing = std::make_unique<TSolution>();
    std::string symmetric;
    int number = 0;
    try {
        FileReplacement page(argv[1]);
        GallerySheet sheet(page.stream(), GalleryFormat::html, {}, options,
                           static_cast<std::int64_t>(kept.size()));
        for (const Tiling* t : kept) {
            const bool symmetricTiling = keyOf(*t, false) == keyOf(*t, true);
            packing->count = 0;
            for (const Dihex& d : *t) {
                TStein& piece = packing->slots[++packing->count];
                piece.count = 0;
                piece.append(d.first);
                piece.append(d.second);
                piece.number = packing->count;
            }
            ++number;
            if (symmetricTiling) symmetric += " " + std::to_string(number);
            sheet.add(*packing, number, symmetricTiling, symmetricTiling ? 1 : 2);
        }
        sheet.finish();
        page.commit();
    } catch (const KorvalloError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "packings " << number << "\nsymmetric" << symmetric << "\n";
    return 0;
}
