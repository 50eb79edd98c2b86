// End-to-end runs of the built korvallo-cli: the search options that pack, all-solutions and
// frequencies share (the three bounds, a frequency file, the blocked last quarter).

#include "app/pack.h"
#include "app/search_options.h"
#include "app/workspace.h"
#include "set/generate.h"
#include "solution/frequencies.h"
#include "support/cli_run.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// The seven tetrahexes in the 3 by 2 parallelogram: 13 packings, enumerated in a moment.
const std::string puzzle = " --family tetrahexes --parallelogram 3 2 --seed 1";

struct Enumeration {
    int solutions = 0;
    long long placements = 0;
    std::string listing;
};

// All Solutions of the puzzle run by the core in this process, with the options set the way
// the window sets them.
Enumeration enumerate(const TempDir& dir, const std::function<void(Workspace&)>& setOptions) {
    Workspace ws(1);
    ScriptedHost host;
    generateFamily(ws.set, ws.setAttributes, 4);
    ws.area.parallelogram(3, 2);
    setOptions(ws);
    allSolutions(ws, host, dir.path("core.txt"));
    return {ws.board.panel.tries, ws.board.panel.placements, slurp(dir.path("core.txt"))};
}

std::string counts(const Enumeration& e) {
    return "Solutions: " + std::to_string(e.solutions) +
           "\nPlacements: " + std::to_string(e.placements) + "\n";
}

// How an option's enumeration compares with the plain one.
enum class Versus { fewer, same };

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// The sum of the "Piece    N: F" lines of the frequencies command.
int frequencySum(const std::string& out) {
    std::istringstream lines(out);
    int sum = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Piece ", 0) == 0) sum += std::stoi(line.substr(line.find(':') + 1));
    return sum;
}

TEST(CliSearchInputs, BadValuesAreBadUsageThatNamesTheOption) {
    TempDir dir;
    // Complete Search without Keep on Trying ends every command after one run, should a bad
    // value ever get through.
    const std::string commands[] = {"pack", "all-solutions --listing '" + dir.path("l.txt") + "'",
                                    "frequencies --runs 1"};
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--edging-bound 5,5", "--edging-bound: expected three numbers C,A,R, not '5,5'"},
        {"--edging-bound 5,5,15,1", "--edging-bound: expected three numbers C,A,R, not '5,5,15,1'"},
        {"--edging-bound ''", "--edging-bound: expected three numbers C,A,R, not ''"},
        {"--edging-bound '5;5;15'", "--edging-bound: expected three numbers C,A,R, not '5;5;15'"},
        {"--edging-bound x,5,15", "--edging-bound: C: 'x' is not a valid integer value"},
        {"--edging-bound 2147483648,5,15",
         "--edging-bound: C: '2147483648' is not a valid integer value"},
        {"--edging-bound 5,x,15", "--edging-bound: A: 'x' is not a valid floating point value"},
        {"--edging-bound 5,21474836.475,0", "--edging-bound: A: '21474836.475' is out of range"},
        {"--edging-bound 5,5,1.5", "--edging-bound: R: '1.5' is not a valid integer value"},
        {"--edging-bound=5,5,-1", "--edging-bound: R must be 0 or more, not '-1'"},
        {"--edging-bound 5,5,357913942", "--edging-bound: R: '357913942' is out of range"},
        {"--frequency-bound 1.5,50,0", "--frequency-bound: L: '1.5' is not a valid integer value"},
        {"--frequency-bound 0,,0", "--frequency-bound: S: '' is not a valid floating point value"},
        {"--frequency-bound 0,-0.6,0", "--frequency-bound: S must be 0 or more, not '-0.6'"},
        {"--frequency-bound 0,2147483647.5,0",
         "--frequency-bound: S: '2147483647.5' is out of range"},
        {"--frequency-bound 0,50,-6", "--frequency-bound: R must be 0 or more, not '-6'"},
        {"--connection-bound 0,50", "--connection-bound: expected three numbers L,S,R, not '0,50'"},
        {"--connection-bound 0,50%,0",
         "--connection-bound: S: '50%' is not a valid floating point value"},
        {"--connection-bound 0,-1,0", "--connection-bound: S must be 0 or more, not '-1'"},
        {"--connection-bound 0,50,357913942", "--connection-bound: R: '357913942' is out of range"},
    };
    for (const std::string& command : commands)
        for (const auto& c : cases) {
            const CliRun r =
                runCli(dir, command + puzzle + " --complete --no-keep-on-trying " + c.args);
            EXPECT_EQ(r.exitCode, 2) << command << ' ' << c.args;
            EXPECT_EQ(firstLine(r.err), c.message) << command;
            EXPECT_EQ(r.out, "") << command << ' ' << c.args;
        }
}

