// End-to-end runs of the built korvallo-cli: the values the options take. A number outside
// its range or an empty path is bad usage that names the option; an output that is one of
// the command's inputs is refused before anything is read or written.

#include "base/fileio.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

std::string firstLine(const std::string& text) {
    // The text up to the first newline; with no newline, find returns npos and substr keeps the
    // whole text.
    return text.substr(0, text.find('\n'));
}

// Everything but the line with the seconds.
std::string withoutTiming(const std::string& out) {
    // With no "Seconds: " in the output, find returns npos and the whole output is kept. The cut
    // lets two runs be compared apart from how long they took.
    return out.substr(0, out.find("Seconds: "));
}

TEST(CliOptions, NumbersOutsideTheirRangeAreBadUsage) {
    TempDir dir;
    // Added to all-solutions runs so they name a listing file, which leaves the option under test
    // as the one at fault.
    const std::string l = " --listing '" + dir.path("l.txt") + "'";
    // Each option has its own bounds, and the message names the option, the value as typed and
    // both ends of the range. For pattern, 51 as the second parallelogram value is refused against
    // 50, while -2 as the first is refused against 75. Values past the int range, such as
    // 2147483648, or at its minimum, get the same message as any other out-of-range number.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"pack --breadth 0", "--breadth: '0' is not an integer from 1 to 2147483647"},
        {"pack --breadth=-1", "--breadth: '-1' is not an integer from 1 to 2147483647"},
        {"pack --breadth x", "--breadth: 'x' is not an integer from 1 to 2147483647"},
        {"pack --max-placements 0", "--max-placements: '0' is not an integer from 1 to 268435455"},
        {"pack --max-placements=-1",
         "--max-placements: '-1' is not an integer from 1 to 268435455"},
        {"pack --max-placements=-2147483648",
         "--max-placements: '-2147483648' is not an integer from 1 to 268435455"},
        {"pack --max-placements 268435456",
         "--max-placements: '268435456' is not an integer from 1 to 268435455"},
        {"pack --max-placements 2147483648",
         "--max-placements: '2147483648' is not an integer from 1 to 268435455"},
        {"all-solutions" + l + " --partial=-1",
         "--partial: '-1' is not an integer from 1 to 357913941"},
        {"pack --partial 0", "--partial: '0' is not an integer from 1 to 357913941"},
        {"pack --partial 357913942",
         "--partial: '357913942' is not an integer from 1 to 357913941"},
        {"frequencies --runs 1 --seed=-1", "--seed: '-1' is not an integer from 0 to 4294967295"},
        {"pack --seed 4294967296", "--seed: '4294967296' is not an integer from 0 to 4294967295"},
        {"pack --parallelogram 0 5", "--parallelogram: '0' is not an integer from 1 to 75"},
        {"pack --parallelogram 76 1", "--parallelogram: '76' is not an integer from 1 to 75"},
        {"pattern -o x.pat --parallelogram 3 51",
         "--parallelogram: '51' is not an integer from 1 to 50"},
        {"pattern -o x.pat --parallelogram=-2 3",
         "--parallelogram: '-2' is not an integer from 1 to 75"},
        {"frequencies --runs 0", "--runs: '0' is not an integer from 1 to 1000000"},
        {"pack --min-frequency 1000001",
         "--min-frequency: '1000001' is not an integer from 1 to 1000000"},
        {"svg p.sol -o p.svg --hex-size 0", "--hex-size: '0' is not an integer from 1 to 1000"},
        {"generate trihexes -o x.set --orientation 4",
         "--orientation: '4' is not an integer from 0 to 3"},
    };
    // Bad usage exits 2 with the exact message as the first line of stderr and prints nothing on
    // stdout.
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(firstLine(r.err), c.message) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // The refused pattern and generate runs must not have written their output files.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.pat")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.set")));
}

// Both ends of each range are accepted. The complete search with breadth 1 and at most 1 placement
// still covers the area, and the largest seed, breadth and maximum are taken together in one run.
TEST(CliOptions, NumbersAtTheEndsOfTheirRangesAreTaken) {
    TempDir dir;
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        // Complete Search gives up on no run, whatever the breadth and the maximum.
        {"pack --complete --seed 0 --breadth 1 --max-placements 1", "The area is covered."},
        {"pack --seed 4294967295 --breadth 2147483647 --max-placements 268435455",
         "The area is covered."},
        {"pack --seed 1 --partial 1", "The area is covered."},
        {"pack --seed 1 --parallelogram 1 50 --family trihexes --partial 1 --yes",
         "The area is covered."},
        {"pattern --parallelogram 75 1 -o '" + dir.path("x.pat") + "'", "150 places written"},
        {"svg '" + dir.path("x.sol") + "' --hex-size 1000 -o '" + dir.path("x.svg") + "'",
         "pieces written"},
    };
    // The svg case reads x.sol, so this run must write it before the loop; the cases above only
    // hold its path.
    ASSERT_EQ(runCli(dir, "pack --seed 1 -o '" + dir.path("x.sol") + "'").exitCode, 0);
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << '\n' << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << '\n' << r.out;
    }
    // A number means what it says in decimal: a leading zero does not make it octal.
    const CliRun zero = runCli(dir, "pack --seed 010");
    const CliRun ten = runCli(dir, "pack --seed 10");
    ASSERT_EQ(zero.exitCode, 0) << zero.err;
    EXPECT_EQ(withoutTiming(zero.out), withoutTiming(ten.out));
    EXPECT_NE(withoutTiming(zero.out), withoutTiming(runCli(dir, "pack --seed 8").out));
}

