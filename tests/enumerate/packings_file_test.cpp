// The packings file redraws exactly the packings the listing lists: record N holds listing
// line N's pieces in its order, placed as a valid packing of the area, and the file is the
// same for any number of threads and for parts merged. A file that is cut off, changed or
// damaged is refused: by what opening reads (the header, the end record, the file's size), by
// the hash of the whole file, which is checked apart, or, where the hash was made to match, by
// the checks of each record.

#include "app/pack.h"
#include "base/errors.h"
#include "base/fileio.h"
#include "base/fnv.h"
#include "enumerate/distinct_reference.h"
#include "enumerate/packings_file.h"
#include "enumerate/part_listing.h"
#include "pattern/hexagon_area.h"
#include "pieces/lattice_isometry.h"
#include "support/cli_run.h"
#include "support/packing_check.h"
#include "support/pieces_util.h"
#include "support/random_puzzle.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace korvallo {
namespace {

using testing::ScriptedHost;
using testing::TempDir;

using PuzzleSetup = std::function<void(Workspace&)>;

ListingOutcome run(const PuzzleSetup& setup, const ListingRequest& request) {
    Workspace ws(21);
    setup(ws);
    ScriptedHost host;
    host.answers.assign(4, true);
    return allSolutions(ws, host, request);
}

// The pieces of every packing line of a listing, in the line's order.
std::vector<std::vector<int>> listingLines(const std::string& text) {
    std::vector<std::vector<int>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos || line.find_first_not_of(" 0123456789") != colon) break;
        std::vector<int> pieces;
        std::istringstream numbers(line.substr(colon + 2));
        for (std::string n; std::getline(numbers, n, ',');)
            pieces.push_back(std::stoi(n));
        lines.push_back(pieces);
    }
    return lines;
}

// Record N against listing line N, as a packing of the puzzle the workspace holds.
void expectRecordsAreTheListing(const PuzzleSetup& setup, const std::string& listingPath,
                                const std::string& packingsPath) {
    const auto lines = listingLines(testing::slurp(listingPath));
    PackingsFile file(packingsPath);
    ASSERT_EQ(file.count(), static_cast<long long>(lines.size()));
    EXPECT_TRUE(file.complete());
    Workspace ws(21);
    setup(ws);
    for (long long n = 1; n <= file.count(); ++n) {
        const PackingRecord r = file.record(n);
        std::vector<int> pieces;
        for (const PlacementCode& c : r.pieces)
            pieces.push_back(c.position);
        ASSERT_EQ(pieces, lines[static_cast<std::size_t>(n - 1)]) << "record " << n;
        ws.solution = file.solutionOf(r);
        ASSERT_EQ(testing::packingFault(ws), "") << "record " << n;
    }
}

// Two packings files byte for byte; where they differ, the first record that does.
void expectSameFile(const std::string& path, const std::string& expectedPath,
                    const std::string& what) {
    if (testing::slurp(path) == testing::slurp(expectedPath)) return;
    PackingsFile a(path), b(expectedPath);
    ASSERT_EQ(a.count(), b.count()) << what;
    for (long long n = 1; n <= a.count(); ++n) {
        const PackingRecord x = a.record(n), y = b.record(n);
        std::ostringstream text;
        for (const PackingRecord* r : {&x, &y}) {
            for (const PlacementCode& c : r->pieces)
                text << c.position << "/" << c.isometry << "@" << c.place << " ";
            text << "class " << r->classSize << " sym " << r->symmetries << (r == &x ? " vs " : "");
        }
        ASSERT_TRUE(x.pieces == y.pieces && x.classSize == y.classSize &&
                    x.symmetries == y.symmetries)
            << what << ": record " << n << ": " << text.str();
    }
    const std::string x = testing::slurp(path), y = testing::slurp(expectedPath);
    std::size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at])
        ++at;
    ADD_FAILURE() << what << ": the files differ outside their records, first at byte " << at
                  << " of " << x.size();
}

