/*
 * Drives the attributes dialog and three bound dialogs through the shared GUI fixture. Some tests
 * use the form's own dialog instances directly. Others run menu commands whose modal step is
 * answered by dialogs.onModal: that callback receives the dialog, clicks and types into it, and
 * returns whether it is accepted. The test then reads what the command wrote into the workspace,
 * and parse failures arrive in dialogs.messages.
 */
#include "gui/attributes_dialog.h"
#include "gui/bound_dialogs.h"
#include "gui_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, AttributesDialogShowsTheRecordAndKeepsOneBoxInTheEnabledGroup) {
    TattributeDlg& d = *form->attributeDialog();
    EXPECT_EQ(d.windowTitle(), "Attributes");
    // The first field 1 selects the one-sided side, and the fourth field 1 checks box 1 of the
    // one-sided group.
    d.getattributes({1, 0, 0, 1});
    EXPECT_TRUE(d.oneSidedButton()->isChecked());
    EXPECT_TRUE(d.oneSidedGroup()->isEnabled());
    EXPECT_FALSE(d.doubleSidedGroup()->isEnabled());
    EXPECT_TRUE(d.box(true, 1)->isChecked());
    EXPECT_EQ(d.box(true, 1)->text(), "magnetized");

    d.box(true, 2)->click(); // "polarized" becomes the only checked box
    EXPECT_FALSE(d.box(true, 1)->isChecked());
    EXPECT_TRUE(d.box(true, 2)->isChecked());

    d.doubleSidedButton()->click(); // switching sides leaves no box checked
    EXPECT_TRUE(d.doubleSidedGroup()->isEnabled());
    EXPECT_FALSE(d.oneSidedGroup()->isEnabled());
    for (int t = 1; t <= 2; ++t)
        EXPECT_FALSE(d.box(true, t)->isChecked());
    for (int t = 1; t <= 3; ++t)
        EXPECT_FALSE(d.box(false, t)->isChecked());
    EXPECT_EQ(d.box(false, 3)->text(), "orthogonal magnetized");

    d.box(false, 3)->click();
    // Starting fields are chosen so each change is visible: 1 in the second field and 0 in the
    // fourth.
    TSetAttributes r{0, 1, 7, 0};
    d.setattributes(r);
    // setattributes writes double-sided into the first field, clears the second, leaves the third
    // at 7 and stores the checked box number 3 in the fourth.
    EXPECT_EQ(r, (TSetAttributes{0, 0, 7, 3}));

    // The default restores the double-sided side with no box checked.
    d.defaultButton()->click();
    EXPECT_TRUE(d.doubleSidedButton()->isChecked());
    EXPECT_FALSE(d.box(false, 3)->isChecked());
}

TEST_F(GuiTest, AttributesOkResetsOrExpandsTheSet) {
    // Without the expand option: the single hexagon.
    dialogs.onModal = [](QDialog& f) {
        auto& d = dynamic_cast<TattributeDlg&>(f);
        d.oneSidedButton()->click();
        return true;
    };
    // Accepting with one-sided chosen but no expand option resets the set.
    choose("Pieces", "Attributes");
    EXPECT_EQ(ws().setAttributes.onesided, 1);
    EXPECT_EQ(ws().set.piececount, 1);

    // One-sided tetrahexes, then back to double-sided with the expand option.
    choose("Pieces", "Tetrahexes");
    // The attributes are still one-sided, so the tetrahexes load as 10 pieces.
    EXPECT_EQ(ws().set.piececount, 10);
    dialogs.onModal = [](QDialog& f) {
        auto& d = dynamic_cast<TattributeDlg&>(f);
        d.doubleSidedButton()->click();
        d.expandBox()->click();
        return true;
    };
    choose("Pieces", "Attributes");
    EXPECT_EQ(ws().setAttributes.onesided, 0);
    // With double-sided and the expand option, the same tetrahexes count 7.
    EXPECT_EQ(ws().set.piececount, 7);

    // Cancel changes nothing.
    dialogs.onModal = [](QDialog& f) {
        dynamic_cast<TattributeDlg&>(f).oneSidedButton()->click();
        return false;
    };
    choose("Pieces", "Attributes");
    EXPECT_EQ(ws().setAttributes.onesided, 0);
    EXPECT_EQ(ws().set.piececount, 7);
}

