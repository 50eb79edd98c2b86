/*
 * Checks how solutions are saved, loaded and added from files, and the copy and xRange of
 * TSolution. As the byte tests show, a file holds four attribute bytes and a 32-bit piece count,
 * then per piece its cell count, number, a parity byte and three 32-bit values per cell, all
 * little-endian. Snapshot captures slots, colours, count, xRange and attributes so that every
 * refused file can be shown to change none of them. xRange comes out as the largest cell x times
 * halfWidth.
 */
#include "base/errors.h"
#include "base/fileio.h"
#include "solution/solutionfile.h"
#include "support/pieces_util.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

constexpr int halfWidth = 8; // hexagon size 5

std::unique_ptr<TSolution> solutionOf(const std::vector<TStein>& pieces) {
    auto s = std::make_unique<TSolution>();
    s->count = static_cast<int>(pieces.size());
    for (int i = 1; i <= s->count; ++i)
        s->slots[i] = pieces[static_cast<std::size_t>(i - 1)];
    return s;
}

TStein placed(TStein p, int number, int color = 0) {
    p.number = number;
    p.color = color;
    return p;
}

// Everything a failed read must leave as it was: the slots' fields, count, xRange and the
// attributes.
struct Snapshot {
    // Every one of the storeSlots slots is serialized, not just those below count, so a failed
    // read that writes past the count is caught too.
    Bytes slots;
    // Colours are compared as well; loading must leave each slot's colour where it was.
    std::vector<int> colours;
    int count, xRange;
    TSetAttributes attributes;
    Snapshot(const TSolution& s, const TSetAttributes& a)
        : count(s.count), xRange(s.xRange), attributes(a) {
        ByteWriter w;
        for (int i = 1; i <= storeSlots; ++i) {
            s.slots[i].saveto(w);
            colours.push_back(s.slots[i].color);
        }
        slots = w.take();
    }
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Header bytes go in one at a time, then each value as a little-endian int32.
Bytes fileBytes(std::initializer_list<int> header, const std::vector<std::int32_t>& ints) {
    ByteWriter w;
    for (int b : header)
        w.u8(static_cast<std::uint8_t>(b));
    for (auto v : ints)
        w.i32(v);
    return w.take();
}

} // namespace

TEST(SolutionFile, EmptySolutionIsEightBytes) {
    TempDir dir;
    auto s = std::make_unique<TSolution>();
    TSetAttributes a{1, 0, 7, 3};
    saveSolution(dir.path("e.sol"), *s, a);
    // The four attribute values become the first four bytes, then a zero count.
    EXPECT_EQ(readFile(dir.path("e.sol")), bytesOf({1, 0, 7, 3, 0, 0, 0, 0}));
}

TEST(SolutionFile, OneTetrahexIsSixtyFiveBytes) {
    TempDir dir;
    auto s = solutionOf({placed(hexes({{0, 0}, {2, 0}, {4, 0}, {1, 1}}), 2)});
    saveSolution(dir.path("t.sol"), *s, {});
    Bytes b = readFile(dir.path("t.sol"));
    // 4 header bytes + 4 for the count + 4 cell count + 4 number + 1 parity + 4 cells of 12 bytes
    // = 65.
    ASSERT_EQ(b.size(), 65u);
    // Count 1, cell count 4, number 2 and parity 0, as 32-bit little-endian values and one byte.
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 17),
              bytesOf({1, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0}));
}

TEST(SolutionFile, GoldenFileReadsToKnownFieldsAndWritesBackByteForByte) {
    auto s = std::make_unique<TSolution>();
    s->slots[1].color = 3; // colour indices belong to the slots and survive loading
    s->slots[2].frequency = 9;
    TSetAttributes a;
    loadSolution(dataPath("two_pieces.sol"), *s, a, halfWidth);
    EXPECT_EQ(a, (TSetAttributes{1, 1, 9, 2}));
    ASSERT_EQ(s->count, 2);
    EXPECT_EQ(s->slots[1].number, 3);
    EXPECT_EQ(s->slots[1].parity, 1);
    EXPECT_EQ(describe(s->slots[1]), "(4, 2, 63)");
    EXPECT_EQ(s->slots[2].number, 1);
    EXPECT_EQ(describe(s->slots[2]), "(0, 0, 28), (2, 0, 63)");
    EXPECT_EQ(s->slots[1].color, 3);
    EXPECT_EQ(s->slots[2].frequency, 9);
    // The largest cell x is 4, and 4 * halfWidth = 32.
    EXPECT_EQ(s->xRange, 4 * halfWidth);

    TempDir dir;
    saveSolution(dir.path("back.sol"), *s, a);
    EXPECT_EQ(readFile(dir.path("back.sol")), readFile(dataPath("two_pieces.sol")));
}

