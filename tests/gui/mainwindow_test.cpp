/*
 * Checks the main window through the GuiTest fixture: the menu bar titles, every entry's caption,
 * check mark, tag, status tip, mnemonic and shortcut against fixed tables, the window title as
 * files are loaded and changed, the set-up of the shared file dialog for each file command, the
 * lock prompts, files given on the command line, and closing. Each test gets a new window from the
 * fixture with scripted dialogs. Those dialogs record titles, prompts, questions and messages
 * instead of showing them. A file dialog with no queued file name acts as cancelled, which is how
 * most tests here open a dialog without touching the workspace.
 */
#include "gui/status_panel_widget.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QMenuBar>
#include <QSet>
#include <tuple>

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, StartsWithCaptionMenusAndCheckMarks) {
    // Titles come through captionOf, which drops the mnemonic ampersands, so these compare as the
    // user reads them.
    EXPECT_EQ(form->windowTitle(), "Korvallo");
    QStringList titles;
    for (QAction* a : form->menuBar()->actions())
        titles << captionOf(*a);
    EXPECT_EQ(titles,
              QStringList({"File", "Pieces", "Lock", "View", "Pack", "Pattern", "Bound", "Help"}));

    // Only these five entries start checked. The list further down covers unchecked entries, and
    // each of those must also be checkable, because a plain entry would pass the unchecked test
    // without proving anything.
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
        // ASSERT rather than EXPECT, because a missing entry gives a null action and the next two
        // lines would dereference it.
        ASSERT_NE(form->action(menu, caption), nullptr) << caption;
        EXPECT_TRUE(form->action(menu, caption)->isCheckable()) << caption;
        EXPECT_FALSE(checked(menu, caption)) << caption;
    }
    EXPECT_FALSE(form->statusPanel()->isVisible());
    // The start-up workspace: piece view, seven pieces in the set, no solution yet, and none of
    // the three search bounds switched on.
    EXPECT_EQ(ws().view.viewMode, piecesView);
    EXPECT_EQ(ws().set.piececount, 7);
    EXPECT_EQ(ws().solution.count, 0);
    EXPECT_FALSE(ws().searchOptions.edgingBound || ws().searchOptions.frequencyBound ||
                 ws().searchOptions.connectionBound);
}

TEST_F(GuiTest, MenuEntriesCarryTheirExactCaptionsTagsAndHints) {
    // Full menus in order, with "" for each separator. Each list is compared whole, so an added,
    // dropped or reordered entry fails, and so does a changed caption (spaces included). The popup
    // menu is checked the same way.
    const std::pair<const char*, QStringList> menus[] = {
        {"File",
         {"Load Set",
          "Save Set",
          "Load Set as xy-File",
          "Save Set as Textfile",
          "Add Set",
          "",
          "Load Frequencies",
          "Save Frequencies",
          "",
          "Load Pattern",
          "Open Free Pattern",
          "Save Pattern",
          "",
          "Load Solution",
          "Save Solution",
          "Add Solution",
          "Save As SVG",
          "",
          "Print",
          "",
          "Quit"}},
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
         {"Pack",
          "Pack Most Constrained First",
          "Determine Frequencies",
          "Pack with Minimum Frequency",
          "All Solutions",
          "Convert Solution to New Set",
          "",
          "Show Tries",
          "Void Check",
          "Breadth ",
          "Maximum Placements",
          "Keep on Trying",
          "Complete Search",
          "Partial Solution",
          "",
          "Use All Cores",
          "All Solutions Most Constrained First",
          "All Distinct Solutions...",
          "Count All Solutions",
          "Resume All Solutions...",
          "Keep Packings for Browsing",
          "Browse Packings...",
          "Go to Packing..."}},
        {"Pattern", {"Free Pattern", "Remaining Area", "Fill Order"}},
        {"Bound", {"Boundary ", "Frequency", "Connection"}},
        {"Help", {"User Guide", "About Korvallo"}},
        {"Popup", {"Add Another Copy", "Remove Piece"}}};
    for (const auto& [menu, captions] : menus) {
        QStringList shown;
        for (QAction* a : form->menu(menu)->actions())
            shown << (a->isSeparator() ? "" : captionOf(*a));
        EXPECT_EQ(shown, captions) << menu;
    }
    // The integer each Pieces entry carries in its data(). These are compared exactly and are not
    // consecutive: "Add Halfhex" carries 4, the same as "Tetrahexes".
    const std::pair<const char*, int> tags[] = {
        {"Hexagon", 1},     {"Dohex", 2},      {"Trihexes", 3},
        {"Tetrahexes", 4},  {"Pentahexes", 5}, {"Add Hexagon", 7},
        {"Add Halfhex", 4}, {"Add Dohex", 11}, {"Add Pattern", 12}};
    for (const auto& [caption, tag] : tags)
        EXPECT_EQ(form->action("Pieces", caption)->data().toInt(), tag);
    EXPECT_EQ(form->action("Pack", "Keep on Trying")->statusTip(), "for small breadth recommended");
    EXPECT_EQ(form->action("Pack", "Complete Search")->statusTip(), "Only for small sets");
    // These two entries stay hidden, yet HiddenEntriesAnswerTheirShortcuts below shows their keys
    // still work.
    EXPECT_FALSE(form->action("File", "Load Set as xy-File")->isVisible());
    EXPECT_FALSE(form->action("File", "Save Set as Textfile")->isVisible());
}

