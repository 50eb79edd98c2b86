// End-to-end runs of the built korvallo-cli: generate and list.

#include "base/fileio.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Forwards to runCli unchanged; the prefix, empty by default, is text put before the command, the
// way other tests put ulimit or timeout there.
CliRun run(const TempDir& dir, const std::string& args, const std::string& prefix = "") {
    return runCli(dir, args, prefix);
}

// The set file the core writes for a family grown by the given additions.
std::string coreSetFile(const TempDir& dir, int family, std::vector<int> kinds,
                        TSetAttributes a = {}) {
    // Builds the expected bytes with the library itself. It makes the family first, adds each kind
    // in the order given, and saves with the same attributes, so the CLI's file is compared with
    // the core's byte for byte.
    PieceSet set;
    generateFamily(set, a, family);
    for (int kind : kinds)
        addToSet(set, a, kind);
    // Every call writes the same core.set and reads it back at once, so one call's file never
    // carries over into the next.
    std::string path = dir.path("core.set");
    saveSet(path, set, a);
    return slurp(path);
}

} // namespace

TEST(CliGenerate, WritesTheSetTheCoreMakes) {
    TempDir dir;
    struct Case {
        std::string args;
        int family;
        std::vector<int> kinds;
        TSetAttributes attributes;
        // The count the success message must name; 0 skips that check.
        int pieces;
    };
    // The two hexagon cases add the same three kinds in opposite orders, and each is checked
    // against the core adding them in that order, so the CLI must apply --add in command-line
    // order. In the attribute cases the last value matches --orientation, and the first is set
    // only where --onesided is given.
    const Case cases[] = {
        {"tetrahexes --add halfhex", 4, {kindHalfhex}, {}, 150},
        {"pentahexes", 5, {}, {}, 22},
        {"trihexes --onesided --orientation 2", 3, {}, {1, 0, 0, 2}, 0},
        {"hexagon --add hexagon --add halfhex --add dohex",
         1,
         {kindHexagon, kindHalfhex, kindDohex},
         {},
         0},
        {"hexagon --add dohex --add halfhex --add hexagon",
         1,
         {kindDohex, kindHalfhex, kindHexagon},
         {},
         0},
        {"dohex --orientation 3 --add halfhex", 2, {kindHalfhex}, {0, 0, 0, 3}, 0},
    };
    for (const Case& c : cases) {
        std::string out = dir.path("out.set");
        CliRun r = run(dir, "generate " + c.args + " -o '" + out + "'");
        ASSERT_EQ(r.exitCode, 0) << c.args << ": " << r.err;
        // A successful generate prints nothing on stderr.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(slurp(out), coreSetFile(dir, c.family, c.kinds, c.attributes)) << c.args;
        if (c.pieces != 0) {
            EXPECT_EQ(r.out, std::to_string(c.pieces) + " pieces written to " + out + "\n");
        }
    }
}

TEST(CliGenerate, BadUsageAndUserErrors) {
    TempDir dir;
    struct Case {
        std::string args;
        int exitCode;
        // Defaults to empty, and find of an empty string returns 0, so a case without a message
        // checks only the exit code and, for exit 1, the one-line rule.
        std::string says = {};
    };
    // Exit 2 is bad usage: an unknown family, no -o, orientation 4, --add pattern, or list without
    // a file. Exit 1 is a user error found while running: a one-sided set with orientation 3, a
    // missing folder, a missing set file, or a set that outgrows the store.
    const Case cases[] = {
        {"generate heptahexes -o x.set", 2},
        {"generate trihexes", 2},
        {"generate trihexes --orientation 4 -o x.set", 2},
        {"generate trihexes --add pattern -o x.set", 2},
        {"generate trihexes --onesided --orientation 3 -o '" + dir.path("x.set") + "'", 1},
        {"generate trihexes -o '" + dir.path("no/such/folder/x.set") + "'", 1},
        {"list '" + dir.path("missing.set") + "'", 1},
        {"list", 2},
        // The second halfhex step needs more than the store's 2000 slots.
        {"generate tetrahexes --add halfhex --add halfhex -o '" + dir.path("x.set") + "'", 1,
         "--add halfhex: the set of 150 pieces would grow past the 2000 pieces a set can hold"},
    };
    for (const Case& c : cases) {
        CliRun r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.err;
        if (c.exitCode == 1) {
            // A user error is exactly one line, and it starts with the program's name.
            EXPECT_EQ(r.err.rfind("korvallo-cli: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // No failing case may leave x.set behind, not even those that fail only after their options
    // were taken.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.set"))) << "written anyway";
}

TEST(CliGenerate, HelpOnEverySubcommand) {
    TempDir dir;
    for (const char* sub : {"generate", "list"}) {
        // Each subcommand's --help exits 0 and puts its usage on stdout.
        CliRun r = run(dir, std::string(sub) + " --help");
        EXPECT_EQ(r.exitCode, 0) << sub;
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << sub;
    }
}

TEST(CliList, PrintsTheTextListing) {
    TempDir dir;
    PieceSet set;
    // Three trihexes. Each listing line ends in CRLF and gives the piece number, its cell count
    // before the '>', and each cell's coordinates with a bracketed value.
    generateFamily(set, {}, 3);
    std::string path = dir.path("tri.set");
    saveSet(path, set, {});
    CliRun r = run(dir, "list '" + path + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of Pieces: 3\r\n"
                     "   1:  3 > 0,0 [63] 2,0 [63] 4,0 [63] \r\n"
                     "   2:  3 > 0,0 [63] 2,0 [63] 1,1 [63] \r\n"
                     "   3:  3 > 0,0 [63] 2,0 [63] 3,1 [63] \r\n");

    std::string xy = dir.path("set.txt");
    // In --xy text each line is one piece of coordinate pairs: 0,0,2,0 gives cells 0,0 and 2,0,
    // and the lone 5 gives a piece with no cells.
    writeTextFile(xy, "0,0,2,0\n5\n");
    r = run(dir, "list --xy '" + xy + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Number of Pieces: 2\r\n   1:  2 > 0,0 [63] 2,0 [63] \r\n   2:  0 > \r\n");

    // A trailing comma leaves an empty field, which is refused as not an integer with exit 1.
    writeTextFile(xy, "0,0,\n");
    r = run(dir, "list --xy '" + xy + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not an integer"), std::string::npos) << r.err;
}
