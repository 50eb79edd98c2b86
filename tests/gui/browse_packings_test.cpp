// Browsing a packings file in the window: the keys, Go to, the strip of pictures, the
// commands that work on the packing shown and those that end browsing, and All Solutions
// keeping its packings and offering to browse them.

#include "app/browse_packings.h"
#include "app/pack.h"
#include "base/fileio.h"
#include "base/fnv.h"
#include "gui/packing_strip.h"
#include "gui_fixture.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "pattern/patternfile.h"
#include "set/generate.h"
#include "set/setedit.h"
#include "set/setfile.h"
#include "solution/solutionfile.h"
#include "support/cli_run.h"
#include "support/scripted_host.h"
#include "support/testdata.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <filesystem>

namespace korvallo::testing {
namespace {

const std::string examples = KORVALLO_EXAMPLES;

// The packings of an example puzzle, listed by the core with their packings file.
std::string listPackings(const TempDir& dir, const std::string& name, bool distinct) {
    Workspace ws(1);
    loadSet(examples + "/" + name + ".set", ws.set, ws.setAttributes);
    loadPattern(examples + "/" + name + ".pat", ws.area);
    ScriptedHost host;
    ListingRequest request;
    request.listingPath = dir.path(name + ".txt");
    request.packingsPath = dir.path(name + ".packings");
    request.setName = name + ".set";
    request.areaName = name + ".pat";
    request.distinct = distinct;
    allSolutions(ws, host, request);
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    return request.packingsPath;
}

// Piece by piece and cell by cell: the packing the window holds is packing n of the file.
::testing::AssertionResult samePacking(const TSolution& shown, const TSolution& expected) {
    if (shown.count != expected.count)
        return ::testing::AssertionFailure()
               << shown.count << " pieces, expected " << expected.count;
    for (int i = 1; i <= shown.count; ++i) {
        const TStein& a = shown.slots[i];
        const TStein& b = expected.slots[i];
        bool same = a.number == b.number && a.count == b.count;
        for (int c = 1; same && c <= a.count; ++c)
            same = a.cells[c].x == b.cells[c].x && a.cells[c].y == b.cells[c].y &&
                   a.cells[c].mask == b.cells[c].mask;
        if (!same) return ::testing::AssertionFailure() << "slot " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A copy of a packings file with a bit of its last record changed: only the hash of the whole
// file can tell.
std::string lastRecordChanged(const std::string& path, const std::string& copy) {
    std::string bytes = slurp(path);
    bytes[bytes.size() - 33] ^= 0x01; // the end record is the last 32 bytes
    writeFile(copy, Bytes(bytes.begin(), bytes.end()));
    return copy;
}

std::uint64_t hashOf(const Bytes& b) {
    return fnv1a(fnvStart, b.data(), b.size());
}

class BrowseTest : public GuiTest {
  protected:
    void browse(const std::string& path) {
        dialogs.fileNames.push_back(path);
        choose("Pack", "Browse Packings...");
    }
    // As the menu does, but without a turn of the event loop: what the window shows before
    // it goes back to its events.
    void browseAtOnce(const std::string& path) {
        dialogs.fileNames.push_back(path);
        form->action("Pack", "Browse Packings...")->trigger();
    }
    bool checking() {
        return form->browser() != nullptr && form->browser()->fileCheck() == FileCheck::running;
    }
    // Turns of the event loop until the whole-file check has ended: it takes a step of a
    // bounded size at each, so a few are enough for a small file.
    void untilChecked() {
        for (int i = 0; i < 100 && checking(); ++i)
            QApplication::processEvents();
    }
    std::string checkLine() { return form->fileCheckLabel()->text().toStdString(); }
    long long shownNumber() { return form->browser() ? form->browser()->current() : 0; }
    bool browsing() { return form->browser() != nullptr && form->browseLabel()->isVisible(); }
    // As the keyboard sends it: to the widget with the focus, which the view's scroll area,
    // scrolling with the arrows and the page keys, is given.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        form->scrollArea()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->scrollArea());
        QTest::keyClick(form->scrollArea(), k, modifiers);
        settle();
    }
};

TEST_F(BrowseTest, TheKeysGoToAndTheStripShowTheFilesPackings) {
    TempDir dir;
    const std::string path = listPackings(dir, "onesided-tetrahexes", false);
    PackingsFile file(path);
    ASSERT_GT(file.count(), 100);
    const long long last = file.count();

    browse(path);
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Browse Packings");
    EXPECT_EQ(dialogs.fileDialogs.back().filter.rfind("Packings(*.packings)|*.packings|", 0), 0u);
    ASSERT_TRUE(browsing());
    // The workspace holds the file's set with its attributes, its area and packing 1.
    EXPECT_EQ(hashOf(setBytes(ws().set, ws().setAttributes)), hashOf(file.header().set));
    EXPECT_EQ(ws().setAttributes.onesided, file.puzzle().attributes.onesided);
    EXPECT_EQ(hashOf(patternBytes(ws().area)), hashOf(file.header().pattern));
    EXPECT_EQ(ws().view.viewMode, solutionView);
    EXPECT_TRUE(samePacking(ws().solution, file.solution(1)));
    EXPECT_EQ(form->browseLabel()->text().toStdString(), "Packing 1 of " + std::to_string(last));
    EXPECT_EQ(form->windowTitle(), "onesided-tetrahexes.packings - Korvallo");

    const std::pair<Qt::Key, long long> steps[] = {
        {Qt::Key_Right, 2},  {Qt::Key_PageDown, 3},    {Qt::Key_Left, 2}, {Qt::Key_PageUp, 1},
        {Qt::Key_End, last}, {Qt::Key_Left, last - 1}, {Qt::Key_Home, 1}};
    for (const auto& [k, n] : steps) {
        key(k);
        EXPECT_EQ(shownNumber(), n) << k;
        EXPECT_TRUE(samePacking(ws().solution, file.solution(n))) << n;
        EXPECT_EQ(form->browseLabel()->text().toStdString(),
                  "Packing " + std::to_string(n) + " of " + std::to_string(last));
    }
    // Past either end nothing changes but a beep.
    key(Qt::Key_Left);
    EXPECT_EQ(shownNumber(), 1);
    key(Qt::Key_End);
    key(Qt::Key_Right);
    EXPECT_EQ(shownNumber(), last);
    EXPECT_EQ(dialogs.beeps, 2);

    // Ctrl+G asks for the number; one outside the file, or no number, is refused.
    dialogs.answers.push_back(" 42 ");
    key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_FALSE(dialogs.prompts.empty());
    EXPECT_EQ(dialogs.prompts.back().caption, "Go to Packing");
    EXPECT_EQ(dialogs.prompts.back().initial, std::to_string(last));
    EXPECT_EQ(shownNumber(), 42);
    EXPECT_TRUE(samePacking(ws().solution, file.solution(42)));
    for (const std::string& answer :
         std::vector<std::string>{"0", std::to_string(last + 1), "-3", "x7", ""}) {
        const std::size_t messages = dialogs.messages.size();
        dialogs.answers.push_back(answer);
        key(Qt::Key_G, Qt::ControlModifier);
        ASSERT_EQ(dialogs.messages.size(), messages + 1) << answer;
        const bool number = answer.find_first_of("0123456789") == 0 || answer == "-3";
        EXPECT_EQ(dialogs.messages.back().rfind(number ? "There is no packing " : "Input Error", 0),
                  0u)
            << dialogs.messages.back();
        EXPECT_EQ(shownNumber(), 42);
        EXPECT_TRUE(samePacking(ws().solution, file.solution(42)));
    }

    // The strip shows the page around the packing shown, and draws only what it shows.
    PackingStrip& strip = *form->packingStrip();
    ASSERT_GT(strip.shown(), 2);
    ASSERT_LT(strip.shown(), 100);
    EXPECT_LE(strip.first(), 42);
    EXPECT_LT(42, strip.first() + strip.shown());
    EXPECT_LE(strip.picturesDrawn(), 3 * strip.shown());
    EXPECT_GT(strip.picturesDrawn(), 0);
    const long long chosen = strip.first() == 42 ? 43 : strip.first();
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, strip.pictureRect(chosen).center());
    settle();
    EXPECT_EQ(shownNumber(), chosen);
    EXPECT_TRUE(samePacking(ws().solution, file.solution(chosen)));
    EXPECT_EQ(strip.current(), chosen);
    // The picture is the packing: its first piece's colour shows where the view draws it.
    const QImage picture = strip.grab(strip.pictureRect(chosen)).toImage();
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += picture.pixel(x, y) != rgbOf(white) && qGray(picture.pixel(x, y)) < 200;
    EXPECT_GT(coloured, picture.width() * picture.height() / 4);

    // A page further on, the strip turns with the packing shown.
    const long long before = strip.first();
    for (long long n = shownNumber(); n < before + strip.shown(); ++n)
        key(Qt::Key_Right);
    EXPECT_EQ(strip.first(), before + strip.shown());
    EXPECT_EQ(shownNumber(), strip.first());
}

TEST_F(BrowseTest, CommandsOnThePackingWorkOnTheOneShown) {
    TempDir dir;
    const std::string path = listPackings(dir, "tetrahexes-holed-hexagon", false);
    PackingsFile file(path);
    browse(path);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    ASSERT_EQ(shownNumber(), 3);

    dialogs.fileNames.push_back(dir.path("third.sol"));
    choose("File", "Save Solution");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    TSolution saved;
    TSetAttributes attributes;
    loadSolution(dir.path("third.sol"), saved, attributes, 8);
    EXPECT_TRUE(samePacking(saved, file.solution(3)));
    EXPECT_EQ(attributes.onesided, file.puzzle().attributes.onesided);
    EXPECT_EQ(form->windowTitle(), "third.sol, tetrahexes-holed-hexagon.packings - Korvallo");

    dialogs.fileNames.push_back(dir.path("third.svg"));
    choose("File", "Save As SVG");
    EXPECT_NE(slurp(dir.path("third.svg")).find("<svg"), std::string::npos);

    // Print prints the window's picture of the view: the packing shown, as the keys change it.
    const QImage third = form->clientImage();
    key(Qt::Key_Right);
    EXPECT_NE(form->clientImage(), third);
    key(Qt::Key_Left);
    EXPECT_EQ(form->clientImage(), third);

    // The colours belong to the packing shown; browsing goes on, the next one is uncoloured.
    choose("View", "4 Colors");
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_NE(ws().solution.slots[1].color, 0);
    EXPECT_TRUE(browsing());
    key(Qt::Key_Right);
    EXPECT_EQ(shownNumber(), 4);
    EXPECT_EQ(ws().solution.slots[1].color, 0);
    EXPECT_EQ(form->windowTitle(), "tetrahexes-holed-hexagon.packings - Korvallo");

    // Remaining Area takes the packing from the area: nothing is left, and the area is no
    // longer the file's, so browsing ends and the keys scroll again.
    choose("Pattern", "Remaining Area");
    EXPECT_EQ(ws().area.count, 0);
    EXPECT_FALSE(browsing());
    EXPECT_EQ(form->browser(), nullptr);
    EXPECT_FALSE(form->action("Pack", "Go to Packing...")->isEnabled());
    EXPECT_EQ(form->windowTitle(), "Korvallo");
}

// Any command that puts another set, area or packing in place ends browsing.
TEST_F(BrowseTest, ReplacingTheSetTheAreaOrThePackingEndsBrowsing) {
    TempDir dir;
    const std::string path = listPackings(dir, "tetrahexes-bar", false);
    PackingsFile file(path);
    struct Command {
        const char *menu, *caption;
        std::string file; // what its file dialog is answered with
    };
    const Command commands[] = {
        {"Pieces", "Trihexes", {}},
        {"File", "Load Pattern", examples + "/tetrahexes-holed-hexagon.pat"},
        {"Pack", "Pack", {}}};
    for (const Command& c : commands) {
        SCOPED_TRACE(c.caption);
        browse(path);
        key(Qt::Key_Right);
        ASSERT_TRUE(browsing());
        if (!c.file.empty()) dialogs.fileNames.push_back(c.file);
        choose(c.menu, c.caption);
        EXPECT_FALSE(browsing());
        EXPECT_FALSE(form->packingStrip()->isVisible());
        const TSolution before = ws().solution;
        key(Qt::Key_Right);
        EXPECT_TRUE(samePacking(ws().solution, before));
    }
    // Loading another packings file replaces the one browsed.
    browse(path);
    form->openFiles({listPackings(dir, "tetrahexes-holed-hexagon", true)});
    settle();
    ASSERT_TRUE(browsing());
    EXPECT_EQ(form->windowTitle(), "tetrahexes-holed-hexagon.packings - Korvallo");
}

TEST_F(BrowseTest, AllSolutionsKeepsThePackingsAndOffersToBrowseThem) {
    TempDir dir;
    EXPECT_TRUE(checked("Pack", "Keep Packings for Browsing"));
    dialogs.fileNames.push_back(examples + "/tetrahexes-holed-hexagon.set");
    choose("File", "Load Set");
    dialogs.fileNames.push_back(examples + "/tetrahexes-holed-hexagon.pat");
    choose("File", "Load Pattern");

    // No: the listing and the packings file are written, the view shows the area as always.
    const std::string listing = dir.path("distinct.txt");
    dialogs.fileNames.push_back(listing);
    choose("Pack", "All Distinct Solutions...");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_EQ(dialogs.messages.back(), "All solutions found.");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "The listing " + listing + " and the packings file " + listing +
                                        ".packings hold 5 packings. Browse them now?");
    EXPECT_FALSE(browsing());
    EXPECT_EQ(ws().view.viewMode, patternView);
    PackingsFile file(listing + ".packings");
    EXPECT_TRUE(file.header().distinct);
    EXPECT_EQ(file.header().setName, "tetrahexes-holed-hexagon.set");
    EXPECT_EQ(file.header().areaName, "tetrahexes-holed-hexagon.pat");