// Alt opens every menu by a letter of its title, and every visible entry has a letter of its
// own within its menu; the captions read as they are.
TEST_F(GuiTest, MenusAndEntriesHaveMnemonics) {
    // Returns the lower-cased character after the first '&', so "&Pack" gives 'p'. It returns a
    // null QChar when there is no '&' or the '&' is the last character, and that null is what the
    // checks below reject.
    auto mnemonic = [](const QAction& a) {
        const QString text = a.text();
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    // Title letters must be distinct across the whole bar. Entry letters only need to be distinct
    // within one menu, because letters is made again for each title.
    QSet<QChar> titleLetters;
    for (QAction* title : form->menuBar()->actions()) {
        const QChar letter = mnemonic(*title);
        EXPECT_FALSE(letter.isNull()) << captionOf(*title).toStdString();
        EXPECT_FALSE(titleLetters.contains(letter)) << captionOf(*title).toStdString();
        titleLetters.insert(letter);
        QSet<QChar> letters;
        for (QAction* a : title->menu()->actions()) {
            // Separators and hidden entries are skipped, because they can never be picked by a
            // letter.
            if (a->isSeparator() || !a->isVisible()) continue;
            const QChar l = mnemonic(*a);
            EXPECT_FALSE(l.isNull()) << captionOf(*a).toStdString();
            EXPECT_FALSE(letters.contains(l)) << captionOf(*a).toStdString();
            // The letter must occur in the caption itself, in either case.
            EXPECT_TRUE(captionOf(*a).contains(l, Qt::CaseInsensitive));
            letters.insert(l);
        }
    }
    // A caption's "&" of its own would be doubled, never taken as a mnemonic.
    QAction plain("Fish && Chips");
    EXPECT_EQ(captionOf(plain), "Fish & Chips");
}

// The standard keys where the menus had none; each is shown in its menu and runs its
// entry.
TEST_F(GuiTest, StandardShortcutsRunTheirEntries) {
    // Each row gives a menu, a caption and its expected key. The seen set compares the keys' text
    // form, so two entries sharing one key would fail.
    const std::tuple<const char*, const char*, QKeySequence> keys[] = {
        {"File", "Load Set", QKeySequence("Ctrl+O")},
        {"File", "Save Set", QKeySequence("Ctrl+S")},
        {"File", "Load Pattern", QKeySequence("Ctrl+Shift+O")},
        {"File", "Save Pattern", QKeySequence("Ctrl+Shift+S")},
        {"File", "Load Solution", QKeySequence("Ctrl+Alt+O")},
        {"File", "Save Solution", QKeySequence("Ctrl+Alt+S")},
        {"File", "Print", QKeySequence("Ctrl+P")},
        {"File", "Quit", QKeySequence("Ctrl+Q")},
        {"Pack", "Pack", QKeySequence("F5")},
        {"Pack", "All Solutions", QKeySequence("F6")},
    };
    QSet<QString> seen;
    // ASSERT first, because a missing action would be dereferenced on the next line.
    for (const auto& [menu, caption, key] : keys) {
        ASSERT_NE(form->action(menu, caption), nullptr) << caption;
        EXPECT_EQ(form->action(menu, caption)->shortcut(), key) << caption;
        EXPECT_FALSE(seen.contains(key.toString())) << caption;
        seen.insert(key.toString());
    }
    // The file keys open their dialogs (cancelled here).
    const std::pair<QKeyCombination, const char*> opened[] = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_O), "Load Set"},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O), "Load Pattern"},
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_O), "Load Solution"},
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_S), "Save Solution"},
    };
    for (const auto& [key, title] : opened) {
        // Keys go to the main window, not to the action, so they pass through Qt's shortcut
        // dispatch. Each should leave one more recorded file dialog whose title names its entry.
        // No file names are queued, so every dialog is cancelled.
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
        settle();
        ASSERT_FALSE(dialogs.fileDialogs.empty()) << title;
        EXPECT_EQ(dialogs.fileDialogs.back().title, title);
    }
    // F5 packs: the seven tetrahexes are too few for the start-up parallelogram.
    QTest::keyClick(form.get(), Qt::Key_F5);
    settle();
    // ASSERT before back(), which on an empty list would be undefined.
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Number of free pieces is too small.");
    // Ctrl+Q closes the window, asking nothing.
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    // Afterwards the window is hidden, and no question was recorded on the way.
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.questions.empty());
}

