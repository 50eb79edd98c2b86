// The example gallery (examples/): every puzzle is what scripts/make-examples makes with the
// command line, loads and packs, and has the All Solutions count examples/README.md gives.

#include "support/cli_run.h"
#include "support/testdata.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/wait.h>

using namespace korvallo::testing;

namespace {

const std::string examples = KORVALLO_EXAMPLES;

struct Example {
    std::string name;
    std::optional<int> solutions; // none where All Solutions runs too long for a test
};

// As examples/README.md lists them.
const std::vector<Example> gallery = {
    {"tetrahexes-bar", 16},
    {"tetrahexes-holed-hexagon", 10},
    {"onesided-tetrahexes", 665},
    {"polarized-trihexes", 6},
    {"magnetized-trihexes", 18},
    {"halfhex-dohexes", 18},
    {"magnetized-tetrahexes", std::nullopt},
    {"pentahexes", std::nullopt},
};

std::string puzzleArgs(const Example& e) {
    return "--set '" + examples + "/" + e.name + ".set' --pattern '" + examples + "/" + e.name +
           ".pat'";
}

} // namespace

// A gallery file that no longer matches its recipe (a changed generator or file format, an
// edited drawing) or that has no recipe at all fails here.
TEST(Examples, TheGalleryIsWhatTheCommandLineMakes) {
    std::set<std::string> listed, found;
    for (const Example& e : gallery)
        listed.insert(e.name);
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        const std::filesystem::path p = entry.path();
        if (p.extension() == ".set" || p.extension() == ".pat") found.insert(p.stem().string());
    }
    EXPECT_EQ(found, listed);

    TempDir dir;
    const std::string command = "'" + std::string(KORVALLO_MAKE_EXAMPLES) + "' '" + cliPath() +
                                "' '" + dir.dir() + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const Example& e : gallery)
        for (const char* extension : {".set", ".pat"})
            EXPECT_TRUE(slurp(examples + "/" + e.name + extension) ==
                        slurp(dir.path(e.name + extension)))
                << e.name << extension;
}

TEST(Examples, EachLoadsAndPacks) {
    TempDir dir;
    for (const Example& e : gallery) {
        const CliRun r = runCli(dir, "pack " + puzzleArgs(e) + " --seed 1");
        EXPECT_EQ(r.exitCode, 0) << e.name << ": " << r.err;
        EXPECT_NE(r.out.find("The area is covered."), std::string::npos) << e.name << r.out;
    }
}

TEST(Examples, AllSolutionsCountsAreTheReadmes) {
    TempDir dir;
    for (const Example& e : gallery) {
        if (!e.solutions) continue;
        const CliRun r = runCli(dir, "all-solutions " + puzzleArgs(e) + " --listing '" +
                                         dir.path("listing.txt") + "'");
        EXPECT_EQ(r.exitCode, 0) << e.name << ": " << r.err;
        EXPECT_NE(
            r.out.find("All solutions found.\nSolutions: " + std::to_string(*e.solutions) + "\n"),
            std::string::npos)
            << e.name << ": " << r.out;
    }
}
