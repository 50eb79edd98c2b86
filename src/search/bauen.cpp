// What every run of the search does, whichever route it takes: the setup of the run (the
// free list, the shuffles, the fill order, the choice of route and of the listing rule), the
// end test and the poll, taking and putting back pieces, recording a placement, the listing
// and its closing report. run.h explains the data; the routes are in general_route.cpp and
// fullhex_route.cpp.

#include "search/listing_format.h"
#include "search/run.h"

#include <algorithm>
#include <bit>
#include <ostream>
#include <string>
#include <vector>

namespace korvallo::search {

ColumnSpan columnSpan(const TLageCell* cells, int n) {
    ColumnSpan s;
    for (int m = 0; m < n; ++m) {
        const long long t = 2LL * cells[m].offset;
        const int x = static_cast<int>(((t % boardStride) + boardStride) % boardStride);
        s.column[static_cast<std::size_t>(m)] = x;
        s.min = m == 0 ? x : std::min(s.min, x);
        s.max = m == 0 ? x : std::max(s.max, x);
    }
    return s;
}

bool Run::rejectedWith(const RunPiece& p, int d, int a, long long edgingSum, int aboveFrequency,
                       int aboveConnection) const {
    const int r = target_ - a;
    return frequencyBoundRejects(*opt_, p.frequency, d, aboveFrequency, r) ||
           edgingBoundRejects(*opt_, edgingSum, p.edging, d, r) ||
           connectionBoundRejects(*opt_, p.connection, d, aboveConnection, r);
}

// Content: true when the packing on the board (built along placed_[1..d-1]) has no pair
// node or is listed for the first time.
bool Run::firstArrival(int d) {
    if (pairsOnPath_ == 0) return true;
    std::vector<std::array<int, 3>> placements;
    for (int depth = 1; depth < d; ++depth) {
        const Anchor* an = placedAnchor_[static_cast<std::size_t>(depth)];
        placements.push_back({placed_[static_cast<std::size_t>(depth)], an->orientation,
                              placedTarget_[static_cast<std::size_t>(depth)] - an->offset});
    }
    std::sort(placements.begin(), placements.end());
    std::string key(reinterpret_cast<const char*>(placements.data()),
                    placements.size() * sizeof(placements[0]));
    return listed_.insert(std::move(key)).second;
}

void Run::record(const RunPiece& p, const TLageCell* cells, int base) {
    TSolution& s = ctx_.solution;
    s.count += 1;
    TStein& slot = s.slots[s.count];
    for (int m = 1; m <= p.cellCount; ++m) {
        const TLageCell cell = cells[m - 1];
        const LatticePos pos = board_.koos(base + cell.offset);
        slot.cells[m] = {pos.x, pos.y, cell.mask};
    }
    slot.number = p.number;
    slot.count = p.cellCount;
}

Run::PathPlacement Run::pathPlacement(int depth) const {
    PathPlacement at;
    at.position = placed_[static_cast<std::size_t>(depth)];
    if (fullHexWords_ != 0) {
        const FullHexPlacement& h = fullHexPath_[static_cast<std::size_t>(depth)];
        at.cells = &ctx_.set.tables[h.j]->lage[h.k].unchecked_(1);
        at.base = h.target - at.cells[h.cell - 1].offset;
        at.key = orientationKeys() + static_cast<std::size_t>(h.j * (maxOrientations + 1) + h.k);
    } else {
        const Anchor* an = placedAnchor_[static_cast<std::size_t>(depth)];
        at.cells = orientCells_.data() + orientFirst_[static_cast<std::size_t>(an->orientation)];
        at.base = placedTarget_[static_cast<std::size_t>(depth)] - an->offset;
        at.key = static_cast<std::size_t>(an->orientation);
    }
    return at;
}

// The packing on the path as the filter sees it, and what the filter says of it.
PackingVerdict Run::filterVerdict(int d) {
    filterPacking_.resize(static_cast<std::size_t>(d - 1));
    for (int depth = 1; depth < d; ++depth) {
        PlacedPiece& out = filterPacking_[static_cast<std::size_t>(depth - 1)];
        const PathPlacement at = pathPlacement(depth);
        out.position = at.position;
        out.cells.clear();
        const int n = pieces_[static_cast<std::size_t>(out.position)].cellCount;
        for (int m = 0; m < n; ++m) {
            const LatticePos pos = board_.koos(at.base + at.cells[m].offset);
            out.cells.push_back({pos.x, pos.y, at.cells[m].mask});
        }
    }
    return filter_->judge(filterPacking_);
}

// The tables that turn a path placement into its code, for a run whose gate wants the
// geometry: the places by board position now, the orientations as they are first met.
void Run::prepareGeometry() {
    geometry_ = gate_ != nullptr ? gate_->geometry() : nullptr;
    if (geometry_ == nullptr) return;
    placeOfBoard_.assign(board_.cells.size(), -1);
    for (int f = 1; f <= fillCount_; ++f) {
        const int p = fill_[static_cast<std::size_t>(f)];
        const LatticePos pos = board_.koos(p);
        placeOfBoard_[static_cast<std::size_t>(p)] = geometry_->placeAt(pos.x, pos.y);
    }
    orientationCodes_.assign(2 * orientationKeys(), {});
}

std::int32_t Run::placementCode(int depth) {
    const PathPlacement at = pathPlacement(depth);
    OrientationCode& known = orientationCodes_[at.key];
    if (known.isometry < 0) [[unlikely]] {
        const int n = pieces_[static_cast<std::size_t>(at.position)].cellCount;
        std::vector<TCell> cells;
        int first = 0;
        for (int m = 0; m < n; ++m) {
            const LatticePos pos = board_.koos(at.base + at.cells[m].offset);
            cells.push_back({pos.x, pos.y, at.cells[m].mask});
            if (cellLess(cells.back(), cells[static_cast<std::size_t>(first)])) first = m;
        }
        const PlacementCode code = geometry_->encode(at.position, cells);
        known = {static_cast<std::int16_t>(code.isometry), static_cast<std::int16_t>(first)};
    }
    const int place =
        placeOfBoard_[static_cast<std::size_t>(at.base + at.cells[known.firstCell].offset)];
    return known.isometry << 24 | place;
}

void Run::solutionFound(int d) {
    if (dedupe_ == Dedupe::content && !firstArrival(d)) return;
    PackingVerdict verdict{1, 1};
    if (filter_ != nullptr) {
        verdict = filterVerdict(d);
        if (verdict.weight == 0) return;
    }
    pathPieces_.clear();
    gateCodes_.clear();
    const bool coded = gate_ != nullptr && geometry_ != nullptr;
    for (int depth = d - 1; depth >= 1; --depth) {
        pathPieces_.push_back(placed_[static_cast<std::size_t>(depth)]);
        if (coded) gateCodes_.push_back(placementCode(depth));
    }
    deliver(pathPieces_.data(), static_cast<int>(pathPieces_.size()), verdict,
            coded ? gateCodes_.data() : nullptr);
}

void Run::deliver(const std::int32_t* pieces, int count, const PackingVerdict& verdict,
                  const std::int32_t* codes) {
    ++solutionsFound_;
    if (gate_ != nullptr) {
        // The gate numbers and lists the packing where it belongs in the whole run.
        gate_->packing(pieces, count, verdict, codes);
        return;
    }
    ctx_.filteredWeight += verdict.weight;
    if (ctx_.zaehler) {
        ctx_.zaehler->tries = solutionsFound_;
        ctx_.host.showStatus(*ctx_.zaehler);
    }
    for (int k = 0; k < count; ++k)
        board_.report.solutionCounts[pieces[k]] += 1;
    if (!ctx_.listing) return; // nothing would be written
    lines_->append(listing_, pieces, count);
    flushListing(false);
}

void Run::flushListing(bool force) {
    if (!ctx_.listing) {
        listing_.clear();
        return;
    }
    if (!force && listing_.size() < (1u << 16)) return;
    ctx_.listing->write(listing_.data(), static_cast<std::streamsize>(listing_.size()));
    listing_.clear();
    if (!*ctx_.listing) throw WriteError(ctx_.listingName, "the listing could not be written");
}

void Run::poll(int d) {
    if (gate_ != nullptr) {
        NodePath here;
        if (pathByDepth_ != nullptr && d > gateDepth_)
            here = {pathByDepth_ + gateDepth_ + 1, d - gateDepth_};
        gate_->progress(counter_, here);
    }
    ctx_.host.processEvents();
    stop_ = ctx_.host.stopRequested();
}

bool Run::gateEnters(int d) {
    resuming_ = false;
    if (!gate_->enter(d, counter_)) return false;
    if (pathByDepth_ != nullptr && d == gateDepth_) {
        nodePath_[static_cast<std::size_t>(d) + 1] = 0;
        resumeAt_ = gate_->resumeInside();
        resuming_ = resumeAt_ != nullptr && !resumeAt_->empty();
    }
    return true;
}

bool Run::resumeSkips(std::size_t level) {
    return beforeResumePath(*resumeAt_, level,
                            nodePath_[static_cast<std::size_t>(gateDepth_) + 1 + level], resuming_);
}

void Run::release() {
    for (int p : blockedPositions_) {
        cells_[p] = static_cast<std::uint8_t>(cells_[p] - blockOffset);
        track(p);
    }
    blocked_ = false;
}

// The run's counters and settings, from the board and the options of this run.
void Run::resetRunState(int& remainingArea) {
    Tbaustelle& b = board_;
    opt_ = &ctx_.options;
    if (b.stride != boardStride)
        throw InputError("The search needs a board of stride " + std::to_string(boardStride) + ".");
    remainingArea = 0;
    b.report.runStarted = false;
    b.report.placementCounter = 0;

    counter_ = 0;
    deepest_ = 0;
    mostCovered_ = 0;
    solutionsFound_ = 0;
    ctx_.solution.count = 0;
    parityMode_ = ctx_.attributes.paritymode != 0;
    allSolutions_ = b.allSolutions;
    if (allSolutions_) b.report.solutionCounts.fill(0);
    edgingSum_ = 0;
    aboveFrequency_ = 0;
    aboveConnection_ = 0;
    freeCount_ = 0;
    if (b.partialArea != 0) b.targetArea = b.partialArea;
    target_ = b.targetArea;
    halfArea_ = target_ / 2;
    nearlyFull_ = target_ - 2 * ctx_.set.totals.meanarea;
    runBreadth_ = b.breadth;
    limited_ = !(b.completeSearch || b.allSolutions);
    if (limited_ && runBreadth_ < 1) throw InputError("Input Error");
}

// Runs that do not start: too little to pack, or a user who would rather not. Asked only
// once per board, so that a "Pack" of many runs asks once.
bool Run::mayStart() {
    Tbaustelle& b = board_;
    const FreeTotals& totals = ctx_.set.totals;
    if (target_ > totals.freearea) {
        ctx_.host.message("Number of free pieces is too small.");
        return false;
    }
    // An area of 0 divides nothing: with such pieces the question has no meaning.
    if (totals.minarea == totals.maxarea && totals.maxarea > 0 && target_ % totals.maxarea != 0 &&
        !b.areaQuestionAnswered) {
        if (!ctx_.host.askYesNo("Area isn't a multiple of piece size. Go on anyway?")) return false;
        b.areaQuestionAnswered = true;
    }
    return true;
}

// The shuffles of the free list and of every free piece's orientations (lage and lageparity
// move together). The draws are made in this order and no other (see run.h: every random
// draw happens at the same moment), so that a seed gives its packing again.
void Run::shuffle() {
    Tbaustelle& b = board_;
    PieceSet& set = ctx_.set;
    if (!allSolutions_)
        for (int i = freeCount_; i >= 2; --i) {
            const int r = static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(i)));
            std::swap(b.freeList[r + 1], b.freeList[i]);
        }
    for (int q = 1; q <= freeCount_; ++q) {
        const int j = b.freeList[q];
        auto& tablePtr = set.tables[j];
        if (!tablePtr)
            throw InputError("The orientation table of piece " + std::to_string(j) +
                             " is missing.");
        if (const int m = repeatedCell(set.piece(j)); m != 0)
            throw InputError("Piece " + std::to_string(j) + " has two cells on one position (" +
                             std::to_string(set.piece(j).cells[m].x) + ", " +
                             std::to_string(set.piece(j).cells[m].y) +
                             "); the search cannot place it.");
        Tsteinlagen& table = *tablePtr;
        for (int i = table.lagecount; i >= 2; --i) {
            const int r = static_cast<int>(ctx_.rng.below(static_cast<std::uint32_t>(i)));
            std::swap(table.lage[r + 1], table.lage[i]);
            std::swap(table.lageparity[r + 1], table.lageparity[i]);
            // The caches follow the table's order.
            fh_->tables.followSwap(j, r, i - 1);
            gc_->tables.followSwap(j, r, i - 1);
        }
    }
}