TEST_F(GuiTest, EdgingBoundDialogEnablesItsFieldsWithTheBoxAndStoresOnCancel) {
    TOKBottomDlg1& d = *form->edgingDialog();
    EXPECT_EQ(d.windowTitle(), "Bound for Edging Sum");
    EXPECT_EQ(d.enableBox()->text(), "Enable bound");
    // The fields stay disabled until the enable box is clicked.
    for (const char* f : {"EditC", "EditA", "EditR"})
        EXPECT_FALSE(d.field(f)->isEnabled()) << f;
    EXPECT_EQ(d.field("EditC")->text(), "5");
    EXPECT_EQ(d.field("EditA")->text(), "5");
    EXPECT_EQ(d.field("EditR")->text(), "15");
    dialogs.onModal = [](QDialog& f) {
        auto& b = dynamic_cast<TOKBottomDlg1&>(f);
        b.enableBox()->click();
        EXPECT_TRUE(b.field("EditA")->isEnabled());
        b.field("EditA")->setText("2.125");
        return false; // "Abbrechen" still stores the fields
    };
    choose("Bound", "Boundary ");
    const SearchOptions& o = ws().searchOptions;
    EXPECT_TRUE(o.edgingBound);
    // Each field keeps its own scale when stored: "5" stays 5, "2.125" becomes 212 and "15"
    // becomes 90.
    EXPECT_EQ(o.edgingC, 5);
    EXPECT_EQ(o.edgingA, 212); // 212.5 rounds to even
    EXPECT_EQ(o.edgingR, 90);
}

TEST_F(GuiTest, BoundFieldThatIsNoNumberStopsTheReadingThere) {
    dialogs.onModal = [](QDialog& f) {
        auto& b = dynamic_cast<TfreqDgl&>(f);
        EXPECT_TRUE(b.field("EditL")->isEnabled());
        b.field("EditL")->setText("7");
        b.field("EditR")->setText("3");
        b.field("EditS")->setText("x");
        // The box is checked here, yet the bound stays off, because reading stopped at EditS
        // before the box was read.
        b.enableBox()->click();
        return true;
    };
    choose("Bound", "Frequency");
    const SearchOptions& o = ws().searchOptions;
    EXPECT_EQ(o.frequencyL, 7);
    // The field text "3" is stored as 18.
    EXPECT_EQ(o.frequencyR, 18);
    EXPECT_EQ(o.frequencyS, 0);     // the failing field keeps its old value
    EXPECT_FALSE(o.frequencyBound); // and so does every later one
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "'x' is not a valid floating point value");
}

TEST_F(GuiTest, ConnectionBoundFieldsFollowEveryClickOnTheBox) {
    TOKBottomDlg2& d = *form->connectionDialog();
    EXPECT_EQ(d.windowTitle(), "Connection Bound");
    EXPECT_TRUE(d.field("EditS")->isEnabled());
    // The field starts enabled, and from the first click on its state follows the box, so the
    // second click disables it.
    d.enableBox()->click();
    EXPECT_TRUE(d.field("EditS")->isEnabled());
    d.enableBox()->click();
    EXPECT_FALSE(d.field("EditS")->isEnabled());
    dialogs.onModal = [](QDialog& f) {
        auto& b = dynamic_cast<TOKBottomDlg2&>(f);
        b.field("EditS")->setText("33.5");
        b.enableBox()->click();
        return true;
    };
    choose("Bound", "Connection");
    EXPECT_TRUE(ws().searchOptions.connectionBound);
    // "33.5" is stored rounded, as 34.
    EXPECT_EQ(ws().searchOptions.connectionS, 34);
}

} // namespace
} // namespace korvallo::testing
