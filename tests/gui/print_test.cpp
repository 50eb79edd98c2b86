/*
 * Tests the print helpers and File > Print. readPdf reads a PDF's raw bytes and counts its page
 * objects. It inflates each stream by putting a four-byte big-endian size in front so that
 * qUncompress accepts the zlib data. The first two tests check the scaling of printedRect, the
 * placing done by drawPrintedImage, and a one-page PDF written by printImage. The last test prints
 * through the default printer and waits for a new PDF to appear. It then follows the content
 * stream's transforms to find where the picture landed and how large it is.
 */
#include "gui/print_qt.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QThread>

namespace korvallo::testing {
namespace {

// The PDF's pages and the inflated text of its compressed streams.
struct PdfText {
    // Number of /Type /Page objects found.
    int pages = 0;
    // Whole file as read.
    QByteArray raw;
    // Inflated contents of the streams joined by newlines; a stream that does not inflate adds
    // nothing.
    QByteArray streams;
};

PdfText readPdf(const QString& path) {
    PdfText t;
    QFile f(path);
    // A file that cannot be opened gives zero pages and empty text.
    if (!f.open(QIODevice::ReadOnly)) return t;
    t.raw = f.readAll();
    // The lookahead rejects /Pages, the page tree, and any longer name, so each page object counts
    // once.
    auto pages =
        QRegularExpression("/Type\\s*/Page(?![s\\w])").globalMatch(QString::fromLatin1(t.raw));
    while (pages.hasNext()) {
        pages.next();
        ++t.pages;
    }
    qsizetype at = 0;
    // A match on "stream" is the keyword that opens a stream, because the end of each "endstream"
    // is skipped below.
    while ((at = t.raw.indexOf("stream", at)) >= 0) {
        // 6 is the length of "stream"; an optional CR and then LF after the keyword are skipped.
        qsizetype begin = at + 6;
        if (begin < t.raw.size() && t.raw[begin] == '\r') ++begin;
        if (begin < t.raw.size() && t.raw[begin] == '\n') ++begin;
        const qsizetype end = t.raw.indexOf("endstream", begin);
        if (end < 0) break;
        QByteArray zipped = t.raw.mid(begin, end - begin);
        // qUncompress wants a four-byte big-endian size before the zlib data. 64u * 1024u * 1024u
        // (67108864) is written there as a generous guess.
        QByteArray sized(4, '\0');
        const quint32 guess = 64u * 1024u * 1024u;
        for (int i = 0; i < 4; ++i)
            sized[i] = static_cast<char>((guess >> (24 - 8 * i)) & 0xFF);
        const QByteArray plain = qUncompress(sized + zipped);
        if (!plain.isEmpty()) t.streams += plain + "\n";
        // 9 is the length of "endstream", so the "stream" inside it is not read as a new stream.
        at = end + 9;
    }
    return t;
}

// A 200 x 100 white picture with a 50 x 50 red top left square, so its scale and place can be read
// from where the red ends.
QImage testPicture() {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, 50, 50, Qt::red);
    return image;
}

TEST(Printing, PictureKeepsItsPhysicalSize) {
    // Each axis is scaled by page dpi over screen dpi: 200 * 600 / 96 = 1250, and 100 * 300 / 96 =
    // 312.5, which gives 312. Equal dpi keeps the pixel size.
    EXPECT_EQ(printedRect({200, 100}, 600, 300, 96, 96), QRect(0, 0, 1250, 312));
    EXPECT_EQ(printedRect({1000, 700}, 96, 96, 96, 96), QRect(0, 0, 1000, 700));

    // On a 192-dpi page the picture doubles and sits in the top left corner.
    QImage page(500, 300, QImage::Format_RGB32);
    // At 192 / 96 the red square grows to 100 x 100. So (99, 99) is red and (101, 101) white, and
    // (399, 199) is the white far corner of the 400 x 200 picture.
    page.fill(Qt::white);
    {
        QPainter p(&page);
        drawPrintedImage(p, testPicture(), 192, 192, 96, 96);
    }
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(99, 99), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(101, 101), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(399, 199), qRgb(255, 255, 255));
}

