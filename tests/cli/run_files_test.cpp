// The files of an all-solutions run (listing, LISTING.partial, checkpoint, progress log) are
// checked before the run starts and written through the same guards as every save; an option
// is honoured or refused with a reason; a failure ends the run with one line, never an abort.

#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korvallo::testing;

namespace {

namespace fs = std::filesystem;

// Pentahexes, 8 of 22, in a parallelogram: packings from the start, and many seconds of work.
const std::string longRun = "all-solutions --seed 11 --family pentahexes --parallelogram 4 5";

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(CliRunFiles, EveryOutputIsCheckedAgainstTheInputsAndEachOther) {
    TempDir dir;
    const std::string set = dir.path("t.set");
    ASSERT_EQ(runCli(dir, "generate tetrahexes -o " + quoted(set)).exitCode, 0);
    const std::string setBytes = slurp(set);
    const std::string listing = dir.path("l.txt");
    const std::string setArgs = "all-solutions --seed 1 --set " + quoted(set) +
                                " --parallelogram 7 4 --listing " + quoted(listing);
    // Links to the listing's name, where nothing is yet: a save through them makes the listing.
    fs::create_symlink("l.txt", dir.path("to-listing"));
    fs::create_directory(dir.path("sub"));
    fs::create_symlink("../l.txt", dir.path("sub/to-listing"));
    fs::create_symlink("sub/to-listing", dir.path("to-link"));
    struct Case {
        const char* what;
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"a progress log over the set", setArgs + " --progress-log " + quoted(set),
         "--progress-log '" + set + "' is the same file as --set"},
        {"a checkpoint over the set", setArgs + " --checkpoint " + quoted(set),
         "--checkpoint '" + set + "' is the same file as --set"},
        {"a checkpoint over the listing", setArgs + " --checkpoint " + quoted(listing),
         "--checkpoint '" + listing + "' is the same file as --listing"},
        {"a checkpoint over the partial listing",
         setArgs + " --checkpoint " + quoted(listing + ".partial"),
         "is the same file as the listing's partial file"},
        {"a progress log over the listing through another name",
         setArgs + " --progress-log " + quoted(dir.path("./l.txt")),
         "is the same file as --listing"},
        {"packings through a link to the listing that is not there yet",
         setArgs + " --packings " + quoted(dir.path("to-listing")),
         "--packings '" + dir.path("to-listing") + "' is the same file as --listing"},
        {"packings through a chain of links, each read in its own folder",
         setArgs + " --packings " + quoted(dir.path("to-link")),
         "--packings '" + dir.path("to-link") + "' is the same file as --listing"},
        {"a progress log through a link to the listing",
         setArgs + " --progress-log " + quoted(dir.path("sub/to-listing")),
         "is the same file as --listing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(slurp(set), setBytes);
        EXPECT_FALSE(fs::exists(listing));
    }
}

// As root, another user can be made: the owner of a link planted in a shared folder, or of a
// file the run replaces.
bool canChown(const TempDir& dir) {
    const std::string probe = dir.path("probe");
    writeText(probe, "");
    const bool can = ::chown(probe.c_str(), ordinaryId, ordinaryId) == 0;
    fs::remove(probe);
    return can;
}

TEST(CliRunFiles, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    TempDir sources;
    if (!canChown(sources)) GTEST_SKIP() << "a link of another user can be made only by root";
    const std::string small = "all-solutions --seed 5 --family tetrahexes --parallelogram 2 4";
    const std::string packings = sources.path("p.packings");
    ASSERT_EQ(runCli(sources, small + " --listing " + quoted(sources.path("l")) + " --packings " +
                                  quoted(packings))
                  .exitCode,
              0);
    struct Case {
        const char* what;
        std::string args; // before the planted link's path
    };
    const Case cases[] = {
        {"--listing", small + " --listing"},
        {"--packings", small + " --listing l --packings"},
        {"--listing of a run with checkpoints", small + " --checkpoint cp --listing"},
        {"--packings of a run with checkpoints", small + " --checkpoint cp --listing l --packings"},
        {"--progress-log", small + " --listing l --progress-log"},
        {"--progress-log of a run with checkpoints",
         small + " --checkpoint cp --listing l --progress-log"},
        {"show -o", "show " + quoted(packings) + " 1 -o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // In a folder anyone may write to and only owners delete from, as /tmp, another user
        // points the name the run is about to write at a file of root's.
        const std::string victim = dir.path("victim");
        writeText(victim, "root's file\n");
        const std::string shared = dir.path("shared");
        fs::create_directory(shared);
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        const std::string link = shared + "/run.out";
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), ordinaryId, ordinaryId), 0);
        const CliRun r = runCli(dir, c.args + " run.out", "cd " + quoted(shared) + " && ");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.err.find("Could not write run.out"
                             ": a link that another user owns in a folder that anyone may "
                             "write to; it is not followed"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(slurp(victim) == "root's file\n") << "the link's target was written";
        // Refused before it started: the link is left as it was, and nothing beside it.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(shared))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"run.out"});
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST(CliRunFiles, ARunWithCheckpointsKeepsTheOwnerAndModeOfWhatItReplaces) {
    TempDir dir;
    if (!canChown(dir)) GTEST_SKIP() << "files of another user can be made only by root";
    const std::string listing = dir.path("l.txt");
    const std::string packings = dir.path("p.packings");
    for (const std::string& file : {listing, packings}) {
        writeText(file, "another user's file\n");
        ASSERT_EQ(::chown(file.c_str(), ordinaryId, ordinaryId), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    }
    const CliRun r = runCli(dir, "all-solutions --seed 5 --family tetrahexes --parallelogram 2 4 "
                                 "--checkpoint " +
                                     quoted(dir.path("cp")) + " --listing " + quoted(listing) +
                                     " --packings " + quoted(packings));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const std::string& file : {listing, packings}) {
        SCOPED_TRACE(file);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ordinaryId);
        EXPECT_EQ(st.st_gid, ordinaryId);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_NE(slurp(file), "another user's file\n");
    }
}

TEST(CliRunFiles, LastPlacesLateIsOneRunAndRefusesWhatItCannotHonour) {
    TempDir dir;
    const std::string base = "all-solutions --seed 3 --last-places-late --family tetrahexes "
                             "--parallelogram 7 2 --listing ";
    const CliRun one = runCli(dir, base + quoted(dir.path("one")) + " --jobs 1");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const CliRun two = runCli(dir, base + quoted(dir.path("two")) + " --jobs 2");
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(slurp(dir.path("two")), slurp(dir.path("one")));
    EXPECT_NE(two.err.find("--last-places-late: the search runs on one thread"), std::string::npos)
        << two.err;
    struct Refusal {
        std::string option;
        std::string message;
    };
    for (const Refusal& c :
         {Refusal{"--checkpoint " + quoted(dir.path("cp")), "cannot keep checkpoints"},
          Refusal{"--progress-log " + quoted(dir.path("log")),
                  "--progress-log: a search that covers the last places late"},
          Refusal{"--part 1/2", "cannot be split into parts"}}) {
        SCOPED_TRACE(c.option);
        const CliRun r = runCli(dir, base + quoted(dir.path("refused")) + " " + c.option);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path("refused")));
        EXPECT_FALSE(fs::exists(dir.path("cp")));
        EXPECT_FALSE(fs::exists(dir.path("log")));
    }
}

