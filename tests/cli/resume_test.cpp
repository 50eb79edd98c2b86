// A long enumeration interrupted the ways it is in life (Ctrl+C, SIGTERM, kill -9 between
// checkpoints) and resumed again and again ends with the listing of an uninterrupted run; a
// checkpoint or listing that changed meanwhile is refused and nothing is overwritten.

#include "base/fnv.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace korvallo::testing;

namespace {

// The demonstration puzzle on two threads, checkpoints every tenth of a second.
const std::string run = "all-solutions --seed 11 --jobs 2 --checkpoint-interval 0.1";

TEST(CliResume, InterruptedAtRandomMomentsEndsWithTheUninterruptedListing) {
    TempDir dir;
    const CliRun whole =
        runCli(dir, "all-solutions --seed 11 --jobs 1 --listing '" + dir.path("whole") + "'");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string expected = slurp(dir.path("whole"));

    std::mt19937 g(16);
    const char* signals[] = {"INT", "TERM", "KILL"};
    const std::string listing = dir.path("listing");
    const std::string checkpoint = dir.path("checkpoint");
    auto interrupted = [&](const std::string& args) {
        const std::string signal = signals[g() % 3];
        const double after = 0.2 + 0.1 * static_cast<double>(g() % 15);
        return runCli(dir, args, "timeout -s " + signal + " " + std::to_string(after) + " ");
    };
    CliRun r = interrupted(run + " --listing '" + listing + "' --checkpoint '" + checkpoint + "'");
    int resumes = 0;
    // A kill before the first checkpoint leaves nothing to resume: start again then, after
    // removing the partial listing it left (a new run refuses to empty it unasked).
    auto startAgain = [&](bool interrupt) {
        std::remove((listing + ".partial").c_str());
        const std::string args =
            run + " --listing '" + listing + "' --checkpoint '" + checkpoint + "'";
        return interrupt ? interrupted(args) : runCli(dir, args);
    };
    // After kill -9 the partial listing holds packings found after the last checkpoint: the
    // resume cuts them (and finds them again) only with --yes.
    while (r.exitCode != 0 && resumes < 40) {
        ++resumes;
        if (std::ifstream(checkpoint).good())
            r = interrupted("all-solutions --yes --resume '" + checkpoint + "'");
        else
            r = startAgain(true);
    }
    if (r.exitCode != 0)
        r = std::ifstream(checkpoint).good()
                ? runCli(dir, "all-solutions --resume '" + checkpoint + "' --yes")
                : startAgain(false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(listing), expected) << resumes << " resumes";
    EXPECT_FALSE(std::ifstream(checkpoint).good()); // a complete run needs no checkpoint
}

// A part of a split run and the distinct mode resume alike: their listings carry more than
// numbered lines (segments, weights), and a resumed run must go on with those too, and with
// the packings file beside the listing. One thread keeps checkpoints as well as many.
TEST(CliResume, PartsAndDistinctListingsResumeOnAnyNumberOfThreads) {
    const std::string base = "all-solutions --seed 11 --checkpoint-interval 0.1";
    TempDir wholes;
    // The listing and the packings of the uninterrupted run of each kind: the same for any
    // number of threads.
    std::map<std::string, std::string> whole, wholePackings;
    for (const std::string kind : {"--part 2/3", "--distinct", ""}) {
        const std::string path = wholes.path("whole" + std::to_string(whole.size()));
        ASSERT_EQ(runCli(wholes, base + " --jobs 2 " + kind + " --listing '" + path +
                                     "' --packings '" + path + ".packings'")
                      .exitCode,
                  0);
        whole[kind] = slurp(path);
        wholePackings[kind] = slurp(path + ".packings");
    }
    for (const auto& [jobs, kind] :
         std::vector<std::pair<std::string, std::string>>{{"--jobs 2", "--part 2/3"},
                                                          {"--jobs 2", "--distinct"},
                                                          {"--jobs 1", ""},
                                                          {"--jobs 1", "--distinct"}}) {
        SCOPED_TRACE(jobs + " " + kind);
        const std::string command = base + " " + jobs + " " + kind;
        TempDir dir;
        const std::string listing = dir.path("listing");
        const std::string packings = dir.path("packings");
        const std::string checkpoint = dir.path("checkpoint");
        // Stopped once it keeps a checkpoint. A fast machine may finish the run between its
        // first checkpoint and the signal: then the listing is complete and there is nothing
        // to resume (the in-process resume tests stop these kinds of run at a count of
        // packings, which no machine outruns).
        CliRun r = runCliStoppedWhen(dir,
                                     command + " --listing '" + listing + "' --packings '" +
                                         packings + "' --checkpoint '" + checkpoint + "'",
                                     checkpoint, "TERM");
        if (r.exitCode != 0) {
            ASSERT_EQ(r.exitCode, 143) << r.err;
            ASSERT_TRUE(std::ifstream(checkpoint).good());
            r = runCli(dir, "all-solutions --resume '" + checkpoint + "'");
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        EXPECT_FALSE(std::ifstream(checkpoint).good());
        EXPECT_EQ(slurp(listing), whole[kind]);
        EXPECT_TRUE(slurp(packings) == wholePackings[kind]) << "the packings file differs";
    }
}

// A stopped run with a checkpoint says how it goes on, or that it kept none: one stopped
// before it got past its start has nothing to resume, and the --resume a user reaches for
// next would fail on a missing file. With a listing or counting alone alike. The endless
// puzzle, whose every segment outlasts the test, keeps checkpoints inside its first segment;
// stopped after a second or once it kept one, what the run says matches what it left.
TEST(CliResume, AStoppedRunSaysWhetherItCanBeResumed) {
    TempDir dir;
    const std::string checkpoint = dir.path("c.ckpt"), log = dir.path("c.log");
    const std::string endless = endlessPuzzle(dir);
    for (const std::string& outputs :
         {std::string(" --count"), " --listing '" + dir.path("l.txt") + "'"})
        for (const bool waits : {true, false}) {
            SCOPED_TRACE(outputs +
                         (waits ? " stopped once it kept a checkpoint" : " after a second"));
            const std::string args = run + outputs + endless + " --engine standard --checkpoint '" +
                                     checkpoint + "' --progress-log '" + log + "'";
            const CliRun r = waits ? runCliStoppedWhen(dir, args, checkpoint, "INT")
                                   : runCliStoppedAfter(dir, args, "INT", 1);
            ASSERT_EQ(r.exitCode, 130) << r.err;
            const bool kept = std::filesystem::exists(checkpoint);
            if (waits) {
                EXPECT_TRUE(kept);
            }
            EXPECT_EQ(r.out.find("all-solutions --resume " + checkpoint + " goes on\n") !=
                          std::string::npos,
                      kept)
                << r.out;
            EXPECT_EQ(r.out.find("Nothing to resume: the run stopped at its start") !=
                          std::string::npos,
                      !kept)
                << r.out;
            for (const std::string& left : {checkpoint, log, dir.path("l.txt.partial")})
                std::filesystem::remove(left);
        }
}

// A stopped run's checkpoint and partial listing are its only way on. A new run given the
// same --checkpoint is refused and points at --resume; a resume whose partial listing holds
// more than its checkpoint knows of (a kill after the checkpoint) asks before cutting it, and
// without --yes leaves it as it was. Another run's partial listing is not replaced unasked.
TEST(CliResume, AStoppedRunsFilesAreNotTakenUnasked) {
    TempDir dir;
    const std::string checkpoint = dir.path("s.ck"), listing = dir.path("l.txt");
    // Pentahexes in a parallelogram: far longer than the test, and no question to answer, so
    // that no --yes is among the options the checkpoint keeps.
    const std::string puzzle = " --family pentahexes --parallelogram 4 5";
    const std::string start =
        run + puzzle + " --listing '" + listing + "' --checkpoint '" + checkpoint + "'";
    CliRun r = runCliStoppedWhen(dir, start, checkpoint, "INT");
    ASSERT_EQ(r.exitCode, 130) << r.err;
    const std::string saved = slurp(checkpoint);
    const std::string partial = slurp(listing + ".partial");

    r = runCli(dir, start);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--checkpoint " + checkpoint +
                         ": the checkpoint of a stopped run; go on "
                         "with it (all-solutions --resume " +
                         checkpoint + ")"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(slurp(checkpoint), saved);

    // The stopped run's partial listing under another checkpoint's name: asked, and kept.
    r = runCli(dir, run + puzzle + " --listing '" + listing + "' --checkpoint '" +
                        dir.path("other.ck") + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Start again and replace them? No (give --yes to go on)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find(listing + ".partial was left as it was"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(listing + ".partial"), partial);

    std::ofstream(listing + ".partial", std::ios::app) << "    7: 1 2 3\n";
    r = runCli(dir, "all-solutions --resume '" + checkpoint + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("bytes written after its checkpoint was taken"), std::string::npos)
        << r.out;
    EXPECT_EQ(slurp(listing + ".partial"), partial + "    7: 1 2 3\n");
    EXPECT_EQ(slurp(checkpoint), saved);
    r = runCliStoppedAfter(dir, "all-solutions --resume '" + checkpoint + "' --yes", "INT", 1);
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_EQ(slurp(listing + ".partial").find("    7: 1 2 3\n"), std::string::npos);
}

TEST(CliResume, ChangedCheckpointOrListingIsRefused) {
    TempDir dir;
    const std::string listing = dir.path("listing");
    const std::string checkpoint = dir.path("checkpoint");
    // Pentahexes, 8 of 22, in a parallelogram: packings from the start, and many seconds of
    // work. Stopped, then resumed with more time, until the listing holds some packings.
    const std::string start = "all-solutions --seed 11 --jobs 2 --checkpoint-interval 0.1 "
                              "--family pentahexes --parallelogram 4 5 --listing '" +
                              listing + "' --checkpoint '" + checkpoint + "'";
    // The listing's bytes the checkpoint vouches for: the partial listing goes on past them
    // (the line that says the run stopped, anything after its last segment), and a resume
    // cuts that tail off unread, so only an edit within them is a change to refuse.
    const auto checkpointedBytes = [&]() -> std::size_t {
        if (!std::filesystem::exists(checkpoint)) return std::size_t{0};
        const std::string text = slurp(checkpoint);
        const auto at = text.find("bytes: ");
        return at == std::string::npos ? 0 : std::stoull(text.substr(at + 7));
    };
    // A stop before the run got going leaves no checkpoint: the run starts again then.
    CliRun first = runCliStoppedAfter(dir, start, "INT", 3);
    for (int seconds = 6; first.exitCode == 130 && checkpointedBytes() == 0 && seconds <= 96;
         seconds *= 2)
        first = std::filesystem::exists(checkpoint)
                    ? runCliStoppedAfter(dir, "all-solutions --resume '" + checkpoint + "'", "INT",
                                         seconds)
                    : runCliStoppedAfter(dir, start, "INT", seconds);
    ASSERT_EQ(first.exitCode, 130) << first.err;
    const std::string saved = slurp(checkpoint);
    const std::string partial = slurp(listing + ".partial");
    const std::size_t bytes = checkpointedBytes();
    ASSERT_GT(bytes, 0U);
    ASSERT_LE(bytes, partial.size());

    struct Case {
        std::string name;
        std::string checkpointText;
        std::string partialText;
        std::string message;
    };
    // Every field of the checkpoint edited by hand: the check line no longer matches.
    std::vector<Case> cases;
    for (const std::string field :
         {"folder: ", "fingerprint: ", "fingerprint-parts: ", "bytes: ", "hash: ", "next-segment: ",
          "packings: ", "weight: ", "counts: ", "finished: ", "--seed\n"}) {
        std::string edited = saved;
        const auto at = edited.find(field);
        ASSERT_NE(at, std::string::npos) << field;
        const auto digit = edited.find_first_of("0123456789", at + field.size());
        edited[digit] = edited[digit] == '5' ? '6' : '5';
        cases.push_back({"edited " + field, edited, partial, "damaged (the check line differs)"});
    }
    // Another run's checkpoint, sound in itself: another seed, with its check line made anew.
    std::string foreign = saved.substr(0, saved.rfind("check: "));
    foreign.replace(foreign.find("--seed\n11\n"), 10, "--seed\n12\n");
    char check[32];
    std::snprintf(check, sizeof check, "check: %016llx\n",
                  static_cast<unsigned long long>(
                      korvallo::fnv1a(korvallo::fnvStart, foreign.data(), foreign.size())));
    foreign += check;
    std::string changed = partial;
    changed[bytes / 2] = changed[bytes / 2] == '1' ? '2' : '1';
    cases.push_back({"foreign", foreign, partial, "of another run: generator"});
    cases.push_back({"damaged", saved.substr(0, saved.find("next-segment")), partial, "damaged"});
    cases.push_back({"listing changed", saved, changed, "changed"});
    cases.push_back({"listing shortened", saved, partial.substr(0, bytes / 2), "changed"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(checkpoint, std::ios::trunc) << c.checkpointText;
        std::ofstream(listing + ".partial", std::ios::trunc | std::ios::binary) << c.partialText;
        const CliRun r = runCli(dir, "all-solutions --resume '" + checkpoint + "'");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(slurp(checkpoint), c.checkpointText);
        EXPECT_EQ(slurp(listing + ".partial"), c.partialText);
        EXPECT_FALSE(std::ifstream(listing).good());
    }
}

} // namespace
