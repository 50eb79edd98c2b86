// End-to-end runs of the built korvallo-cli: --fill-order on `pattern` and on the searches,
// and pack --engine constrained.

#include "app/fill_order_commands.h"
#include "app/workspace.h"
#include "base/fileio.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// A parallelogram of 6 by 4 in reading order.
const std::string parallelogram = "..  ..  ..  ..  ..  ..\n"
                                  "  ..  ..  ..  ..  ..  ..\n"
                                  "    ..  ..  ..  ..  ..  ..\n"
                                  "      ..  ..  ..  ..  ..  ..\n";

// Single quotes keep a path with spaces as one word on the command line that runCli runs.
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// Everything but the line with the seconds.
std::string withoutTiming(const std::string& out) {
    // Everything from "Seconds: " on is dropped, so any output after the timing line is not
    // compared either. Output without that line is returned whole.
    const auto at = out.find("Seconds: ");
    return at == std::string::npos ? out : out.substr(0, at);
}

} // namespace

// The expected areas come from the core calls made here in the test process. Each CLI result must
// match them byte for byte through patternBytes. The first two cases show that giving no
// --fill-order writes the drawing's own order.
TEST(CliFillOrder, PatternWritesTheOrderTheCoreMakes) {
    TempDir dir;
    writeTextFile(dir.path("p.txt"), parallelogram);
    const Tflaeche drawn = areaFromDrawing(parallelogram, "p");
    Tflaeche shortSide = drawn;
    fillAlongShortSide(shortSide);
    Workspace ws(1);
    // The tightest order counts placements, so it needs a piece set. Family 4 here matches
    // --family tetrahexes in the last case.
    generateFamily(ws.set, ws.setAttributes, 4);
    Tflaeche tightest = drawn;
    applyFillOrder(tightest, FillOrderRule::tightest, ws.set, ws.setAttributes, ws.board);
    // Every case reuses this command, so out.pat is written over by each run.
    const std::string from =
        "pattern --drawing " + quoted(dir.path("p.txt")) + " -o " + quoted(dir.path("out.pat"));
    const struct {
        std::string args;
        Tflaeche area;
    } cases[] = {
        {"", drawn},
        {" --fill-order as-drawn", drawn},
        {" --fill-order short-side", shortSide},
        {" --fill-order tightest --family tetrahexes", tightest},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, from + c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args << r.err;
        EXPECT_TRUE(readFile(dir.path("out.pat")) == patternBytes(c.area)) << c.args;
    }
    // A pattern file given another order in place.
    const CliRun again =
        runCli(dir, "pattern --pattern " + quoted(dir.path("out.pat")) +
                        " --fill-order short-side -o " + quoted(dir.path("out.pat")));
    // At this point out.pat holds the tightest order from the last case. Reading and writing the
    // same file must still give the short-side order computed from the drawing, so the order
    // already stored does not carry through.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(readFile(dir.path("out.pat")) == patternBytes(shortSide));
}

// An option that makes no sense with the chosen order exits 1 with a full message. An unknown
// order name is a usage error that exits 2, and only the option name is looked for in its message.
TEST(CliFillOrder, PatternRefusesWhatTheOrderDoesNotUse) {
    TempDir dir;
    writeTextFile(dir.path("p.txt"), parallelogram);
    const std::string from =
        "pattern --drawing " + quoted(dir.path("p.txt")) + " -o " + quoted(dir.path("out.pat"));
    const struct {
        std::string args;
        int exitCode;
        std::string err;
    } cases[] = {
        {" --fill-order tightest", 1,
         "korvallo-cli: --fill-order tightest: give the pieces (--set or --family) whose "
         "placements it counts\n"},
        {" --fill-order short-side --family dohex", 1,
         "korvallo-cli: --family: only --fill-order tightest uses pieces\n"},
        {" --fill-order diagonal", 2, "--fill-order"},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, from + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        // No case may leave a file behind: a refused command writes nothing. No earlier case
        // creates out.pat either.
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.pat"))) << c.args;
    }
}

