// What the command line does with packings beyond the listing: --count gives the listing's
// closing report without its lines, whole, from parts and after a resume; --packings files
// merge with their parts; show and gallery read one back and refuse what they cannot honour.

#include "base/fileio.h"
#include "enumerate/packings_file.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace korvallo::testing;

namespace {

const std::string run = "all-solutions --seed 5 --family tetrahexes --parallelogram 2 4";

// The closing report of a listing: from its "Solutions:" line on.
std::string closingReport(const std::string& listing) {
    const auto at = listing.find("Solutions: ");
    return at == std::string::npos ? std::string() : listing.substr(at);
}

TEST(CliCount, GivesTheListingsClosingReportWholeFromPartsAndAfterAResume) {
    TempDir dir;
    for (const std::string mode : {"", " --distinct"}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(runCli(dir, run + mode + " --listing '" + dir.path("listing") + "'").exitCode, 0);
        const std::string report = closingReport(slurp(dir.path("listing")));
        ASSERT_NE(report.rfind("Solutions: 0\n", 0), 0U) << "a puzzle with packings";

        // Whole, on any number of threads: the report in the file and on standard output.
        for (const std::string jobs : {"1", "2"}) {
            const CliRun r = runCli(dir, run + mode + " --count --jobs " + jobs + " --listing '" +
                                             dir.path("count") + "'");
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(slurp(dir.path("count")), report) << jobs << " threads";
            const std::string perPiece = report.substr(report.find('\n') + 1);
            EXPECT_NE(r.out.find(perPiece.substr(0, perPiece.find("Distinct"))), std::string::npos)
                << r.out;
        }
        // In parts, merged.
        std::string merge = "merge";
        for (int k = 1; k <= 3; ++k) {
            const std::string part = dir.path("part" + std::to_string(k));
            const CliRun r = runCli(dir, run + mode + " --count --part " + std::to_string(k) +
                                             "/3 --listing '" + part + "'");
            ASSERT_EQ(r.exitCode, 0) << r.err;
            merge += " '" + part + "'";
        }
        const CliRun merged = runCli(dir, merge + " -o '" + dir.path("merged") + "'");
        ASSERT_EQ(merged.exitCode, 0) << merged.err;
        EXPECT_EQ(slurp(dir.path("merged")), report);
    }
}

TEST(CliCount, AResumedCountEndsWithTheWholeCount) {
    TempDir dir;
    const std::string demo = "all-solutions --seed 5 --checkpoint-interval 0.1";
    ASSERT_EQ(runCli(dir, demo + " --count --listing '" + dir.path("whole") + "'").exitCode, 0);
    const std::string checkpoint = dir.path("checkpoint");
    CliRun r = runCliStoppedWhen(dir, demo + " --count --jobs 2 --checkpoint '" + checkpoint + "'",
                                 checkpoint, "TERM");
    // A fast machine may count to the end between the first checkpoint and the signal.
    if (r.exitCode != 0) {
        ASSERT_EQ(r.exitCode, 143) << r.err;
        r = runCli(dir, "all-solutions --resume '" + checkpoint + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const std::string whole = closingReport(slurp(dir.path("whole")));
    EXPECT_NE(r.out.find(whole.substr(0, whole.find('\n'))), std::string::npos) << r.out;
}

TEST(CliPackings, PartsMergeIntoTheWholeRunsFile) {
    TempDir dir;
    const std::string distinct = run + " --distinct";
    ASSERT_EQ(runCli(dir, distinct + " --listing '" + dir.path("whole") + "' --packings '" +
                              dir.path("whole.packings") + "'")
                  .exitCode,
              0);
    std::string merge = "merge", partPackings;
    for (int k = 1; k <= 2; ++k) {
        const std::string part = dir.path("part" + std::to_string(k));
        ASSERT_EQ(runCli(dir, distinct + " --part " + std::to_string(k) + "/2 --listing '" + part +
                                  "' --packings '" + part + ".packings'")
                      .exitCode,
                  0);
        merge += " '" + part + "'";
        partPackings += " '" + part + ".packings'";
    }
    const CliRun r =
        runCli(dir, merge + " -o '" + dir.path("merged") + "' --packings '" +
                        dir.path("merged.packings") + "' --part-packings" + partPackings);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(dir.path("merged")), slurp(dir.path("whole")));
    EXPECT_TRUE(slurp(dir.path("merged.packings")) == slurp(dir.path("whole.packings")));

    // One part's packings missing: refused, nothing written.
    const CliRun missing = runCli(dir, merge + " -o '" + dir.path("again") + "' --packings '" +
                                           dir.path("again.packings") + "' --part-packings '" +
                                           dir.path("part1.packings") + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("the packings of part 2 of 2 are missing"), std::string::npos)
        << missing.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("again")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("again.packings")));
}

