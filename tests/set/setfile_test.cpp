/*
 * Checks reading and writing of piece sets in the binary set file, a text listing and the xy text
 * format. A set file holds four attribute bytes and a 32-bit piece count, all little-endian. Each
 * piece follows as a 32-bit cell count, a 32-bit number, one parity byte and three 32-bit values
 * per cell. Loading replaces the pieces and attributes but keeps the lock flags by position, while
 * adding appends. A bad or oversized file must raise an error naming the path and leave the set
 * and the attributes as they were.
 */
#include "base/fileio.h"
#include "set/generate.h"
#include "set/setedit.h"
#include "set/setfile.h"
#include "support/pieces_util.h"
#include "support/set_inspect.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Little-endian bytes of a set file, written field by field.
struct SetBytes {
    // Builds files byte by byte in the set file layout, so tests can write files with wrong counts
    // or cut records.
    ByteWriter w;
    SetBytes& attrs(int a, int b, int c, int d) {
        for (int v : {a, b, c, d})
            w.u8(static_cast<std::uint8_t>(v));
        return *this;
    }
    SetBytes& i32(int v) {
        w.i32(v);
        return *this;
    }
    // Writes one piece record. The cell count written is cells.size(), so a record whose count
    // disagrees with its cells has to be made with separate i32 calls, as cellsneg.set is.
    SetBytes& record(int number, std::vector<TCell> cells, int parity = 0) {
        w.i32(static_cast<int>(cells.size()));
        w.i32(number);
        w.u8(static_cast<std::uint8_t>(parity));
        for (const TCell& c : cells)
            i32(c.x).i32(c.y).i32(c.mask);
        return *this;
    }
    Bytes bytes() const { return w.bytes(); }
};

class SetFile : public ::testing::Test {
  protected:
    // Starts from the tetrahexes with positions 2 and 9 locked, so each test can see whether a
    // load touches the flags.
    void SetUp() override {
        generateFamily(set, attributes, 4);
        set.locked[2] = 1;
        set.clicklocked[2] = 1;
        set.locked[9] = 1;
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = dir.path(name);
        writeFile(path, bytes);
        return path;
    }
    std::string writeText(const std::string& name, const std::string& text) {
        std::string path = dir.path(name);
        writeTextFile(path, text);
        return path;
    }
    // Everything a load may change: the set as snapshot renders it, plus all four attribute
    // fields. Equal strings before and after mean a refused file had no effect.
    std::string state() {
        return snapshot(set) + "attributes " + std::to_string(attributes.onesided) + " " +
               std::to_string(attributes.paritymode) + " " + std::to_string(attributes.reserved) +
               " " + std::to_string(attributes.orientation);
    }
    TempDir dir;
    PieceSet set;
    TSetAttributes attributes{};
};

} // namespace

TEST_F(SetFile, SaveWritesTheAttributesTheCountAndTheRecords) {
    PieceSet one;
    addpiece(one, hexes({{0, 0}}));
    std::string path = dir.path("one.set");
    saveSet(path, one, TSetAttributes{1, 0, 0, 2});
    // 29 bytes: attributes 1, 0, 0, 2; piece count 1; cell count 1; number 1; parity 0. Then come
    // x 0, y 0 and mask 63, each as four bytes.
    EXPECT_EQ(readFile(path), bytesOf({1, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 0, 0, 0}));
}

TEST_F(SetFile, SavedSetReloadsIdenticallyAndKeepsTheLocks) {
    PieceSet source;
    generateFamily(source, attributes, 3);
    addToSet(source, attributes, kindHalfhex);
    // A non-zero parity on one piece shows that parity makes the round trip.
    source.piece(4).parity = 1;
    const TSetAttributes saved{1, 1, 7, 2};
    std::string path = dir.path("saved.set");
    saveSet(path, source, saved);

    // Loads over the fixture's tetrahexes; the slot after the loaded pieces must end up empty.
    loadSet(path, set, attributes);
    EXPECT_EQ(describeSet(set), describeSet(source));
    EXPECT_EQ(attributes, saved);
    EXPECT_EQ(set.firstslot, 1);
    EXPECT_EQ(set.lastslot, source.piececount);
    EXPECT_FALSE(set.store[set.lastslot + 1]);
    for (int i = 1; i <= set.piececount; ++i) {
        EXPECT_EQ(set.piece(i).number, i);
        EXPECT_EQ(set.piece(i).triangles, source.piece(i).triangles);
        EXPECT_EQ(set.piece(i).edging, source.piece(i).edging);
        EXPECT_EQ(set.piece(i).parity, source.piece(i).parity);
    }
    EXPECT_EQ(set.tablecount, set.piececount);
    // The fixture's locks on 2 and 9 outlive the load.
    EXPECT_EQ(set.locked[2], 1);
    EXPECT_EQ(set.clicklocked[2], 1);
    EXPECT_EQ(set.locked[9], 1);

    // Writing the loaded set again gives the same bytes.
    saveSet(dir.path("again.set"), set, attributes);
    EXPECT_EQ(readFile(dir.path("again.set")), readFile(path));
}

