// The desktop program: one main window; closing it ends the program and saves nothing.
#include "gui/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvallo");
    korvallo::TForm1 window;
    window.show();
    return QApplication::exec();
}
