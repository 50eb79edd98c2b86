/*
 * Tests openFileCommand, which picks a loader from the file's extension through fileKindOf, loads
 * the file into the workspace and switches the view to match. The extension is matched without
 * regard to case, and only the last one of the file name itself counts. An unknown extension
 * throws an InputError naming the four kinds, and a file that cannot be read or is not of its
 * named kind throws while leaving the set, the area and the view as they were.
 */
#include "app/open_file.h"
#include "base/errors.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setfile.h"
#include "support/testdata.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

// B.PAT shows case does not matter; a.set.txt that only the last extension counts; folder.set/file
// that a directory's extension is ignored; "a." that an empty extension is no kind.
TEST(OpenFile, KindsByExtension) {
    const std::pair<const char*, std::optional<FileKind>> cases[] = {
        {"a.set", FileKind::set},
        {"dir/B.PAT", FileKind::pattern},
        {"x.y.Sol", FileKind::solution},
        {"f.fqs", FileKind::frequencies},
        {"set", std::nullopt},
        {"a.set.txt", std::nullopt},
        {"folder.set/file", std::nullopt},
        {"a.", std::nullopt},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(fileKindOf(path), kind) << path;
}

// Each kind lands where its File command puts it, and the view shows it.
TEST(OpenFile, EachKindIsLoadedAndShown) {
    // The files are written inside a scope of their own, so the workspace sees them only through
    // openFileCommand.
    TempDir dir;
    {
        PieceSet set;
        TSetAttributes attributes;
        generateFamily(set, attributes, 3);
        saveSet(dir.path("tri.set"), set, attributes);
        Tflaeche area;
        area.parallelogram(3, 2);
        savePattern(dir.path("p.pat"), area);
    }
    Workspace ws(1);
    openFileCommand(ws, dir.path("tri.set"));
    EXPECT_EQ(ws.set.piececount, 3);
    EXPECT_EQ(ws.view.viewMode, piecesView);
    openFileCommand(ws, dir.path("p.pat"));
    EXPECT_EQ(ws.area.count, 12);
    EXPECT_EQ(ws.view.viewMode, patternView);
    openFileCommand(ws, dataPath("two_pieces.sol"));
    EXPECT_EQ(ws.solution.count, 2);
    EXPECT_EQ(ws.view.viewMode, solutionView);
}

// The start-up workspace shows the pieces view, which every refused file must leave in place,
// along with its piece and place counts.
TEST(OpenFile, OtherNamesAndBadFilesChangeNothing) {
    TempDir dir;
    Workspace ws(1);
    const int pieces = ws.set.piececount;
    const int places = ws.area.count;
    try {
        openFileCommand(ws, dir.path("notes.txt"));
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + dir.path("notes.txt") +
                                             "\" is not a set (.set), pattern (.pat), solution "
                                             "(.sol) or frequencies (.fqs) file.");
    }
    EXPECT_THROW(openFileCommand(ws, dir.path("missing.set")), KorvalloError);
    // A solution under a pattern's name is read as a pattern, and refused as one.
    std::filesystem::copy_file(dataPath("two_pieces.sol"), dir.path("solution.pat"));
    EXPECT_THROW(openFileCommand(ws, dir.path("solution.pat")), ReadError);
    EXPECT_EQ(ws.set.piececount, pieces);
    EXPECT_EQ(ws.area.count, places);
    EXPECT_EQ(ws.view.viewMode, piecesView);
}
