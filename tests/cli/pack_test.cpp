// End-to-end runs of the built korvallo-cli: pack, all-solutions and pattern.

#include "app/pack.h"
#include "app/workspace.h"
#include "base/fileio.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "solution/solutionfile.h"
#include "support/cli_run.h"
#include "support/pieces_util.h"
#include "support/scripted_host.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

CliRun run(const TempDir& dir, const std::string& args, const std::string& prefix = "") {
    return runCli(dir, args, prefix);
}

// Everything but the line with the seconds.
std::string withoutTiming(const std::string& out) {
    const auto at = out.find("Seconds: ");
    return at == std::string::npos ? out : out.substr(0, at);
}

TEST(CliPack, DemoIsCoveredAndTheSameSeedGivesTheSamePacking) {
    TempDir dir;
    const CliRun first = run(dir, "pack --seed 5");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("The area is covered."), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Tries: "), std::string::npos);
    EXPECT_NE(first.out.find("Placements: "), std::string::npos);
    EXPECT_NE(first.out.find("Seconds: "), std::string::npos);
    // The picture: seven rows of the hexagon, ten pieces named A..J, no uncovered place.
    EXPECT_NE(first.out.find("Pieces: A="), std::string::npos);
    EXPECT_EQ(first.out.find(".."), std::string::npos);
    const CliRun second = run(dir, "pack --seed 5");
    EXPECT_EQ(withoutTiming(second.out), withoutTiming(first.out));
}

TEST(CliPack, PatternFileAndSolutionFile) {
    TempDir dir;
    const CliRun p = run(dir, "pattern --parallelogram 10 5 -o '" + dir.path("p.pat") + "'");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    Tflaeche expected;
    expected.parallelogram(10, 5);
    EXPECT_EQ(readFile(dir.path("p.pat")), patternBytes(expected));

    const CliRun r = run(dir, "pack --family pentahexes --pattern '" + dir.path("p.pat") +
                                  "' --seed 2 -o '" + dir.path("out.sol") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("The area is covered."), std::string::npos) << r.out;
    TSolution s;
    TSetAttributes a;
    loadSolution(dir.path("out.sol"), s, a, 8);
    EXPECT_EQ(s.count, 20); // 100 hexagons of the 22 pentahexes
}