// The single run's packings file, then the same from threads and from merged parts.
void expectOneFileHoweverSplit(const PuzzleSetup& setup, bool distinct, const TempDir& dir) {
    ListingRequest single;
    single.listingPath = dir.path("single");
    single.packingsPath = dir.path("single.packings");
    single.distinct = distinct;
    if (run(setup, single) == ListingOutcome::notStarted) return;
    expectRecordsAreTheListing(setup, single.listingPath, single.packingsPath);

    ListingRequest threads = single;
    threads.listingPath = dir.path("threads");
    threads.packingsPath = dir.path("threads.packings");
    threads.jobs = 3;
    threads.wantedSubtrees = 4;
    run(setup, threads);
    expectSameFile(threads.packingsPath, single.packingsPath, "3 threads");

    std::vector<std::string> parts, partPackings;
    for (int k = 2; k >= 1; --k) { // any order
        ListingRequest part = threads;
        part.part = k;
        part.parts = 2;
        part.listingPath = dir.path("part" + std::to_string(k));
        part.packingsPath = dir.path("part" + std::to_string(k) + ".packings");
        run(setup, part);
        parts.push_back(part.listingPath);
        partPackings.push_back(part.packingsPath);
    }
    std::ostringstream listing, packings;
    mergeParts(parts, listing, "merged", {partPackings, &packings, "merged.packings"});
    EXPECT_EQ(listing.str(), testing::slurp(single.listingPath));
    const std::string mergedPackings = packings.str();
    writeFile(dir.path("merged.packings"), Bytes(mergedPackings.begin(), mergedPackings.end()));
    expectSameFile(dir.path("merged.packings"), single.packingsPath, "merged from parts");
}

TEST(PackingsFile, RandomPuzzlesRedrawTheirListingsHoweverSplit) {
    std::mt19937 g(2512);
    for (int i = 0; i < 60; ++i) {
        testing::Puzzle z = testing::randomPuzzle(g);
        // A search that covers the last places late refuses a packings file (below).
        z.options.coverLastPlacesLate = false;
        SCOPED_TRACE("puzzle " + std::to_string(i) + ": " + z.text);
        TempDir dir;
        expectOneFileHoweverSplit([&z](Workspace& ws) { testing::setUp(ws, z); }, false, dir);
        if (HasFatalFailure()) return;
    }
}

TEST(PackingsFile, DistinctRecordsCarryTheirClassSizes) {
    for (const testing::SymmetryPuzzle& z : testing::symmetryPuzzles()) {
        SCOPED_TRACE(z.name);
        const PuzzleSetup setup = [&z](Workspace& ws) {
            testing::useSet(ws, z.pieces, z.attributes);
            ws.area = testing::areaOf(z.places);
        };
        TempDir dir;
        expectOneFileHoweverSplit(setup, true, dir);
        if (HasFatalFailure()) return;
        PackingsFile file(dir.path("single.packings"));
        EXPECT_TRUE(file.header().distinct);
        long long raw = 0;
        for (long long n = 1; n <= file.count(); ++n)
            raw += file.record(n).classSize;
        EXPECT_EQ(raw, testing::distinctCountByBruteForce(z).raw);
    }
}

// Whether a lattice symmetry other than the identity carries the area onto itself and the
// packing's pieces, as regions, onto its pieces: worked out from the cells alone.
bool fixedBySomeSymmetry(const TSolution& s, std::vector<TCell> area) {
    const auto sorted = [](std::vector<TCell> cells) {
        std::sort(cells.begin(), cells.end(), cellLess);
        return cells;
    };
    area = sorted(area);
    std::vector<std::vector<TCell>> regions;
    for (int i = 1; i <= s.count; ++i)
        regions.push_back(sorted(
            std::vector<TCell>(&s.slots[i].cells[1], &s.slots[i].cells[1] + s.slots[i].count)));
    std::sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cellLess);
    });
    for (int g = 1; g < isometryCount; ++g) {
        const std::vector<TCell> image = sorted(applyIsometry(g, area));
        const int dx = area.front().x - image.front().x, dy = area.front().y - image.front().y;
        const auto moved = [&](std::vector<TCell> cells) {
            cells = applyIsometry(g, cells);
            for (TCell& c : cells) {
                c.x += dx;
                c.y += dy;
            }
            return sorted(cells);
        };
        if (moved(area) != area) continue;
        std::vector<std::vector<TCell>> mapped;
        for (const auto& r : regions)
            mapped.push_back(moved(r));
        std::sort(mapped.begin(), mapped.end(), [](const auto& a, const auto& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), cellLess);
        });
        if (mapped == regions) return true;
    }
    return false;
}