// The fill order, and each area place's index in it. rank_ outlives the run, so only the
// places the last run ranked are cleared: a "Pack" of many short runs on a small area would
// otherwise spend its time clearing the whole board.
void Run::setFillOrder() {
    Tbaustelle& b = board_;
    if (rank_.size() != static_cast<std::size_t>(boardSize))
        rank_.assign(boardSize, 0);
    else
        for (std::size_t i = 1; i + 1 < fill_.size(); ++i)
            rank_[static_cast<std::size_t>(fill_[i])] = 0;
    fillCount_ = b.fillCount;
    fill_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    fillColumn_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
    for (int i = 1; i <= fillCount_; ++i) {
        const int p = b.fillOrder[i];
        if (p < 0 || p >= boardSize) throw RangeError("board positions", p, 0, boardSize - 1);
        fill_[static_cast<std::size_t>(i)] = p;
        fillColumn_[static_cast<std::size_t>(i)] = (2 * p) % boardStride;
    }
    fill_[0] = fillCount_ >= 1 ? fill_[1] : 0;
    for (int i = 1; i <= fillCount_; ++i)
        rank_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])] =
            static_cast<std::int16_t>(i);
}

// Whether the void check holds for these pieces and this area; the user hears once per board
// why it is off, not once per run.
void Run::chooseVoidCheck() {
    Tbaustelle& b = board_;
    voidOn_ = opt_->voidCheck;
    if (!voidOn_) return;
    for (int q = 1; q <= freeCount_ && voidOn_; ++q)
        voidOn_ = voidCheckHolds(ctx_.set.piece(b.freeList[q]));
    for (int i = 1; i <= fillCount_ && voidOn_; ++i)
        voidOn_ = voidCheckHoldsForPlace(
            b.cells[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])]);
    if (!voidOn_ && !b.voidCheckNoticeGiven) {
        b.voidCheckNoticeGiven = true;
        ctx_.host.message("The void check is off for this search: it holds only for pieces and "
                          "areas of whole and half hexagons whose cells meet along an edge.");
    }
}

