// Replays every seed of the fuzz corpora and every input a fuzzer once found against the
// same targets the fuzzers run, so a fixed fault stays fixed in the normal test suite.

#include "base/fileio.h"
#include "fuzz/targets.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace korvallo;

namespace {

std::vector<fs::path> inputsFor(const std::string& name) {
    std::vector<fs::path> files;
    for (const char* root : {KORVALLO_FUZZ_CORPUS, KORVALLO_FUZZ_REGRESSIONS}) {
        fs::path dir = fs::path(root) / name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(FuzzRegressions, EveryKnownInputKeepsItsPromise) {
    int replayed = 0;
    for (const auto& target : fuzz::allTargets()) {
        for (const fs::path& file : inputsFor(target.name)) {
            Bytes data = readFile(file.string());
            EXPECT_EQ(target.run(data.data(), data.size()), "") << target.name << ": " << file;
            ++replayed;
        }
        // The empty input is the shortest bad file of every format.
        EXPECT_EQ(target.run(nullptr, 0), "") << target.name << ": empty input";
    }
    EXPECT_GT(replayed, 0) << "no corpus found";
}