TEST(PackingsFile, SymmetricPackingsAreMarked) {
    // A monohex and three dihexes in the hexagon of 7 places: some packings are turned or
    // mirrored onto themselves (the monohex in the centre), most are not.
    const PuzzleSetup setup = [](Workspace& ws) {
        const TStein dihex = testing::pieceOf({{0, 0, 63}, {2, 0, 63}});
        testing::useSet(ws, {testing::pieceOf({{0, 0, 63}}), dihex, dihex, dihex});
        ws.area = hexagonArea(2);
    };
    TempDir dir;
    ListingRequest r;
    r.listingPath = dir.path("listing");
    r.packingsPath = dir.path("packings");
    r.distinct = true;
    ASSERT_EQ(run(setup, r), ListingOutcome::complete);
    PackingsFile file(r.packingsPath);
    int symmetric = 0;
    for (long long n = 1; n <= file.count(); ++n) {
        const PackingRecord record = file.record(n);
        EXPECT_EQ(record.symmetric(),
                  fixedBySomeSymmetry(file.solutionOf(record), file.puzzle().geometry.places()))
            << "packing " << n;
        symmetric += record.symmetric() ? 1 : 0;
    }
    EXPECT_GT(symmetric, 0);
    EXPECT_LT(symmetric, file.count());
}