TEST(SolutionFile, SaveLoadRoundTripReplacesTheSlotsInUse) {
    TempDir dir;
    auto s = solutionOf({placed(hexes({{0, 0}, {2, 0}}), 5), placed(pieceOf({{3, 1, 35}}), 1)});
    s->slots[2].parity = 1;
    saveSolution(dir.path("r.sol"), *s, {0, 1, 0, 1});

    // Three slots in use before; the file's two replace them and count drops to 2.
    auto back = solutionOf({hexes({{8, 8}}), hexes({{8, 8}}), hexes({{8, 8}})});
    TSetAttributes a;
    loadSolution(dir.path("r.sol"), *back, a, halfWidth);
    EXPECT_EQ(a, (TSetAttributes{0, 1, 0, 1}));
    ASSERT_EQ(back->count, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(back->slots[i].sameCells(s->slots[i])) << i;
        EXPECT_EQ(back->slots[i].number, s->slots[i].number);
        EXPECT_EQ(back->slots[i].parity, s->slots[i].parity);
    }
    // The largest x among the loaded cells is 3, so 3 * 8 = 24.
    EXPECT_EQ(back->xRange, 3 * halfWidth);
}

TEST(SolutionFile, AddAppendsShiftedPiecesAndKeepsTheOldOnes) {
    TempDir dir;
    auto file = solutionOf({placed(hexes({{0, 0}, {1, 1}}), 4)});
    saveSolution(dir.path("a.sol"), *file, {1, 0, 0, 0});

    struct Case {
        int dx, dy;
        std::string cells;
    };
    // Each cell moves by (dx, dy): cell (0, 0) with (2, 0) lands on (2, 0). All these shifts have
    // an even dx + dy.
    const Case cases[] = {{2, 0, "(2, 0, 63), (3, 1, 63)"},
                          {1, 1, "(1, 1, 63), (2, 2, 63)"},
                          {0, 2, "(0, 2, 63), (1, 3, 63)"},
                          {-4, 0, "(-4, 0, 63), (-3, 1, 63)"}};
    for (const Case& c : cases) {
        auto s = solutionOf({placed(hexes({{6, 0}}), 1)});
        TSetAttributes a;
        addSolution(dir.path("a.sol"), *s, a, c.dx, c.dy, halfWidth);
        ASSERT_EQ(s->count, 2);
        EXPECT_EQ(describe(s->slots[1]), "(6, 0, 63)");
        EXPECT_EQ(describe(s->slots[2]), c.cells);
        EXPECT_EQ(s->slots[2].number, 4);
        // The attributes are those read from the file.
        EXPECT_EQ(a.onesided, 1);
        // xRange covers old and new slots: the old cell x = 6 is the largest, 6 * 8 = 48.
        EXPECT_EQ(s->xRange, 6 * halfWidth);
    }
}

TEST(SolutionFile, AddRefusesAnOddShift) {
    TempDir dir;
    auto file = solutionOf({placed(hexes({{0, 0}}), 1)});
    saveSolution(dir.path("a.sol"), *file, {1, 1, 1, 1});
    auto s = solutionOf({placed(hexes({{6, 0}}), 1)});
    TSetAttributes a;
    Snapshot before(*s, a);
    // Each of these shifts has an odd dx + dy; (1, 1) above is accepted, so a single odd component
    // alone is not what is refused.
    for (auto [dx, dy] : {std::pair{1, 0}, {0, -1}, {2, 3}}) {
        EXPECT_THROW(addSolution(dir.path("a.sol"), *s, a, dx, dy, halfWidth), InputError);
        EXPECT_TRUE(Snapshot(*s, a) == before);
    }
}

