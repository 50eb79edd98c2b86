// End-to-end runs of the built korvallo-cli: pattern.

#include "base/fileio.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// A small drawing the first test passes as --drawing, while the core reads the same text with
// areaFromDrawing, so both sides see identical bytes.
const std::string ring = "  ..  ..\n..  07  ..\n  ..  ..\n";

} // namespace

// Each shape writes the pattern file the core writes for that area.
TEST(CliPattern, WritesTheAreaTheCoreMakes) {
    TempDir dir;
    writeTextFile(dir.path("ring.txt"), ring);
    // The expected areas are built with the core's own calls, so out.pat is checked against what
    // the library writes, not against a fixed file.
    Tflaeche parallelogram;
    parallelogram.parallelogram(3, 2);
    struct Case {
        std::string args;
        Tflaeche area;
        std::string says;
    };
    const Case cases[] = {
        {"--parallelogram 3 2", parallelogram, "12 places written to "},
        {"--hexagon 3", hexagonArea(3), "19 places written to "},
        {"--drawing '" + dir.path("ring.txt") + "'", areaFromDrawing(ring, "ring"),
         "7 places written to "},
    };
    // Every case writes the same out.pat over the previous one, so each comparison reads only the
    // current run.
    for (const Case& c : cases) {
        const CliRun r = runCli(dir, "pattern " + c.args + " -o '" + dir.path("out.pat") + "'");
        EXPECT_EQ(r.exitCode, 0) << c.args << r.err;
        EXPECT_EQ(r.out, c.says + dir.path("out.pat") + "\n");
        EXPECT_TRUE(readFile(dir.path("out.pat")) == patternBytes(c.area)) << c.args;
    }
}

TEST(CliPattern, OneShapeAndAGoodDrawingOrNothingIsWritten) {
    TempDir dir;
    writeTextFile(dir.path("ring.txt"), ring);
    writeTextFile(dir.path("bad.txt"), "..\n..\n");
    const std::string out = " -o '" + dir.path("out.pat") + "'";
    struct Case {
        std::string args;
        int exitCode;
        std::string err; // a part of standard error
    };
    const Case cases[] = {
        {"pattern" + out, 2,
         "Exactly 1 option from [--parallelogram,--hexagon,--drawing,--pattern]"},
        {"pattern --hexagon 2 --parallelogram 3 2" + out, 2,
         "Exactly 1 option from [--parallelogram,--hexagon,--drawing,--pattern]"},
        {"pattern --hexagon 27" + out, 2, "'27' is not an integer from 1 to 26"},
        {"pattern --drawing ''" + out, 2, "--drawing"},
        {"pattern --drawing '" + dir.path("bad.txt") + "'" + out, 1,
         "korvallo-cli: " + dir.path("bad.txt") + ", line 2, column 1: no hexagon can stand"},
        {"pattern --drawing '" + dir.path("missing.txt") + "'" + out, 1, "missing.txt"},
        {"pattern --drawing '" + dir.path("ring.txt") + "' -o '" + dir.path("ring.txt") + "'", 1,
         "ring.txt"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        // Only part of standard error is matched, so the rest of the wording can change.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("out.pat"))) << c.args;
    }
    // The case naming ring.txt as both input and output must leave the drawing unchanged.
    EXPECT_EQ(slurp(dir.path("ring.txt")), ring);
}