    // Yes: packing 1 of the file, with its class.
    dialogs.fileNames.push_back(listing);
    dialogs.yesNo.push_back(true);
    choose("Pack", "All Distinct Solutions...");
    ASSERT_TRUE(browsing());
    EXPECT_TRUE(samePacking(ws().solution, file.solution(1)));
    for (long long n = 1; n <= file.count(); ++n) {
        const PackingRecord r = file.record(n);
        EXPECT_EQ(form->browseLabel()->text().toStdString(),
                  "Packing " + std::to_string(n) + " of 5, class of " +
                      std::to_string(r.classSize) + (r.symmetric() ? ", symmetric" : ""));
        key(Qt::Key_Right);
    }
    EXPECT_EQ(form->windowTitle(), "tetrahexes-holed-hexagon.set, tetrahexes-holed-hexagon.pat, "
                                   "distinct.txt.packings - Korvallo");

    // A run from the browsed file names the set and the area as the file does.
    const std::string again = dir.path("again.txt");
    dialogs.fileNames.push_back(again);
    choose("Pack", "All Solutions");
    EXPECT_EQ(PackingsFile(again + ".packings").header().setName, "tetrahexes-holed-hexagon.set");

    // A search that covers the last places late lists its packings alone: the listing is
    // written all the same, and the window says why no packings file is.
    ws().searchOptions.coverLastPlacesLate = true;
    dialogs.fileNames.push_back(dir.path("late.txt"));
    choose("Pack", "All Solutions");
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_NE(slurp(dir.path("late.txt")).find("Solutions: 10"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path("late.txt.packings")));
    EXPECT_EQ(dialogs.messages.back(), "No packings file for browsing: a search that covers the "
                                       "last places late lists its packings alone.");
    ws().searchOptions.coverLastPlacesLate = false;

