// End-to-end runs of the built korvallo-cli: symmetry. The expected reports are worked out by
// hand from the areas' shapes and the sets: which turns and mirrors carry the area onto
// itself, which the set allows, the copies, and the breaker's classes of orientations.

#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/pieceset.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Two hexagons side by side in a row: the turn by 180 degrees and the mirrors in the row's
// axis (0) and across it (90) keep it.
const std::string domino = "..  ..\n";
// Three in a row and one tucked under the gap between the first two: no turn or mirror keeps
// it.
const std::string hook = "..  ..  ..\n  ..\n";
// The hexagon of side 2, with all twelve symmetries.
const std::string hexagon2 = "  ..  ..\n..  ..  ..\n  ..  ..\n";

std::string patternFile(const TempDir& dir, const std::string& name, const std::string& drawing) {
    const std::string path = dir.path(name + ".pat");
    savePattern(path, areaFromDrawing(drawing, name));
    return path;
}

} // namespace

TEST(CliSymmetry, ReportsTheGroupOfTheAreaAndWhatTheSetAllowsOfIt) {
    TempDir dir;
    // Two dominoes, copies of each other, in the parity mode, which ties every piece to the
    // positions of one colour and so keeps only the identity.
    PieceSet parity;
    TSetAttributes parityMode;
    parityMode.paritymode = 1;
    useFamilies(parity, parityMode, {2, 2});
    saveSet(dir.path("parity.set"), parity, parityMode);
    const std::string parityRefusal =
        "refused: the parity mode is on, and it ties every piece to board positions of one colour";

    const struct {
        std::string args;
        std::string report;          // every line but the breaker's classes, which show shapes
        std::vector<int> classSizes; // the orientations in each of the breaker's classes
    } cases[] = {
        // The domino in its own shape: the free domino's three orientations (along the row and
        // along the two other axes) fall into two classes: the one along the row, which all
        // four symmetries keep, and the two slanted ones, which the mirrors swap.
        {"--family dohex --pattern '" + patternFile(dir, "domino", domino) + "'",
         "Area: 2 places, 12 triangles; 4 symmetries: identity, turn 180, mirror 0, mirror 90\n"
         "Free pieces: 1 of 1 type; no two interchangeable\n"
         "  identity: allowed\n  turn 180: allowed\n  mirror 0: allowed\n  mirror 90: allowed\n"
         "Group: 4 symmetries (identity, turn 180, mirror 0, mirror 90)\n"
         "Breaker: piece 1; stabiliser identity, turn 180, mirror 0, mirror 90; 2 classes of its "
         "3 orientations\n"
         "Every packing uses every free piece: yes\n"
         "4 symmetries of the area; 4 allowed by the set; no interchangeable pieces\n",
         {1, 2}},
        // The same area under the parity set: only the identity is left, and the copies leave
        // no piece of a type of its own to break the symmetry with.
        {"--set '" + dir.path("parity.set") + "' --pattern '" + dir.path("domino.pat") + "'",
         "Area: 2 places, 12 triangles; 4 symmetries: identity, turn 180, mirror 0, mirror 90\n"
         "Free pieces: 2 of 1 type; interchangeable: pieces 1, 2\n"
         "  identity: allowed\n  turn 180: " +
             parityRefusal + "\n  mirror 0: " + parityRefusal + "\n  mirror 90: " + parityRefusal +
             "\nGroup: 1 symmetry (identity)\n"
             "Breaker: none (every free piece has an interchangeable partner)\n"
             "Every packing uses every free piece: no (the free pieces cover 24 triangles, the "
             "area 12)\n"
             "4 symmetries of the area; 1 allowed by the set; copies interchangeable\n",
         {}},
        // An area without symmetry: every orientation of the breaker is a class of its own.
        {"--family dohex --pattern '" + patternFile(dir, "hook", hook) + "'",
         "Area: 4 places, 24 triangles; 1 symmetry: identity\n"
         "Free pieces: 1 of 1 type; no two interchangeable\n"
         "  identity: allowed\n"
         "Group: 1 symmetry (identity)\n"
         "Breaker: piece 1; stabiliser identity; 3 classes of its 3 orientations\n"
         "Every packing uses every free piece: no (the free pieces cover 12 triangles, the area "
         "24)\n"
         "1 symmetry of the area; 1 allowed by the set; no interchangeable pieces\n",
         {1, 1, 1}},
        // The hexagon of side 2 and the single hexagon: everything is allowed.
        {"--family hexagon --pattern '" + patternFile(dir, "hexagon2", hexagon2) + "'",
         "Area: 7 places, 42 triangles; 12 symmetries: identity, turn 60, turn 120, turn 180, "
         "turn 240, turn 300, mirror 0, mirror 30, mirror 60, mirror 90, mirror 120, mirror 150\n"
         "Free pieces: 1 of 1 type; no two interchangeable\n"
         "  identity: allowed\n  turn 60: allowed\n  turn 120: allowed\n  turn 180: allowed\n"
         "  turn 240: allowed\n  turn 300: allowed\n  mirror 0: allowed\n  mirror 30: allowed\n"
         "  mirror 60: allowed\n  mirror 90: allowed\n  mirror 120: allowed\n"
         "  mirror 150: allowed\n"
         "Group: 12 symmetries (identity, turn 60, turn 120, turn 180, turn 240, turn 300, "
         "mirror 0, mirror 30, mirror 60, mirror 90, mirror 120, mirror 150)\n"
         "Breaker: piece 1; stabiliser identity, turn 60, turn 120, turn 180, turn 240, turn 300, "
         "mirror 0, mirror 30, mirror 60, mirror 90, mirror 120, mirror 150; 1 class of its 1 "
         "orientation\n"
         "Every packing uses every free piece: no (the free pieces cover 6 triangles, the area "
         "42)\n"
         "12 symmetries of the area; 12 allowed by the set; no interchangeable pieces\n",
         {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = runCli(dir, "symmetry " + c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The breaker's classes, one line each ("  N orientations, stabiliser ...: shape"),
        // are counted; the rest of the report is what was worked out above.
        std::string withoutClasses;
        std::vector<int> classSizes;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.size() > 2 && line.rfind("  ", 0) == 0 && std::isdigit(line[2]) != 0)
                classSizes.push_back(std::stoi(line.substr(2)));
            else
                withoutClasses += line + "\n";
        }
        EXPECT_EQ(withoutClasses, c.report);
        std::sort(classSizes.begin(), classSizes.end());
        EXPECT_EQ(classSizes, c.classSizes);
    }
}

TEST(CliSymmetry, ABadOptionOrAMissingFileIsOneLineThatNamesIt) {
    TempDir dir;
    const struct {
        std::string args;
        int exitCode;
        std::string named; // a part of the error line
    } cases[] = {
        {"--pattern '" + dir.path("none.pat") + "'", 1, dir.path("none.pat")},
        {"--set '" + dir.path("none.set") + "' --parallelogram 2 2", 1, dir.path("none.set")},
        {"--parallelogram 0 2", 2, "--parallelogram"},
        {"--family octahexes", 2, "--family"},
        {"--mirror", 2, "--mirror"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = runCli(dir, "symmetry " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        // Bad usage may add the pointer to --help after the line.
        std::string err = r.err;
        const std::string hint = "Run with --help for more information.\n";
        if (c.exitCode == 2 && err.size() > hint.size() &&
            err.compare(err.size() - hint.size(), hint.size(), hint) == 0)
            err.erase(err.size() - hint.size());
        ASSERT_FALSE(err.empty());
        EXPECT_EQ(err.find('\n'), err.size() - 1) << r.err;
        EXPECT_NE(err.find(c.named), std::string::npos) << r.err;
    }
}
