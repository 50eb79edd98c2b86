// All Solutions in the window beyond the plain listing: the progress rows and the busy cursor
// while it runs, the distinct mode, and a stopped run that goes on from its checkpoint.

#include "app/checkpoint_file.h"
#include "gui/status_panel_widget.h"
#include "gui_fixture.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/cli_run.h"
#include "support/testdata.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace korvallo::testing {
namespace {

const std::string examples = KORVALLO_EXAMPLES;

void load(TForm1& form, ScriptedDialogs& d, const std::string& name) {
    d.fileNames.push_back(examples + "/" + name + ".set");
    form.action("File", "Load Set")->trigger();
    d.fileNames.push_back(examples + "/" + name + ".pat");
    form.action("File", "Load Pattern")->trigger();
}

// The trihexes and tetrahexes in the hexagon of side 4: 147,480 packings, a few seconds.
void hexagonPuzzle(Workspace& ws) {
    useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = hexagonArea(4);
}

// Calls `watch` every few milliseconds while the window searches; clicks "Stop" when it
// returns true, or at a generous deadline.
class SearchWatch {
  public:
    SearchWatch(TForm1& form, std::function<bool()> watch) : form_(form) {
        QObject::connect(&timer_, &QTimer::timeout, [this, watch] {
            if (!form_.searching() || stopped_) return;
            if (watch()) stop();
        });
        timer_.start(10);
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] {
            if (form_.searching()) stop();
        });
        deadline_.start(300000);
    }
    bool stopped() const { return stopped_; }

  private:
    void stop() {
        stopped_ = true;
        form_.statusPanel()->stopBox()->click();
    }
    TForm1& form_;
    QTimer timer_;
    QTimer deadline_;
    bool stopped_ = false;
};

TEST_F(GuiTest, AllSolutionsShowsItsProgressUnderABusyCursor) {
    TempDir dir;
    // Runs for many minutes: it is stopped once the rows have changed a few times.
    load(*form, dialogs, "magnetized-tetrahexes");
    ASSERT_TRUE(dialogs.errors.empty());
    StatusPanel& panel = *form->statusPanel();
    std::set<QString> shown;
    std::set<int> widths;
    bool busy = true;
    const QRegularExpression duration("^\\d+:\\d\\d:\\d\\d$");
    bool wellFormed = true;
    bool onlyProgressRows = true;
    bool barFollows = true;
    std::set<QString> rates;
    const QRegularExpression rate("^\\d+( k| M)?$|^\\d+\\.\\d+ (k|M)$");
    SearchWatch watch(*form, [&] {
        if (!panel.progressShown()) return false;
        busy = busy && form->surface()->cursor().shape() == Qt::BusyCursor;
        // "Tries:" would repeat "Packings:", and the Pack rows mean nothing here.
        onlyProgressRows =
            onlyProgressRows && !panel.runRowsShown() && panel.doneBar()->isVisible();
        barFollows = barFollows &&
                     std::abs(panel.doneBar()->value() -
                              static_cast<int>(10 * panel.doneText().chopped(2).toDouble())) <= 1;
        if (panel.rateText() != QString(QChar(0x2013))) {
            wellFormed = wellFormed && rate.match(panel.rateText()).hasMatch();
            rates.insert(panel.rateText());
        }
        widths.insert(panel.width());
        wellFormed = wellFormed && duration.match(panel.elapsedText()).hasMatch() &&
                     (panel.remainingText() == QString(QChar(0x2013)) ||
                      duration.match(panel.remainingText()).hasMatch()) &&
                     panel.doneText().endsWith(" %");
        shown.insert(panel.packingsText() + " " + panel.elapsedText() + " " + panel.doneText());
        return shown.size() >= 4 && !rates.empty();
    });
    dialogs.fileNames.push_back(dir.path("all.txt"));
    choose("Pack", "All Solutions");
    EXPECT_TRUE(watch.stopped());
    EXPECT_GE(shown.size(), 4u);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(onlyProgressRows);
    EXPECT_TRUE(barFollows);
    EXPECT_FALSE(rates.empty());
    EXPECT_EQ(widths.size(), 1u);
    EXPECT_EQ(form->surface()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form->scrollArea()->viewport()->cursor().shape(), Qt::ArrowCursor);
    // The last figures stay; the packings row agrees with "Tries:".
    EXPECT_TRUE(panel.progressShown());
    EXPECT_EQ(panel.packingsText(), panel.triesText());
}