TEST(CliSearchInputs, EachOptionReachesTheSearchWithItsDialogsMeaning) {
    TempDir dir;
    const Enumeration plain = enumerate(dir, [](Workspace&) {});
    ASSERT_EQ(plain.solutions, 13);
    using enum Versus;
    const struct {
        const char* args;
        std::function<void(Workspace&)> setOptions;
        Versus versusPlain;
    } cases[] = {
        {"--edging-bound 8,0,0",
         [](Workspace& ws) { readEdgingBound(ws.searchOptions, "8", "0", "0", true); }, fewer},
        // Never reached: R beyond the area, or a limit beyond any edging sum.
        {"--edging-bound=-2147483648,-21474836.48,357913941",
         [](Workspace& ws) {
             readEdgingBound(ws.searchOptions, "-2147483648", "-21474836.48", "357913941", true);
         },
         same},
        {"--edging-bound 2147483647,21474836.47,0",
         [](Workspace& ws) {
             readEdgingBound(ws.searchOptions, "2147483647", "21474836.47", "0", true);
         },
         same},
        {"--connection-bound 3,34,0",
         [](Workspace& ws) { readConnectionBound(ws.searchOptions, "3", "34", "0", true); }, fewer},
        // Every tetrahex has connections; 66.5 goes to 66, so at the third piece
        // 3 * 66 div 100 = 1 is below the 2 placed, while 67 admits it.
        {"--connection-bound 0,66.5,0",
         [](Workspace& ws) { readConnectionBound(ws.searchOptions, "0", "66.5", "0", true); },
         fewer},
        {"--connection-bound 0,66.51,0",
         [](Workspace& ws) { readConnectionBound(ws.searchOptions, "0", "66.51", "0", true); },
         same},
        // Blanks as a dialog field takes them, and a share above 100.
        {"--connection-bound ' 0 , 250 , 0 '",
         [](Workspace& ws) { readConnectionBound(ws.searchOptions, "0", "250", "0", true); }, same},
        // Without loaded frequencies every piece has 0, so none is above L.
        {"--frequency-bound 0,0,0",
         [](Workspace& ws) { readFrequencyBound(ws.searchOptions, "0", "0", "0", true); }, same},
        {"--last-places-late", [](Workspace& ws) { ws.searchOptions.coverLastPlacesLate = true; },
         fewer},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, "all-solutions" + puzzle + " --listing '" + dir.path("l.txt") +
                                         "' " + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << '\n' << r.err;
        const Enumeration core = enumerate(dir, c.setOptions);
        EXPECT_NE(r.out.find(counts(core)), std::string::npos) << c.args << '\n' << r.out;
        EXPECT_EQ(slurp(dir.path("l.txt")), core.listing) << c.args;
        if (c.versusPlain == fewer)
            EXPECT_LT(core.solutions, plain.solutions) << c.args;
        else
            EXPECT_EQ(counts(core), counts(plain)) << c.args;
    }
}

