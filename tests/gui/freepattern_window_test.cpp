#include "gui/freepattern_window.h"
#include "gui_fixture.h"
#include "render/brushes.h"
#include "support/testdata.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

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
        dialogs.yesNo.push_back(true);
        press(40, 10); // an empty grid fills all 2511 places, once the question says Yes
        EXPECT_EQ(e.sizeLabel()->text(), "2511.00");
        return true;
    };
    choose("Pattern", "Free Pattern");
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(ws().area == before);
}

// Enter confirms the drawing: Ok is the default button, and neither Clear nor Cancel ever is.
TEST_F(EditorTest, EnterConfirmsAndNeverClears) {
    press(4, 2);
    EXPECT_TRUE(static_cast<QPushButton*>(editor().okButton())->isDefault());
    for (QAbstractButton* b : {editor().clearButton(), editor().cancelButton()}) {
        EXPECT_FALSE(static_cast<QPushButton*>(b)->isDefault());
        EXPECT_FALSE(static_cast<QPushButton*>(b)->autoDefault());
    }
    editor().show();
    settle();
    editor().clearButton()->setFocus(); // even with the focus on Clear
    QTest::keyClick(editor().clearButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(editor().result(), QDialog::Accepted);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(number(4, 2), -1);
}

// Ctrl+Z and Ctrl+Shift+Z take back and make again every drawing action, the fill
// included, and the window shows the grid, the size and the check box as they were.
TEST_F(EditorTest, UndoAndRedoKeys) {
    editor().show();
    settle();
    for (auto [c, r] :
         std::vector<std::pair<int, int>>{{11, 5}, {9, 5}, {12, 5}, {8, 5}, {9, 4}, {11, 4}})
        press(c, r);
    editor().toolButton(fillTool)->click();
    press(10, 5);
    editor().fillorderBox()->click();
    ASSERT_EQ(editor().sizeLabel()->text(), " 7.00");
    ASSERT_TRUE(editor().fillorderBox()->isChecked());

    auto key = [&](Qt::KeyboardModifiers mods) {
        QTest::keyClick(&editor(), Qt::Key_Z, mods);
        settle();
    };
    key(Qt::ControlModifier); // "Fillorder" back off
    EXPECT_FALSE(editor().fillorderBox()->isChecked());
    key(Qt::ControlModifier); // the fill
    EXPECT_EQ(number(10, 5), 0);
    EXPECT_EQ(editor().sizeLabel()->text(), " 6.00");
    key(Qt::ControlModifier); // the last hexagon of the ring
    EXPECT_EQ(number(11, 4), 0);
    key(Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(number(10, 5), -1);
    EXPECT_EQ(editor().sizeLabel()->text(), " 7.00");
    key(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editor().fillorderBox()->isChecked());
    editor().hide();
}

// The fill tool outside every closed outline would flood the grid: it asks first, and No
// leaves the drawing as it was.
TEST_F(EditorTest, AnOpenFillAsksFirst) {
    press(4, 2);
    editor().toolButton(fillTool)->click();
    press(40, 10); // answered No
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_NE(dialogs.questions[0].find("would put down 2510 hexagons"), std::string::npos)
        << dialogs.questions[0];
    EXPECT_EQ(number(40, 10), 0);
    EXPECT_EQ(editor().sizeLabel()->text(), " 1.00");
    dialogs.yesNo.push_back(true);
    press(40, 10);
    EXPECT_EQ(editor().sizeLabel()->text(), "2511.00");
}

// Fill-order numbers up to four digits fit their place, in a smaller font the longer they
// are; a one-digit number keeps the window's font.
TEST_F(EditorTest, FillOrderNumbersFitTheirPlace) {
    const QFont base = editor().surface()->font();
    EXPECT_EQ(editorNumberFont(base, 7, fullHex), base);
    int previous = 100;
    for (int n : {10, 99, 100, 999, 1000, 2511}) {
        const QFont f = editorNumberFont(base, n, fullHex);
        EXPECT_LE(QFontMetrics(f).horizontalAdvance(QString::number(n)), editorNumberRoom) << n;
        EXPECT_LE(f.pixelSize(), previous) << n;
        EXPECT_GE(f.pixelSize(), 4) << n;
        previous = f.pixelSize();
    }
    const QFont half = editorNumberFont(base, 3, 7);
    EXPECT_LE(QFontMetrics(half).horizontalAdvance("3"), editorNumberRoom);
    EXPECT_LE(half.pixelSize(), 8);

    // Drawn: a four-digit number leaves ink in its own place, up to its right side.
    ws().freePattern.setFillorder(true);
    editor().toolButton(fillTool)->click();
    dialogs.yesNo.push_back(true);
    press(0, 0); // numbers every place, the first row 1..81
    ws().freePattern.grid.numberAt(4, 2) = 2511;
    editor().surface()->update();
    const QImage image = editor().surface()->grab().toImage();
    const QPoint c = centreOf(4, 2);
    int ink = 0;
    for (int y = c.y() - 6; y < c.y() + 4; ++y)
        for (int x = c.x() + 2; x < c.x() + 9; ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 3); // the last digits, not covered by the next place
}

} // namespace
} // namespace korvallo::testing