// A write that fails while every core searches is a message; the window and its unsaved work
// go on (it used to end the program).
TEST_F(GuiTest, AListingThatFailsOnEveryCoreIsAMessage) {
    load(*form, dialogs, "tetrahexes-bar");
    ASSERT_TRUE(form->action("Pack", "Use All Cores")->isChecked());
    dialogs.fileNames.push_back("/dev/full");
    choose("Pack", "All Solutions");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("No space left on device"), std::string::npos)
        << dialogs.errors[0];
    EXPECT_TRUE(form->menuBar()->isEnabled());
}

// Esc ticks "Stop" while a search runs, and the box stays ticked as a click leaves it; when
// no search runs, Esc does nothing to it.
TEST_F(GuiTest, EscapeStopsASearch) {
    TempDir dir;
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->statusPanel()->stopBox()->isChecked());

    load(*form, dialogs, "magnetized-tetrahexes"); // many minutes to the end
    bool pressed = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form->searching() || pressed || ++ticks < 20) return;
        pressed = true;
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    timer.start(10);
    bool gaveUp = false; // a key that went nowhere must not leave the test running for hours
    QTimer::singleShot(120000, [&] {
        gaveUp = form->searching();
        if (gaveUp) form->statusPanel()->stopBox()->click();
    });
    dialogs.fileNames.push_back(dir.path("all.txt"));
    choose("Pack", "All Solutions");
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(gaveUp);
    EXPECT_FALSE(form->searching());
    EXPECT_TRUE(form->statusPanel()->stopBox()->isChecked());
    // A stopped run's listing, which says so (a checkpoint stays only once the run got
    // through a subtree, which the key may come before).
    EXPECT_NE(slurp(dir.path("all.txt")).find("Stopped: the listing is incomplete"),
              std::string::npos);
}

// A finished enumeration leaves no packing: the view shows the area searched, and a later
// Pack shows the panel's Pack rows again, as they were.
TEST_F(GuiTest, AfterAllSolutionsTheViewShowsTheAreaAndPackHasItsRows) {
    TempDir dir;
    load(*form, dialogs, "tetrahexes-bar");
    dialogs.fileNames.push_back(dir.path("all.txt"));
    choose("Pack", "All Solutions");
    ASSERT_EQ(dialogs.messages.back(), "All solutions found.");
    EXPECT_EQ(ws().solution.count, 0);
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_TRUE(form->statusPanel()->isVisible());
    EXPECT_FALSE(form->statusPanel()->runRowsShown());
    EXPECT_NE(surfaceImage().pixel(Metrics::forSize(ws().view.hexSize).halfWidth + 5,
                                   Metrics::forSize(ws().view.hexSize).rowStep + 5),
              rgbOf(white)); // the first place of the bar

    choose("Pack", "Pack");
    StatusPanel& panel = *form->statusPanel();
    EXPECT_TRUE(panel.runRowsShown());
    EXPECT_FALSE(panel.progressShown());
    EXPECT_EQ(panel.bucketCaption(0), "Area - 4");
    EXPECT_EQ(ws().view.viewMode, solutionView);
    EXPECT_GT(ws().solution.count, 0);
}

