// Pack > "Pack Most Constrained First" in the window: it packs and shows the packing, and an
// option it cannot honour is refused in a message box.

#include "gui_fixture.h"
#include "pattern/hexagon_area.h"
#include "set/generate.h"
#include "support/packing_check.h"

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, PackMostConstrainedFirstPacksAndShowsThePacking) {
    useFamilies(ws().set, ws().setAttributes, {3, 4});
    ws().area = hexagonArea(4);
    choose("Pack", "Pack Most Constrained First");
    EXPECT_FALSE(form->searching());
    EXPECT_EQ(packingFault(ws()), "");
    EXPECT_EQ(ws().view.viewMode, solutionView);
    EXPECT_GE(ws().board.panel.tries, 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(GuiTest, PackMostConstrainedFirstRefusesTheBounds) {
    useFamilies(ws().set, ws().setAttributes, {3, 4});
    ws().area = hexagonArea(4);
    ws().searchOptions.edgingBound = true;
    choose("Pack", "Pack Most Constrained First");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Pack Most Constrained First cannot keep to the bounds", 0),
              0u);
    EXPECT_EQ(ws().solution.count, 0);
}

} // namespace
} // namespace korvallo::testing