// The triangles the area leaves free.
int Run::areaTriangles() const {
    int triangles = 0;
    for (int i = 1; i <= fillCount_; ++i) {
        const int v = board_.cells[static_cast<std::size_t>(fill_[static_cast<std::size_t>(i)])];
        if (v < fullHex) triangles += std::popcount(static_cast<unsigned>(fullHex - v));
    }
    return triangles;
}

// The listing rule (see Dedupe): the cheapest that is still exact for this run's tests.
void Run::chooseDedupe() {
    dedupe_ = Dedupe::none;
    if (!allSolutions_) return;
    // A target smaller than the area's free triangles can end a run between the two
    // placements of a pair node.
    if (opt_->coverLastPlacesLate)
        dedupe_ = Dedupe::content;
    else if (boundsOn_ || voidOn_ || target_ < areaTriangles())
        dedupe_ = Dedupe::reverseOrder;
    else
        dedupe_ = Dedupe::triangleZero;
}

// What the path must remember, the gate and the filter, and the listing's piece texts.
void Run::prepareListing() {
    pairsOnPath_ = 0;
    listed_.clear();
    listing_.clear();
    // Content dedupe lists a packing at its first arrival within this one run, which the
    // runs of a split search would each judge on their own.
    gate_ = allSolutions_ ? ctx_.gate : nullptr;
    if (gate_ != nullptr && dedupe_ == Dedupe::content)
        throw InputError("A search that keeps the last places blocked cannot be split.");
    gateDepth_ = gate_ != nullptr ? gate_->depth() : 0;
    resuming_ = false;
    resumeAt_ = nullptr;
    pathByDepth_ = nullptr;
    if (gate_ != nullptr && gate_->wantsPaths()) {
        nodePath_.assign(placed_.size() + 3, 0);
        pathByDepth_ = nodePath_.data();
    }
    filter_ = allSolutions_ ? ctx_.filter : nullptr;
    if (filter_ != nullptr && dedupe_ == Dedupe::content)
        throw InputError("A search that keeps the last places blocked cannot list distinct "
                         "packings.");
    prepareGeometry();
    // Only these read the placements back from the path; other runs skip the stores.
    recordPath_ = dedupe_ == Dedupe::content || filter_ != nullptr || geometry_ != nullptr;
    if (recordPath_) {
        placedAnchor_.assign(placed_.size(), nullptr);
        placedTarget_.assign(placed_.size(), 0);
        fullHexPath_.assign(placed_.size(), {});
    }
    ctx_.filteredWeight = 0;
    if (allSolutions_ && ctx_.listing) lines_.emplace(ctx_.set.piececount, 0);
}