TEST_F(GuiTest, TheCursorComesBackWhenAListingCannotBeWritten) {
    TempDir dir;
    load(*form, dialogs, "tetrahexes-bar");
    dialogs.fileNames.push_back(dir.path("no such folder/all.txt"));
    choose("Pack", "All Solutions");
    EXPECT_FALSE(dialogs.errors.empty());
    EXPECT_EQ(form->surface()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(form->menuBar()->isEnabled());
}

// The listing is the command line's, byte for byte: same set, area, seed and mode.
TEST_F(GuiTest, AllDistinctSolutionsWritesTheCommandLinesListing) {
    TempDir dir;
    const std::string name = "tetrahexes-holed-hexagon";
    load(*form, dialogs, name);
    dialogs.fileNames.push_back(dir.path("window.txt"));
    choose("Pack", "All Distinct Solutions...");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_EQ(dialogs.fileDialogs.back().title, "All Distinct Solutions");
    EXPECT_TRUE(dialogs.fileDialogSaves.back());
    const CliRun cli =
        runCli(dir, "all-solutions --distinct --jobs 1 --seed 12345 --set '" + examples + "/" +
                        name + ".set' --pattern '" + examples + "/" + name + ".pat' --listing '" +
                        dir.path("cli.txt") + "'");
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    const std::string listing = slurp(dir.path("window.txt"));
    EXPECT_NE(listing.find("Distinct solutions: 5"), std::string::npos) << listing;
    EXPECT_EQ(listing, slurp(dir.path("cli.txt")));

    // A partial target refuses the distinct mode: an error box, no listing.
    dialogs.answers.push_back("20");
    choose("Pack", "Partial Solution");
    dialogs.fileNames.push_back(dir.path("partial.txt"));
    choose("Pack", "All Distinct Solutions...");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Distinct solutions need the whole area"), std::string::npos)
        << dialogs.errors[0];
    EXPECT_FALSE(std::filesystem::exists(dir.path("partial.txt")));
}

TEST_F(GuiTest, CountAllSolutionsCountsWithoutAListing) {
    load(*form, dialogs, "tetrahexes-holed-hexagon");
    const std::size_t fileDialogs = dialogs.fileDialogs.size();
    choose("Pack", "Count All Solutions");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_EQ(dialogs.fileDialogs.size(), fileDialogs) << "a count asks for no file";
    ASSERT_FALSE(dialogs.messages.empty());
    // The puzzle's 10 packings (5 classes of 2): every piece is in each of them.
    EXPECT_EQ(dialogs.messages.back().rfind("Solutions: 10\n", 0), 0U) << dialogs.messages.back();
    EXPECT_NE(dialogs.messages.back().find("  7:  10; "), std::string::npos)
        << dialogs.messages.back();
}

TEST_F(GuiTest, AStoppedListingResumesToTheUninterruptedOne) {
    TempDir dir;
    // The uninterrupted run, in a window like the fixture's.
    ScriptedDialogs otherDialogs;
    {
        TForm1 whole(&otherDialogs, 12345u);
        hexagonPuzzle(whole.workspace());
        otherDialogs.fileNames.push_back(dir.path("whole.txt"));
        whole.action("Pack", "All Solutions")->trigger();
        ASSERT_TRUE(otherDialogs.errors.empty());
        ASSERT_FALSE(std::filesystem::exists(checkpointPathFor(dir.path("whole.txt"))));
    }
    const std::string expected = slurp(dir.path("whole.txt"));
    ASSERT_NE(expected.find("Solutions: 147480"), std::string::npos);

    // Stopped after some packings: the checkpoint stays beside the listing, and the listing
    // holds what was found, as a run without checkpoints leaves it.
    hexagonPuzzle(ws());
    const std::string listing = dir.path("stopped.txt");
    const std::string checkpoint = checkpointPathFor(listing);
    {
        SearchWatch watch(*form, [&] { return form->statusPanel()->triesText().toInt() >= 2000; });
        dialogs.fileNames.push_back(listing);
        choose("Pack", "All Solutions");
        ASSERT_TRUE(watch.stopped());
    }
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    ASSERT_TRUE(std::filesystem::exists(checkpoint));
    const std::string stopped = slurp(listing);
    const std::string found = form->statusPanel()->triesText().toStdString();
    EXPECT_NE(stopped.find("\nSolutions: " + found + "\n"), std::string::npos);
    EXPECT_EQ(stopped.rfind(slurp(listing + ".partial"), 0), 0u); // the partial listing leads
    EXPECT_NE(dialogs.messages.back().find(checkpoint), std::string::npos);
    // The Stop box stays ticked: a resume now is the same run (its plan does not depend on the
    // box), stops at once and leaves the checkpoint and the listing as they were.
    ASSERT_TRUE(form->statusPanel()->stopBox()->isChecked());
    const std::string savedAtStop = slurp(checkpoint);
    dialogs.fileNames.push_back(checkpoint);
    choose("Pack", "Resume All Solutions...");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_EQ(slurp(checkpoint), savedAtStop);
    EXPECT_EQ(slurp(listing), stopped);
    form->statusPanel()->stopBox()->click(); // unchecked again for the resumed run

    // All Solutions again to the same listing: Yes to replacing the stopped run's partial
    // listing, No to its partial packings file. Nothing is touched before both are answered,
    // or the resume below would find its listing emptied.
    {
        const std::string listingBefore = slurp(listing + ".partial");
        const std::string packingsBefore = slurp(listing + ".packings.partial");
        const std::size_t errors = dialogs.errors.size();
        const std::size_t questions = dialogs.questions.size();
        dialogs.fileNames.push_back(listing);
        dialogs.yesNo = {true, false};
        choose("Pack", "All Solutions");
        ASSERT_EQ(dialogs.questions.size(), questions + 2);
        EXPECT_EQ(dialogs.errors.size(), errors + 1);
        EXPECT_EQ(slurp(listing + ".partial"), listingBefore);
        EXPECT_TRUE(slurp(listing + ".packings.partial") == packingsBefore);
        EXPECT_EQ(slurp(checkpoint), savedAtStop);
        EXPECT_EQ(slurp(listing), stopped);
    }

    // Another puzzle meanwhile: the checkpoint carries its own.
    choose("Pieces", "Pentahexes");

    // A damaged checkpoint is refused and touches nothing.
    const std::string saved = slurp(checkpoint);
    const std::string partial = slurp(listing + ".partial");
    const std::string damagedPath = dir.path("damaged.checkpoint");
    {
        std::string damaged = saved;
        const std::size_t at = damaged.find("pattern: ") + 40;
        damaged[at] = damaged[at] == '0' ? '1' : '0';
        std::ofstream(damagedPath, std::ios::binary) << damaged;
    }
    struct Refused {
        std::string path, text, why;
    };
    const std::string notOne = dir.path("not-one.checkpoint");
    std::ofstream(notOne) << "Korvallo listing\n";
    for (const Refused& r :
         {Refused{damagedPath, {}, "damaged"}, Refused{notOne, {}, "not a checkpoint"}}) {
        const std::size_t errors = dialogs.errors.size();
        dialogs.fileNames.push_back(r.path);
        choose("Pack", "Resume All Solutions...");
        ASSERT_EQ(dialogs.errors.size(), errors + 1);
        EXPECT_NE(dialogs.errors.back().find(r.why), std::string::npos) << dialogs.errors.back();
        EXPECT_EQ(slurp(checkpoint), saved);
        EXPECT_EQ(slurp(listing + ".partial"), partial);
        EXPECT_EQ(slurp(listing), stopped);
        EXPECT_EQ(ws().set.piececount, 22);
    }

    dialogs.fileNames.push_back(checkpoint);
    choose("Pack", "Resume All Solutions...");
    EXPECT_TRUE(dialogs.fileDialogs.back().mustExist);
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Resume All Solutions");
    EXPECT_EQ(dialogs.errors.size(), 3u); // the refused run and the two refused checkpoints
    EXPECT_EQ(dialogs.messages.back(), "All solutions found.");
    EXPECT_EQ(slurp(listing), expected);
    EXPECT_FALSE(std::filesystem::exists(checkpoint));
    EXPECT_FALSE(std::filesystem::exists(listing + ".partial"));
    // The packings kept for browsing went on with the listing, and are offered at its end.
    EXPECT_EQ(dialogs.questions.back(), "The listing " + listing + " and the packings file " +
                                            listing +
                                            ".packings hold 147480 packings. Browse "
                                            "them now?");
    EXPECT_EQ(slurp(listing + ".packings"), slurp(dir.path("whole.txt.packings")));
}

} // namespace
} // namespace korvallo::testing