TEST(CliPack, MessagesAndBadInput) {
    TempDir dir;
    const CliRun small = run(dir, "pack --family tetrahexes --seed 1");
    EXPECT_EQ(small.exitCode, 3);
    EXPECT_NE(small.out.find("Number of free pieces is too small."), std::string::npos);
    EXPECT_NE(small.out.find("The area is not covered."), std::string::npos);

    const CliRun breadth = run(dir, "pack --breadth 0");
    EXPECT_EQ(breadth.exitCode, 2);
    EXPECT_EQ(breadth.err.substr(0, breadth.err.find('\n')),
              "--breadth: '0' is not an integer from 1 to 2147483647");
    const CliRun both = run(dir, "pack --family trihexes --set x.set");
    EXPECT_EQ(both.exitCode, 2);
    const CliRun missing = run(dir, "pack --pattern '" + dir.path("none.pat") + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.pat"), std::string::npos);
}

TEST(CliPack, InterruptStopsWithThePackingOnTheBoard) {
    TempDir dir;
    const std::string puzzle = endlessPuzzle(dir);
    const CliRun r = runCliStoppedAfter(dir, "pack --complete --seed 3" + puzzle, "INT", 1);
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_NE(r.out.find("Stopped."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Pieces: A="), std::string::npos) << r.out;

    // An enumeration stopped by Ctrl+C reports what it found and the packing on the board
    // (the single run's: threads stopped before their first placement would have none).
    const CliRun all = runCliStoppedAfter(
        dir, "all-solutions --jobs 1 --listing '" + dir.path("l.txt") + "'" + puzzle, "INT", 1);
    EXPECT_EQ(all.exitCode, 130) << all.err;
    EXPECT_NE(all.out.find("Solutions: 0"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("Stopped."), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("Pieces: A="), std::string::npos) << all.out;
}

// SIGINT and SIGTERM both stop a search cleanly: the command still reports (a killed program
// would print nothing), exits with 128 + the signal, and writes a packing file only when
// asked for the partial packing.
TEST(CliPack, StopBySignalReportsAndSavesOnlyWhatWasAskedFor) {
    TempDir dir;
    const std::string puzzle = endlessPuzzle(dir);
    const std::string sol = dir.path("p.sol"), fqs = dir.path("f.fqs");
    const struct {
        const char* signal;
        std::string args;
        int exitCode;
        const char* says;
        bool solutionWritten;
    } cases[] = {
        {"INT", "pack --complete --seed 3 -o '" + sol + "'", 130, "Stopped.\nTries: ", false},
        {"TERM", "pack --complete --seed 3 -o '" + sol + "'", 143, "Stopped.\nTries: ", false},
        {"TERM", "pack --seed 3 --save-partial -o '" + sol + "'", 143, "Packing written to", true},
        {"TERM", "all-solutions --jobs 1 --listing '" + dir.path("l.txt") + "'", 143, "Stopped.\n",
         false},
        {"TERM", "frequencies --runs 3 --seed 3 -o '" + fqs + "'", 143,
         "Stopped.\nPiece    1: ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.signal) + " " + c.args);
        writeFile(sol, bytesOf({1, 2, 3}));
        const CliRun r = runCliStoppedAfter(dir, c.args + puzzle, c.signal, 1);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (c.args.rfind("frequencies", 0) != 0) {
            EXPECT_NE(r.out.find("Pieces: A="), std::string::npos) << r.out;
        }
        if (c.solutionWritten) {
            TSolution s;
            TSetAttributes a;
            loadSolution(sol, s, a, 8);
            EXPECT_GE(s.count, 1);
        } else {
            EXPECT_EQ(readFile(sol), bytesOf({1, 2, 3})) << "a partial packing replaced the file";
        }
    }
    // The counts of the runs made are whole counts: the frequency file is written.
    EXPECT_EQ(readFile(fqs).size(), 4u + 15u * 4u);
}

// Exit code 0 only when the area (or the --partial target) is covered; -o and --svg replace
// a file only then, or when --save-partial asks for the packing as it stands.
TEST(CliPack, ExitCodeAndFilesFollowTheOutcome) {
    TempDir dir;
    ByteWriter w; // frequencies for the demo's ten pieces
    w.i32(10);
    for (int i = 1; i <= 10; ++i)
        w.i32(i);
    writeFile(dir.path("f.fqs"), w.take());
    const std::string sol = dir.path("x.sol"), svg = dir.path("x.svg");
    const std::string outputs = " -o '" + sol + "' --svg '" + svg + "'";
    const std::string notWritten = "korvallo-cli: nothing written to " + sol + " and " + svg +
                                   ": the area is not covered (--save-partial writes the "
                                   "packing as it stands)\n";
    const struct {
        std::string args;
        int exitCode;
        const char* says;
        bool written;
    } cases[] = {
        {"--seed 5", 0, "The area is covered.", true},
        {"--family tetrahexes --seed 1", 3, "Number of free pieces is too small.", false},
        {"--family tetrahexes --seed 1 --save-partial", 3, "The area is not covered.", true},
        {"--complete --family tetrahexes --parallelogram 3 2 --seed 1 --edging-bound 5,0,0", 3,
         "No solution possible.", false},
        // 8 of the 100 hexagons are the target: two of the seven tetrahexes cover it.
        {"--family tetrahexes --parallelogram 10 5 --partial 8 --seed 1", 0, "The area is covered.",
         true},
        {"--min-frequency 2 --family tetrahexes --seed 1", 3, "The area is not covered.", false},
        {"--min-frequency 2 --seed 4 --frequencies '" + dir.path("f.fqs") + "'", 0,
         "Total of frequencies: 55", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        writeTextFile(sol, "good");
        writeTextFile(svg, "good");
        const CliRun r = run(dir, "pack " + c.args + outputs);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (c.written) {
            EXPECT_EQ(r.err, "");
            TSolution s;
            TSetAttributes a;
            loadSolution(sol, s, a, 8);
            EXPECT_EQ(slurp(svg).rfind("<?xml", 0), 0u);
        } else {
            EXPECT_EQ(r.err, notWritten);
            EXPECT_EQ(slurp(sol), "good");
            EXPECT_EQ(slurp(svg), "good");
        }
    }
}

// 0 for a complete enumeration, even one that finds nothing; 3, with the reason on standard
// error and the old listing kept, when the core refused to start the run.
TEST(CliAllSolutions, ExitCodeTellsHowTheEnumerationEnded) {
    TempDir dir;
    const std::string listing = dir.path("l.txt");
    const std::string tooSmall = "Number of free pieces is too small.";
    const std::string question = "Area isn't a multiple of piece size. Go on anyway? No (give "
                                 "--yes to go on)";
    const struct {
        const char* args;
        int exitCode;
        std::string out; // the start of standard output
        std::string err;
    } cases[] = {
        {"--family tetrahexes --parallelogram 3 2", 0, "All solutions found.\nSolutions: 13\n", ""},
        {"--family tetrahexes --parallelogram 5 1 --yes", 0,
         "Area isn't a multiple of piece size. Go on anyway? Yes\nAll solutions found.\n"
         "Solutions: 0\n",
         ""},
        {"--family trihexes --parallelogram 3 2", 3, tooSmall + "\n",
         "korvallo-cli: No search was run: " + tooSmall + "\n"},
        {"--family tetrahexes --parallelogram 5 1", 3, question + "\n",
         "korvallo-cli: No search was run: " + question + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        writeTextFile(listing, "good");
        const CliRun r =
            run(dir, std::string("all-solutions --seed 1 --listing '") + listing + "' " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
        if (c.exitCode == 3) {
            EXPECT_EQ(r.out, c.out) << "no counts for a search that did not run";
            EXPECT_EQ(slurp(listing), "good");
        } else {
            EXPECT_NE(slurp(listing), "good");
        }
    }
}

TEST(CliAllSolutions, ListsWhatTheCoreLists) {
    TempDir dir;
    const CliRun r =
        run(dir, "all-solutions --family tetrahexes --parallelogram 3 2 --seed 1 --listing '" +
                     dir.path("l.txt") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    Workspace ws(1);
    ScriptedHost host;
    generateFamily(ws.set, ws.setAttributes, 4);
    ws.area.parallelogram(3, 2);
    allSolutions(ws, host, dir.path("core.txt"));
    EXPECT_EQ(slurp(dir.path("l.txt")), slurp(dir.path("core.txt")));
    EXPECT_NE(r.out.find("Solutions: " + std::to_string(ws.board.panel.tries) + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_GT(ws.board.panel.tries, 0);
}

} // namespace

namespace {

TEST(CliPack, WritesTheFoundPackingAsFourColouredSvg) {
    TempDir dir;
    const CliRun r = run(dir, "pack --seed 2 --svg '" + dir.path("p.svg") + "' --four-colors -o '" +
                                  dir.path("p.sol") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = slurp(dir.path("p.svg"));
    // The demo's ten pieces, each one path coloured with one of the four colours.
    int paths = 0;
    for (auto at = svg.find("<path d="); at != std::string::npos; at = svg.find("<path d=", at + 1))
        ++paths;
    EXPECT_EQ(paths, 10);
    EXPECT_EQ(svg.find("rgb(250,0,0)"), std::string::npos) << "a piece kept its number colour";
    EXPECT_EQ(readFile(dir.path("p.sol")).size() > 8, true);
    // --four-colors needs a drawing to write.
    EXPECT_EQ(run(dir, "pack --four-colors").exitCode, 2);
}

TEST(CliPack, MinimumFrequencyUsesTheLoadedFrequencies) {
    TempDir dir;
    // Frequencies 0 for all but piece 1 of the demo's ten pieces: every packing uses all ten,
    // so the total is that one value whatever packing is kept.
    ByteWriter w;
    w.i32(10);
    for (int i = 1; i <= 10; ++i)
        w.i32(i == 1 ? 7 : 0);
    writeFile(dir.path("f.fqs"), w.take());
    const CliRun r =
        run(dir, "pack --seed 4 --min-frequency 3 --frequencies '" + dir.path("f.fqs") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Total of frequencies: 7"), std::string::npos) << r.out;
    // Without --min-frequency the file still loads: the frequency bound reads it too.
    EXPECT_EQ(run(dir, "pack --seed 4 --frequencies '" + dir.path("f.fqs") + "'").exitCode, 0);
    const CliRun missing =
        run(dir, "pack --min-frequency 2 --frequencies '" + dir.path("none.fqs") + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("none.fqs"), std::string::npos) << missing.err;
}

} // namespace