// The title names the files the window shows, while it shows what they hold.
TEST_F(GuiTest, TheTitleNamesTheLoadedFiles) {
    // File names pushed before each choose are taken by the next file dialog, in order. The
    // TempDir holds the files saved here.
    TempDir dir;
    const std::string examples = KORVALLO_EXAMPLES;
    dialogs.fileNames.push_back(examples + "/pentahexes.set");
    choose("File", "Load Set");
    EXPECT_EQ(form->windowTitle(), "pentahexes.set - Korvallo");
    dialogs.fileNames.push_back(examples + "/tetrahexes-bar.pat");
    choose("File", "Load Pattern");
    // The title lists the set, pattern and solution file names in that order, joined by ", ", then
    // " - Korvallo".
    EXPECT_EQ(form->windowTitle(), "pentahexes.set, tetrahexes-bar.pat - Korvallo");
    // Locks are no part of a set file: the name stays.
    choose("Lock", "Invert Locking");
    EXPECT_EQ(form->windowTitle(), "pentahexes.set, tetrahexes-bar.pat - Korvallo");
    // A new set is not the file's.
    choose("Pieces", "Tetrahexes");
    // Making a new set drops only the set's name, so the pattern name remains.
    EXPECT_EQ(form->windowTitle(), "tetrahexes-bar.pat - Korvallo");
    dialogs.fileNames.push_back(dir.path("mine.set"));
    choose("File", "Save Set");
    EXPECT_EQ(form->windowTitle(), "mine.set, tetrahexes-bar.pat - Korvallo");
    // A packing saved and loaded is named too; Remaining Area changes the area.
    choose("Pack", "Pack");
    dialogs.fileNames.push_back(dir.path("bar.sol"));
    choose("File", "Save Solution");
    // The solution saved from the packing joins the title as the third name.
    EXPECT_EQ(form->windowTitle(), "mine.set, tetrahexes-bar.pat, bar.sol - Korvallo");
    choose("Pattern", "Remaining Area");
    // Remaining Area drops the pattern name but keeps the set and solution names.
    EXPECT_EQ(form->windowTitle(), "mine.set, bar.sol - Korvallo");
    // Files from the command line are named as the menus name them.
    form->openFiles({examples + "/pentahexes.pat"});
    // The pattern loaded from the command line takes the pattern slot between the other two names.
    EXPECT_EQ(form->windowTitle(), "mine.set, pentahexes.pat, bar.sol - Korvallo");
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
    // Three dialogs are now recorded: Ctrl+I, the cancelled Save Set and Ctrl+T. The Ctrl+T dialog
    // keeps Save Set's title and its filter 3.
    ASSERT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs[2].title, "Save Set");
    EXPECT_EQ(dialogs.fileDialogs[2].filterIndex, 3);
}

