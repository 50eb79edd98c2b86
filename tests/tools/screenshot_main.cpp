// korvallo-screenshot: drives the real window with the scripted dialogs and saves its
// pictures (scripts/screenshot).
//   korvallo-screenshot OUTPUT.png [GUIDE_FOLDER]
// OUTPUT.png: the main window a few seconds into All Solutions on the dohex, trihexes and
// tetrahexes in a hexagon with a tail (or just after it), its progress rows shown.
// GUIDE_FOLDER: the states the user guide walks through, with the 7 tetrahexes and the holed
// hexagon of the example gallery: the pieces view, the free pattern editor with the area drawn, the
// area, the packing, the packing in four colours, and the window after All Solutions; and the
// window browsing the distinct packings of the demonstration puzzle.
#include "gui/freepattern_window.h"
#include "gui/mainwindow.h"
#include "gui/status_panel_widget.h"
#include "pattern/hexagon_area.h"
#include "pattern/pattern_drawing.h"
#include "set/generate.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "korvallo-screenshot: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

void settle() {
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// Shows a window at the given size, unmaximised, so that every picture has the same frame.
void showAt(QWidget& window, int width, int height) {
    window.setWindowState(Qt::WindowNoState);
    window.resize(width, height);
    window.show();
}

void reportMessages(const korvallo::ScriptedDialogs& dialogs) {
    for (const std::string& m : dialogs.messages)
        std::fprintf(stderr, "%s\n", m.c_str());
}

bool mainPicture(const QString& path) {
    korvallo::ScriptedDialogs dialogs;
    korvallo::TForm1 window(&dialogs, 7u);
    showAt(window, 820, 460);
    QApplication::processEvents();
    dialogs.answers.push_back("8");
    window.action("View", "Hexagon Size")->trigger();
    // The dohex, the trihexes and the tetrahexes in a hexagon of side 4 with a tail of two:
    // All Solutions finds packings from the start and runs for about half a minute, so the
    // picture is taken a few seconds in, once the estimate of the time left shows, and the
    // run is stopped.
    korvallo::Workspace& ws = window.workspace();
    korvallo::useFamilies(ws.set, ws.setAttributes, {2, 3, 4});
    ws.area = korvallo::areaFromDrawing("      []  []  []  []\n"
                                        "    []  []  []  []  []\n"
                                        "  []  []  []  []  []  []\n"
                                        "[]  []  []  []  []  []  []  []  []\n"
                                        "  []  []  []  []  []  []\n"
                                        "    []  []  []  []  []\n"
                                        "      []  []  []  []\n",
                                        "the hexagon with a tail");
    window.action("Pack", "Pack")->trigger();
    settle();
    QTemporaryDir listing;
    dialogs.fileNames.push_back(listing.filePath("all.txt").toStdString());
    QImage picture;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        korvallo::StatusPanel& panel = *window.statusPanel();
        if (!window.searching() || !picture.isNull() || !panel.progressShown()) return;
        if ((panel.remainingText().contains(':') && panel.packingsText() != "0" &&
             panel.elapsedText() >= "0:00:05") ||
            panel.elapsedText() >= "0:00:10") {
            picture = window.grab().toImage();
            panel.stopBox()->click();
        }
    });
    watch.start(100);
    window.action("Pack", "All Solutions")->trigger();
    watch.stop();
    settle();
    // A run that ended first leaves its last figures: the picture just after it.
    if (picture.isNull()) picture = window.grab().toImage();
    reportMessages(dialogs);
    return save(picture, path);
}

// The editor's places (c, r) of the gallery's holed hexagon: a hexagon of side 4 without its
// six corners, its centre and two hexagons on opposite sides, two places in from the corner.
std::vector<std::pair<int, int>> holedHexagonPlaces() {
    const int cx = 8, cy = 5; // the centre, lattice (x, y)
    auto left = [&](int x, int y) {
        const int dx = x - cx, dy = y - cy;
        const bool corner =
            (dy == 0 && (dx == 6 || dx == -6)) || ((dy == 3 || dy == -3) && (dx == 3 || dx == -3));
        return corner || (dx == 0 && dy == 0) || (dx == -4 && dy == -2) || (dx == 4 && dy == 2);
    };
    std::vector<std::pair<int, int>> places;
    for (int dy = -3; dy <= 3; ++dy) {
        const int half = 6 - (dy < 0 ? -dy : dy);
        for (int dx = -half; dx <= half; dx += 2) {
            const int x = cx + dx, y = cy + dy;
            if (!left(x, y)) places.push_back({x, (y - x % 2) / 2});
        }
    }
    return places;
}

