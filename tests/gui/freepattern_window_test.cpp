#include "gui/freepattern_window.h"
#include "gui_fixture.h"
#include "render/brushes.h"
#include "support/testdata.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace korvallo::testing {
namespace {

QPoint centreOf(int c, int r) {
    return {10 * c, 18 * (2 * r + c % 2)};
}

class EditorTest : public GuiTest {
  protected:
    Tfreepattern& editor() { return *form->freePatternEditor(); }
    void press(int c, int r, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(editor().surface(), Qt::LeftButton, mods, centreOf(c, r));
    }
    int number(int c, int r) {
        return ws()
            .freePattern.grid.number[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    }
};

TEST_F(EditorTest, WindowCarriesItsControls) {
    EXPECT_EQ(editor().windowTitle(), "freepattern");
    EXPECT_EQ(editor().surface()->size(), QSize(1020, 620));
    EXPECT_EQ(editor().sizeLabel()->text(), "0");
    EXPECT_TRUE(editor().toolButton(1)->isChecked());
    EXPECT_EQ(editor().fillorderBox()->text(), "Fillorder");
    EXPECT_EQ(editor().coverLateBox()->text(), "Don't cover last places prematurely");
}

TEST_F(EditorTest, ClickDragAndLabel) {
    editor().show();
    settle();
    press(4, 2);
    EXPECT_EQ(number(4, 2), -1);
    EXPECT_EQ(editor().sizeLabel()->text(), " 1.00");
    // The editor surface shows the place in yellow.
    EXPECT_EQ(editor().surface()->grab().toImage().pixel(centreOf(4, 2) + QPoint(3, 3)),
              rgbOf(yellow));

    // Dragging with the left button over three more places, then with Shift held.
    QTest::mousePress(editor().surface(), Qt::LeftButton, Qt::NoModifier, centreOf(6, 2));
    for (int c : {8, 10}) {
        QMouseEvent move(QEvent::MouseMove, centreOf(c, 2),
                         editor().surface()->mapToGlobal(centreOf(c, 2)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor().surface(), &move);
    }
    QMouseEvent shifted(QEvent::MouseMove, centreOf(12, 2),
                        editor().surface()->mapToGlobal(centreOf(12, 2)), Qt::LeftButton,
                        Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(editor().surface(), &shifted);
    QTest::mouseRelease(editor().surface(), Qt::LeftButton, Qt::NoModifier, centreOf(10, 2));
    for (int c : {6, 8, 10})
        EXPECT_EQ(number(c, 2), -1) << c;
    EXPECT_EQ(number(12, 2), 0);
    EXPECT_EQ(editor().sizeLabel()->text(), " 4.00");

    editor().clearButton()->click();
    EXPECT_EQ(number(4, 2), 0);
    EXPECT_EQ(editor().sizeLabel()->text(), " 0.00");
    editor().hide();
}

TEST_F(EditorTest, FillToolAndFillOrderThroughTheButtons) {
    for (auto [c, r] :
         std::vector<std::pair<int, int>>{{11, 5}, {9, 5}, {12, 5}, {8, 5}, {9, 4}, {11, 4}})
        press(c, r);
    editor().toolButton(fillTool)->click();
    EXPECT_EQ(ws().freePattern.tool, fillTool);
    press(10, 5);
    EXPECT_EQ(number(10, 5), -1);
    EXPECT_EQ(ws().freePattern.grid.area, 42);

    editor().fillorderBox()->click();
    editor().coverLateBox()->click();
    EXPECT_TRUE(ws().searchOptions.coverLastPlacesLate);
    editor().toolButton(2)->click();
    press(10, 5); // numbers the unnumbered place
    EXPECT_EQ(number(10, 5), 1);
    editor().fillorderBox()->click(); // unchecking drops the order and the option
    EXPECT_EQ(number(10, 5), -1);
    EXPECT_FALSE(ws().searchOptions.coverLastPlacesLate);
    EXPECT_FALSE(editor().coverLateBox()->isChecked());
}

TEST_F(EditorTest, OpenFreePatternShowsTheAreaNumberedAndGivesItBack) {
    TempDir dir;
    dialogs.fileNames.push_back(dir.path("start.pat"));
    choose("File", "Save Pattern");
    const Tflaeche before = ws().area;
    dialogs.fileNames.push_back(dir.path("start.pat"));
    bool shown = false;
    dialogs.onModal = [&](QDialog& f) {
        auto& e = dynamic_cast<Tfreepattern&>(f);
        shown = true;
        EXPECT_TRUE(e.fillorderBox()->isChecked());
        EXPECT_EQ(number(2, 2), 1);
        EXPECT_EQ(number(3, 3), 2);
        EXPECT_EQ(e.sizeLabel()->text(), "100.00");
        return false;
    };
    choose("File", "Open Free Pattern");
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.fileDialogs.back().title, "Open Free Pattern");
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_EQ(ws().area.count, before.count);
    for (int i = 1; i <= before.count; ++i)
        EXPECT_EQ(ws().area.fillOrder[i], before.fillOrder[i]);
}

TEST_F(EditorTest, APatternTooLargeForTheAreaIsReportedAndTheAreaKept) {
    const Tflaeche before = ws().area;
    dialogs.onModal = [&](QDialog& f) {
        auto& e = dynamic_cast<Tfreepattern&>(f);
        e.toolButton(fillTool)->click();
        press(40, 10); // an empty grid fills all 2511 places
        EXPECT_EQ(e.sizeLabel()->text(), "2511.00");
        return true;
    };
    choose("Pattern", "Free Pattern");
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(ws().area == before);
}

} // namespace
} // namespace korvallo::testing
