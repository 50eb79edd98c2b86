// merge takes only parts that are whole and unchanged: every line is checked, each part's end
// line carries its count and a check over the lines before it, and a refused merge writes
// nothing. What a hand, an editor or a broken copy does to a part is refused by name.

#include "support/cli_run.h"
#include "support/testdata.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace korvallo::testing;

namespace {

struct Parts {
    std::vector<std::string> paths;
    std::string whole; // the listing of the undivided run
};

// The demonstration puzzle in three parts, and its whole listing.
Parts makeParts(const TempDir& dir, const std::string& mode = "") {
    Parts p;
    const std::string run = "all-solutions --seed 5 --jobs 2 " + mode;
    const CliRun whole = runCli(dir, run + " --listing '" + dir.path("whole") + "'");
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    p.whole = slurp(dir.path("whole"));
    for (int k = 1; k <= 3; ++k) {
        const std::string path = dir.path("part" + std::to_string(k));
        const CliRun r =
            runCli(dir, run + " --part " + std::to_string(k) + "/3 --listing '" + path + "'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        p.paths.push_back(path);
    }
    return p;
}

std::string mergeArgs(const std::vector<std::string>& parts, const std::string& out) {
    std::string args = "merge";
    for (const std::string& p : parts)
        args += " '" + p + "'";
    return args + " -o '" + out + "'";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type at = 0;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& l : lines)
        text += l + end;
    return text;
}

// The index of the first line of `lines` that starts with `prefix`, after `from`.
std::size_t lineStarting(const std::vector<std::string>& lines, const std::string& prefix,
                         std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    ADD_FAILURE() << "no line starts with " << prefix;
    return 0;
}

TEST(CliMerge, DamagedPartsAreRefusedByNameAndNothingIsWritten) {
    TempDir dir;
    const Parts p = makeParts(dir);
    const std::string out = dir.path("merged");
    const CliRun good = runCli(dir, mergeArgs(p.paths, out));
    ASSERT_EQ(good.exitCode, 0) << good.err;
    ASSERT_EQ(slurp(out), p.whole);

    const std::vector<std::string> part = linesOf(slurp(p.paths[0]));
    const std::size_t firstSegment = lineStarting(part, "segment ");
    const std::size_t firstPacking = firstSegment + 1;
    const std::size_t end = lineStarting(part, "end: ");
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
    };
    std::vector<Case> cases;
    auto edited = [&](const char* what, auto change, const std::string& message) {
        std::vector<std::string> lines = part;
        change(lines);
        cases.push_back({what, lines, message});
    };
    edited(
        "a packing line deleted",
        [&](auto& l) { l.erase(l.begin() + static_cast<long>(firstPacking)); },
        "the end line counts");
    edited(
        "a packing line doubled",
        [&](auto& l) { l.insert(l.begin() + static_cast<long>(firstPacking), l[firstPacking]); },
        "the end line counts");
    edited(
        "a piece named twice",
        [&](auto& l) { l[firstPacking] = "  5,  5,  4,  1,  2,  3,  6,  7,  8,  9"; },
        "line " + std::to_string(firstPacking + 1) + ": piece 5 is named twice");
    edited(
        "a piece outside the set", [&](auto& l) { l[firstPacking].replace(0, 3, " 11"); },
        "not a packing of pieces 1 to 10");
    edited(
        "two pieces swapped", [&](auto& l) { std::swap(l[firstPacking][2], l[firstPacking][6]); },
        "the check of the end line differs");
    // Another segment of the same part, still in order: only the check can tell.
    const std::size_t secondSegment = lineStarting(part, "segment ", firstSegment + 1);
    const long long s1 = std::stoll(part[firstSegment].substr(8));
    const long long s2 = std::stoll(part[secondSegment].substr(8));
    ASSERT_GE(s2 - s1, 3);
    const long long renumbered = s2 - s1 >= 6 ? s1 + 3 : s1 >= 4 ? s1 - 3 : -1;
    if (renumbered >= 0)
        edited(
            "a segment renumbered",
            [&](auto& l) { l[firstSegment] = "segment " + std::to_string(renumbered); },
            "the check of the end line differs");
    edited(
        "a segment of another part", [&](auto& l) { l[firstSegment] = "segment 2"; },
        "is not one of part 1's");
    edited(
        "the fingerprint edited", [&](auto& l) { l[2].back() = l[2].back() == '0' ? '1' : '0'; },
        "the check of the end line differs");
    edited(
        "the count edited with the line",
        [&](auto& l) {
            l.erase(l.begin() + static_cast<long>(firstPacking));
            const auto at = l[end - 1].find("packings: ") + 10;
            const auto n = std::stoll(l[end - 1].substr(at));
            l[end - 1].replace(at, l[end - 1].find(',', at) - at, std::to_string(n - 1));
        },
        "the check of the end line differs");
    edited(
        "a weight in a raw part", [&](auto& l) { l[firstPacking] += " *2"; },
        "a weight in a part that is not distinct");
    edited(
        "no end line", [&](auto& l) { l.pop_back(); }, "no end line");
    edited(
        "a line after the end", [&](auto& l) { l.push_back("  1,  2"); },
        "a line after the end line");
    edited(
        "an older part without a check",
        [&](auto& l) {
            l[0] = "Korvallo part listing 1";
            l.back() = "end: finished";
        },
        "an older Korvallo");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string damaged = dir.path("damaged");
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << joined(c.lines);
        std::ofstream(out, std::ios::trunc) << "the old listing\n";
        const CliRun r = runCli(dir, mergeArgs({damaged, p.paths[1], p.paths[2]}, out));
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.err.find(damaged + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(slurp(out), "the old listing\n");
    }
}