TEST(CliRunFiles, ThePartialListingIsGuardedLikeEverySave) {
    TempDir dir;
    const std::string run = "all-solutions --seed 5 --checkpoint " + quoted(dir.path("cp"));
    const std::string listing = dir.path("l.txt");

    // An earlier stopped run's packings are never emptied without a word.
    writeText(listing + ".partial", "the packings of a stopped run\n");
    CliRun r = runCli(dir, run + " --listing " + quoted(listing));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find(".partial holds the packings of an earlier run that was stopped. Start "
                         "again and replace them? No (give --yes to go on)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find(".partial was left as it was"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(listing + ".partial"), "the packings of a stopped run\n");
    fs::remove(listing + ".partial");

    // A link planted under the partial name is not followed.
    writeText(dir.path("victim"), "someone's file\n");
    fs::create_symlink(dir.path("victim"), listing + ".partial");
    r = runCli(dir, run + " --listing " + quoted(listing));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(".partial"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir.path("victim")), "someone's file\n");
    fs::remove(listing + ".partial");

    // A listing that is a folder is refused before the search, not after it.
    fs::create_directory(dir.path("folder"));
    r = runCli(dir, run + " --listing " + quoted(dir.path("folder")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Is a directory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path("folder.partial")));
    EXPECT_FALSE(fs::exists(dir.path("cp")));

    // A listing that is a link stays a link; its target gets the listing.
    writeText(dir.path("target.txt"), "old\n");
    fs::create_symlink("target.txt", listing);
    r = runCli(dir, run + " --listing " + quoted(listing));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(listing));
    EXPECT_NE(slurp(dir.path("target.txt")).find("Solutions: 147480"), std::string::npos);
    EXPECT_FALSE(fs::exists(listing + ".partial"));
    EXPECT_FALSE(fs::exists(dir.path("cp")));
}

