// korvallo-cli gallery end to end: a sheet of any length is drawn in the memory of one
// picture.

#include "app/workspace.h"
#include "pattern/patternfile.h"
#include "set/setfile.h"
#include "support/cli_run.h"
#include "support/pieces_util.h"
#include "support/search_util.h"
#include "support/testdata.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// `n` monohexes and a row of `n` places: n! packings of n pieces each, listed in no time.
std::string monohexRow(const TempDir& dir, int n, const std::string& setName = "mono.set") {
    Workspace ws(1);
    useSet(ws, std::vector<TStein>(static_cast<std::size_t>(n), hexes({{0, 0}})));
    saveSet(dir.path(setName), ws.set, ws.setAttributes);
    std::vector<Place> places;
    for (int c = 0; c < n; ++c)
        places.push_back({c, 0});
    savePattern(dir.path("row.pat"), areaOf(places));
    return " --set '" + dir.path(setName) + "' --pattern '" + dir.path("row.pat") + "'";
}

} // namespace

// The program may use 32 MB of address space, three times what a short sheet needs; the
// sheet of 20,000 packings is larger than that, so only a program that writes it as it draws
// it can finish. Holding the whole page took several times its size.
TEST(CliGallery, ASheetLargerThanTheMemoryAllowedIsWritten) {
    if (!addressSpaceCanBeLimited()) GTEST_SKIP() << "AddressSanitizer needs terabytes of it";
    TempDir dir;
    const std::string packings = dir.path("row.packings");
    const CliRun listed =
        runCli(dir, "all-solutions --jobs 1" + monohexRow(dir, 8) + " --listing '" +
                        dir.path("row.txt") + "' --packings '" + packings + "'");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const std::uintmax_t limit = std::uintmax_t{32} << 20;
    const std::string limited = "ulimit -v " + std::to_string(limit >> 10) + "; ";
    // The limit leaves the program room to run.
    const CliRun small = runCli(
        dir, "gallery '" + packings + "' -o '" + dir.path("small.svg") + "' --first 10", limited);
    ASSERT_EQ(small.exitCode, 0) << small.err;
    for (const std::string page : {"sheet.svg", "sheet.html"}) {
        SCOPED_TRACE(page);
        const CliRun r = runCli(
            dir, "gallery '" + packings + "' -o '" + dir.path(page) + "' --first 20000 --numbers",
            limited);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Packings 1 to 20000 of 40320 drawn in " + dir.path(page) + "\n");
        ASSERT_GT(std::filesystem::file_size(dir.path(page)), limit);
        // Whole: every picture and the end.
        const std::string text = slurp(dir.path(page));
        EXPECT_NE(text.find("id=\"packing-20000\""), std::string::npos);
        EXPECT_EQ(text.find("id=\"packing-20001\""), std::string::npos);
        EXPECT_TRUE(text.ends_with(page.ends_with(".svg") ? "</svg>\n" : "</html>\n"));
    }
}

// A file's name is bytes, not always UTF-8; the sheet says it is UTF-8 and must be. The title
// names the set file: its stray bytes become U+FFFD, and both sheets are text a parser takes.
TEST(CliGallery, ANameThatIsNotUtf8GivesWellFormedSheets) {
    TempDir dir;
    const std::string packings = dir.path("bad.packings");
    const CliRun listed =
        runCli(dir, "all-solutions --jobs 1" + monohexRow(dir, 3, "bad\xff\xfe.set") +
                        " --listing '" + dir.path("bad.txt") + "' --packings '" + packings + "'");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const bool xmllint = std::system("command -v xmllint >/dev/null 2>&1") == 0;
    for (const std::string page : {"bad.svg", "bad.html"}) {
        SCOPED_TRACE(page);
        const std::string path = dir.path(page);
        const CliRun r = runCli(dir, "gallery '" + packings + "' -o '" + path + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(slurp(path).find("bad\xef\xbf\xbd\xef\xbf\xbd.set in row.pat"),
                  std::string::npos);
        // Every byte is UTF-8 (iconv refuses anything else) ...
        EXPECT_EQ(std::system(("iconv -f UTF-8 -t UTF-8 '" + path + "' >/dev/null 2>&1").c_str()),
                  0);
        // ... and the drawing is well-formed XML.
        if (xmllint && page.ends_with(".svg")) {
            EXPECT_EQ(std::system(("xmllint --noout --nonet '" + path + "' 2>/dev/null").c_str()),
                      0);
        }
    }
}
