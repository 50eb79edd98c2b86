#pragma once
// File "Print": the window's picture on the default printer as one page, at the top left
// corner, keeping its physical size.

#include <QImage>
#include <QRect>
#include <optional>
#include <string>

class QPainter;
class QPrinter;

namespace korvallo {

// The rectangle the picture takes on the page, in printer pixels: its size scaled by the
// printer's resolution over the screen's, per direction (multiply, then divide).
QRect printedRect(QSize imageSize, int printerDpiX, int printerDpiY, int screenDpiX,
                  int screenDpiY);

// Draws `image` at the device's top left corner at its physical size.
void drawPrintedImage(QPainter& p, const QImage& image, int deviceDpiX, int deviceDpiY,
                      int screenDpiX, int screenDpiY);

// Prints `image` on `printer` as one page. Throws WriteError when the job cannot start.
void printImage(const QImage& image, QPrinter& printer, int screenDpiX, int screenDpiY);

// Prints on the system's default printer; the message to show when there is none.
std::optional<std::string> printOnDefaultPrinter(const QImage& image, int screenDpiX,
                                                 int screenDpiY);

} // namespace korvallo
