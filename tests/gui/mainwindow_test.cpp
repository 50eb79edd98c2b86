#include "gui/status_panel_widget.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QMenuBar>
#include <QSet>

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, StartsWithCaptionMenusAndCheckMarks) {
    EXPECT_EQ(form->windowTitle(), "Korvallo");
    QStringList titles;
    for (QAction* a : form->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles,
              QStringList({"File", "Pieces", "Lock", "View", "Pack", "Pattern", "Bound", "Help"}));

    const std::pair<const char*, const char*> checkedAtStart[] = {{"Lock", "Lock Unlock by Click"},
                                                                  {"View", "Status Box"},
                                                                  {"Pack", "Show Tries"},
                                                                  {"Pack", "Keep on Trying"},
                                                                  {"Pack", "Use All Cores"}};
    for (const auto& [menu, caption] : checkedAtStart)
        EXPECT_TRUE(checked(menu, caption)) << caption;
    const std::pair<const char*, const char*> uncheckedAtStart[] = {
        {"View", "Grid"},        {"View", "Color"},           {"View", "Edging  Info"},
        {"View", "Frequencies"}, {"View", "Connection Info"}, {"View", "Smooth Drawing"},
        {"Pack", "Void Check"},  {"Pack", "Complete Search"}, {"Pack", "Partial Solution"}};
    for (const auto& [menu, caption] : uncheckedAtStart) {
        ASSERT_NE(form->action(menu, caption), nullptr) << caption;
        EXPECT_TRUE(form->action(menu, caption)->isCheckable()) << caption;
        EXPECT_FALSE(checked(menu, caption)) << caption;
    }
    EXPECT_FALSE(form->statusPanel()->isVisible());
    EXPECT_EQ(ws().view.viewMode, piecesView);
    EXPECT_EQ(ws().set.piececount, 7);
    EXPECT_EQ(ws().solution.count, 0);
    EXPECT_FALSE(ws().searchOptions.edgingBound || ws().searchOptions.frequencyBound ||
                 ws().searchOptions.connectionBound);
}

TEST_F(GuiTest, MenuEntriesCarryTheirExactCaptionsTagsAndHints) {
    const std::pair<const char*, QStringList> menus[] = {
        {"File",
         {"Load Set", "Save Set", "Load Set as xy-File", "Save Set as Textfile", "Add Set", "",
          "Load Frequencies", "Save Frequencies", "", "Load Pattern", "Open Free Pattern",
          "Save Pattern", "", "Load Solution", "Save Solution", "Add Solution", "Save As SVG", "",
          "Print"}},
        {"Pieces",
         {"Attributes", "", "Hexagon", "Dohex", "Trihexes", "Tetrahexes", "Pentahexes", "",
          "Add Hexagon", "Add Halfhex", "Add Dohex", "Add Pattern", "", "Pattern to Set",
          "Remove Locked Pieces"}},
        {"Lock",
         {"Unlock All", "Invert Locking", "Lock Used Pieces", "Lock Unlock by Click", "",
          "Lock High Frequencies", "Lock High Connection", "Lock Symmetric Pieces"}},
        {"View",
         {"Pieces", "Pattern", "Solution", "", "Grid", "4 Colors", "Color", "Hexagon Size",
          "Status Box", "Edging  Info", "Frequencies", "Connection Info", "", "Zoom In", "Zoom Out",
          "Fit to Window", "Smooth Drawing"}},
        {"Pack",
         {"Pack", "Pack Most Constrained First", "Determine Frequencies",
          "Pack with Minimum Frequency", "All Solutions", "Convert Solution to New Set", "",
          "Show Tries", "Void Check", "Breadth ", "Maximum Placements", "Keep on Trying",
          "Complete Search", "Partial Solution", "", "Use All Cores", "All Distinct Solutions...",
          "Resume All Solutions..."}},
        {"Pattern", {"Free Pattern", "Remaining Area", "Fill Order"}},
        {"Bound", {"Boundary ", "Frequency", "Connection"}},
        {"Help", {"User Guide", "About Korvallo"}},
        {"Popup", {"Add Another Copy", "Remove Piece"}}};
    for (const auto& [menu, captions] : menus) {
        QStringList shown;
        for (QAction* a : form->menu(menu)->actions())
            shown << (a->isSeparator() ? "" : a->text());
        EXPECT_EQ(shown, captions) << menu;
    }
    const std::pair<const char*, int> tags[] = {
        {"Hexagon", 1},     {"Dohex", 2},      {"Trihexes", 3},
        {"Tetrahexes", 4},  {"Pentahexes", 5}, {"Add Hexagon", 7},
        {"Add Halfhex", 4}, {"Add Dohex", 11}, {"Add Pattern", 12}};
    for (const auto& [caption, tag] : tags)
        EXPECT_EQ(form->action("Pieces", caption)->data().toInt(), tag);
    EXPECT_EQ(form->action("Pack", "Keep on Trying")->statusTip(), "for small breadth recommended");
    EXPECT_EQ(form->action("Pack", "Complete Search")->statusTip(), "Only for small sets");
    EXPECT_FALSE(form->action("File", "Load Set as xy-File")->isVisible());
    EXPECT_FALSE(form->action("File", "Save Set as Textfile")->isVisible());
}

