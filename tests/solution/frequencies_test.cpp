/*
 * Checks piece frequencies: how a solution's slot numbers count and sum them, how frequency files
 * are written and read, and how high frequencies or connections lock pieces. Helpers build sets of
 * identical monohexes, read or write their frequencies in piece order 1..piececount, and make
 * solutions whose slots carry only piece numbers. Each refused file must leave the preset
 * frequencies of 9 untouched.
 */
#include "base/errors.h"
#include "base/fileio.h"
#include "solution/frequencies.h"
#include "solution/solution.h"
#include "support/pieces_util.h"
#include "support/set_util.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <unistd.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

std::unique_ptr<PieceSet> setOfSize(int n) {
    std::vector<TStein> pieces;
    for (int i = 0; i < n; ++i)
        pieces.push_back(hexes({{0, 0}}));
    return setOf(pieces);
}

std::vector<int> frequenciesOf(const PieceSet& set) {
    std::vector<int> f;
    // piece(i) counts from the set's firstslot: in the first test number 2 means store[7], and the
    // expected values hold only that way.
    for (int i = 1; i <= set.piececount; ++i)
        f.push_back(set.piece(i).frequency);
    return f;
}

void setFrequencies(PieceSet& set, const std::vector<int>& f) {
    for (int i = 1; i <= set.piececount; ++i)
        set.piece(i).frequency = f[static_cast<std::size_t>(i - 1)];
}

std::unique_ptr<TSolution> usingPieces(const std::vector<int>& numbers) {
    auto s = std::make_unique<TSolution>();
    s->count = static_cast<int>(numbers.size());
    for (int i = 1; i <= s->count; ++i)
        s->slots[i].number = numbers[static_cast<std::size_t>(i - 1)];
    return s;
}

} // namespace

TEST(Frequencies, AddfreqAndFreqsumFollowTheSlotsNumbers) {
    auto set = setOfSize(4);
    // A set in the middle of the store: positions are counted from firstslot.
    for (int i = 4; i >= 1; --i)
        set->store[i + 5] = std::move(set->store[i]);
    set->firstslot = 6;
    set->lastslot = 9;
    auto s = usingPieces({2, 4, 2});
    // Each slot adds one to its piece: {2, 4, 2} gives piece 2 two and piece 4 one.
    s->addfreq(*set);
    EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{0, 2, 0, 1}));
    setFrequencies(*set, {10, 20, 30, 40});
    // Repeated numbers count each time; a solution with no slots sums to 0.
    EXPECT_EQ(s->freqsum(*set), 20 + 40 + 20);
    EXPECT_EQ(usingPieces({})->freqsum(*set), 0);
}

TEST(Frequencies, NumbersOutsideTheSetFailAndCountNothing) {
    auto set = setOfSize(3);
    for (int bad : {0, 4, -1}) {
        auto s = usingPieces({1, bad});
        EXPECT_THROW(s->addfreq(*set), RangeError) << bad;
        EXPECT_THROW(s->freqsum(*set), RangeError) << bad;
        // Slot 1 is valid and comes first, yet its piece keeps 0, so addfreq checks every number
        // before it adds anything.
        EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{0, 0, 0}));
    }
}

TEST(Frequencies, FreqsumSaturates) {
    auto set = setOfSize(2);
    setFrequencies(*set, {2147483647, 2147483647});
    // Two frequencies of INT_MAX would overflow an int; the sum stops at 2147483647 instead.
    EXPECT_EQ(usingPieces({1, 2})->freqsum(*set), 2147483647);
}

TEST(Frequencies, SevenPieceSetFileIsThirtyTwoBytesAndReadsBack) {
    TempDir dir;
    auto set = setOfSize(7);
    setFrequencies(*set, {1, 2, 3, 4, 5, 6, -7});
    // The file is a 32-bit count followed by one 32-bit value per piece: 4 + 7 * 4 = 32 bytes.
    saveFrequencies(dir.path("f.fqs"), *set);
    Bytes b = readFile(dir.path("f.fqs"));
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), bytesOf({7, 0, 0, 0, 1, 0, 0, 0}));
    // -7 in two's complement is 0xFFFFFFF9, stored lowest byte first.
    EXPECT_EQ(Bytes(b.end() - 4, b.end()), bytesOf({0xF9, 0xFF, 0xFF, 0xFF}));
    auto other = setOfSize(7);
    loadFrequencies(dir.path("f.fqs"), *other);
    EXPECT_EQ(frequenciesOf(*other), (std::vector<int>{1, 2, 3, 4, 5, 6, -7}));
}