TEST(PackingsFile, DamagedFilesAreRefused) {
    TempDir dir;
    ListingRequest r;
    r.listingPath = dir.path("listing");
    r.packingsPath = dir.path("packings");
    ASSERT_EQ(run([](Workspace& ws) { ws.area.parallelogram(2, 3); }, r), ListingOutcome::complete);
    const std::string good = testing::slurp(r.packingsPath);
    PackingsFile sound(r.packingsPath);
    ASSERT_GT(sound.count(), 1);
    const std::size_t recordBytes = static_cast<std::size_t>(sound.puzzle().layout.bytes);
    const std::size_t firstRecord =
        good.size() - 32 - recordBytes * static_cast<std::size_t>(sound.count());

    struct Case {
        std::string name;
        std::string text;
        std::string message;
        bool byTheHash = false; // opening cannot see it: only the check of the whole file does
    };
    std::string flippedRecord = good, flippedHeader = good, counted = good;
    flippedRecord[firstRecord + recordBytes] ^= 0x10;
    flippedHeader[40] ^= 0x01;
    counted[good.size() - 16] ^= 0x01; // the end record's count
    const std::vector<Case> cases = {
        {"empty", "", "too short"},
        {"not one", "Korvallo part listing 2\n", "not a packings file"},
        {"cut in a record", good.substr(0, good.size() - 40), "not written to its end"},
        {"no end record", good.substr(0, good.size() - 32), "not written to its end"},
        {"a record changed", flippedRecord, "the file was changed", true},
        {"the header changed", flippedHeader, "damaged header"},
        {"the count changed", counted, "counts"},
        {"bytes after the end", good + "x", "not written to its end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.path("bad"), Bytes(c.text.begin(), c.text.end()));
        bool opened = false;
        try {
            PackingsFile bad(dir.path("bad"));
            opened = true;
            bad.check();
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(dir.path("bad") + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(opened, c.byTheHash);
    }

    // Record 1 with one bit changed and the hash made anew, so that only the checks of each
    // record stand between it and a wrong picture: some change (another place, isometry or
    // piece) must be refused as one that is no packing of the puzzle.
    bool refused = false;
    for (std::size_t bit = 0; bit < recordBytes * 8 && !refused; ++bit) {
        std::string edited = good;
        edited[firstRecord + bit / 8] ^= static_cast<char>(1 << bit % 8);
        const std::size_t body = edited.size() - 32;
        const std::uint64_t hash = fnv1a(fnvStart, edited.data(), body);
        for (int i = 0; i < 8; ++i)
            edited[edited.size() - 8 + static_cast<std::size_t>(i)] =
                static_cast<char>(hash >> (8 * i) & 0xFF);
        writeFile(dir.path("edited"), Bytes(edited.begin(), edited.end()));
        PackingsFile file(dir.path("edited"));
        try {
            file.record(1);
        } catch (const InputError& e) {
            refused = std::string(e.what()).find("record 1") != std::string::npos;
        }
    }
    EXPECT_TRUE(refused) << "no edit of record 1 was refused by its checks";
}

// Opening reads what packing 1 needs, however long the file: a file whose last record was
// changed opens and gives packing 1 as the sound file does. The hash of the whole file is
// checked in steps of a bounded size between reads of records, which read what they read
// without it, and finds the change at the end.
TEST(PackingsFile, OpeningLeavesTheWholeFilesHashToAStepwiseCheck) {
    TempDir dir;
    ListingRequest r;
    r.listingPath = dir.path("listing");
    r.packingsPath = dir.path("packings");
    ASSERT_EQ(run([](Workspace& ws) { ws.area.parallelogram(2, 4); }, r), ListingOutcome::complete);
    std::vector<PackingRecord> records;
    std::uint64_t recordBytes = 0;
    {
        PackingsFile sound(r.packingsPath);
        ASSERT_GT(sound.count(), 3);
        for (long long n = 1; n <= sound.count(); ++n)
            records.push_back(sound.record(n));
        recordBytes = static_cast<std::uint64_t>(sound.puzzle().layout.bytes);
    }
    const auto count = static_cast<long long>(records.size());
    const auto same = [](const PackingRecord& a, const PackingRecord& b) {
        return a.pieces == b.pieces && a.classSize == b.classSize && a.symmetries == b.symmetries;
    };
    std::string tail = testing::slurp(r.packingsPath);
    const std::uint64_t hashed = tail.size() - 32;
    tail[hashed - recordBytes / 2 - 1] ^= 0x04; // in the last record
    writeFile(dir.path("tail"), Bytes(tail.begin(), tail.end()));

    for (const std::string& path : {r.packingsPath, dir.path("tail")}) {
        SCOPED_TRACE(path);
        const bool damaged = path != r.packingsPath;
        PackingsFile file(path);
        ASSERT_EQ(file.count(), count);
        EXPECT_TRUE(same(file.record(1), records[0]));
        EXPECT_FALSE(file.checked());
        EXPECT_EQ(file.hashedBytes(), hashed);
        // Steps of 7 bytes, a record read after each: another one every time.
        constexpr std::uint64_t step = 7;
        std::uint64_t before = file.checkedBytes();
        ASSERT_EQ(before, 0u);
        long long n = 1;
        std::string failure;
        try {
            while (!file.checkStep(step)) {
                EXPECT_EQ(file.checkedBytes(), before + step);
                before = file.checkedBytes();
                n = n % (count - 1) + 1; // the last record is the damaged one
                ASSERT_TRUE(same(file.record(n), records[static_cast<std::size_t>(n - 1)]))
                    << "record " << n << " after " << before << " bytes checked";
            }
        } catch (const InputError& e) {
            failure = e.what();
        }
        EXPECT_EQ(file.checkedBytes(), hashed);
        EXPECT_GE(before + step, hashed);
        EXPECT_EQ(file.checked(), !damaged);
        EXPECT_EQ(failure, damaged ? path + ": the hash of the end record differs: the file was "
                                            "changed"
                                   : "");
        // Once found, the damage is told again, and a sound file stays checked.
        if (damaged)
            EXPECT_THROW(file.check(), InputError);
        else
            EXPECT_TRUE(file.checkStep(step));
    }
}

TEST(PackingsFile, ASearchThatCoversTheLastPlacesLateRefusesOne) {
    TempDir dir;
    ListingRequest r;
    r.listingPath = dir.path("listing");
    r.packingsPath = dir.path("packings");
    EXPECT_THROW(run([](Workspace& ws) { ws.searchOptions.coverLastPlacesLate = true; }, r),
                 InputError);
    EXPECT_FALSE(std::filesystem::exists(r.listingPath));
    EXPECT_FALSE(std::filesystem::exists(r.packingsPath));
}

} // namespace
} // namespace korvallo
