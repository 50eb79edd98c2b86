// End-to-end runs of the built korvallo-cli: svg.

#include "base/fileio.h"
#include "render/fourcolors.h"
#include "render/svg.h"
#include "solution/solutionfile.h"
#include "support/cli_run.h"
#include "support/pieces_util.h"
#include "support/testdata.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// Passes its arguments straight to runCli, with an empty prefix unless one is given.
CliRun run(const TempDir& dir, const std::string& args, const std::string& prefix = "") {
    return runCli(dir, args, prefix);
}

// Two touching pieces under magnet attributes, written by the core.
std::unique_ptr<TSolution> writeFixture(const std::string& path, const TSetAttributes& a) {
    // The fixture is returned as well as saved, so a test can compare the command's output with an
    // export of exactly what went into the file.
    auto s = std::make_unique<TSolution>();
    s->count = 2;
    s->slots[1] = hexes({{0, 0}, {2, 0}});
    // The pieces carry numbers 3 and 1, not the numbers of their slots 1 and 2.
    s->slots[1].number = 3;
    s->slots[2] = pieceOf({{1, 1, 63}, {3, 1, 28}});
    s->slots[2].number = 1;
    // Saved with the given attributes, so the svg command can only learn them by reading this
    // file.
    saveSolution(path, *s, a);
    return s;
}

} // namespace

TEST(CliSvg, WritesWhatTheExportWrites) {
    TempDir dir;
    auto s = writeFixture(dir.path("p.sol"), {});
    struct Case {
        std::string options;
        int hexSize;
        bool fourColors;
        std::uint32_t colour;
    };
    // Each case pairs command options with the hex size, four-colour flag and colour passed to
    // svgDocument: without options the size is 5 and the colour 0, and R,G,B 200,100,50 packs as
    // 0xC86432 (C8 = 200, 64 = 100, 32 = 50).
    const Case cases[] = {
        {"", 5, false, 0},
        {"--hex-size 6", 6, false, 0},
        {"--four-colors", 5, true, 0},
        {"--color 200,100,50 --hex-size 12", 12, false, 0xC86432},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        CliRun r =
            run(dir, "svg '" + dir.path("p.sol") + "' -o '" + dir.path("p.svg") + "' " + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Recolouring works on a copy, so the fixture stays the same for the next case.
        auto expected = std::make_unique<TSolution>();
        expected->copy(*s);
        if (c.fourColors) fourColors(*expected);
        EXPECT_EQ(slurp(dir.path("p.svg")), svgDocument(*expected, {}, c.hexSize, c.colour));
        EXPECT_NE(r.out.find("2 pieces"), std::string::npos);
    }
}

TEST(CliSvg, AttributesComeFromTheSolutionFile) {
    TempDir dir;
    // Only the fourth attribute is set, to 3, and the document then shows the magnet pattern with
    // a rotate(90) and no plain rgb fill.
    TSetAttributes magnets{0, 0, 0, 3};
    writeFixture(dir.path("m.sol"), magnets);
    ASSERT_EQ(run(dir, "svg '" + dir.path("m.sol") + "' -o '" + dir.path("m.svg") + "'").exitCode,
              0);
    std::string doc = slurp(dir.path("m.svg"));
    EXPECT_NE(doc.find("<pattern id=\"magnete\" "), std::string::npos);
    EXPECT_NE(doc.find("rotate(90)"), std::string::npos);
    EXPECT_EQ(doc.find("style=\"fill:rgb("), std::string::npos);
}

TEST(CliSvg, FailuresAndBadUsage) {
    TempDir dir;
    writeFixture(dir.path("p.sol"), {});
    // Six bytes are too few for a solution file, so loading fails and the error names the file.
    writeFile(dir.path("short.sol"), bytesOf({0, 0, 0, 0, 1, 0}));
    const std::string in = " '" + dir.path("p.sol") + "' -o '" + dir.path("x.svg") + "'";
    struct Case {
        std::string args;
        int exitCode;
        std::string says;
    };
    // Exit 1 marks a failing file or colour value, and exit 2 marks bad usage: conflicting
    // options, a hex size of 0 or no -o; an empty says matches any error text.
    const Case cases[] = {
        {"svg '" + dir.path("short.sol") + "' -o '" + dir.path("x.svg") + "'", 1, "short.sol"},
        {"svg '" + dir.path("none.sol") + "' -o '" + dir.path("x.svg") + "'", 1, "none.sol"},
        {"svg '" + dir.path("p.sol") + "' -o '" + dir.path("no/x.svg") + "'", 1, "no/x.svg"},
        {"svg" + in + " --color 1,2", 1, "R,G,B"},
        {"svg" + in + " --color 300,0,0", 1, "R,G,B"},
        {"svg" + in + " --color 0,0,0", 1, "no uniform colour"},
        {"svg" + in + " --four-colors --color 1,2,3", 2, ""},
        {"svg" + in + " --hex-size 0", 2, ""},
        {"svg '" + dir.path("p.sol") + "'", 2, ""},
    };
    for (const Case& c : cases) {
        CliRun r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("x.svg"))); // nothing half-written
}
