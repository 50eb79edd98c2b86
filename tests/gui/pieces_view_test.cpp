/*
 * Tests the main window's pieces view through the GuiTest fixture. The tests drive it with
 * choose(menu, item) and click, then check ws() state and pixels read back from the rendered
 * surface. They cover left clicks on slots, lock box colours, the right-click popup and the View
 * info items. PiecesViewTest adds two helpers that work positions out from form->piecesLayout()
 * and Metrics for the current hexSize, so the tests still hold when the layout changes.
 */
#include "gui_fixture.h"
#include "render/brushes.h"

#include <QMenu>

namespace korvallo::testing {
namespace {

class PiecesViewTest : public GuiTest {
  protected:
    // A pixel of slot i's lock box that no piece covers: its bottom right corner.
    QRgb lockBoxPixel(int i) {
        // The pixel is two pixels in from the slot's right edge. Its height counts from o.y0 less
        // one row step and stops three pixels short of the slot height.
        const PiecesLayout l = form->piecesLayout();
        const Metrics m = Metrics::forSize(ws().view.hexSize);
        const SlotOrigin o = slotOrigin(l, m, i);
        return surfaceImage().pixel(o.x0 + l.slotWidth - 2, o.y0 - m.rowStep + l.slotHeight - 3);
    }
    // The click point is three pixels past the label width, on the slot origin's row.
    QPoint slotPoint(int i) {
        const PiecesLayout l = form->piecesLayout();
        const SlotOrigin o = slotOrigin(l, Metrics::forSize(ws().view.hexSize), i);
        return {o.x0 + l.labelWidth + 3, o.y0};
    }
};

// Slot 0 holds piece 1, because pieces are numbered from 1. A click that locks sets both locked
// and clicklocked, and a second click on the same slot clears both.
TEST_F(PiecesViewTest, LeftClicksToggleTheLockWithAMaroonBox) {
    EXPECT_EQ(lockBoxPixel(0), rgbOf(white));
    click({5, 65}); // the corner of the first slot selects piece 1
    EXPECT_EQ(ws().set.locked[1], 1);
    EXPECT_EQ(ws().set.clicklocked[1], 1);
    EXPECT_EQ(lockBoxPixel(0), rgbOf(maroon));
    click(slotPoint(0));
    EXPECT_EQ(ws().set.locked[1], 0);
    EXPECT_EQ(ws().set.clicklocked[1], 0);
    EXPECT_EQ(lockBoxPixel(0), rgbOf(white));
}

// Invert Locking locks all seven pieces without a click, so every box is red rather than the
// maroon of a click lock. No piece is left free.
TEST_F(PiecesViewTest, OtherLocksShowRedAndTotalsLeaveLockedPiecesOut) {
    choose("Lock", "Invert Locking");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lockBoxPixel(i), rgbOf(red)) << i;
    EXPECT_EQ(ws().set.totals.freecount, 0);
    EXPECT_EQ(ws().set.totals.minarea, 100);
}

// The first choose unchecks the option, which starts checked. After it is checked again, a click
// at 5 + 7 * slotWidth + 1 lies one pixel past the seventh slot and hits no piece.
TEST_F(PiecesViewTest, ClicksWithoutLockByClickOrOutsideTheSlotsChangeNothing) {
    choose("Lock", "Lock Unlock by Click");
    EXPECT_FALSE(checked("Lock", "Lock Unlock by Click"));
    click(slotPoint(2));
    const PiecesLayout l = form->piecesLayout();
    choose("Lock", "Lock Unlock by Click");
    click({5 + 7 * l.slotWidth + 1, 66}); // past the seventh slot of the first row
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(ws().set.locked[p], 0) << p;
}

// Slot index 2 is piece 3. The popup is hidden before its items are chosen. Add Another Copy puts
// a copy of piece 3 at number 4 and raises the count to 8, and Remove Piece brings it back to 7.
TEST_F(PiecesViewTest, RightClickOpensThePopupForThatPieceWithoutLocking) {
    click(slotPoint(2), Qt::RightButton);
    EXPECT_TRUE(form->popupMenu()->isVisible());
    EXPECT_EQ(form->popupPiece(), 3);
    EXPECT_EQ(ws().set.locked[3], 0);
    form->popupMenu()->hide();
    choose("Popup", "Add Another Copy");
    EXPECT_EQ(ws().set.piececount, 8);
    EXPECT_TRUE(ws().set.piece(3).sameCells(ws().set.piece(4)));
    choose("Popup", "Remove Piece");
    EXPECT_EQ(ws().set.piececount, 7);
}

TEST_F(PiecesViewTest, ClicksInOtherViewsAreIgnored) {
    choose("View", "Pattern");
    click({5, 65});
    EXPECT_EQ(ws().set.locked[1], 0);
}

// The pixel five below slot 0's origin takes the colour of the number drawn there: yellow for
// edging, aqua for frequencies and lime for connections. Choosing the checked item again unchecks
// it, and the pixel returns to white.
TEST_F(PiecesViewTest, InfoItemsAreMutuallyExclusiveAndDrawTheirNumbers) {
    choose("View", "Edging  Info");
    EXPECT_TRUE(checked("View", "Edging  Info"));
    const SlotOrigin o = slotOrigin(form->piecesLayout(), Metrics::forSize(5), 0);
    EXPECT_EQ(surfaceImage().pixel(o.x0, o.y0 + 5), rgbOf(yellow));
    choose("View", "Frequencies");
    EXPECT_FALSE(checked("View", "Edging  Info"));
    EXPECT_TRUE(checked("View", "Frequencies"));
    EXPECT_EQ(surfaceImage().pixel(o.x0, o.y0 + 5), rgbOf(aqua));
    choose("View", "Connection Info");
    EXPECT_FALSE(checked("View", "Frequencies"));
    EXPECT_EQ(surfaceImage().pixel(o.x0, o.y0 + 5), rgbOf(lime));
    choose("View", "Connection Info");
    EXPECT_FALSE(checked("View", "Connection Info"));
    EXPECT_EQ(surfaceImage().pixel(o.x0, o.y0 + 5), rgbOf(white));
}

} // namespace
} // namespace korvallo::testing