// The packing count and the pack result are checked for each order. For pack, both engines are
// tried under the same seed.
TEST(CliFillOrder, TheSearchesFindTheSamePackingsInEveryOrder) {
    // The tetrahexes in the 7 by 2 bar of the examples: 16 packings, whatever the order.
    TempDir dir;
    const std::string puzzle = std::string(" --set ") +
                               quoted(KORVALLO_EXAMPLES "/tetrahexes-bar.set") + " --pattern " +
                               quoted(KORVALLO_EXAMPLES "/tetrahexes-bar.pat");
    for (const std::string order : {"as-drawn", "short-side", "tightest"}) {
        SCOPED_TRACE(order);
        const CliRun all = runCli(dir, "all-solutions" + puzzle + " --fill-order " + order +
                                           " --listing " + quoted(dir.path("all.txt")));
        EXPECT_EQ(all.exitCode, 0) << all.err;
        EXPECT_NE(all.out.find("Solutions: 16\n"), std::string::npos) << all.out;
        for (const std::string engine : {"standard", "constrained"}) {
            const CliRun pack = runCli(dir, "pack" + puzzle + " --fill-order " + order +
                                                " --engine " + engine + " --seed 4");
            EXPECT_EQ(pack.exitCode, 0) << engine << pack.err;
            EXPECT_NE(pack.out.find("The area is covered."), std::string::npos) << pack.out;
        }
    }
}

// Two runs with the same seed must print the same text apart from the timing line.
TEST(CliPackEngine, ASeedAndAStreamsSeedGiveTheirPacking) {
    TempDir dir;
    const CliRun first = runCli(dir, "pack --engine constrained --seed 9");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("The area is covered."), std::string::npos) << first.out;
    EXPECT_EQ(withoutTiming(runCli(dir, "pack --engine constrained --seed 9").out),
              withoutTiming(first.out));

    const CliRun streams = runCli(dir, "pack --engine constrained --jobs 2 --seed 9");
    ASSERT_EQ(streams.exitCode, 0) << streams.err;
    const auto at = streams.out.find("Seed: ");
    ASSERT_NE(at, std::string::npos) << streams.out;
    // The offset 6 skips "Seed: ", and the length runs up to that line's newline.
    const std::string seed = streams.out.substr(at + 6, streams.out.find('\n', at) - at - 6);
    const CliRun again = runCli(dir, "pack --engine constrained --jobs 1 --seed " + seed);
    // The comparison covers only the text before "Tries: ". The single-thread run must reproduce
    // the packing, but the lines from the try count on may differ.
    EXPECT_EQ(again.out.substr(0, again.out.find("Tries: ")),
              streams.out.substr(0, streams.out.find("Tries: ")));
}

TEST(CliPackEngine, CompleteSearchProvesAndRefusedOptionsAreNamed) {
    TempDir dir;
    // The tetrahexes cannot fill the triangle of side 7.
    std::string triangle;
    // Row r holds 7 - r places and is shifted right by 2r spaces, giving 28 places in all. That is
    // a multiple of 4, so the area alone does not rule out a packing.
    for (int r = 0; r < 7; ++r)
        triangle += std::string(2 * static_cast<std::size_t>(r), ' ') + [&] {
            std::string row;
            for (int c = 0; c < 7 - r; ++c)
                row += "..  ";
            return row;
        }() + "\n";
    writeTextFile(dir.path("t.txt"), triangle);
    ASSERT_EQ(runCli(dir, "pattern --drawing " + quoted(dir.path("t.txt")) + " -o " +
                              quoted(dir.path("t.pat")))
                  .exitCode,
              0);
    const CliRun proof = runCli(dir, "pack --engine constrained --complete --family tetrahexes "
                                     "--pattern " +
                                         quoted(dir.path("t.pat")));
    // Exit code 3 means the complete search found no packing. "Tries: 1" shows that a single try
    // proved it.
    EXPECT_EQ(proof.exitCode, 3) << proof.err;
    EXPECT_NE(proof.out.find("No solution possible.\n"), std::string::npos) << proof.out;
    EXPECT_NE(proof.out.find("Tries: 1\n"), std::string::npos) << proof.out;

    const struct {
        std::string args;
        std::string err;
    } refused[] = {
        {"--edging-bound 5,5,15", "--engine constrained: not with --edging-bound: "},
        {"--frequency-bound 0,50,0", "--engine constrained: not with --frequency-bound: "},
        {"--connection-bound 0,50,0", "--engine constrained: not with --connection-bound: "},
        {"--last-places-late", "--engine constrained: not with --last-places-late: "},
        {"--min-frequency 3", "--engine constrained: not with --min-frequency: "},
    };
    // Each refusal exits 1 before any search. It writes nothing to stdout, creates no out.sol, and
    // gives a one-line message that starts with the option's name.
    for (const auto& c : refused) {
        const CliRun r = runCli(dir, "pack --engine constrained " + c.args + " -o " +
                                         quoted(dir.path("out.sol")));
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_EQ(r.err.rfind("korvallo-cli: " + c.err, 0), 0u) << r.err;
        // The only newline in the message is its last character.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // one line
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.sol")));
    }
    // An unknown engine name is a usage error, exit 2.
    EXPECT_EQ(runCli(dir, "pack --engine fast").exitCode, 2);
}
