/*
 * Prints an image on one page at its physical size. printedRect scales the pixel size by the ratio
 * of printer to screen resolution, drawPrintedImage draws into that rectangle, and printImage
 * opens a painter on the printer, draws and ends the job. printOnDefaultPrinter uses the system
 * default and returns a message instead of printing when there is none.
 */
#include "gui/print_qt.h"

#include "base/errors.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace korvallo {

QRect printedRect(QSize imageSize, int printerDpiX, int printerDpiY, int screenDpiX,
                  int screenDpiY) {
    // Widened to long long before multiplying, so large images at high printer resolutions cannot
    // overflow int. For example, 800 pixels at 1200 over 96 dpi give 10000.
    const long long w = static_cast<long long>(imageSize.width()) * printerDpiX / screenDpiX;
    const long long h = static_cast<long long>(imageSize.height()) * printerDpiY / screenDpiY;
    return QRect(0, 0, static_cast<int>(w), static_cast<int>(h));
}

void drawPrintedImage(QPainter& p, const QImage& image, int deviceDpiX, int deviceDpiY,
                      int screenDpiX, int screenDpiY) {
    p.drawImage(printedRect(image.size(), deviceDpiX, deviceDpiY, screenDpiX, screenDpiY), image);
}

void printImage(const QImage& image, QPrinter& printer, int screenDpiX, int screenDpiY) {
    QPainter p;
    // The error names the printer, or the output file when the printer has no name.
    if (!p.begin(&printer))
        throw WriteError(printer.printerName().isEmpty() ? printer.outputFileName().toStdString()
                                                         : printer.printerName().toStdString(),
                         "the print job could not be started");
    drawPrintedImage(p, image, printer.logicalDpiX(), printer.logicalDpiY(), screenDpiX,
                     screenDpiY);
    p.end();
}

std::optional<std::string> printOnDefaultPrinter(const QImage& image, int screenDpiX,
                                                 int screenDpiY) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return "No default printer is installed: the picture was not printed.";
    // HighResolution sets the printer's own resolution, so logicalDpi below is what printedRect
    // scales to.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName("Korvallo");
    printImage(image, printer, screenDpiX, screenDpiY);
    return std::nullopt;
}

} // namespace korvallo