TEST(CliSearchInputs, PackAndFrequenciesHonourABoundNoPackingMeets) {
    TempDir dir;
    // The edging sum of any first piece already reaches C = 5.
    ASSERT_EQ(
        enumerate(dir,
                  [](Workspace& ws) { readEdgingBound(ws.searchOptions, "5", "0", "0", true); })
            .solutions,
        0);
    const std::string bound = " --edging-bound 5,0,0";

    const CliRun free = runCli(dir, "pack --complete" + puzzle);
    ASSERT_EQ(free.exitCode, 0) << free.err;
    EXPECT_NE(free.out.find("The area is covered."), std::string::npos) << free.out;
    const CliRun bounded = runCli(dir, "pack --complete" + puzzle + bound);
    ASSERT_EQ(bounded.exitCode, 3) << bounded.err;
    EXPECT_NE(bounded.out.find("No solution possible.\n"), std::string::npos) << bounded.out;
    EXPECT_NE(bounded.out.find("The area is not covered."), std::string::npos) << bounded.out;

    const CliRun counted = runCli(dir, "frequencies --runs 2 --complete" + puzzle);
    ASSERT_EQ(counted.exitCode, 0) << counted.err;
    EXPECT_EQ(frequencySum(counted.out), 2 * 3) << counted.out; // two packings of 3 pieces
    const CliRun none =
        runCli(dir, "frequencies --runs 2 --complete --no-keep-on-trying" + puzzle + bound);
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("Piece    7: 0"), std::string::npos) << none.out;
    EXPECT_EQ(frequencySum(none.out), 0) << none.out;
}

TEST(CliSearchInputs, FrequencyFileOfTheFrequenciesCommandFeedsTheFrequencyBound) {
    using enum Versus;
    TempDir dir;
    const std::string file = dir.path("f.fqs");
    const CliRun made = runCli(dir, "frequencies --runs 20" + puzzle + " -o '" + file + "'");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string load = " --frequencies '" + file + "'";

    // Without the file the same bound changes nothing (see the table above): every frequency
    // is 0 then.
    const Enumeration plain = enumerate(dir, [](Workspace&) {});
    const struct {
        const char* args;
        const char* s;
        Versus versusPlain;
    } cases[] = {
        {" --frequency-bound 0,0,0", "0",
         fewer}, // S = 0: one piece of nonzero frequency per packing at most
        {" --frequency-bound 0,250,0", "250", same},
    };
    for (const auto& c : cases) {
        const CliRun r = runCli(dir, "all-solutions" + puzzle + " --listing '" + dir.path("l.txt") +
                                         "'" + load + c.args);
        ASSERT_EQ(r.exitCode, 0) << c.args << '\n' << r.err;
        const Enumeration core = enumerate(dir, [&](Workspace& ws) {
            loadFrequencies(file, ws.set);
            readFrequencyBound(ws.searchOptions, "0", c.s, "0", true);
        });
        EXPECT_NE(r.out.find(counts(core)), std::string::npos) << c.args << '\n' << r.out;
        EXPECT_EQ(slurp(dir.path("l.txt")), core.listing) << c.args;
        if (c.versusPlain == fewer)
            EXPECT_LT(core.solutions, plain.solutions) << slurp(file);
        else
            EXPECT_EQ(counts(core), counts(plain));
    }

    // Pack takes the file without --min-frequency too, and Complete Search agrees with the
    // enumeration on whether a packing is left.
    const Enumeration bounded = enumerate(dir, [&](Workspace& ws) {
        loadFrequencies(file, ws.set);
        readFrequencyBound(ws.searchOptions, "0", "0", "0", true);
    });
    const CliRun pack = runCli(dir, "pack --complete" + puzzle + load + " --frequency-bound 0,0,0");
    ASSERT_EQ(pack.exitCode, bounded.solutions == 0 ? 3 : 0) << pack.err;
    EXPECT_NE(
        pack.out.find(bounded.solutions == 0 ? "No solution possible." : "The area is covered."),
        std::string::npos)
        << pack.out;

    // A file that is not there stops every search command before it starts.
    const std::string missing = " --frequencies '" + dir.path("none.fqs") + "'";
    const std::string commands[] = {"pack", "all-solutions --listing '" + dir.path("l.txt") + "'",
                                    "frequencies --runs 1"};
    for (const std::string& command : commands) {
        const CliRun r = runCli(dir, command + puzzle + missing);
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_EQ(r.err.rfind("korvallo-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("none.fqs"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

} // namespace
