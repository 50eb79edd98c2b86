/*
 * Checks the fixed-size binary pattern file that savePattern writes and that loadPattern and
 * patternFromBytes read. The offsets the tests edit give its layout: the box column and row as
 * little-endian 32-bit values at bytes 0 and 4, and one mask byte per place from byte 8, with 50
 * rows per column. After that come the fill order as (column, row) byte pairs from byte 7558, the
 * place count at 11558 and the area at 11562, 11566 bytes in all. Damaged, oversized and
 * unreadable files must throw and leave the target area as it was.
 */
#include "base/errors.h"
#include "base/fileio.h"
#include "pattern/patternfile.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace korvallo {
namespace {

using testing::TempDir;

TEST(PatternFile, StartUpAreaBytes) {
    TempDir dir;
    Tflaeche a;
    a.parallelogram(10, 5);
    savePattern(dir.path("start.pat"), a);
    const Bytes b = readFile(dir.path("start.pat"));
    ASSERT_EQ(b.size(), patternFileSize);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), testing::bytesOf({23, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(b[8], 63); // column 0 has 63 in row 0 only
    for (int r = 1; r < 50; ++r)
        EXPECT_EQ(b[static_cast<std::size_t>(8 + r)], 0) << r;
    // The fill order starts at byte 7558, one byte pair per entry; here the first two entries are
    // (0, 0) and (1, 1).
    EXPECT_EQ(Bytes(b.begin() + 7558, b.begin() + 7562), testing::bytesOf({0, 0, 1, 1}));
    // Read little-endian, the count is 100 and the area bytes 0x58, 2 give 2 × 256 + 88 = 600
    // triangles, six for each place.
    EXPECT_EQ(Bytes(b.begin() + 11558, b.end()), testing::bytesOf({100, 0, 0, 0, 0x58, 2, 0, 0}));
}

TEST(PatternFile, SavedAndLoadedGivesTheSameArea) {
    TempDir dir;
    for (const Tflaeche& original :
         {testing::areaOf({{3, 1}, {0, 0}, {4, 0, 7}, {1, 0, 56}}), Tflaeche{}}) {
        // An empty area is saved with the corner of the accepted box range, columns -80..150 and
        // rows -30..49, so it must load back as it was.
        Tflaeche a = original;
        if (a.count == 0) {
            a.xmax = -80; // an empty editor pattern
            a.ymax = -30;
        }
        savePattern(dir.path("a.pat"), a);
        Tflaeche b;
        // The target starts as a different area, so equality shows that loading replaced its
        // contents.
        b.parallelogram(10, 5);
        loadPattern(dir.path("a.pat"), b);
        EXPECT_TRUE(a == b);
    }
}

TEST(PatternFile, BadFilesAreRefusedAndTheAreaStays) {
    TempDir dir;
    Tflaeche good = testing::areaOf({{0, 0}, {2, 0}, {1, 0, 7}});
    const Bytes bytes = patternBytes(good);
    // Writes v little-endian at offset at, in the same way the file stores its 32-bit fields.
    auto put32 = [](Bytes& b, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* message; // the end of the error text
    };
    // Each case damages one field of a valid file, and the expected text is only the tail of the
    // message, whose start names the file. Fill-order entries count from 1, so b[7558 + 2 * 2] is
    // the column of entry 3.
    const Case cases[] = {
        {"short", [](Bytes& b) { b.resize(11565); }, "this one only 11565"},
        {"count too large", [&](Bytes& b) { put32(b, 11558, 2001); },
         "its place count 2001 is not in 0..2000."},
        {"count negative", [&](Bytes& b) { put32(b, 11558, -1); },
         "its place count -1 is not in 0..2000."},
        {"fill-order place without mask", [](Bytes& b) { b[7558 + 2 * 2] = 9; },
         "fill-order entry 3 (9, 0) is not part of the area."},
        {"place listed twice", [](Bytes& b) { b[7558 + 2] = 0; },
         "fill-order entry 2 (0, 0) is listed twice."},
        {"place off the grid", [](Bytes& b) { b[7558 + 1] = 50; },
         "fill-order entry 1 (0, 50) lies off the grid."},
        {"masked place missing", [](Bytes& b) { b[8 + 50 * 5] = 63; },
         "the place (5, 0) is not in the fill order."},
        {"box too small", [&](Bytes& b) { put32(b, 0, 1); },
         "fill-order entry 2 (2, 0) lies outside the box 1, 0."},
        {"mask too large", [](Bytes& b) { b[8] = 64; },
         "fill-order entry 1 (0, 0) has the invalid mask 64."},
        {"area does not match", [&](Bytes& b) { put32(b, 11562, 18); },
         "its area 18 does not match its places (15 triangles)."},
        {"long", [](Bytes& b) { b.resize(11567); },
         "a pattern file has at most 11566 bytes, this one has 11567"},
        // A box the drawing would be sized by: 500 million columns.
        {"box far right", [&](Bytes& b) { put32(b, 0, 500000000); },
         "its box 500000000, 0 lies outside columns -80..150 and rows -30..49."},
        {"box one column right", [&](Bytes& b) { put32(b, 0, 151); },
         "its box 151, 0 lies outside columns -80..150 and rows -30..49."},
        {"box one row down", [&](Bytes& b) { put32(b, 4, 50); },
         "its box 2, 50 lies outside columns -80..150 and rows -30..49."},
        {"box far left", [&](Bytes& b) { put32(b, 0, std::numeric_limits<std::int32_t>::min()); },
         "its box -2147483648, 0 lies outside columns -80..150 and rows -30..49."},
        {"box above the empty editor's", [&](Bytes& b) { put32(b, 4, -31); },
         "its box 2, -31 lies outside columns -80..150 and rows -30..49."},
    };
    for (const Case& c : cases) {
        Bytes damaged = bytes;
        c.damage(damaged);
        writeFile(dir.path("bad.pat"), damaged);
        Tflaeche a;
        a.parallelogram(10, 5);
        const Tflaeche before = a;
        try {
            loadPattern(dir.path("bad.pat"), a);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const KorvalloError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(dir.path("bad.pat")), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with(c.message)) << c.what << ": " << text;
        }
        // A rejected file must not leave a partly loaded area behind.
        EXPECT_TRUE(a == before) << c.what;
    }
    Tflaeche a;
    EXPECT_THROW(loadPattern(dir.path("missing.pat"), a), ReadError);
    // The same bound on bytes in memory.
    Bytes longer = bytes;
    longer.push_back(0);
    // Bytes already in memory are held to the same 11566-byte bound, and the error is reported at
    // byte 11566 of the source named memory.
    try {
        (void)patternFromBytes(longer, "memory");
        ADD_FAILURE() << "a long pattern was taken";
    } catch (const ReadError& e) {
        EXPECT_STREQ(e.what(), "Read error in memory at byte 11566: a pattern file has 11566 "
                               "bytes, this one 11567");
    }
}

TEST(PatternFile, HugeFilesAndDevicesAreRefusedUnread) {
    TempDir dir;
    // truncate lengthens the empty file to 300 << 20 = 314572800 bytes without writing any data.
    const std::string zeros = dir.path("zeros.pat"); // 300 MiB of zeros, taking no room
    writeFile(zeros, {});
    ASSERT_EQ(::truncate(zeros.c_str(), off_t{300} << 20), 0);
    // The error for the regular file states its size, while the one for /dev/zero gives no number,
    // only "more".
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {zeros, "at byte 11566: a pattern file has at most 11566 bytes, this one has 314572800"},
        {"/dev/zero", "at byte 11566: a pattern file has at most 11566 bytes, this one has more"},
    };
    for (const auto& c : cases) {
        Tflaeche a;
        a.parallelogram(10, 5);
        const Tflaeche before = a;
        try {
            loadPattern(c.path, a);
            ADD_FAILURE() << c.path << " was taken";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.what(), "Read error in " + c.path + " " + c.says);
        }
        EXPECT_TRUE(a == before) << c.path;
    }
}

} // namespace
} // namespace korvallo
