// The desktop program: one main window; closing it ends the program and saves nothing. Files
// named on the command line are loaded into it as their File commands load them.
#include "gui/app_identity.h"
#include "gui/mainwindow.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const usage = "Usage: korvallo [OPTION] [FILE...]\n";

const char* const help =
    "Korvallo: polyhex packing workbench, the window.\n"
    "\n"
    "Opens the window. Each FILE is loaded as the File menu loads it, chosen by its\n"
    "extension: .set (Load Set), .pat (Load Pattern), .sol (Load Solution), .fqs (Load\n"
    "Frequencies, for the set loaded before it). A file that cannot be loaded is reported\n"
    "in a message box and the window goes on.\n"
    "\n"
    "Exit codes: 0 the window was closed, 2 bad usage.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME, are taken as well.\n"
    "The window needs a display (X11 or Wayland). Without one, korvallo-cli runs the same\n"
    "searches on the command line: korvallo-cli --help.\n";

// --help and --version are answered before QApplication exists: it needs a display, and the
// manual page is made from this text on build machines that have none.
int answerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            std::fputs(help, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--version") == 0) {
            std::fputs("korvallo " KORVALLO_VERSION "\n", stdout);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int answered = answerWithoutWindow(argc, argv); answered >= 0) return answered;
    QApplication app(argc, argv);
    // Before the first window: X11 takes its class from the application name.
    korvallo::setApplicationIdentity();
    QApplication::setWindowIcon(korvallo::korvalloIcon());
    // QApplication has taken its own options out of the list; what is left is ours.
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && argument.startsWith('-') && argument != "-") {
            std::fprintf(stderr, "korvallo: unknown option %s\n%sRun with --help for more.\n",
                         argument.toLocal8Bit().constData(), usage);
            return 2;
        } else {
            files.push_back(argument.toLocal8Bit().toStdString());
        }
    }
    korvallo::TForm1 window;
    window.show();
    window.openFiles(files);
    return QApplication::exec();
}