TEST(CliMerge, PartsWithCrLfLineEndsMerge) {
    TempDir dir;
    const Parts p = makeParts(dir, "--distinct");
    const std::string crlf = dir.path("crlf");
    std::ofstream(crlf, std::ios::binary) << joined(linesOf(slurp(p.paths[1])), "\r\n");
    const CliRun r = runCli(dir, mergeArgs({p.paths[0], crlf, p.paths[2]}, dir.path("merged")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(dir.path("merged")), p.whole);
}

TEST(CliMerge, AnEndlessInputIsRefusedByItsLineLength) {
    TempDir dir;
    // A device that never ends: the reader refuses the first line that no part can hold
    // instead of growing without bound (timeout ends a merge that would).
    const CliRun r = runCli(dir, "merge /dev/zero -o '" + dir.path("m") + "'", "timeout 60 ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/dev/zero"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a line longer than"), std::string::npos) << r.err;
}

TEST(CliMerge, HelpNamesEachExitCodeOnce) {
    TempDir dir;
    const CliRun r = runCli(dir, "merge --help");
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string code : {"\n  0 ", "\n  1 ", "\n  2 "}) {
        const auto first = r.out.find(code);
        EXPECT_NE(first, std::string::npos) << code;
        EXPECT_EQ(r.out.find(code, first + 1), std::string::npos) << code << r.out;
    }
}

} // namespace

namespace {

// A small puzzle in `count` parts, each with its packings file, and the undivided run's
// listing and packings file; most parts of so many hold no packing, and are files all the
// same.
struct PartsWithPackings {
    std::string listings, packings; // the merge's arguments
    std::string whole, wholePackings;
};

PartsWithPackings makePartsWithPackings(const TempDir& dir, int count) {
    const std::string run =
        "all-solutions --seed 5 --family tetrahexes --parallelogram 2 4 --jobs 1";
    const CliRun whole = runCli(dir, run + " --listing '" + dir.path("whole") + "' --packings '" +
                                         dir.path("whole.packings") + "'");
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    PartsWithPackings p{"", "", slurp(dir.path("whole")), slurp(dir.path("whole.packings"))};
    for (int k = 1; k <= count; ++k) {
        const std::string path = dir.path("part" + std::to_string(k));
        const CliRun r =
            runCli(dir, run + " --part " + std::to_string(k) + "/" + std::to_string(count) +
                            " --listing '" + path + "' --packings '" + path + ".packings'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        p.listings += " '" + path + "'";
        p.packings += " '" + path + ".packings'";
    }
    return p;
}

std::string mergeWithPackings(const PartsWithPackings& p, const TempDir& dir) {
    return "merge" + p.listings + " -o '" + dir.path("merged") + "' --packings '" +
           dir.path("merged.packings") + "' --part-packings" + p.packings;
}

} // namespace

// The merge holds every part and its packings file open while the parts take turns: 80 parts
// are 160 files, more than a soft limit of 64 allows, and the merge raises it for them. Past
// the hard limit it fails, saying why, and writes nothing.
TEST(CliMerge, MorePartsThanTheSoftLimitOfOpenFilesAllows) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 256)
        GTEST_SKIP() << "the hard limit of open files is " << limit.rlim_max;
    TempDir dir;
    const PartsWithPackings p = makePartsWithPackings(dir, 80);
    const CliRun merged = runCli(dir, mergeWithPackings(p, dir), "ulimit -Sn 64; ");
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(slurp(dir.path("merged")), p.whole);
    EXPECT_TRUE(slurp(dir.path("merged.packings")) == p.wholePackings);

    std::filesystem::remove(dir.path("merged"));
    std::filesystem::remove(dir.path("merged.packings"));
    const CliRun capped = runCli(dir, mergeWithPackings(p, dir), "ulimit -n 64; ");
    EXPECT_EQ(capped.exitCode, 1);
    EXPECT_NE(capped.err.find(": Too many open files\n"), std::string::npos) << capped.err;
    EXPECT_EQ(std::count(capped.err.begin(), capped.err.end(), '\n'), 1) << capped.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("merged")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("merged.packings")));
}

// A part or a part's packings file that cannot be opened or read is refused by its name,
// with the system's reason, in one line.
TEST(CliMerge, APartThatCannotBeReadIsNamedWithTheReason) {
    TempDir dir;
    const PartsWithPackings p = makePartsWithPackings(dir, 2);
    std::filesystem::create_directory(dir.path("folder"));
    const std::string part2 = "'" + dir.path("part2") + "'";
    const std::string packings2 = "'" + dir.path("part2.packings") + "'";
    const struct {
        std::string from, to, message;
    } cases[] = {
        {part2, "'" + dir.path("none") + "'", "none at byte 0: cannot open the file: No such file"},
        {part2, "'" + dir.path("folder") + "'",
         "folder at byte 0: cannot read the file: Is a "
         "directory"},
        {packings2, "'" + dir.path("none.packings") + "'",
         "none.packings: cannot be opened: No such file or directory\n"},
        {packings2, "'" + dir.path("folder") + "'", "folder: cannot be read: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        std::string args = mergeWithPackings(p, dir);
        args.replace(args.find(c.from), c.from.size(), c.to);
        const CliRun r = runCli(dir, args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("merged")));
    }
}
