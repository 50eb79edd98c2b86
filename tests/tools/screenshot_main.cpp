// korvallo-screenshot: shows the main window, packs the pentahexes into the start-up
// parallelogram with a fixed seed, and saves the window's picture (scripts/screenshot).
#include "gui/mainwindow.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvallo");
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvallo-screenshot OUTPUT.png\n");
        return 2;
    }
    korvallo::ScriptedDialogs dialogs;
    korvallo::TForm1 window(&dialogs, 7u);
    window.setWindowState(Qt::WindowNoState);
    window.resize(820, 460);
    window.show();
    QApplication::processEvents();
    dialogs.answers.push_back("8");
    window.action("View", "Hexagon Size")->trigger();
    window.action("Pieces", "Pentahexes")->trigger();
    window.action("Pack", "Pack")->trigger();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    for (const std::string& m : dialogs.messages)
        std::fprintf(stderr, "%s\n", m.c_str());
    if (!window.grab().toImage().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "korvallo-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