TEST(CliOptions, AnEmptyPathIsBadUsage) {
    TempDir dir;
    {
        PieceSet set;
        generateFamily(set, {}, 3);
        saveSet(dir.path("t.set"), set, {});
    }
    const std::string l = " --listing '" + dir.path("l.txt") + "'";
    const std::string empty = ": an empty path names no file";
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"pack --set ''", "--set" + empty},
        {"pack --pattern ''", "--pattern" + empty},
        {"pack --frequencies ''", "--frequencies" + empty},
        {"pack -o ''", "--output" + empty},
        {"pack --output=", "--output: 1 required TEXT missing"},
        {"pack --svg ''", "--svg" + empty},
        {"all-solutions --listing ''", "--listing" + empty},
        {"all-solutions" + l + " --set ''", "--set" + empty},
        {"frequencies --runs 1 -o ''", "--output" + empty},
        {"list ''", "FILE" + empty},
        {"list --xy ''", "FILE" + empty},
        {"svg '' -o x.svg", "FILE" + empty},
        {"svg '" + dir.path("p.sol") + "' -o ''", "--output" + empty},
        {"generate trihexes -o ''", "--output" + empty},
        {"pattern --parallelogram 2 2 -o ''", "--output" + empty},
    };
    // Same rule as for numbers: exit 2, the exact first line of stderr, and nothing on stdout.
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(firstLine(r.err), c.message) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // No refused run may create the listing file.
    EXPECT_FALSE(std::filesystem::exists(dir.path("l.txt")));
}

TEST(CliOptions, AnOutputThatIsAnInputIsRefused) {
    TempDir dir;
    const std::string set = dir.path("t.set"), pat = dir.path("p.pat"), fqs = dir.path("f.fqs"),
                      sol = dir.path("s.sol");
    {
        // The inputs are a tetrahex set, a 3 by 2 parallelogram pattern, a frequencies file
        // written as raw bytes, and a solution packed from the set and pattern.
        PieceSet s;
        generateFamily(s, {}, 4);
        saveSet(set, s, {});
        Tflaeche area;
        area.parallelogram(3, 2);
        savePattern(pat, area);
        writeFile(fqs, bytesOf({7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    }
    ASSERT_EQ(
        runCli(dir, "pack --seed 1 --set '" + set + "' --pattern '" + pat + "' -o '" + sol + "'")
            .exitCode,
        0);
    // Another name for the set: the same file, reached by a hard link.
    const std::string link = dir.path("link.set");
    // A hard link is a second name for the set file, so the check must compare the files
    // themselves, not their names.
    std::filesystem::create_hard_link(set, link);
    const std::string inputs = " --seed 1 --set '" + set + "' --pattern '" + pat + "'";
    const struct {
        std::string args;
        // The message names the output by the path given on the command line, so for the link
        // cases it names link.set while the input is named t.set.
        std::string output; // as the message names it
        std::string input;
    } cases[] = {
        {"pack" + inputs + " -o '" + set + "'", "--output '" + set, "--set '" + set},
        {"pack" + inputs + " --svg '" + pat + "'", "--svg '" + pat, "--pattern '" + pat},
        {"pack" + inputs + " --frequencies '" + fqs + "' -o '" + fqs + "'", "--output '" + fqs,
         "--frequencies '" + fqs},
        {"pack" + inputs + " --output '" + link + "'", "--output '" + link, "--set '" + set},
        {"all-solutions" + inputs + " --listing '" + pat + "'", "--listing '" + pat,
         "--pattern '" + pat},
        {"frequencies --runs 1" + inputs + " -o '" + link + "'", "--output '" + link,
         "--set '" + set},
        {"svg '" + sol + "' -o '" + sol + "'", "--output '" + sol, "FILE '" + sol},
    };
    for (const auto& c : cases) {
        // All four inputs are read before and after each run, which proves that no case wrote any
        // of them, including the case whose output is its own frequencies input.
        const Bytes before[] = {readFile(set), readFile(pat), readFile(fqs), readFile(sol)};
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        // The refusal is one line naming both options and both paths, with exit code 1.
        EXPECT_EQ(r.err, "korvallo-cli: " + c.output + "' is the same file as " + c.input +
                             "': writing it would destroy the input\n")
            << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        const Bytes after[] = {readFile(set), readFile(pat), readFile(fqs), readFile(sol)};
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after))) << c.args;
    }
    // The same bytes in another file are another file.
    const std::string copy = dir.path("copy.sol");
    // A copy has the same bytes but is a different file, so writing to it is allowed; the check
    // goes by file identity, not by content.
    std::filesystem::copy_file(sol, copy);
    EXPECT_EQ(runCli(dir, "svg '" + sol + "' -o '" + copy + "'").exitCode, 0);
}

} // namespace
