/*
 * End-to-end window tests. One follows a pentahex packing from a drawn pattern through saving, SVG
 * export and four-colouring to reloading. Others stop a search from a timer while the menus wait,
 * and check failing file loads, the All Solutions file dialogs, and separate error boxes. The rest
 * cover the window's start geometry and the widths of prompts and the status panel. drawPlaces is
 * installed as dialogs.onModal so the free pattern editor can be clicked while it runs modally.
 * solutionCellPixel reads a solution cell's colour off the rendered surface.
 */
#include "gui/freepattern_window.h"
#include "gui/qt_dialogs.h"
#include "gui/status_panel_widget.h"
#include "gui_fixture.h"
#include "render/brushes.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <set>

namespace korvallo::testing {
namespace {

// Clicks the editor's surface at the centre of each place (c, r).
bool drawPlaces(QDialog& form, const std::vector<std::pair<int, int>>& places) {
    // Any other dialog gives false and is not touched.
    auto* editor = dynamic_cast<Tfreepattern*>(&form);
    if (editor == nullptr) return false;
    // Place (c, r) is clicked at x = 10c and y = 18(2r + c % 2), so odd columns sit half a row
    // lower. Example: (3, 1) is clicked at (30, 54).
    for (const auto& [c, r] : places)
        QTest::mouseClick(editor->surface(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10 * c, 18 * (2 * r + c % 2)));
    return true;
}

// Pixel at the centre of the first cell of solution slot i.
QRgb solutionCellPixel(const QImage& image, const Workspace& ws, int i) {
    const Metrics m = Metrics::forSize(ws.view.hexSize);
    // cells[1] is the first cell, since cells are numbered from 1.
    const TCell& c = ws.solution.slots[i].cells[1];
    // The offset halfWidth + 5, rowStep + 5 is the centre of place (0, 0). Each cell step adds
    // halfWidth across and rowStep down.
    return image.pixel(m.halfWidth + 5 + c.x * m.halfWidth, m.rowStep + 5 + c.y * m.rowStep);
}

TEST_F(GuiTest, PentahexWorkflowFromPatternToFourColours) {
    TempDir dir;
    choose("Pieces", "Pentahexes");
    EXPECT_EQ(ws().set.piececount, 22);

    // A block of two bands of five hexagons, drawn in the editor.
    std::vector<std::pair<int, int>> places;
    // Columns 2 to 6 by rows 1 and 2 give 10 places; the checks below expect an area of 60 for
    // them.
    for (int c = 2; c <= 6; ++c)
        for (int r = 1; r <= 2; ++r)
            places.push_back({c, r});
    dialogs.onModal = [&](QDialog& f) { return drawPlaces(f, places); };
    choose("Pattern", "Free Pattern");
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_EQ(ws().area.count, 10);
    EXPECT_EQ(ws().area.area, 60);

    choose("Pack", "Pack");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(ws().view.viewMode, solutionView);
    ASSERT_EQ(ws().solution.count, 2);
    EXPECT_TRUE(form->statusPanel()->isVisible());
    EXPECT_NE(form->statusPanel()->triesText(), "0");
    // Status panel bucket 0 is captioned "Area - 5".
    EXPECT_EQ(form->statusPanel()->bucketCaption(0), "Area - 5");
    EXPECT_TRUE(form->menuBar()->isEnabled());

    // Per-piece colours by number while no colour index is set.
    QImage image = surfaceImage();
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(solutionCellPixel(image, ws(), i),
                  rgbOf(colourTable[static_cast<std::size_t>(ws().solution.slots[i].number % 8)]));

    dialogs.fileNames.push_back(dir.path("two.sol"));
    choose("File", "Save Solution");
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Save Solution");
    EXPECT_EQ(dialogs.fileDialogs.back().defaultExt, "sol");
    // 8 bytes plus, for each of the two pieces, 9 bytes and 12 per cell for its five cells: 8 + 2
    // * 69 = 146.
    EXPECT_EQ(QFile(QString::fromStdString(dir.path("two.sol"))).size(), 8 + 2 * (9 + 5 * 12));

    dialogs.fileNames.push_back(dir.path("two.svg"));
    choose("File", "Save As SVG");
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Save SVG-File");
    // The SVG save dialog uses filter index 5.
    EXPECT_EQ(dialogs.fileDialogs.back().filterIndex, 5);
    EXPECT_GT(QFile(QString::fromStdString(dir.path("two.svg"))).size(), 0);

    choose("View", "4 Colors");
    image = surfaceImage();
    // Two touching pieces in colouring order get colours 2 and 4 in some order.
    std::set<int> colours{ws().solution.slots[1].color, ws().solution.slots[2].color};
    EXPECT_EQ(colours, (std::set<int>{2, 4}));
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(solutionCellPixel(image, ws(), i),
                  rgbOf(colourTable[static_cast<std::size_t>(ws().solution.slots[i].color)]));

    // The saved packing comes back.
    choose("Pattern", "Remaining Area");
    EXPECT_EQ(ws().area.count, 0);
    dialogs.fileNames.push_back(dir.path("two.sol"));
    choose("File", "Load Solution");
    EXPECT_EQ(ws().solution.count, 2);
    EXPECT_EQ(ws().view.viewMode, solutionView);
}

TEST_F(GuiTest, StopIsServedWhileASearchRunsAndMenusWait) {
    choose("Pieces", "Pentahexes"); // 22 pieces cannot cover 100 hexagons with breadth 1
    dialogs.answers.push_back("1");
    choose("Pack", "Breadth ");
    ASSERT_EQ(ws().board.breadth, 1);
    bool menusDuringSearch = true;
    // The timer fires 50 ms into the search while its events are processed. It records whether the
    // menu bar is enabled, triggers Hexagon and clicks Stop.
    QTimer::singleShot(50, [&] {
        menusDuringSearch = form->menuBar()->isEnabled();
        // A menu entry chosen now must wait: nothing happens.
        form->action("Pieces", "Hexagon")->trigger();
        form->statusPanel()->stopBox()->click();
    });
    choose("Pack", "Pack");
    EXPECT_FALSE(menusDuringSearch);
    // Still 22 pieces: the Hexagon entry triggered during the search changed nothing.
    EXPECT_EQ(ws().set.piececount, 22);
    EXPECT_TRUE(form->statusPanel()->stopBox()->isChecked());
    EXPECT_TRUE(form->menuBar()->isEnabled());
    EXPECT_NE(form->statusPanel()->triesText(), "0");
}

TEST_F(GuiTest, FailingFileCommandsShowTheErrorAndKeepTheState) {
    TempDir dir;
    const std::string path = dir.path("short.set");
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\0\0\0\0\5\0\0\0", 8); // five pieces announced, none there
    }
    dialogs.fileNames.push_back(path);
    choose("File", "Load Set");
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Load Set");
    // The Load Set dialog uses filter index 3.
    EXPECT_EQ(dialogs.fileDialogs.back().filterIndex, 3);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("short.set"), std::string::npos) << dialogs.messages[0];
    // The failed load leaves the fixture's seven pieces, and the message names the file.
    EXPECT_EQ(ws().set.piececount, 7);