TEST(SolutionFile, BadFilesAreRefusedAndChangeNothing) {
    const Bytes good = readFile(dataPath("two_pieces.sol"));
    // One record of 17 cells, one more than a slot holds: header, count 1, cell count 17, number
    // 1, parity 0, then the cells.
    ByteWriter big;
    for (int b : {0, 0, 0, 0})
        big.u8(static_cast<std::uint8_t>(b));
    big.i32(1);
    big.i32(17);
    big.i32(1);
    big.u8(0);
    for (int c = 0; c < 17; ++c) {
        big.i32(2 * c);
        big.i32(0);
        big.i32(63);
    }
    // A whole record (count, number, parity) whose count is negative.
    Bytes negativeCells = fileBytes({0, 0, 0, 0}, {1, -1, 4});
    // The trailing byte is the record's parity.
    negativeCells.push_back(0);
    struct Case {
        const char* name;
        Bytes bytes;
        bool append;
        std::string says;
    };
    // The golden file's first record has one cell, so its first 29 bytes are header and count (8)
    // plus one record (4 + 4 + 1 + 12 = 21) while the count says 2. Truncating at 12 bytes cuts
    // into a record's header; end - 1 cuts into the last cell.
    const Case cases[] = {
        {"empty file", {}, false, "at byte 0"},
        {"header only", Bytes(good.begin(), good.begin() + 4), false, "at byte 4"},
        {"short count", Bytes(good.begin(), good.begin() + 6), false, "at byte 4"},
        {"inside a record header", Bytes(good.begin(), good.begin() + 12), false, "too early"},
        {"inside the last cell", Bytes(good.begin(), good.end() - 1), false, "too early"},
        {"missing record", Bytes(good.begin(), good.begin() + 29), true, "too early"},
        {"negative count", fileBytes({0, 0, 0, 0}, {-1}), false, "negative"},
        {"count above the slots", fileBytes({0, 0, 0, 0}, {2001}), false, "2001 pieces"},
        {"record of 17 cells", big.take(), false, "index 17 of piece cells (piece 1 of"},
        {"record with a negative cell count", negativeCells, false, "cell count -1"},
        {"append beyond 2000", good, true, "2 pieces, but only 1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.path("bad.sol");
        writeFile(path, c.bytes);
        auto s = solutionOf({placed(hexes({{0, 0}}), 1, 2), placed(hexes({{2, 0}}), 2, 3)});
        // 1999 slots in use leave room for one more, but the file brings two.
        if (c.name == std::string("append beyond 2000")) s->count = storeSlots - 1;
        // An unusual xRange, so that a failed read that recomputes it would show.
        s->xRange = 77;
        TSetAttributes a{1, 0, 5, 3};
        Snapshot before(*s, a);
        try {
            if (c.append)
                addSolution(path, *s, a, 0, 0, halfWidth);
            else
                loadSolution(path, *s, a, halfWidth);
            ADD_FAILURE() << "accepted";
        } catch (const KorvalloError& e) {
            // Each message names the file and the specific problem.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Snapshot(*s, a) == before);
    }
}

TEST(SolutionFile, FilesLargerThanTheLargestSolutionAreRefusedUnread) {
    // 2000 slots of 16 cells: the largest solution file there is.
    auto full = std::make_unique<TSolution>();
    // Every slot full: 8 + 2000 * (4 + 4 + 1 + 16 * 12) = 402008 bytes, the size in the messages
    // below.
    full->count = storeSlots;
    for (int i = 1; i <= storeSlots; ++i) {
        full->slots[i].count = maxCells;
        full->slots[i].number = i;
        for (int c = 1; c <= maxCells; ++c)
            full->slots[i].cells[c] = {2 * c, 2 * i, 63};
    }
    ByteWriter w;
    full->saveto(w, TSetAttributes{});
    Bytes largest = w.take();
    ASSERT_EQ(largest.size(), largestSolutionFile);

    TempDir dir;
    writeFile(dir.path("largest.sol"), largest);
    // One byte past the limit is enough to refuse the file.
    largest.push_back(0);
    writeFile(dir.path("over.sol"), largest);
    writeFile(dir.path("sparse.sol"), {});
    // A 3 GiB file without data; its size alone is over the limit.
    ASSERT_EQ(::truncate(dir.path("sparse.sol").c_str(), off_t{3} << 30), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {dir.path("over.sol"), "a solution file has at most 402008 bytes, this one has 402009"},
        {dir.path("sparse.sol"),
         "a solution file has at most 402008 bytes, this one has 3221225472"},
        {"/dev/zero", "a solution file has at most 402008 bytes, this one has more"},
    };
    for (const auto& c : cases)
        for (bool append : {false, true}) {
            SCOPED_TRACE(c.path + (append ? " added" : " loaded"));
            auto s = solutionOf({placed(hexes({{0, 0}}), 1, 2)});
            TSetAttributes a{1, 0, 5, 3};
            Snapshot before(*s, a);
            try {
                if (append)
                    addSolution(c.path, *s, a, 0, 0, halfWidth);
                else
                    loadSolution(c.path, *s, a, halfWidth);
                ADD_FAILURE() << "accepted";
            } catch (const ReadError& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with("Read error in " + c.path + " at"))
                    << e.what();
                EXPECT_TRUE(std::string(e.what()).ends_with(c.says)) << e.what();
            }
            EXPECT_TRUE(Snapshot(*s, a) == before);
        }
    auto s = std::make_unique<TSolution>();
    TSetAttributes a;
    // The largest file is accepted whole, down to the last cell of the last slot.
    loadSolution(dir.path("largest.sol"), *s, a, halfWidth);
    EXPECT_EQ(s->count, storeSlots);
    EXPECT_EQ(s->slots[storeSlots].cells[maxCells].x, 2 * maxCells);
}

TEST(SolutionFile, MissingFileAndUnwritableTarget) {
    TempDir dir;
    auto s = std::make_unique<TSolution>();
    TSetAttributes a;
    EXPECT_THROW(loadSolution(dir.path("none.sol"), *s, a, halfWidth), ReadError);
    // A file in a directory that does not exist cannot be created.
    EXPECT_THROW(saveSolution(dir.path("no/dir.sol"), *s, a), WriteError);
}

TEST(SolutionRecord, CopyAndXRange) {
    auto source = solutionOf({placed(hexes({{0, 0}, {2, 0}}), 3, 4)});
    source->slots[1].parity = 1;
    auto target = solutionOf({placed(hexes({{9, 1}}), 7, 2), placed(hexes({{9, 1}}), 8, 1)});
    target->copy(*source);
    EXPECT_EQ(target->count, 1);
    EXPECT_EQ(target->slots[1].number, 3);
    EXPECT_TRUE(target->slots[1].sameCells(source->slots[1]));
    EXPECT_EQ(target->slots[1].color, 2);  // colour index stays with the slot
    EXPECT_EQ(target->slots[1].parity, 0); // parity is not copied
    EXPECT_EQ(target->slots[2].number, 8); // behind count nothing changes

    auto empty = std::make_unique<TSolution>();
    // Copying an empty solution only sets count to 0; old slot contents stay.
    target->copy(*empty);
    EXPECT_EQ(target->count, 0);
    EXPECT_EQ(target->slots[1].number, 3);

    // calcxrange scales the largest cell x of the slots in use by halfWidth: no slots gives 0, all
    // x negative gives 0 rather than a negative range, and 2147483646 * 8 stops at INT_MAX.
    target->calcxrange(halfWidth);
    EXPECT_EQ(target->xRange, 0);
    auto left = solutionOf({hexes({{-6, 0}, {-4, 0}})});
    left->calcxrange(halfWidth);
    EXPECT_EQ(left->xRange, 0);
    auto far = solutionOf({hexes({{2147483646, 0}})});
    far->calcxrange(halfWidth);
    EXPECT_EQ(far->xRange, 2147483647);
}