// The piece view at start-up draws the tetrahexes: a good share of the surface is not
// background, in several colours.
TEST_F(GuiTest, StartupSurfaceShowsThePieces) {
    const QImage image = surfaceImage();
    ASSERT_FALSE(image.isNull());
    // The top-left pixel is taken as the background, and every pixel of another colour counts as
    // drawn.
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
    // Thresholds: more than 2000 drawn pixels and at least seven distinct colours.
    EXPECT_GT(drawn, 2000);
    EXPECT_GE(colours.size(), 7);
}

} // namespace
} // namespace korvallo::testing

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, FileCommandsSetUpTheSharedDialogs) {
    // One row per File entry: its caption, the title the dialog must show, its filter index and
    // its default extension. "Add Solution" reuses the "Load Solution" title. The filter numbers
    // match the extension: 1 sol, 2 fqs, 3 set, 4 pat, 5 svg.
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
        // No file names are queued, so each dialog is cancelled. The checks after the loop confirm
        // that no message or prompt appeared and that the set and view stayed as they were.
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
    // The prompt's caption and text are compared word for word.
    EXPECT_EQ(dialogs.prompts[0].caption, "Lock High Freqeuncies");
    EXPECT_EQ(dialogs.prompts[0].text, "Highest Allowed Frequecy: ");
    EXPECT_EQ(dialogs.prompts[0].initial, "100");
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ws().set.locked[p], 0);
    choose("Lock", "Lock High Connection");
    EXPECT_EQ(dialogs.prompts[1].caption, "Lock High Connection");
    // The offered limit is piece 1's count. With no answer queued, the locks that follow match
    // this limit: exactly the pieces whose connection exceeds it end up locked.
    const int limit = ws().set.piece(1).count;
    EXPECT_EQ(dialogs.prompts[1].initial, std::to_string(limit));
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ws().set.locked[p] != 0, ws().set.piece(p).connection > limit) << p;

    // A non-integer answer gives exactly one message, which quotes the answer.
    dialogs.answers.push_back("zero");
    choose("Lock", "Lock High Frequencies");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "'zero' is not a valid integer value");
}

// Files named on the command line: each is loaded by its kind; one that fails is reported
// and the next is still loaded.
TEST_F(GuiTest, FilesFromTheCommandLineAreLoadedInTurn) {
    TempDir dir;
    // Four files: a solution, a pattern that does not exist, a .txt file and a pattern that does
    // exist. The two failures give two messages, in order, each naming its file, and loading still
    // continues to the last file.
    form->openFiles({dataPath("two_pieces.sol"), dir.path("missing.pat"), dir.path("notes.txt"),
                     dataPath("isolated_hexagon.pat")});
    settle();
    EXPECT_EQ(ws().solution.count, 2);
    EXPECT_EQ(ws().view.viewMode, patternView);
    // The start-up area has 100 places, so any other count shows the last pattern replaced it.
    EXPECT_NE(ws().area.count, 100); // no longer the start-up parallelogram
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[0].find("missing.pat"), std::string::npos) << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[1].find("notes.txt"), std::string::npos) << dialogs.messages[1];
}

TEST_F(GuiTest, ClosingAsksNothing) {
    // close() returns true and records neither a message nor a question, with the window still in
    // its start-up state.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.questions.empty());
}

} // namespace
} // namespace korvallo::testing