    // A pattern that does not exist adds a second message and leaves the 100-place area unchanged.
    dialogs.fileNames.push_back(dir.path("missing.pat"));
    choose("File", "Load Pattern");
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(ws().area.count, 100);
}

} // namespace
} // namespace korvallo::testing

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, AllSolutionsListsEveryPackingOrShowsTheViewWhenCancelled) {
    // std::nullopt answers the file dialog as cancelled. The search view still opens and
    // allSolutions is set.
    dialogs.fileNames.push_back(std::nullopt);
    choose("Pack", "All Solutions");
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_FALSE(dialogs.fileDialogs[0].mustExist);
    EXPECT_EQ(ws().view.viewMode, solutionView);
    EXPECT_TRUE(form->statusPanel()->isVisible());
    EXPECT_TRUE(ws().board.allSolutions);

    // Three hexagons in a row: only the straight trihex covers them.
    TempDir dir;
    choose("Pieces", "Trihexes");
    dialogs.onModal = [](QDialog& f) {
        auto& e = dynamic_cast<Tfreepattern&>(f);
        // Clicks at (20, 36), (40, 36) and (60, 36), which are places (2, 1), (4, 1) and (6, 1) by
        // the drawPlaces formula.
        for (int c : {2, 4, 6})
            QTest::mouseClick(e.surface(), Qt::LeftButton, Qt::NoModifier, QPoint(10 * c, 36));
        return true;
    };
    choose("Pattern", "Free Pattern");
    ASSERT_EQ(ws().area.count, 3);
    dialogs.fileNames.push_back(dir.path("all.txt"));
    choose("Pack", "All Solutions");
    QFile listing(QString::fromStdString(dir.path("all.txt")));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    // The listing file gets a "Solutions: " line, and the last message reports that all were
    // found.
    EXPECT_TRUE(listing.readAll().contains("Solutions: "));
    EXPECT_EQ(dialogs.messages.back(), "All solutions found.");
}

