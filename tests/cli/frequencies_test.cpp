// End-to-end runs of the built korvallo-cli: frequencies.

#include "app/pack.h"
#include "base/fileio.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/pieces_util.h"
#include "support/search_util.h"
#include "support/set_util.h"
#include "support/testdata.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

CliRun run(const TempDir& dir, const std::string& args, const std::string& prefix = "") {
    return runCli(dir, args, prefix);
}

// Three bars of three hexagons and the 3 by 3 rhomb they fill in every packing.
void writePuzzle(const TempDir& dir) {
    const TStein bar = hexes({{0, 0}, {2, 0}, {4, 0}});
    saveSet(dir.path("bars.set"), *setOf({bar, bar, bar}), {});
    std::vector<Place> places;
    for (int y = 0; y < 3; ++y)
        for (int x = y; x <= y + 4; x += 2)
            places.push_back({x, (y - x % 2) / 2});
    savePattern(dir.path("rhomb.pat"), areaOf(places));
}

} // namespace

TEST(CliFrequencies, CountsEveryPieceOfEveryPacking) {
    TempDir dir;
    writePuzzle(dir);
    CliRun r =
        run(dir, "frequencies --set '" + dir.path("bars.set") + "' --pattern '" +
                     dir.path("rhomb.pat") + "' --runs 3 --seed 4 -o '" + dir.path("f.fqs") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("Piece    1: 3\nPiece    2: 3\nPiece    3: 3\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(dir.path("f.fqs")),
              bytesOf({3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(CliFrequencies, BadUsage) {
    TempDir dir;
    writePuzzle(dir);
    const std::string inputs =
        " --set '" + dir.path("bars.set") + "' --pattern '" + dir.path("rhomb.pat") + "'";
    EXPECT_EQ(run(dir, "frequencies" + inputs).exitCode, 2); // --runs is required
    EXPECT_EQ(run(dir, "frequencies" + inputs + " --runs 0").exitCode, 2);
    CliRun r = run(dir, "frequencies --set '" + dir.path("none.set") + "' --runs 1");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("none.set"), std::string::npos);
}

// 0 when every run was made, even runs that found nothing; 3 when the core refused to start
// them: zeros no search produced are not written over a frequency file.
TEST(CliFrequencies, ExitCodeSaysWhetherTheRunsWereMade) {
    TempDir dir;
    writePuzzle(dir);
    const std::string fqs = dir.path("f.fqs");
    const struct {
        std::string args;
        int exitCode;
        std::string err;
        bool written;
    } cases[] = {
        {"--set '" + dir.path("bars.set") + "' --pattern '" + dir.path("rhomb.pat") + "'", 0, "",
         true},
        {"--family trihexes --pattern '" + dir.path("rhomb.pat") +
             "' --complete --no-keep-on-trying --edging-bound 0,0,0",
         0, "", true},
        {"--set '" + dir.path("bars.set") + "' --parallelogram 3 2", 3,
         "korvallo-cli: No search was run: Number of free pieces is too small.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        writeFile(fqs, bytesOf({9}));
        const CliRun r = run(dir, "frequencies --runs 2 --seed 1 -o '" + fqs + "' " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(readFile(fqs) != bytesOf({9}), c.written);
        EXPECT_EQ(r.out.find("Piece    1:") != std::string::npos, c.written) << r.out;
    }
}

// On threads every run is seeded from the seed and its number: the counts are the same for
// any number of them. The seed drawn when none is given is printed to make them again.
TEST(CliFrequencies, CountsOnThreadsDependOnTheSeedAlone) {
    TempDir dir;
    const std::string args = "frequencies --family pentahexes --parallelogram 5 2 --runs 40";
    CliRun one = run(dir, args + " --seed 7 --jobs 1");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_NE(one.out.find("\nSeed: 7\n"), std::string::npos) << one.out;
    EXPECT_EQ(run(dir, args + " --seed 7 --jobs 3").out, one.out);

    // Without a seed one is drawn and printed, with or without threads, and makes the counts
    // again.
    for (const std::string jobs : {" --jobs 2", ""}) {
        CliRun drawn = run(dir, args + jobs);
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const std::size_t at = drawn.out.find("Seed: ");
        ASSERT_NE(at, std::string::npos) << drawn.out;
        const std::string seed = drawn.out.substr(at + 6, drawn.out.find('\n', at) - at - 6);
        const std::string again = jobs.empty() ? "" : " --jobs 1";
        EXPECT_EQ(run(dir, args + again + " --seed " + seed).out, drawn.out) << jobs;
    }
}

// --jobs starts at most 4 threads per core, as pack and all-solutions do, and says so in
// their words; the counts stay those of one thread. The run may use little more address
// space than the capped threads' stacks: 1,024 threads' stacks alone take 8 GB of it. (One
// malloc arena, so that the threads' arenas do not reserve space of their own.)
TEST(CliFrequencies, JobsAreCappedAtFourThreadsPerCore) {
    if (!addressSpaceCanBeLimited()) GTEST_SKIP() << "AddressSanitizer needs terabytes of it";
    const int cores = coreCount(), threads = 4 * cores;
    const std::uintmax_t megabyte = 1 << 20, stack = 8 * megabyte;
    const std::uintmax_t limit = 64 * megabyte + static_cast<std::uintmax_t>(threads) * 4 * stack;
    if (limit >= 1024 * stack) GTEST_SKIP() << "the capped threads' stacks need as much";
    TempDir dir;
    writePuzzle(dir);
    const std::string args = "frequencies --set '" + dir.path("bars.set") + "' --pattern '" +
                             dir.path("rhomb.pat") + "' --runs 1024 --seed 7";
    const CliRun one = run(dir, args + " --jobs 1");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const CliRun capped = run(dir, args + " --jobs 1024",
                              "ulimit -s " + std::to_string(stack >> 10) + "; ulimit -v " +
                                  std::to_string(limit >> 10) + "; MALLOC_ARENA_MAX=1 ");
    ASSERT_EQ(capped.exitCode, 0) << capped.err;
    EXPECT_EQ(capped.err, "korvallo-cli: --jobs 1024: " + std::to_string(threads) +
                              " threads started (at most 4 per core on this machine's " +
                              std::to_string(cores) + " cores; more would only wait for one)\n");
    EXPECT_EQ(capped.out, one.out);
    // Fewer runs than threads allowed: a thread per run, nothing to say.
    const CliRun few = run(dir, "frequencies --set '" + dir.path("bars.set") + "' --pattern '" +
                                    dir.path("rhomb.pat") + "' --runs 3 --seed 7 --jobs 1024");
    EXPECT_EQ(few.exitCode, 0);
    EXPECT_EQ(few.err, "");
}
