/*
 * Checks the binary record that TStein::saveto writes and loadfrom reads. The record is a
 * nine-byte head of the cell count, the number and one byte, followed by twelve bytes per cell for
 * x, y and mask. Also checked are area, copy, the bounds of CheckedArray, and the file layer's
 * writing, reading and line splitting.
 */
#include "base/fileio.h"
#include "pieces/stein.h"
#include "support/pieces_util.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

TEST(PieceRecord, SingleHexagonIsTheTwentyOneBytes) {
    TStein p = pieceOf({{0, 0, 63}});
    p.number = 1;
    ByteWriter w;
    p.saveto(w);
    EXPECT_EQ(w.bytes(),
              bytesOf({1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0}));

    ByteReader r(w.take(), "record");
    TStein back;
    back.loadfrom(r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(back.number, 1);
    EXPECT_EQ(back.count, 1);
    EXPECT_TRUE(back.sameCells(p));
}

TEST(PieceRecord, EmptyPieceIsNineBytesAndAreaZero) {
    TStein p;
    ByteWriter w;
    p.saveto(w);
    EXPECT_EQ(w.bytes().size(), 9u);
    EXPECT_EQ(p.area(), 0);
}

TEST(PieceRecord, LoadKeepsFieldsTheRecordDoesNotHold) {
    TStein p = pieceOf({{0, 0, 7}, {2, 0, 63}});
    p.parity = 1;
    ByteWriter w;
    p.saveto(w);
    TStein q;
    q.triangles = 99;
    q.frequency = 5;
    q.color = 3;
    ByteReader r(w.take(), "record");
    q.loadfrom(r);
    EXPECT_EQ(q.parity, 1);
    EXPECT_EQ(q.triangles, 99);
    EXPECT_EQ(q.frequency, 5);
    EXPECT_EQ(q.color, 3);
    EXPECT_EQ(describe(q), "(0, 0, 7), (2, 0, 63)");
}

TEST(PieceRecord, SeventeenCellsFailWithRangeErrorAfterSixteen) {
    ByteWriter w;
    w.i32(17);
    w.i32(1);
    w.u8(0);
    // Cells are stored from index 1, so the seventeenth cell is one past the table. Loading reads
    // cell 16 in full and fails before the next cell, at offset 9 + 16 × 12 = 201.
    for (int c = 0; c < 17; ++c) {
        w.i32(2 * c);
        w.i32(0);
        w.i32(63);
    }
    ByteReader r(w.take(), "record");
    TStein p;
    try {
        p.loadfrom(r);
        FAIL() << "no range error";
    } catch (const RangeError& e) {
        EXPECT_EQ(e.index, 17);
        EXPECT_EQ(r.offset(), 9u + 16 * 12); // sixteen cells read, the seventeenth not
        EXPECT_EQ(p.cells[16].x, 30);
    }
}

TEST(PieceRecord, ShortStreamFailsWithReadErrorNamingSourceAndOffset) {
    ByteWriter w;
    w.i32(2);
    w.i32(1);
    w.u8(0);
    w.i32(0);
    w.i32(0);
    w.i32(63);
    // The data ends at byte 25 = 9 + 12 + 4, right after the second cell's x, so reading its y
    // fails there.
    w.i32(2); // the second cell stops after its x
    ByteReader r(w.take(), "short.set");
    TStein p;
    try {
        p.loadfrom(r);
        FAIL() << "no read error";
    } catch (const ReadError& e) {
        EXPECT_EQ(e.offset, 25u);
        EXPECT_NE(std::string(e.what()).find("short.set"), std::string::npos);
    }
}

TEST(PieceRecord, NegativeCountReadsNoCells) {
    ByteWriter w;
    w.i32(-3);
    w.i32(4);
    w.u8(0);
    ByteReader r(w.take(), "record");
    TStein p;
    p.loadfrom(r);
    EXPECT_EQ(p.count, -3);
    EXPECT_EQ(p.area(), 0);
    EXPECT_TRUE(r.atEnd());
}

TEST(Piece, AreaCountsOnlyTheSixLowBits) {
    EXPECT_EQ(pieceOf({{0, 0, 63}}).area(), 6);
    EXPECT_EQ(pieceOf({{0, 0, 7}}).area(), 3);
    // 64 + 7 sets a seventh bit, but area counts only the low six bits, so the result is 3, as for
    // mask 7.
    EXPECT_EQ(pieceOf({{0, 0, 64 + 7}}).area(), 3);
}

TEST(Piece, CopyKeepsOwnFrequencyAndColor) {
    TStein src = pieceOf({{0, 0, 63}, {2, 0, 63}});
    src.number = 4;
    src.edging = 2;
    src.connection = 1;
    src.parity = 1;
    src.frequency = 10;
    src.color = 2;
    TStein dst;
    dst.frequency = 7;
    dst.color = 3;
    dst.copy(src);
    EXPECT_TRUE(dst.sameCells(src));
    EXPECT_EQ(dst.number, 4);
    EXPECT_EQ(dst.edging, 2);
    EXPECT_EQ(dst.connection, 1);
    EXPECT_EQ(dst.parity, 1);
    // triangles ends at 12, six per hexagon, while frequency and color stay those dst had before
    // the copy.
    EXPECT_EQ(dst.triangles, 12);
    EXPECT_EQ(dst.frequency, 7);
    EXPECT_EQ(dst.color, 3);
}

TEST(CheckedArray, IndexOutsideBoundsNamesTableAndIndex) {
    // The bounds 1..2000 are both inclusive, and the table's name appears in the error text.
    CheckedArray<int, 1, 2000> table{"lock flags"};
    table[1] = 1;
    table[2000] = 2;
    try {
        table[2001] = 3;
        FAIL();
    } catch (const RangeError& e) {
        EXPECT_EQ(e.table, "lock flags");
        EXPECT_EQ(e.index, 2001);
        EXPECT_STREQ(e.what(), "Range check error: index 2001 of lock flags is outside 1..2000");
    }
    EXPECT_THROW(table[0], RangeError);
}

TEST(FileLayer, WriteReplacesAtomicallyAndReportsFailure) {
    TempDir dir;
    std::string path = dir.path("a.bin");
    writeFile(path, bytesOf({1, 2, 3}));
    writeFile(path, bytesOf({4, 5}));
    EXPECT_EQ(readFile(path), bytesOf({4, 5}));
    // Writing to /dev/full fails, and a missing directory makes the target path impossible; both
    // must throw WriteError.
    EXPECT_THROW(writeFile("/dev/full", bytesOf({1})), WriteError);
    EXPECT_THROW(writeFile(dir.path("missing/a.bin"), bytesOf({1})), WriteError);
    EXPECT_THROW(readFile(dir.path("nothing.bin")), ReadError);
    EXPECT_EQ(readFile(path), bytesOf({4, 5})); // the failures left the file alone
}

TEST(FileLayer, TextLinesDropCrLf) {
    TempDir dir;
    // A CR LF, a plain LF, an empty line and a last line with no line end each give one entry,
    // with the line end removed.
    writeTextFile(dir.path("t.txt"), "0,0,2,0\r\n5\n\nlast");
    auto lines = readTextLines(dir.path("t.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0,0,2,0");
    EXPECT_EQ(lines[1], "5");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "last");
}
