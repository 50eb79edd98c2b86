#include "enumerate/distinct.h"

#include "base/errors.h"
#include "search/options.h"
#include "set/pieceset.h"

#include <algorithm>

namespace korvallo {

std::string DistinctPlan::description() const {
    return analysis.summary;
}

DistinctPlan planDistinct(const Tbaustelle& board, const PieceSet& set,
                          const TSetAttributes& attributes, const SearchOptions& options) {
    if (board.partialArea != 0)
        throw InputError("Distinct solutions need the whole area covered: a partial target "
                         "depends on the fill order, which no symmetry keeps.");
    if (options.edgingBound || options.frequencyBound || options.connectionBound)
        throw InputError("Distinct solutions cannot use the bounds: they judge pieces in the "
                         "fill order, which no symmetry keeps.");
    if (options.coverLastPlacesLate)
        throw InputError("Distinct solutions cannot cover the last places late: what that "
                         "search reaches depends on the fill order, which no symmetry keeps.");
    DistinctPlan plan;
    plan.analysis = analyseSymmetry(areaCells(board), set, attributes);
    // Keeping one orientation per class of the breaker is exact only when the breaker is in
    // every packing: a packing without it would have nothing to pick its class by.
    plan.restricted = plan.analysis.breaker.has_value() && plan.analysis.everyPieceUsed &&
                      plan.analysis.group.size() > 1;
    return plan;
}

namespace {

// The lattice cells of a table orientation: its offsets are (151 y + x) / 2 of cells in
// corner position (x >= 0, x + y even), so 2 * offset gives y and x back.
std::vector<TCell> orientationCells(const Tsteinlagen& table, int k, int count) {
    std::vector<TCell> cells;
    for (int m = 1; m <= count; ++m) {
        const TLageCell c = table.lage[k][m];
        const int twice = 2 * c.offset;
        const int y =
            twice >= 0 ? twice / boardStride : -((-twice + boardStride - 1) / boardStride);
        cells.push_back({twice - boardStride * y, y, c.mask});
    }
    return cells;
}

} // namespace

void restrictBreaker(PieceSet& set, const DistinctPlan& plan) {
    if (!plan.restricted) return;
    const Breaker& b = *plan.analysis.breaker;
    Tsteinlagen& table = *set.tables[b.position];
    const int count = set.piece(b.position).count;
    Tsteinlagen kept;
    for (int k = 1; k <= table.lagecount; ++k) {
        const Shape s = normalisedShape(orientationCells(table, k, count));
        const bool representative =
            std::any_of(b.orbits.begin(), b.orbits.end(),
                        [&](const BreakerOrbit& o) { return o.representative == s; });
        if (!representative) continue;
        ++kept.lagecount;
        kept.lage[kept.lagecount] = table.lage[k];
        kept.lageparity[kept.lagecount] = table.lageparity[k];
    }
    if (kept.lagecount != static_cast<int>(b.orbits.size()))
        throw InputError("The orientations of piece " + std::to_string(b.position) +
                         " do not match its orbits; distinct solutions cannot be counted.");
    table = kept;
}

PackingVerdict DistinctFilter::judge(const std::vector<PlacedPiece>& packing) const {
    const SymmetryAnalysis& a = plan_.analysis;
    if (settledByTheBreaker(packing)) return {static_cast<std::int64_t>(a.group.size()), 1};
    // Each class is listed once, by its canonical labelling of its smallest picture; the weight
    // then stands for every raw packing of the class, so the raw count needs no second run.
    FlatPicture picture;
    picture.assign(packing, a);
    if (!picture.canonicalLabelling(a)) return {};
    if (plan_.restricted && !isRestrictedClassMinimum(pictureOf(packing, a), a)) return {};
    // The picture has as many distinct images as the group's size over the symmetries that
    // fix it; without the restriction, an image with a smaller key means another packing
    // stands for the class.
    FlatPicture image;
    std::int64_t fixed = 0;
    for (const int g : a.group) {
        if (g == 0) { // the identity
            ++fixed;
            continue;
        }
        image.assignImage(picture, g, a);
        if (image.key() == picture.key())
            ++fixed;
        else if (!plan_.restricted && image.key() < picture.key())
            return {};
    }
    // The class's raw packings: the picture's images under the group, each with every way
    // of giving its regions to the free pieces of their types.
    std::vector<int> used(static_cast<std::size_t>(a.set.typeCount()), 0);
    for (const PlacedPiece& p : packing)
        ++used[static_cast<std::size_t>(a.set.typeOf[static_cast<std::size_t>(p.position)])];
    std::int64_t labellings = 1;
    for (int t = 0; t < a.set.typeCount(); ++t) {
        const auto n =
            static_cast<std::int64_t>(a.set.typeMembers[static_cast<std::size_t>(t)].size());
        for (int u = 0; u < used[static_cast<std::size_t>(t)]; ++u)
            labellings *= n - u;
    }
    fixed = std::max<std::int64_t>(1, fixed);
    return {static_cast<std::int64_t>(a.group.size()) / fixed * labellings,
            static_cast<int>(fixed)};
}

DistinctFilter::DistinctFilter(const DistinctPlan& plan) : plan_(plan) {
    const SymmetryAnalysis& a = plan.analysis;
    // Every symmetry keeps the breaker's type, and no two pieces are interchangeable: then a
    // packing whose breaker lies at a representative that no symmetry but the identity keeps
    // is met once in its class and fixed by nothing else (any symmetry that kept it, or that
    // moved it to another packing with the breaker at a representative, would keep the
    // breaker's shape).
    fastPath_ = plan.restricted && !a.set.interchangeable() &&
                a.breaker->typeGroup.size() == a.group.size();
}

bool DistinctFilter::settledByTheBreaker(const std::vector<PlacedPiece>& packing) const {
    if (!fastPath_) return false;
    const Breaker& b = *plan_.analysis.breaker;
    for (const PlacedPiece& p : packing) {
        if (p.position != b.position) continue;
        const Shape s = normalisedShape(p.cells);
        for (const BreakerOrbit& o : b.orbits)
            if (o.representative == s) return o.stabiliser.size() == 1;
        return false;
    }
    return false;
}

std::string distinctClosing(long long distinct, long long raw, const std::string& symmetries) {
    return "Distinct solutions: " + std::to_string(distinct) + "\nSymmetries: " + symmetries +
           "\nRaw solutions: " + std::to_string(raw) + "\n";
}

} // namespace korvallo