TEST(CliPackings, ShowAndGalleryReadTheFileAndRefuseWhatTheyCannotHonour) {
    TempDir dir;
    const std::string packings = dir.path("p.packings");
    ASSERT_EQ(runCli(dir, run + " --distinct --listing '" + dir.path("l") + "' --packings '" +
                              packings + "'")
                  .exitCode,
              0);
    CliRun r = runCli(dir, "show '" + packings + "' 1-2");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Packing 1 of "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Packing 2 of "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", class of "), std::string::npos) << r.out;

    r = runCli(dir, "show '" + packings + "' 2 -o '" + dir.path("2.sol") + "' --svg '" +
                        dir.path("2.svg") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(dir.path("2.sol")), 8U);
    EXPECT_NE(slurp(dir.path("2.svg")).find("<svg"), std::string::npos);
    // The solution file holds packing 2 as `pack` would save it: the svg command draws it.
    EXPECT_EQ(
        runCli(dir, "svg '" + dir.path("2.sol") + "' -o '" + dir.path("2b.svg") + "'").exitCode, 0);

    for (const auto& [args, message] : std::vector<std::pair<std::string, std::string>>{
             {"show '" + packings + "' 0", "RANGE"},
             {"show '" + packings + "' 2-1", "RANGE"},
             {"show '" + packings + "' 99999", "RANGE"},
             {"show '" + packings + "' 1-2 -o '" + dir.path("x.sol") + "'", "one packing"},
             {"show '" + dir.path("l") + "' 1", "not a packings file"},
             {"gallery '" + packings + "' -o '" + dir.path("g.png") + "'", ".svg"},
         }) {
        SCOPED_TRACE(args);
        const CliRun bad = runCli(dir, args);
        EXPECT_EQ(bad.exitCode, 1);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.sol")));

    for (const std::string out : {"g.svg", "g.html"}) {
        r = runCli(dir, "gallery '" + packings + "' -o '" + dir.path(out) + "' --columns 3");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(slurp(dir.path(out)).find("class of"), std::string::npos) << out;
    }
}

// show and gallery read the header, the end record and the packings they give, each checked,
// so their work does not grow with the file: one whose last record was changed still gives
// packing 1 exactly as the sound file does, while --check, which first reads the whole file
// for its hash, refuses it. What they do read is checked: a damaged header or a cut file is
// refused, naming the file, and nothing is written.
TEST(CliPackings, ShowAndGalleryReadOnlyWhatTheyGive) {
    TempDir dir;
    const std::string sound = dir.path("sound.packings");
    ASSERT_EQ(
        runCli(dir, run + " --listing '" + dir.path("l") + "' --packings '" + sound + "'").exitCode,
        0);
    ASSERT_GT(korvallo::PackingsFile(sound).count(), 1);
    const CliRun first = runCli(dir, "show '" + sound + "' 1");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.out.rfind("Packing 1 of ", 0), 0u) << first.out;

    const std::string good = slurp(sound);
    std::string tail = good, header = good;
    tail[good.size() - 33] ^= 0x01; // the last byte of the last record, before the end record
    header[40] ^= 0x01;
    const std::string f = dir.path("edited.packings"), svg = dir.path("g.svg");
    const struct {
        std::string name, bytes, args;
        std::string message; // on standard error after the file's name; none: packing 1 is
                             // given as from the sound file
    } cases[] = {
        {"the last record changed", tail, "show '" + f + "' 1", ""},
        {"the same, checked", tail, "show --check '" + f + "' 1",
         "the hash of the end record differs: the file was changed"},
        {"drawn", tail, "gallery '" + f + "' --first 1 -o '" + svg + "'", ""},
        {"drawn, checked", tail, "gallery --check '" + f + "' --first 1 -o '" + svg + "'",
         "the hash of the end record differs: the file was changed"},
        {"the header changed", header, "show '" + f + "' 1", "a damaged header"},
        {"cut off", good.substr(0, good.size() - 40), "show '" + f + "' 1",
         "not written to its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        korvallo::writeFile(f, korvallo::Bytes(c.bytes.begin(), c.bytes.end()));
        std::filesystem::remove(svg);
        const CliRun r = runCli(dir, c.args);
        if (c.message.empty()) {
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.err, "");
            if (c.args.rfind("show", 0) == 0)
                EXPECT_EQ(r.out, first.out);
            else
                EXPECT_NE(slurp(svg).find("<svg"), std::string::npos);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            const std::size_t named = r.err.find(f + ": ");
            EXPECT_NE(named, std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.message, named), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(std::filesystem::exists(svg));
        }
    }
}

} // namespace
