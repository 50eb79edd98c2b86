// The Help menu: the user guide handed to the desktop, and the about box.
#include "gui/help.h"
#include "gui_fixture.h"
#include "support/testdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace korvallo::testing {
namespace {

// The guide of this source tree, found from the test data beside it.
QString sourceGuide() {
    const QFileInfo data(QString::fromStdString(dataPath("two_pieces.sol")));
    return QDir::cleanPath(data.absolutePath() + "/../../docs/guide.md");
}

TEST_F(GuiTest, UserGuideOpensTheGuideOnTheDesktop) {
    ASSERT_TRUE(QFileInfo(sourceGuide()).isFile()) << sourceGuide().toStdString();
    choose("Help", "User Guide");
    ASSERT_EQ(dialogs.urls.size(), 1u);
    EXPECT_EQ(QUrl(QString::fromStdString(dialogs.urls[0])), QUrl::fromLocalFile(sourceGuide()));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(form->action("Help", "User Guide")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));

    dialogs.urlOpens = false;
    choose("Help", "User Guide");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "No program could open " + dialogs.urls[1]);
}

// An installed program opens the installed guide, wherever the prefix is; without one it
// takes the source tree's.
TEST(HelpGuide, TheInstalledCopyComesFirst) {
    TempDir prefix;
    const QString bin = QString::fromStdString(prefix.path("bin"));
    const QString installed = installedGuidePath(bin);
    EXPECT_TRUE(installed.startsWith(QString::fromStdString(prefix.dir()) + "/"))
        << installed.toStdString();
    EXPECT_TRUE(installed.endsWith("/doc/korvallo/guide.md")) << installed.toStdString();
    EXPECT_EQ(userGuidePath(bin), sourceGuide());

    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
    QFile f(installed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(userGuidePath(bin), installed);
}

TEST_F(GuiTest, AboutNamesTheVersionAndQtsLicence) {
    choose("Help", "About Korvallo");
    ASSERT_EQ(dialogs.abouts.size(), 1u);
    EXPECT_EQ(dialogs.abouts[0].first, "About Korvallo");
    const std::string& text = dialogs.abouts[0].second;
    for (const std::string& part :
         {std::string("Korvallo " KORVALLO_VERSION "\n"), std::string("polyhex packing puzzles"),
          "Qt " + std::string(qVersion()), std::string("GNU Lesser General Public License")})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

} // namespace
} // namespace korvallo::testing