TEST(CliRunFiles, OneRunAtATimeGoesOnWithACheckpoint) {
    TempDir dir;
    const std::string checkpoint = dir.path("cp");
    const std::string listing = dir.path("l.txt");
    CliRun r = runCliStoppedWhen(dir,
                                 longRun + " --jobs 1 --checkpoint-interval 0.2 --listing " +
                                     quoted(listing) + " --checkpoint " + quoted(checkpoint),
                                 checkpoint, "INT");
    ASSERT_EQ(r.exitCode, 130) << r.err;
    ASSERT_TRUE(fs::exists(checkpoint));
    // The first resume runs in the background while a second one tries the same checkpoint.
    const std::string pid = dir.path("first.pid");
    ASSERT_EQ(std::system(("(timeout -s INT 600 '" + cliPath() + "' all-solutions --resume " +
                           quoted(checkpoint) + " >/dev/null 2>&1 & echo $! >" + quoted(pid) + ")")
                              .c_str()),
              0);
    // Once the first holds LISTING.partial, the second must be refused. The lock is looked up
    // in /proc/locks, not tried: a probe that took it for a moment could make the first run
    // the one refused. A loaded machine may take long to get the first that far: wait for it
    // as long as it runs.
    const std::string held =
        "grep -q \":$(stat -c %i " + quoted(listing + ".partial") + " 2>/dev/null) \" /proc/locks";
    const std::string firstRuns = "kill -0 $(cat " + quoted(pid) + ") 2>/dev/null";
    while (std::system(held.c_str()) != 0 && std::system(firstRuns.c_str()) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(std::system(firstRuns.c_str()), 0) << "the first resume ended before the second";
    r = runCli(dir, "all-solutions --resume " + quoted(checkpoint));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("in use by another run"), std::string::npos) << r.err;
    const std::string stop = "p=$(cat " + quoted(pid) +
                             "); kill -INT $p 2>/dev/null; while kill -0 $p 2>/dev/null; do "
                             "sleep 0.1; done";
    std::system(stop.c_str());
}

