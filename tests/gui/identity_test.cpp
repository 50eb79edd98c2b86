// How the desktop knows the window: the application id that names the desktop entry, the
// application name that X11 takes as the window class and the entry's StartupWMClass
// repeats, and the window icon from the icon theme with the built-in one behind it.
#include "gui/app_identity.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTextStream>
#include <fstream>
#include <map>
#include <sstream>

namespace korvallo::testing {
namespace {

std::string desktopEntry() {
    std::ifstream in(std::string(KORVALLO_DATA_DIR) + "/" + applicationId + ".desktop");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Identity, TheApplicationIsNamedAsItsDesktopEntry) {
    const std::string entry = desktopEntry();
    ASSERT_FALSE(entry.empty()) << "no desktop entry " << applicationId << ".desktop";
    setApplicationIdentity();
    // Wayland ties a window to the entry of this name, X11 task bars by the window class.
    EXPECT_EQ(QGuiApplication::desktopFileName(), applicationId);
    EXPECT_EQ(QGuiApplication::applicationName(), applicationName);
    EXPECT_NE(entry.find("\nStartupWMClass=" + std::string(applicationName) + "\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + std::string(applicationId) + "\n"), std::string::npos);
}

// The most common colour of an icon drawn at 48 pixels, transparent pixels left out.
QRgb mainColour(const QIcon& icon) {
    const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) best = colour, most = n;
    return best;
}

TEST_F(GuiTest, TheWindowIconComesFromTheThemeOrIsBuiltIn) {
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    TempDir dir;
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.path("icons"))});
    QIcon::setThemeName("hicolor");

    // No theme has it: the built-in icon, whose largest colour is the orange of its trihex.
    const QIcon builtIn = korvalloIcon();
    ASSERT_FALSE(builtIn.isNull());
    EXPECT_EQ(qRed(mainColour(builtIn)), 0xe8);
    EXPECT_EQ(qGreen(mainColour(builtIn)), 0x79);

    // An installed theme icon (a plain blue square here) is taken first.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.path("icons/hicolor/48x48/apps"))));
    {
        QFile index(QString::fromStdString(dir.path("icons/hicolor/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        QTextStream(&index) << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                               "[48x48/apps]\nSize=48\nType=Fixed\n";
    }
    QImage blue(48, 48, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(blue.save(
        QString::fromStdString(dir.path("icons/hicolor/48x48/apps/") + applicationId + ".png")));
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.path("icons"))});
    EXPECT_EQ(mainColour(korvalloIcon()), qRgb(0, 0, 255));

    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    // The main window and the windows it owns carry the icon.
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(mainColour(form->windowIcon()), mainColour(korvalloIcon()));
}

} // namespace
} // namespace korvallo::testing