    // Unchecked: no packings file and no offer.
    choose("Pack", "Keep Packings for Browsing");
    EXPECT_FALSE(checked("Pack", "Keep Packings for Browsing"));
    const std::size_t questions = dialogs.questions.size();
    dialogs.fileNames.push_back(dir.path("plain.txt"));
    choose("Pack", "All Solutions");
    EXPECT_EQ(dialogs.messages.back(), "All solutions found.");
    EXPECT_TRUE(std::filesystem::exists(dir.path("plain.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("plain.txt.packings")));
    EXPECT_EQ(dialogs.questions.size(), questions);
}

// A packing the puzzle's symmetries map onto itself, and a file of a stopped run, say so.
TEST_F(BrowseTest, TheLineTellsASymmetricPackingAndAStoppedRun) {
    TempDir dir;
    {
        // Two hexagons in an area of two: the one packing maps onto itself when the area turns.
        Workspace w(1);
        generateFamily(w.set, w.setAttributes, 1);
        addcopy(w.set, 1);
        w.area = areaFromDrawing("[]  []\n", "two hexagons");
        ScriptedHost host;
        ListingRequest request;
        request.listingPath = dir.path("two.txt");
        request.packingsPath = dir.path("two.packings");
        request.distinct = true;
        allSolutions(w, host, request);
    }
    browse(dir.path("two.packings"));
    ASSERT_TRUE(browsing()) << (dialogs.messages.empty() ? "" : dialogs.messages.front());
    // The class holds the packing and the one with the two hexagons swapped.
    EXPECT_EQ(form->browseLabel()->text().toStdString(), "Packing 1 of 1, class of 2, symmetric");

    {
        // Stopped once it has listed some of the 147,480 packings of the trihexes and the
        // tetrahexes in the hexagon of side 4.
        struct StopOnceFound : ScriptedHost {
            void showProgress(const SearchProgress& p) override { stop = stop || p.packings > 0; }
        };
        Workspace w(1);
        useFamilies(w.set, w.setAttributes, {3, 4});
        w.area = hexagonArea(4);
        StopOnceFound host;
        ListingRequest request;
        request.listingPath = dir.path("stopped.txt");
        request.packingsPath = dir.path("stopped.packings");
        request.progress = true;
        allSolutions(w, host, request);
    }
    PackingsFile stopped(dir.path("stopped.packings"));
    ASSERT_FALSE(stopped.complete());
    ASSERT_GT(stopped.count(), 0);
    browse(dir.path("stopped.packings"));
    EXPECT_EQ(form->browseLabel()->text().toStdString(),
              "Packing 1 of " + std::to_string(stopped.count()) + " (stopped run)");
}

// Packing 1 is shown before the window goes back to its events: opening reads the header, the
// end record and record 1, and the hash of the whole file is checked after, a step whenever
// the window is idle, with its progress beside the line and a Stop. A sound file is then
// said to be checked; a damaged one, whose packing 1 was shown as the sound file's, ends
// browsing with a message naming it.
TEST_F(BrowseTest, PackingOneComesFirstAndTheWholeFileIsCheckedAfter) {
    TempDir dir;
    const std::string sound = listPackings(dir, "onesided-tetrahexes", false);
    const std::string damaged = lastRecordChanged(sound, dir.path("damaged.packings"));
    PackingsFile file(sound);
    for (const std::string& path : {sound, damaged}) {
        SCOPED_TRACE(path);
        dialogs.errors.clear();
        browseAtOnce(path);
        ASSERT_TRUE(browsing()) << (dialogs.errors.empty() ? "" : dialogs.errors.front());
        EXPECT_TRUE(samePacking(ws().solution, file.solution(1)));
        EXPECT_EQ(form->browseLabel()->text().toStdString(),
                  "Packing 1 of " + std::to_string(file.count()));
        EXPECT_EQ(checkLine(), "Checking the whole file: 0%");
        EXPECT_TRUE(form->fileCheckStop()->isVisible());

        untilChecked();
        if (path == sound) {
            ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
            EXPECT_TRUE(browsing());
            EXPECT_EQ(checkLine(), "The whole file is checked");
            EXPECT_FALSE(form->fileCheckStop()->isVisible());
        } else {
            ASSERT_EQ(dialogs.errors.size(), 1u);
            EXPECT_EQ(dialogs.errors[0],
                      damaged + ": the hash of the end record differs: the file was changed");
            EXPECT_FALSE(browsing());
            EXPECT_EQ(form->browser(), nullptr);
            EXPECT_FALSE(form->action("Pack", "Go to Packing...")->isEnabled());
            EXPECT_EQ(form->windowTitle(), "Korvallo");
            // Nothing more is said once browsing has ended.
            settle();
            EXPECT_EQ(dialogs.errors.size(), 1u);
        }
    }
}

// Stop ends the check where it is; browsing goes on, each packing still checked as it is
// read, and the damage beyond the packings shown goes untold.
TEST_F(BrowseTest, StopEndsTheCheckAndBrowsingGoesOn) {
    TempDir dir;
    const std::string sound = listPackings(dir, "tetrahexes-holed-hexagon", false);
    const std::string damaged = lastRecordChanged(sound, dir.path("damaged.packings"));
    PackingsFile file(sound);
    browseAtOnce(damaged);
    ASSERT_TRUE(browsing());
    form->fileCheckStop()->click();
    EXPECT_EQ(checkLine(), "Check of the whole file stopped at 0%");
    EXPECT_FALSE(form->fileCheckStop()->isVisible());
    settle();
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    key(Qt::Key_Right);
    EXPECT_EQ(shownNumber(), 2);
    EXPECT_TRUE(samePacking(ws().solution, file.solution(2)));
    EXPECT_EQ(checkLine(), "Check of the whole file stopped at 0%");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    // Another file is checked anew.
    browseAtOnce(sound);
    EXPECT_EQ(checkLine(), "Checking the whole file: 0%");
    untilChecked();
    EXPECT_EQ(checkLine(), "The whole file is checked");
}

} // namespace
} // namespace korvallo::testing