TEST_F(GuiTest, HiddenEntriesAnswerTheirShortcuts) {
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    settle();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, "Load XY Set File");
    EXPECT_EQ(dialogs.fileDialogs[0].filterIndex, 1);
    EXPECT_EQ(dialogs.fileDialogs[0].defaultExt, "");

    choose("File", "Save Set"); // cancelled: leaves the save dialog set up for sets
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    settle();
    ASSERT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs[2].title, "Save Set");
    EXPECT_EQ(dialogs.fileDialogs[2].filterIndex, 3);
}

// The piece view at start-up draws the tetrahexes: a good share of the surface is not
// background, in several colours.
TEST_F(GuiTest, StartupSurfaceShowsThePieces) {
    const QImage image = surfaceImage();
    ASSERT_FALSE(image.isNull());
    const QRgb background = image.pixel(0, 0);
    long long drawn = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c == background) continue;
            ++drawn;
            colours.insert(c);
        }
    EXPECT_GT(drawn, 2000);
    EXPECT_GE(colours.size(), 7);
}

} // namespace
} // namespace korvallo::testing

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, FileCommandsSetUpTheSharedDialogs) {
    const struct {
        const char* caption;
        const char* title;
        int filter;
        const char* ext;
    } cases[] = {
        {"Load Set", "Load Set", 3, "set"},
        {"Save Set", "Save Set", 3, "set"},
        {"Add Set", "Add Set", 3, "set"},
        {"Load Frequencies", "Load Frequencies", 2, "fqs"},
        {"Save Frequencies", "Save Frequencies", 2, "fqs"},
        {"Load Pattern", "Load Pattern", 4, "pat"},
        {"Open Free Pattern", "Open Free Pattern", 4, "pat"},
        {"Save Pattern", "Save Pattern", 4, "pat"},
        {"Load Solution", "Load Solution", 1, "sol"},
        {"Save Solution", "Save Solution", 1, "sol"},
        {"Add Solution", "Load Solution", 1, "sol"},
        {"Save As SVG", "Save SVG-File", 5, "svg"},
    };
    for (const auto& c : cases) {
        choose("File", c.caption); // cancelled: nothing else happens
        ASSERT_FALSE(dialogs.fileDialogs.empty()) << c.caption;
        EXPECT_EQ(dialogs.fileDialogs.back().title, c.title) << c.caption;
        EXPECT_EQ(dialogs.fileDialogs.back().filterIndex, c.filter) << c.caption;
        EXPECT_EQ(dialogs.fileDialogs.back().defaultExt, c.ext) << c.caption;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_EQ(ws().set.piececount, 7);
    EXPECT_EQ(ws().view.viewMode, piecesView);
}

TEST_F(GuiTest, LockPromptsOfferTheirDefaults) {
    choose("Lock", "Lock High Frequencies"); // cancelled: the limit is the initial 100
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].caption, "Lock High Freqeuncies");
    EXPECT_EQ(dialogs.prompts[0].text, "Highest Allowed Frequecy: ");
    EXPECT_EQ(dialogs.prompts[0].initial, "100");
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ws().set.locked[p], 0);
    choose("Lock", "Lock High Connection");
    EXPECT_EQ(dialogs.prompts[1].caption, "Lock High Connection");
    const int limit = ws().set.piece(1).count;
    EXPECT_EQ(dialogs.prompts[1].initial, std::to_string(limit));
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ws().set.locked[p] != 0, ws().set.piece(p).connection > limit) << p;

    dialogs.answers.push_back("zero");
    choose("Lock", "Lock High Frequencies");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "'zero' is not a valid integer value");
}

// Files named on the command line: each is loaded by its kind; one that fails is reported
// and the next is still loaded.
TEST_F(GuiTest, FilesFromTheCommandLineAreLoadedInTurn) {
    TempDir dir;
    form->openFiles({dataPath("two_pieces.sol"), dir.path("missing.pat"), dir.path("notes.txt"),
                     dataPath("isolated_hexagon.pat")});
    settle();
    EXPECT_EQ(ws().solution.count, 2);
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_NE(ws().area.count, 100); // no longer the start-up parallelogram
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].find("missing.pat"), std::string::npos) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[1].find("notes.txt"), std::string::npos) << dialogs.messages[1];
}

TEST_F(GuiTest, ClosingAsksNothing) {
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
}

} // namespace
} // namespace korvallo::testing