// The general route's own state for this run: the void checker, the blocked last quarter
// and the covered-place bits.
void Run::prepareGeneralRoute() {
    if (voidOn_) {
        // The area's places, and any other position that starts the run free: as in
        // lueckentest, such a position is flooded and scanned like a place.
        std::vector<int> positions(fill_.begin() + 1, fill_.begin() + 1 + fillCount_);
        for (int p = 0; p < boardSize; ++p)
            if (cells_[p] < fullHex && rank_[static_cast<std::size_t>(p)] == 0)
                positions.push_back(p);
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        voidChecker_.reset(std::move(positions));
        // Where the check starts at each fill index, found once here rather than at every
        // node.
        voidFirst_.assign(static_cast<std::size_t>(fillCount_) + 2, 0);
        for (int i = 1; i <= fillCount_ + 1; ++i)
            voidFirst_[static_cast<std::size_t>(i)] =
                voidChecker_.firstFrom(fill_[static_cast<std::size_t>(i)]);
    }

    // Keep the last quarter of the fill order blocked: the bytes are raised past any mask, so
    // nothing fits there until release() lowers them again.
    if (opt_->coverLastPlacesLate) {
        const int n = fillCount_;
        for (int i = std::max(1, (3 * n) / 4); i <= n; ++i) {
            const int p = fill_[static_cast<std::size_t>(i)];
            cells_[p] = static_cast<std::uint8_t>(cells_[p] + blockOffset);
            blockedPositions_.push_back(p);
        }
        blocked_ = true;
    }
    occupied_.assign(static_cast<std::size_t>(fillCount_ / 64 + 2), 0);
    for (int i = 1; i <= fillCount_; ++i)
        track(fill_[static_cast<std::size_t>(i)]);
}