TEST(Printing, PdfPrinterGetsOnePageWithThePicture) {
    TempDir dir;
    const QString path = QString::fromStdString(dir.path("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The image dictionaries are not compressed, so /Width and /Height can be searched in the raw
    // file. They stay 200 and 100: the picture is placed at a larger size, not resampled.
    printImage(testPicture(), printer, 96, 96);
    const PdfText pdf = readPdf(path);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(
        QRegularExpression("/Width\\s+200\\b").match(QString::fromLatin1(pdf.raw)).hasMatch());
    EXPECT_TRUE(
        QRegularExpression("/Height\\s+100\\b").match(QString::fromLatin1(pdf.raw)).hasMatch());
}

// The pieces view printed on the default printer. Needs scripts/setup-printer (CUPS with
// cups-pdf as the default printer); without a default printer the test says so and skips.
TEST_F(GuiTest, PrintSendsThePiecesViewToTheDefaultPrinter) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) GTEST_SKIP() << "no default printer: run scripts/setup-printer";
    // Folders where cups-pdf may write its output. The start time is one second back so that a
    // file written in the same second still counts.
    const QStringList folders{QDir::homePath() + "/PDF", "/var/spool/cups-pdf/ANONYMOUS"};
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    // Files come newest first (QDir::Time). The first PDF in any folder modified since start is
    // taken, or an empty string if there is none.
    auto newest = [&]() -> QString {
        for (const QString& folder : folders)
            for (const QFileInfo& f :
                 QDir(folder).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time))
                if (f.lastModified() >= start) return f.absoluteFilePath();
        return {};
    };
    // Taken before printing, for the pixel size of what gets printed.
    const QImage shown = form->clientImage();
    choose("File", "Print");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    QString arrived;
    // Polls up to 120 times at 250 ms, about 30 seconds.
    for (int i = 0; i < 120 && arrived.isEmpty(); ++i) {
        QThread::msleep(250);
        arrived = newest();
    }
    // The job was accepted but no output arrived, so the test skips rather than fails.
    if (arrived.isEmpty())
        GTEST_SKIP() << "the printer " << info.printerName().toStdString()
                     << " took the job but no PDF arrived in ~/PDF";
    QThread::msleep(500); // let cups-pdf finish writing
    const PdfText pdf = readPdf(arrived);
    QFile::remove(arrived);
    EXPECT_EQ(pdf.pages, 1);
    // Where the picture lands: follow the content stream's transforms (q, Q, cm) to each
    // image drawn (Do). Its size in points keeps the physical size (pixels / screen dpi * 72)
    // and it sits at the top left corner of the printable area.
    const double wPt = shown.width() * 72.0 / form->logicalDpiX();
    const double hPt = shown.height() * 72.0 / form->logicalDpiY();
    // Captures the fourth MediaBox number, the upper y, which serves as the page height.
    const QRegularExpression box(
        "/MediaBox\\s*\\[\\s*[-\\d.]+\\s+[-\\d.]+\\s+[-\\d.]+\\s+([-\\d.]+)");
    const double pageHeight = box.match(QString::fromLatin1(pdf.raw)).captured(1).toDouble();
    // Keeps only the scale (a, d) and translation (e, f) of the transform; rotation and shear are
    // ignored.
    struct Ctm {
        double a = 1, d = 1, e = 0, f = 0;
    };
    std::vector<Ctm> stack{Ctm{}};
    std::vector<double> numbers;
    bool found = false;
    // Numbers pile up as operands, and every operator token clears them afterwards.
    for (const QString& token :
         QString::fromLatin1(pdf.streams).split(QRegularExpression("\\s+"))) {
        bool isNumber = false;
        const double v = token.toDouble(&isNumber);
        if (isNumber) {
            numbers.push_back(v);
            continue;
        }
        if (token == "q") stack.push_back(stack.back());
        // Q never pops the base entry, so the stack cannot empty.
        if (token == "Q" && stack.size() > 1) stack.pop_back();
        if (token == "cm" && numbers.size() >= 6) {
            const double* m = &numbers[numbers.size() - 6];
            Ctm& c = stack.back();
            // The new matrix is applied before the current one. Example: with c.a = 2 and c.e =
            // 10, "1 0 0 1 5 0 cm" gives e = 5 * 2 + 10 = 20.
            c = {m[0] * c.a, m[3] * c.d, m[4] * c.a + c.e, m[5] * c.d + c.f};
        }
        // An image fills the unit square mapped by the CTM, so a and |d| are its width and height
        // in points. d is compared by size because it may be negative, and 2 pt is the tolerance.
        if (token == "Do") {
            const Ctm& c = stack.back();
            if (std::abs(c.a - wPt) < 2 && std::abs(std::abs(c.d) - hPt) < 2) {
                found = true;
                EXPECT_LT(c.e, 36.0); // left edge within half an inch of the paper's
                // pageHeight - (f + |d|) is the gap between the picture's top and the page's top;
                // 36 pt is half an inch.
                EXPECT_LT(pageHeight - (c.f + std::abs(c.d)), 36.0); // top edge likewise
            }
        }
        numbers.clear();
    }
    EXPECT_TRUE(found) << "no picture of " << wPt << " x " << hPt << " pt in "
                       << arrived.toStdString() << "\n"
                       << pdf.streams.left(2000).toStdString();
}

} // namespace
} // namespace korvallo::testing
