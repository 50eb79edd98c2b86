// The progress of all-solutions for scripts: --progress-log writes "<seconds> <fraction>
// <packings>" lines whose figures never go back, the last one the run's end; standard error
// stays silent when it is not a terminal.

#include "support/cli_run.h"
#include "support/testdata.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace korvallo::testing;

namespace {

struct LogLine {
    double seconds = 0, fraction = 0;
    long long packings = 0;
};

std::vector<LogLine> readLog(const std::string& text) {
    std::vector<LogLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        LogLine l;
        std::string rest;
        EXPECT_TRUE(fields >> l.seconds >> l.fraction >> l.packings) << line;
        EXPECT_FALSE(fields >> rest) << "more than three figures: " << line;
        lines.push_back(l);
    }
    return lines;
}

void expectRising(const std::vector<LogLine>& log) {
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_GE(log[i].seconds, log[i - 1].seconds) << "line " << i + 1;
        EXPECT_GE(log[i].fraction, log[i - 1].fraction) << "line " << i + 1;
        EXPECT_GE(log[i].packings, log[i - 1].packings) << "line " << i + 1;
    }
    for (const LogLine& l : log) {
        EXPECT_GE(l.fraction, 0);
        EXPECT_LE(l.fraction, 1);
    }
}

TEST(CliProgressLog, LinesRiseToTheEndOfACompleteAndOfAStoppedRun) {
    TempDir dir;
    const CliRun whole =
        runCli(dir, "all-solutions --seed 5 --jobs 2 --listing '" + dir.path("l.txt") +
                        "' --progress-log '" + dir.path("whole.log") + "'");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
    const std::vector<LogLine> log = readLog(slurp(dir.path("whole.log")));
    ASSERT_FALSE(log.empty());
    expectRising(log);
    EXPECT_EQ(log.back().fraction, 1.0);
    EXPECT_EQ(log.back().packings, 147480);

    // Stopped (the pentahexes run for days): the last line keeps the last estimate, a
    // fraction of the run like every other line.
    const std::string pentahexes = std::string(KORVALLO_EXAMPLES) + "/pentahexes";
    const CliRun stopped =
        runCliStoppedAfter(dir,
                           "all-solutions --set '" + pentahexes + ".set' --pattern '" + pentahexes +
                               ".pat' --seed 5 --jobs 1 --progress-log '" +
                               dir.path("stopped.log") + "' --listing '" + dir.path("s.txt") + "'",
                           "INT", 2);
    ASSERT_EQ(stopped.exitCode, 130) << stopped.err;
    const std::vector<LogLine> cut = readLog(slurp(dir.path("stopped.log")));
    ASSERT_FALSE(cut.empty());
    expectRising(cut);
    EXPECT_LT(cut.back().fraction, 1.0);
}

} // namespace