// The root. The board gets the run's final contents back even when a write of the listing
// fails, so that the window shows where the run was.
void Run::searchFromRoot() {
    stop_ = false;
    struct WriteBack {
        Run& run;
        ~WriteBack() {
            if (run.fullHexWords_ != 0) // it works on the board itself
                run.syncFullHexCells();
            else
                std::copy(run.cells_, run.cells_ + boardSize, run.board_.cells.begin());
            run.board_.report.placementCounter = run.counter_;
        }
    } writeBack{*this};
    if (fullHexWords_ != 0)
        fullHexRoot();
    else
        node(1, 1, 0, nullptr);
}

// All Solutions by the exact-cover engine: the same packings, listed through deliver() with
// the lines this search would write, in that engine's order. The engine's counts take the
// place of this search's, also when a write of the listing fails.
void Run::searchByExactCover() {
    ExactCoverListing::Inputs in{board_, ctx_, *this};
    in.gate = gate_;
    in.paths = pathByDepth_ != nullptr;
    in.filter = filter_;
    in.geometry = geometry_;
    in.voidCheck = voidOn_;
    ExactCoverListing engine(in);
    struct TakeCounts {
        Run& run;
        ExactCoverListing& engine;
        ~TakeCounts() {
            run.counter_ = run.board_.report.placementCounter = engine.placements();
            run.deepest_ = engine.deepest();
            run.mostCovered_ = engine.mostCovered();
            run.stop_ = engine.stopped();
        }
    } takeCounts{*this, engine};
    engine.search();
}

