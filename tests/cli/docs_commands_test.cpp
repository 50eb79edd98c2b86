// What README.md and docs/guide.md show runs as shown: every korvallo-cli command of their
// shell blocks, in order, in a folder of its own (the README's beside the example gallery,
// the guide's beside its drawing saved as holed.txt), and every drawing the guide shows
// (a block marked "drawing") becomes an area. A command that stops being valid, or a drawing
// that loses its indentation, fails here. A block marked "shell" is shown, not run: the
// guide's hard puzzle takes a minute as drawn, which is what it shows.

#include "support/cli_run.h"
#include "support/testdata.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace korvallo::testing;

namespace {

struct Block {
    std::string info; // the word after the opening fence: "sh", "drawing", or none
    std::vector<std::string> lines;
};

std::vector<Block> fencedBlocks(const std::string& path) {
    std::ifstream in(path);
    std::vector<Block> blocks;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (!inside) blocks.push_back({line.substr(3), {}});
            inside = !inside;
        } else if (inside) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

// The korvallo-cli commands of the shell blocks: continued lines joined, comments cut off.
std::vector<std::string> commandsOf(const std::vector<Block>& blocks) {
    std::vector<std::string> commands;
    for (const Block& b : blocks) {
        if (b.info != "sh") continue;
        std::string command;
        for (std::string line : b.lines) {
            const std::size_t comment = line.find(" #");
            if (comment != std::string::npos) line.erase(comment);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            const bool continued = !line.empty() && line.back() == '\\';
            if (continued) line.pop_back();
            command += line;
            if (continued) continue;
            const std::size_t start = command.find_first_not_of(' ');
            if (start != std::string::npos && command.compare(start, 13, "korvallo-cli ") == 0)
                commands.push_back(command.substr(start + 13));
            command.clear();
        }
    }
    return commands;
}

std::string checkpointOf(const std::string& command) {
    std::istringstream words(command);
    std::string word, checkpoint;
    while (words >> word)
        if (word == "--checkpoint") words >> checkpoint;
    return checkpoint;
}

// Runs the commands in order in `dir`. One that keeps a checkpoint is stopped with Ctrl+C
// after a second, as the documents' --resume that follows it expects. A stop that comes before
// the run got going (a loaded machine may take longer than that to start it) leaves nothing to
// resume: the command runs again with twice the time until its stop leaves a checkpoint. A
// machine fast enough to finish the run within the time leaves nothing to resume either: the
// run must then have completed and removed its checkpoint, and the --resume after it is
// skipped.
void runAll(const TempDir& dir, const std::vector<std::string>& commands) {
    bool finishedBeforeTheStop = false;
    for (const std::string& c : commands) {
        if (finishedBeforeTheStop && c.find("--resume ") != std::string::npos) {
            finishedBeforeTheStop = false;
            continue;
        }
        const std::string checkpoint = checkpointOf(c);
        if (checkpoint.empty()) {
            const CliRun r = runCli(dir, c, "cd '" + dir.dir() + "' && ");
            EXPECT_EQ(r.exitCode, 0) << "korvallo-cli " << c << "\n" << r.err;
            continue;
        }
        for (int seconds = 1;; seconds *= 2) {
            const CliRun r = runCli(dir, c,
                                    "cd '" + dir.dir() + "' && timeout --preserve-status -s INT " +
                                        std::to_string(seconds) + " ");
            const bool stopped = r.exitCode == 130;
            ASSERT_TRUE(r.exitCode == 0 || stopped)
                << "korvallo-cli " << c << "\nexit " << r.exitCode << ": " << r.err;
            const bool kept = std::filesystem::exists(dir.path(checkpoint));
            if (!stopped) {
                finishedBeforeTheStop = true;
                EXPECT_FALSE(kept) << "a complete run leaves no checkpoint: " << checkpoint;
            }
            if (!stopped || kept) break;
            ASSERT_LT(seconds, 64) << "korvallo-cli " << c << " never got going";
        }
    }
}

const std::string source = KORVALLO_SOURCE_DIR;

TEST(Documents, TheReadmesCommandsRun) {
    const std::vector<std::string> commands = commandsOf(fencedBlocks(source + "/README.md"));
    ASSERT_GE(commands.size(), 10u);
    TempDir dir;
    std::filesystem::create_directory_symlink(source + "/examples", dir.path("examples"));
    runAll(dir, commands);
    // The listings the README promises are whole: the demonstration's 147,480 packings, also
    // after the stop and the resume, and its distinct ones.
    for (const char* listing : {"all.txt", "l.txt"})
        EXPECT_NE(slurp(dir.path(listing)).find("\nSolutions: 147480\n"), std::string::npos)
            << listing;
    EXPECT_NE(slurp(dir.path("d.txt")).find("Distinct solutions: "), std::string::npos);
}

TEST(Documents, TheGuidesDrawingAndCommandsRun) {
    const std::vector<Block> blocks = fencedBlocks(source + "/docs/guide.md");
    std::vector<const Block*> drawings;
    for (const Block& b : blocks)
        if (b.info == "drawing") drawings.push_back(&b);
    ASSERT_EQ(drawings.size(), 1u);
    TempDir dir;
    {
        std::ofstream out(dir.path("holed.txt"));
        for (const std::string& line : drawings[0]->lines)
            out << line << '\n';
    }
    const std::vector<std::string> commands = commandsOf(blocks);
    ASSERT_GE(commands.size(), 5u);
    runAll(dir, commands);
    // The drawing is the gallery's holed hexagon: the same area, and its ten packings.
    EXPECT_EQ(slurp(dir.path("holed.pat")),
              slurp(source + "/examples/tetrahexes-holed-hexagon.pat"));
    EXPECT_NE(slurp(dir.path("all.txt")).find("Solutions: 10\n"), std::string::npos);
}

} // namespace