TEST(CliRunFiles, AProgressLogIsOpenedOnlyForARunThatGoesOn) {
    TempDir dir;
    const std::string set = dir.path("p.set");
    ASSERT_EQ(runCli(dir, "generate pentahexes -o " + quoted(set)).exitCode, 0);
    const std::string log = dir.path("log");
    const std::string checkpoint = dir.path("cp");
    CliRun r = runCliStoppedWhen(dir,
                                 "all-solutions --seed 11 --set " + quoted(set) +
                                     " --parallelogram 4 5 --checkpoint-interval 0.2 --listing " +
                                     quoted(dir.path("l.txt")) + " --checkpoint " +
                                     quoted(checkpoint) + " --progress-log " + quoted(log),
                                 checkpoint, "INT");
    ASSERT_EQ(r.exitCode, 130) << r.err;
    // The set changes: the resume is refused, names what differs, and leaves the log be.
    ASSERT_EQ(runCli(dir, "generate pentahexes --onesided -o " + quoted(set)).exitCode, 0);
    writeText(log, "the log of the stopped run\n");
    r = runCli(dir, "all-solutions --resume " + quoted(checkpoint));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("of another run: set"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(log), "the log of the stopped run\n");

    // A log that cannot be written fails the run with the reason.
    r = runCli(dir, "all-solutions --seed 1 --listing " + quoted(dir.path("l2.txt")) +
                        " --progress-log /dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

TEST(CliRunFiles, WriteErrorsEndTheRunWithOneLineOnAnyNumberOfThreads) {
    for (const std::string jobs : {"1", "2", "8"}) {
        SCOPED_TRACE(jobs + " threads");
        TempDir dir;
        // At most 64 KiB per file: the listing of the demonstration needs megabytes.
        const CliRun r = runCli(dir,
                                "all-solutions --seed 2 --jobs " + jobs + " --listing " +
                                    quoted(dir.path("l.txt")),
                                "trap '' XFSZ; ulimit -f 64; ");
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("Could not write " + dir.path("l.txt") + ": File too large"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir.path("l.txt")));
    }
    TempDir dir;
    const CliRun full = runCli(dir, "all-solutions --seed 2 --jobs 2 --listing /dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

TEST(CliRunFiles, ReadsAndThreadsAreBounded) {
    TempDir dir;
    // A checkpoint of nothing but line ends is refused by its count of lines.
    writeText(dir.path("cp"), std::string(std::size_t{1} << 20, '\n'));
    CliRun r = runCli(dir, "all-solutions --resume " + quoted(dir.path("cp")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("lines"), std::string::npos) << r.err;

    // More threads than can run are not started: the user hears how many are.
    r = runCli(dir, "all-solutions --seed 3 --jobs 1024 --listing " + quoted(dir.path("l")));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("--jobs 1024: "), std::string::npos) << r.err;
    r = runCli(dir, "pack --seed 3 --jobs 1024");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("--jobs 1024: "), std::string::npos) << r.err;
}

TEST(CliRunFiles, OptionValuesThatCannotBeMeantAreBadUsage) {
    TempDir dir;
    for (const std::string option :
         {"--part 4294967297/100000", "--part 1/0", "--part 2/1", "--part 1/2x",
          "--checkpoint-interval nan", "--checkpoint-interval inf", "--checkpoint-interval -1"}) {
        SCOPED_TRACE(option);
        const CliRun r = runCli(dir, "all-solutions --listing " + quoted(dir.path("l")) + " " +
                                         option + " --checkpoint " + quoted(dir.path("cp")));
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_FALSE(fs::exists(dir.path("l")));
    }
}

TEST(CliRunFiles, HangupAndManyThreadsStopWithACheckpoint) {
    for (const std::string signal : {"HUP", "INT"}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        // Far more threads than cores: the signal must still reach every one of them.
        const CliRun r = runCliStoppedWhen(
            dir,
            longRun + " --jobs 64 --checkpoint-interval 0.1 --listing " +
                quoted(dir.path("l.txt")) + " --checkpoint " + quoted(dir.path("cp")),
            dir.path("cp"), signal);
        EXPECT_EQ(r.exitCode, signal == "HUP" ? 129 : 130) << r.err;
        EXPECT_TRUE(fs::exists(dir.path("cp")));
        EXPECT_NE(slurp(dir.path("l.txt.partial")).find("Stopped: the listing is incomplete"),
                  std::string::npos);
    }
}

TEST(CliRunFiles, EveryRunSaysItsSeedAndACheckpointNeedsNone) {
    TempDir dir;
    const std::string listing = dir.path("l.txt");
    const std::string checkpoint = dir.path("cp");
    CliRun r = runCliStoppedWhen(dir,
                                 "all-solutions --jobs 2 --checkpoint-interval 0.1 --listing " +
                                     quoted(listing) + " --checkpoint " + quoted(checkpoint),
                                 checkpoint, "INT");
    ASSERT_TRUE(r.exitCode == 130 || r.exitCode == 0) << r.err;
    const auto at = r.out.find("Seed: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string seed = r.out.substr(at + 6, r.out.find('\n', at) - at - 6);
    if (r.exitCode == 130) r = runCli(dir, "all-solutions --resume " + quoted(checkpoint));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Seed: " + seed + "\n"), std::string::npos) << r.out;
    r = runCli(dir, "all-solutions --seed " + seed + " --listing " + quoted(dir.path("again")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(listing), slurp(dir.path("again")));

    r = runCli(dir, "pack");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Seed: "), std::string::npos) << r.out;

    // A part on its own seed would belong to no run: the parts of one run share a seed.
    r = runCli(dir, "all-solutions --part 1/2 --listing " + quoted(dir.path("part")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--part needs --seed"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.path("part")));
}

} // namespace