bool guidePictures(const QString& folder) {
    QDir().mkpath(folder);
    auto at = [&](const char* name) { return folder + "/" + name; };
    korvallo::ScriptedDialogs dialogs;
    korvallo::TForm1 window(&dialogs, 3u);
    showAt(window, 760, 460);
    QApplication::processEvents();
    bool ok = true;
    dialogs.answers.push_back("10");
    window.action("View", "Hexagon Size")->trigger();
    window.action("Pieces", "Tetrahexes")->trigger();
    settle();
    ok = save(window.grab().toImage(), at("pieces.png")) && ok;
    // From here on the views fit the window, as they do until a user zooms.
    window.action("View", "Fit to Window")->trigger();

    dialogs.onModal = [&](QDialog& form) {
        auto& editor = dynamic_cast<korvallo::Tfreepattern&>(form);
        showAt(editor, 760, 520);
        settle();
        editor.clearButton()->click();
        for (const auto& [c, r] : holedHexagonPlaces())
            QTest::mouseClick(editor.surface(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(10 * c, 18 * (2 * r + c % 2)));
        settle();
        ok = save(editor.grab().toImage(), at("editor.png")) && ok;
        editor.hide();
        return true;
    };
    window.action("Pattern", "Free Pattern")->trigger();
    settle();
    ok = save(window.grab().toImage(), at("pattern.png")) && ok;

    window.action("Pack", "Pack")->trigger();
    settle();
    ok = save(window.grab().toImage(), at("packed.png")) && ok;
    window.action("View", "4 Colors")->trigger();
    settle();
    ok = save(window.grab().toImage(), at("four-colors.png")) && ok;

    dialogs.fileNames.push_back(QDir(folder).filePath("all-solutions.txt").toStdString());
    window.action("Pack", "All Solutions")->trigger();
    settle();
    QFile::remove(QDir(folder).filePath("all-solutions.txt"));
    QFile::remove(QDir(folder).filePath("all-solutions.txt.packings"));
    ok = save(window.grab().toImage(), at("all-solutions.png")) && ok;
    reportMessages(dialogs);
    return ok;
}

// Browsing the distinct packings of the demonstration puzzle, the 3 trihexes and the 7
// tetrahexes in the hexagon of side 4: All Distinct Solutions keeps them, the offer to browse
// them is taken, and Go to Packing shows packing 1234 of 12,290.
bool browsingPicture(const QString& path) {
    korvallo::ScriptedDialogs dialogs;
    korvallo::TForm1 window(&dialogs, 1u);
    showAt(window, 760, 560);
    QApplication::processEvents();
    korvallo::Workspace& ws = window.workspace();
    korvallo::useFamilies(ws.set, ws.setAttributes, {3, 4});
    ws.area = korvallo::hexagonArea(4);
    QTemporaryDir listing;
    dialogs.fileNames.push_back(listing.filePath("demonstration.txt").toStdString());
    dialogs.yesNo.push_back(true);
    window.action("Pack", "All Distinct Solutions...")->trigger();
    settle();
    dialogs.answers.push_back("1234");
    window.action("Pack", "Go to Packing...")->trigger();
    settle();
    reportMessages(dialogs);
    return save(window.grab().toImage(), path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvallo");
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: korvallo-screenshot OUTPUT.png [GUIDE_FOLDER]\n");
        return 2;
    }
    bool ok = mainPicture(QString::fromLocal8Bit(argv[1]));
    if (argc == 3) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        ok = guidePictures(folder) && ok;
        ok = browsingPicture(folder + "/browse-packings.png") && ok;
    }
    return ok ? 0 : 1;
}
