// The Help menu: the user guide in the program's own window, and the about box.
#include "gui/help.h"
#include "gui/help_window.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace korvallo::testing {
namespace {

// The names of the pictures the document shows, and how many of them it could load.
std::pair<QStringList, int> pictures(QTextDocument& document) {
    QStringList names;
    int loaded = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QString name = f.toImageFormat().name();
            names << name;
            const QVariant image = document.resource(QTextDocument::ImageResource, QUrl(name));
            if (image.isValid() && !image.value<QImage>().isNull()) ++loaded;
        }
    return {names, loaded};
}

// The guide opens in a window of the program's own, with its headings and every picture,
// whatever the desktop has for viewers.
TEST_F(GuiTest, UserGuideShowsTheGuideWithItsPictures) {
    ASSERT_TRUE(QFileInfo(KORVALLO_BUILD_GUIDE).isFile()) << KORVALLO_BUILD_GUIDE;
    EXPECT_EQ(form->action("Help", "User Guide")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));
    choose("Help", "User Guide");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    HelpWindow* help = form->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    QTextDocument& document = *help->browser()->document();
    EXPECT_EQ(document.metaInformation(QTextDocument::DocumentTitle), "Korvallo user guide");
    const QString text = document.toPlainText();
    for (const char* part : {"A first puzzle", "All Solutions", "The command line", "Ctrl+O",
                             "        ..  ..\n      ..  ..  ..  .."})
        EXPECT_TRUE(text.contains(part)) << part;
    const auto [names, loaded] = pictures(document);
    EXPECT_GE(names.size(), 7) << names.join(' ').toStdString();
    EXPECT_EQ(loaded, names.size()) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("guide/packing.svg"));

    // A second choice raises the same window.
    choose("Help", "User Guide");
    EXPECT_EQ(form->helpWindow(), help);
    help->close();
}

// An installed program shows the installed guide, wherever the prefix is; without one it
// takes the build folder's.
TEST(HelpGuide, TheInstalledCopyComesFirst) {
    TempDir prefix;
    const QString bin = QString::fromStdString(prefix.path("bin"));
    const QString installed = installedGuidePath(bin);
    EXPECT_EQ(installed, QString::fromStdString(prefix.path("share/korvallo/guide.html")));
    EXPECT_EQ(userGuidePath(bin), QString(KORVALLO_BUILD_GUIDE));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
    QFile f(installed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(userGuidePath(bin), installed);
}

TEST_F(GuiTest, AboutNamesTheVersionAndTheLicences) {
    choose("Help", "About Korvallo");
    ASSERT_EQ(dialogs.abouts.size(), 1u);
    EXPECT_EQ(dialogs.abouts[0].first, "About Korvallo");
    const std::string& text = dialogs.abouts[0].second;
    for (const std::string& part :
         {std::string("Korvallo " KORVALLO_VERSION "\n"), std::string("polyhex packing puzzles"),
          std::string("MIT licence"), "Qt " + std::string(qVersion()),
          std::string("GNU Lesser General Public License")})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

} // namespace
} // namespace korvallo::testing