TEST_F(SetFile, LoadTakesNumbersAndCellsAsStored) {
    std::string path = write("odd.set", SetBytes()
                                            .attrs(0, 0, 0, 0)
                                            .i32(2)
                                            .record(7, {{4, 2, 63}, {3, 3, 63}})
                                            .record(-1, {})
                                            .bytes());
    // The stored number 7 is kept rather than replaced by the position. The record without cells
    // becomes an empty piece with a single orientation.
    loadSet(path, set, attributes);
    EXPECT_EQ(set.piece(1).number, 7);
    EXPECT_EQ(describe(set.piece(1)), "(2, 0, 63), (1, 1, 63)"); // corner position by maxrand
    EXPECT_EQ(set.piece(2).count, 0);
    EXPECT_EQ(set.tables[2]->lagecount, 1);
}

TEST_F(SetFile, EmptySetFile) {
    // Zero pieces empties the set and its tables, yet the lock on position 2 stays.
    loadSet(write("empty.set", SetBytes().attrs(0, 0, 0, 0).i32(0).bytes()), set, attributes);
    EXPECT_EQ(set.piececount, 0);
    EXPECT_EQ(set.tablecount, 0);
    EXPECT_EQ(set.locked[2], 1);
}

TEST_F(SetFile, AddSetAppendsAndTakesTheAttributes) {
    // Replaces the fixture with a three-piece set before two pieces are appended.
    generateFamily(set, attributes, 3);
    std::string path = write("two.set", SetBytes()
                                            .attrs(1, 0, 0, 1)
                                            .i32(2)
                                            .record(1, {{0, 0, 63}})
                                            .record(2, {{0, 0, 7}, {2, 0, 63}})
                                            .bytes());
    // The file's numbers 1 and 2 become 4 and 5, and the file's attributes replace the current
    // ones. All tables are rebuilt under the new attributes, and the free totals count all 5
    // pieces.
    addSet(path, set, attributes);
    EXPECT_EQ(set.piececount, 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(set.piece(i).number, i);
    EXPECT_EQ(describe(set.piece(5)), "(0, 0, 7), (2, 0, 63)");
    EXPECT_EQ(set.piece(5).triangles, 9);
    EXPECT_EQ(attributes, (TSetAttributes{1, 0, 0, 1}));
    EXPECT_EQ(set.tablecount, 5);
    EXPECT_EQ(set.tables[3]->lagecount, 1); // rebuilt under the new attributes
    EXPECT_EQ(set.totals.freecount, 5);
}

TEST_F(SetFile, TextListing) {
    PieceSet one;
    addpiece(one, hexes({{0, 0}}));
    std::string path = dir.path("one.txt");
    saveSetAsTextfile(path, one);
    Bytes text = readFile(path);
    // Each line holds the number right-aligned in four columns, a colon, the cell count in two
    // columns and '>'. Then comes x,y [mask] per cell, each followed by a space, and the line ends
    // with CR LF.
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "Number of Pieces: 1\r\n   1:  1 > 0,0 [63] \r\n");

    for (int i = 1; i < 11; ++i)
        addpiece(one, hexes({{0, 0}}));
    addpiece(one, pieceOf({{0, 0, 63}, {2, 0, 35}}));
    std::string listing = setListing(one);
    EXPECT_NE(listing.find("\r\n  12:  2 > 0,0 [63] 2,0 [35] \r\n"), std::string::npos);
    // The first 21 characters are the header with count 12, up to its CR.
    EXPECT_EQ(listing.substr(0, 21), "Number of Pieces: 12\r");
}

TEST_F(SetFile, XyFile) {
    // Each line is one piece of x,y pairs. The lone value 5 and the blank line give empty pieces,
    // and 0,0,2 gives the same cells as the first line. The last line's cells are shifted to start
    // at (0, 0).
    std::string path = writeText("set.txt", "0,0,2,0\r\n0,0,2\r\n5\r\n\r\n1,1,3,1,2,2\r\n");
    attributes = {1, 1, 0, 2};
    loadSetAsXyFile(path, set, attributes);
    EXPECT_EQ(describeSet(set),
              (std::vector<std::string>{"(0, 0, 63), (2, 0, 63)", "(0, 0, 63), (2, 0, 63)", "", "",
                                        "(0, 0, 63), (2, 0, 63), (1, 1, 63)"}));
    // Loading an xy file resets the attributes to their defaults and keeps the lock on position 2.
    EXPECT_EQ(attributes, TSetAttributes{});
    EXPECT_EQ(set.tablecount, 5);
    EXPECT_EQ(set.piece(5).number, 5);
    EXPECT_EQ(set.piece(1).triangles, 12);
    EXPECT_EQ(set.locked[2], 1);
}