// The closing report of All Solutions (a run with a gate lists nothing itself: its packings
// go to the gate, and the report is written for the whole split search).
void Run::reportAllSolutions() {
    if (!allSolutions_ || gate_ != nullptr) return;
    listing_ += "Solutions: ";
    appendInt(listing_, solutionsFound_, 0);
    listing_.push_back('\n');
    for (int g = 1; g <= ctx_.set.piececount; ++g) {
        appendInt(listing_, g, 3);
        listing_ += ": ";
        appendInt(listing_, board_.report.solutionCounts[g], 3);
        listing_ += "; \n";
    }
    flushListing(true);
}

bool Run::execute(int& remainingArea) {
    Tbaustelle& b = board_;
    PieceSet& set = ctx_.set;
    resetRunState(remainingArea);

    // The free list: the unlocked pieces in set order.
    for (int j = 1; j <= set.piececount; ++j)
        if (set.locked[j] == 0) b.freeList[++freeCount_] = j;
    if (!mayStart()) return true;
    b.report.runStarted = true;

    if (!limited_) runBreadth_ = freeCount_;
    shuffle();
    setFillOrder();
    freeTotal_ = freeCount_;
    placed_.assign(static_cast<std::size_t>(set.piececount) + 2, 0);
    maxPlacements_ = b.maxPlacements;
    minarea_ = set.totals.minarea;
    maxarea_ = set.totals.maxarea;
    chooseVoidCheck();
    boundsOn_ = opt_->frequencyBound || opt_->edgingBound || opt_->connectionBound;
    chooseDedupe();
    const bool exactCover = allSolutions_ && ctx_.exactCover;
    if (exactCover) {
        const std::string why = exactCoverRefusal(*opt_, target_ < areaTriangles());
        if (!why.empty()) throw InputError(why);
    }
    prepareListing();
    if (exactCover) {
        searchByExactCover();
    } else {
        blockedPositions_.clear();
        blocked_ = false;
        // The full-hexagon search when it applies (it needs neither anchors nor a board copy).
        fullHexWords_ = setupFullHex() ? fh_->words : 0;
        if (fullHexWords_ == 0) setupGeneral();
        prepare(fullHexWords_ == 0);
        if (fullHexWords_ == 0) prepareGeneralRoute();
        searchFromRoot();
    }
    reportAllSolutions();

    // What the run leaves on the board and in the solution.
    b.report.lastRunDepth = deepest_;
    ctx_.maxPlacedOverall = std::max(ctx_.maxPlacedOverall, deepest_);
    b.report.runExhausted = !stop_;
    remainingArea = target_ - mostCovered_;
    ctx_.solution.xRange = ctx_.areaXmax * ctx_.halfWidth + 40;
    return mostCovered_ >= target_;
}

} // namespace korvallo::search

namespace korvallo {

SearchScratch& Tbaustelle::ScratchSlot::get() {
    if (!scratch_) scratch_ = std::make_shared<SearchScratch>();
    return *scratch_;
}

bool Tbaustelle::bauen(SearchContext& context, int& remainingArea) {
    search::Run run(*this, context, scratch.get());
    return run.execute(remainingArea);
}

} // namespace korvallo
