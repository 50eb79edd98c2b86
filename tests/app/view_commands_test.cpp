#include "app/view_commands.h"
#include "base/errors.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

class ViewCommands : public ::testing::Test {
  protected:
    Workspace ws{1u};
};

TEST_F(ViewCommands, HexSizeRefusesWhatIsNoUsableSize) {
    setHexSize(ws, " 12");
    EXPECT_EQ(ws.view.hexSize, 12);
    EXPECT_EQ(ws.view.metrics.radius, 24);
    for (const char* bad : {"x", "", "0", "-3", "201", "1.5"}) {
        try {
            setHexSize(ws, bad);
            ADD_FAILURE() << bad;
        } catch (const InputError& e) {
            EXPECT_STREQ(e.what(), "Input Error");
        }
        EXPECT_EQ(ws.view.hexSize, 12) << bad;
    }
}

TEST_F(ViewCommands, InfoItemsExcludeEachOther) {
    toggleInfo(ws, InfoItem::edging);
    toggleInfo(ws, InfoItem::connection);
    EXPECT_FALSE(ws.view.edgingInfo);
    EXPECT_TRUE(ws.view.connectionInfo);
    toggleInfo(ws, InfoItem::connection);
    EXPECT_FALSE(ws.view.edgingInfo || ws.view.frequencies || ws.view.connectionInfo);
}

TEST_F(ViewCommands, ViewsDecideThePanel) {
    viewSolution(ws);
    EXPECT_TRUE(ws.view.statusPanelVisible);
    toggleStatusBox(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    viewSolution(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    toggleStatusBox(ws);
    viewPieces(ws);
    EXPECT_FALSE(ws.view.statusPanelVisible);
    EXPECT_EQ(ws.view.viewMode, piecesView);
}

TEST_F(ViewCommands, BlackMeansPerPieceColours) {
    setPieceColour(ws, 0x00FF00);
    EXPECT_EQ(ws.view.pieceColour, 0x00FF00u);
    setPieceColour(ws, 0);
    EXPECT_EQ(ws.view.pieceColour, 0u);
}

TEST_F(ViewCommands, ClickTogglesTheLockOnlyWhileLockByClickIsChecked) {
    EXPECT_TRUE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 1);
    EXPECT_EQ(ws.set.clicklocked[3], 1);
    toggleLockByClick(ws);
    EXPECT_FALSE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 1);
    toggleLockByClick(ws);
    EXPECT_FALSE(clickPiece(ws, 7)); // beyond the seven tetrahexes
    EXPECT_TRUE(clickPiece(ws, 2));
    EXPECT_EQ(ws.set.locked[3], 0);
    EXPECT_EQ(ws.set.clicklocked[3], 0);
}

} // namespace
} // namespace korvallo