TEST_F(SetFile, BadFilesLeaveEverythingAsItWas) {
    // Seventeen cells, one more than a piece may hold; longBar has sixteen pairs and
    // seventeenPairs adds a seventeenth.
    std::vector<TCell> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back({2 * i, 0, 63});
    std::string longBar, seventeenPairs;
    for (int i = 0; i < 16; ++i)
        longBar += (i ? "," : "") + std::to_string(2 * i) + ",0";
    seventeenPairs = longBar + ",32,0";
    std::string manyLines;
    // 2001 lines, one piece per line, need one slot more than the store has.
    for (int i = 0; i < 2001; ++i)
        manyLines += "0,0\n";

    // says is a part of the message the error must contain besides the path. xy cases are only
    // loaded; set files are loaded and also added.
    struct Case {
        const char* name;
        Bytes bytes;
        bool xy;
        const char* says;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // cut.set ends three bytes into the first cell's x, after 4 + 4 + 4 + 4 + 1 bytes.
    // cellsneg.set gives a cell count of -3, followed by number 1 and four zero bytes.
    const Case cases[] = {
        {"header.set", bytesOf({0, 0, 0}), false, "ends"},
        {"short.set", SetBytes().attrs(1, 0, 0, 0).i32(2).record(1, {{0, 0, 63}}).bytes(), false,
         "ends"},
        {"cut.set", bytesOf({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), false,
         "ends"},
        {"negative.set", SetBytes().attrs(0, 0, 0, 0).i32(-1).bytes(), false, "negative"},
        {"huge.set", SetBytes().attrs(0, 0, 0, 0).i32(0x7fffffff).bytes(), false, "piece store"},
        {"2001.set", SetBytes().attrs(0, 0, 0, 0).i32(2001).bytes(), false, "piece store"},
        {"cells17.set", SetBytes().attrs(0, 0, 0, 0).i32(1).record(1, seventeen).bytes(), false,
         "piece 1"},
        {"cellsneg.set",
         SetBytes().attrs(0, 0, 0, 0).i32(1).i32(-3).i32(1).attrs(0, 0, 0, 0).bytes(), false,
         "cell count -3"},
        {"twice.set",
         SetBytes().attrs(0, 0, 0, 0).i32(1).record(1, {{0, 0, 7}, {0, 0, 56}}).bytes(), false,
         "piece 1 has two cells on the position (0, 0)"},
        {"twice.txt", text("2,0\n4,2,0,0,4,2\n"), true, "line 2 has two cells on the position"},
        {"trailing.txt", text("0,0\n0,0,\n"), true, "line 2"},
        {"letter.txt", text("a,0\n"), true, "\"a\""},
        {"junk.txt", text("0,0x\n"), true, "\"0x\""},
        {"blank.txt", text("0,0 \n"), true, "\"0 \""},
        {"overflow.txt", text("99999999999,0\n"), true, "99999999999"},
        // Bytes quoted from the file are made visible; a NUL does not end the message.
        {"nul.txt", text(std::string("0\0,0\n", 5)), true, "The value \"0\\0\" on line 1 of "},
        {"cr.txt", text("0,0\n1\r2,0\n"), true, "The value \"1\\r2\" on line 2 of "},
        {"escape.txt", text("\x1b[2J,0\n"), true, "The value \"\\x1b[2J\" on line 1 of "},
        {"latin1.txt", text("\xe9,0\n"), true, "The value \"\\xe9\" on line 1 of "},
        {"pairs.txt", text("0,0\n" + seventeenPairs + "\n"), true, "line 2"},
        {"lines.txt", text(manyLines), true, "piece store"},
        {"bar.txt", text(longBar + "\n"), true, "line 1"},
    };
    // Taken once, because every case, whether loaded or added, must leave the same state behind.
    const std::string before = state();
    for (const Case& c : cases) {
        std::string path = write(c.name, c.bytes);
        for (int command = 0; command < (c.xy ? 1 : 2); ++command) {
            try {
                if (c.xy)
                    loadSetAsXyFile(path, set, attributes);
                else if (command == 0)
                    loadSet(path, set, attributes);
                else
                    addSet(path, set, attributes);
                // Reached only if no KorvalloError was thrown.
                ADD_FAILURE() << c.name << " was accepted";
            } catch (const KorvalloError& e) {
                std::string message = e.what();
                EXPECT_NE(message.find(path), std::string::npos) << c.name << ": " << message;
                EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
            }
            EXPECT_EQ(state(), before) << c.name;
        }
    }
    // A file that does not exist raises ReadError and also changes nothing.
    EXPECT_THROW(loadSet(dir.path("missing.set"), set, attributes), ReadError);
    EXPECT_THROW(loadSetAsXyFile(dir.path("missing.txt"), set, attributes), ReadError);
    EXPECT_EQ(state(), before);
}

// A set file of 2000 pieces of 16 cells, the largest there is, plus `extra` bytes.
Bytes largestSet(std::size_t extra) {
    // 16 cells, the most a piece may have, laid out as four rows of four, each row shifted by one
    // in x.
    std::vector<TCell> rhomb; // four rows of four hexagons
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rhomb.push_back({2 * c + r, r, 63});
    SetBytes file;
    file.attrs(0, 0, 0, 0).i32(storeSlots);
    for (int i = 1; i <= storeSlots; ++i)
        file.record(i, rhomb);
    Bytes bytes = file.bytes();
    // Zero bytes are appended past the last record, so extra = 1 gives a file one byte over the
    // bound.
    bytes.resize(bytes.size() + extra);
    return bytes;
}

TEST_F(SetFile, FilesLargerThanTheLargestSetAreRefusedUnread) {
    const Bytes largest = largestSet(0);
    // 402008 bytes: 8 for the attributes and the count, plus 2000 records of 4 + 4 + 1 + 16 × 12 =
    // 201 bytes each.
    ASSERT_EQ(largest.size(), largestSetFile);
    const std::string sparse = dir.path("sparse");
    writeFile(sparse, {});
    // A sparse file of 3 << 30 = 3221225472 bytes, which must be refused by its size without being
    // read.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{3} << 30), 0);
    const std::string xyLimit = std::to_string(largestXyFile);
    // /dev/zero has no fixed length, so the read bound is what stops it, and the message can give
    // no byte count.
    const struct {
        std::string path;
        bool xy;
        std::string says;
    } cases[] = {
        {write("over.set", largestSet(1)), false,
         "a set file has at most 402008 bytes, this one has 402009"},
        {sparse, false, "a set file has at most 402008 bytes, this one has 3221225472"},
        {"/dev/zero", false, "a set file has at most 402008 bytes, this one has more"},
        {write("over.txt", Bytes(largestXyFile + 1, '\n')), true,
         "an xy file has at most " + xyLimit + " bytes, this one has " +
             std::to_string(largestXyFile + 1)},
        {sparse, true, "an xy file has at most " + xyLimit + " bytes, this one has 3221225472"},
        {"/dev/zero", true, "an xy file has at most " + xyLimit + " bytes, this one has more"},
    };
    const std::string before = state();
    for (const auto& c : cases)
        for (int command = 0; command < (c.xy ? 1 : 2); ++command) {
            SCOPED_TRACE(c.path + (command == 0 ? " loaded" : " added"));
            try {
                if (c.xy)
                    loadSetAsXyFile(c.path, set, attributes);
                else if (command == 0)
                    loadSet(c.path, set, attributes);
                else
                    addSet(c.path, set, attributes);
                ADD_FAILURE() << "accepted";
            } catch (const ReadError& e) {
                // ReadError itself is expected, not just any KorvalloError, with the path at the
                // front and the size message at the end.
                EXPECT_TRUE(std::string(e.what()).starts_with("Read error in " + c.path + " at"))
                    << e.what();
                EXPECT_TRUE(std::string(e.what()).ends_with(c.says)) << e.what();
            }
            EXPECT_EQ(state(), before);
        }
    // The bound lets the largest set through.
    loadSet(write("largest.set", largest), set, attributes);
    EXPECT_EQ(set.piececount, storeSlots);
    EXPECT_EQ(set.piece(storeSlots).count, maxCells);
}

TEST_F(SetFile, AddSetBeyondTheStoreChangesNothing) {
    // 1990 single-hexagon records.
    Bytes bytes = SetBytes().attrs(1, 0, 0, 0).i32(1990).bytes();
    for (int i = 1; i <= 1990; ++i) {
        Bytes r = SetBytes().record(i, {{0, 0, 63}}).bytes();
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    std::string path = write("big.set", bytes);
    const std::string before = state(); // the tetrahexes end at slot 12
    // 12 + 1990 = 2002 pieces would exceed the 2000 slots, so the add throws RangeError before
    // changing the set.
    EXPECT_THROW(addSet(path, set, attributes), RangeError);
    EXPECT_EQ(state(), before);
    loadSet(path, set, attributes); // the same file fits an empty store
    EXPECT_EQ(set.piececount, 1990);
}
