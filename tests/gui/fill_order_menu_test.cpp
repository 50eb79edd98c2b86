// Pattern > Fill Order in the window: each item reorders the area, the check mark shows the
// order the area has, and an area that comes later shows as drawn.

#include "app/fill_order_commands.h"
#include "gui_fixture.h"
#include "pattern/fill_order.h"

#include <QMenu>

namespace korvallo::testing {
namespace {

class FillOrderMenu : public GuiTest {
  protected:
    QAction* item(const QString& caption) {
        QAction* menu = form->action("Pattern", "Fill Order");
        if (menu == nullptr || menu->menu() == nullptr) return nullptr;
        for (QAction* a : menu->menu()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
    void pick(const QString& caption) {
        QAction* a = item(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        settle();
    }
    // The captions checked, after the menu updated its marks as it does when it opens.
    QStringList checkedItems() {
        QMenu* menu = form->action("Pattern", "Fill Order")->menu();
        Q_EMIT menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->isChecked()) out << a->text();
        return out;
    }
};

TEST_F(FillOrderMenu, EachItemReordersTheAreaAndIsChecked) {
    QMenu* menu = form->action("Pattern", "Fill Order")->menu();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"As Drawn", "Along the Short Side", "From the Tightest Place"}));
    EXPECT_EQ(checkedItems(), QStringList{"As Drawn"});

    const Tflaeche drawn = ws().area; // the start-up parallelogram
    Tflaeche shortSide = drawn;
    fillAlongShortSide(shortSide);
    pick("Along the Short Side");
    EXPECT_TRUE(ws().area == shortSide);
    EXPECT_EQ(ws().view.viewMode, patternView);
    EXPECT_EQ(checkedItems(), QStringList{"Along the Short Side"});

    pick("From the Tightest Place");
    Tflaeche tightest = drawn;
    applyFillOrder(tightest, FillOrderRule::tightest, ws().set, ws().setAttributes, ws().board);
    EXPECT_TRUE(ws().area == tightest);
    EXPECT_EQ(checkedItems(), QStringList{"From the Tightest Place"});

    pick("As Drawn");
    EXPECT_TRUE(ws().area == drawn);
    EXPECT_EQ(checkedItems(), QStringList{"As Drawn"});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FillOrderMenu, AnAreaThatComesLaterIsAsDrawn) {
    pick("Along the Short Side");
    choose("Pattern", "Free Pattern"); // the editor's grid, empty at start, becomes the area
    EXPECT_EQ(ws().area.count, 0);
    EXPECT_EQ(checkedItems(), QStringList{"As Drawn"});
}

} // namespace
} // namespace korvallo::testing