// The listing has a save dialog of its own: after Load Pattern the shared open dialog would
// offer patterns and let the listing overwrite one.
TEST_F(GuiTest, AllSolutionsAsksForTheListingWithASaveDialogOfItsOwn) {
    dialogs.fileNames.push_back(std::nullopt);
    choose("File", "Load Pattern");
    dialogs.fileNames.push_back(std::nullopt);
    choose("Pack", "All Solutions");
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    // fileDialogSaves records, for each file dialog, whether it was a save dialog.
    EXPECT_FALSE(dialogs.fileDialogSaves[0]);
    EXPECT_TRUE(dialogs.fileDialogSaves[1]);
    const FileDialogSetup& asked = dialogs.fileDialogs[1];
    EXPECT_EQ(asked.title, "All Solutions");
    EXPECT_EQ(asked.filter, "Text(*.txt)|*.txt");
    EXPECT_EQ(asked.defaultExt, "txt");
    // qtNameFilters keeps the part before the "|" as Qt's name filter.
    EXPECT_EQ(qtNameFilters(asked.filter), QStringList{"Text(*.txt)"});
    // The open dialog keeps what Load Pattern set.
    dialogs.fileNames.push_back(std::nullopt);
    choose("File", "Load Pattern");
    EXPECT_EQ(dialogs.fileDialogs[2].title, "Load Pattern");
}

// A missing file and a refused prompt answer each go to dialogs.errors, and nothing goes to
// warnings.
TEST_F(GuiTest, ErrorsAndWarningsGetTheirOwnBoxes) {
    TempDir dir;
    dialogs.fileNames.push_back(dir.path("missing.set"));
    choose("File", "Load Set");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("missing.set"), std::string::npos) << dialogs.errors[0];
    dialogs.answers.push_back("x");
    choose("Pack", "Breadth ");
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[1], "Input Error");
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(GuiTest, UnmaximisingGivesThreeQuartersOfTheScreenCentred) {
    // A new window starts maximised, and its normal geometry is three quarters of the available
    // screen, centred.
    TForm1 fresh(&dialogs, 1u);
    fresh.show();
    settle();
    EXPECT_TRUE(fresh.windowState() & Qt::WindowMaximized);
    const QRect available = fresh.screen()->availableGeometry();
    const QRect normal = fresh.normalGeometry();
    EXPECT_EQ(normal.size(), QSize(available.width() * 3 / 4, available.height() * 3 / 4));
    EXPECT_EQ(normal.center(), available.center());

    struct Case {
        QRect available, normal;
    };
    // Example: 1920 x 1056 at y 24 gives 1440 x 792, placed at (1920 - 1440) / 2 = 240 and 24 +
    // (1056 - 792) / 2 = 156.
    for (const Case& c : {Case{QRect(0, 0, 1280, 800), QRect(160, 100, 960, 600)},
                          Case{QRect(0, 24, 1920, 1056), QRect(240, 156, 1440, 792)}})
        EXPECT_EQ(normalStartGeometry(c.available), c.normal);
}

TEST_F(GuiTest, PromptsAndTheStatusPanelKeepTheirTextWhole) {
    // A prompt is wide enough for its title and its text.
    EXPECT_EQ(promptWidth(100, 100), 360);
    EXPECT_GE(promptWidth(400, 100), 560);
    EXPECT_GE(promptWidth(100, 500), 560);
    // The status panel does not change width as its counts grow.
    StatusPanel panel;
    SearchStatus small;
    panel.showValues(small);
    const int width = panel.width();
    SearchStatus large;
    large.tries = 1234567890;
    large.bucket = {999999999, 999999999, 999999999};
    large.max = 99999;
    large.placed = 99999;
    panel.showValues(large);
    EXPECT_EQ(panel.width(), width);
}

} // namespace
} // namespace korvallo::testing