TEST(Frequencies, LoadAppliesWhatTheFileAndTheSetShare) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> ints;
        std::vector<int> after;
    };
    // The first int is the count: 2 sets pieces 1 and 2 only, 6 values fill just the four pieces,
    // 0 changes nothing.
    const Case cases[] = {
        {"fewer values than pieces", {2, 5, 6}, {5, 6, 9, 9}},
        {"more values than pieces", {6, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"no values", {0}, {9, 9, 9, 9}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        ByteWriter w;
        for (auto v : c.ints)
            w.i32(v);
        writeFile(dir.path("f.fqs"), w.bytes());
        auto set = setOfSize(4);
        setFrequencies(*set, {9, 9, 9, 9});
        loadFrequencies(dir.path("f.fqs"), *set);
        EXPECT_EQ(frequenciesOf(*set), c.after) << c.name;
    }
    auto set = setOfSize(4);
    loadFrequencies(dataPath("three_values.fqs"), *set);
    EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{5, 0, 17, 0}));
}

TEST(Frequencies, ShortFilesAreRefusedAndApplyNothing) {
    TempDir dir;
    // An empty file, half a count, a count of 3 whose third value lacks its last byte, and a count
    // of 2147483647 followed by a single value.
    const Bytes cases[] = {
        bytesOf({}), bytesOf({3, 0}), bytesOf({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0}),
        bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}), // a huge count in a short file
    };
    for (const Bytes& bytes : cases) {
        writeFile(dir.path("short.fqs"), bytes);
        auto set = setOfSize(4);
        setFrequencies(*set, {9, 9, 9, 9});
        try {
            loadFrequencies(dir.path("short.fqs"), *set);
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(dir.path("short.fqs")), std::string::npos);
        }
        EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{9, 9, 9, 9}));
    }
}

TEST(Frequencies, DamagedAndOversizedFilesAreRefusedAndApplyNothing) {
    TempDir dir;
    const auto file = [&](const std::string& name, const std::vector<std::int32_t>& ints) {
        ByteWriter w;
        for (auto v : ints)
            w.i32(v);
        writeFile(dir.path(name), w.bytes());
        return dir.path(name);
    };
    // A count of storeSlots followed by that many values makes the 8004 bytes named in the
    // messages, the largest size accepted; one value more gives 8008 and is refused.
    std::vector<std::int32_t> largest(1 + storeSlots, 1);
    largest[0] = storeSlots;
    const std::string largestFile = file("largest.fqs", largest);
    largest.push_back(1);
    const std::string over = file("over.fqs", largest);
    const std::string sparse = file("sparse.fqs", {});
    // Grows the empty file to 3 << 30 = 3221225472 bytes without writing data, the size its
    // message reports.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{3} << 30), 0);
    // A negative count is refused at byte 0, for -1 as for the lowest int32; /dev/zero yields
    // bytes without end, and its message says "more" in place of a size.
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {file("minus1.fqs", {-1, 5, 6, 7, 8}), "at byte 0: the frequency count -1 is negative"},
        {file("intmin.fqs", {std::numeric_limits<std::int32_t>::min(), 5}),
         "at byte 0: the frequency count -2147483648 is negative"},
        {over, "at byte 8004: a frequency file has at most 8004 bytes, this one has 8008"},
        {sparse, "at byte 8004: a frequency file has at most 8004 bytes, this one has 3221225472"},
        {"/dev/zero", "at byte 8004: a frequency file has at most 8004 bytes, this one has more"},
    };
    for (const auto& c : cases) {
        auto set = setOfSize(4);
        setFrequencies(*set, {9, 9, 9, 9});
        try {
            loadFrequencies(c.path, *set);
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.what(), "Read error in " + c.path + " " + c.says);
        }
        EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{9, 9, 9, 9})) << c.path;
    }
    auto set = setOfSize(4);
    loadFrequencies(largestFile, *set);
    EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{1, 1, 1, 1}));
}

TEST(Frequencies, LockHighFrequenciesAndConnection) {
    auto set = setOfSize(4);
    setFrequencies(*set, {100, 101, 5, 300});
    set->locked[1] = 1; // other flags are left alone
    set->locked[3] = 1;
    // Pieces 2 (101) and 4 (300) get locked; piece 3 with frequency 5 stays locked from before, so
    // a low frequency does not clear a flag, and locked[5], beyond the four pieces, stays 0.
    lockHighFrequencies(*set, 100);
    EXPECT_EQ((std::vector<int>{set->locked[1], set->locked[2], set->locked[3], set->locked[4],
                                set->locked[5]}),
              (std::vector<int>{1, 1, 1, 1, 0}));

    auto other = setOfSize(3);
    other->piece(1).connection = 2;
    other->piece(2).connection = 3;
    other->piece(3).connection = 4;
    // Connections 2, 3 and 4 against a limit of 3: only piece 3 with 4 is locked, so a connection
    // equal to the limit does not lock.
    lockHighConnection(*other, 3);
    EXPECT_EQ((std::vector<int>{other->locked[1], other->locked[2], other->locked[3]}),
              (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(defaultConnectionLimit(*other), 1);
    EXPECT_EQ(defaultConnectionLimit(*setOfSize(0)), 0);
}

TEST(Frequencies, ResetClearsThePositionsOfTheSet) {
    auto set = setOfSize(3);
    setFrequencies(*set, {4, 5, 6});
    resetFrequencies(*set);
    EXPECT_EQ(frequenciesOf(*set), (std::vector<int>{0, 0, 0}));
}
