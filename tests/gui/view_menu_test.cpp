/*
 * Tests View and Pack menu items through the fixture's scripted dialogs. Answers queued in
 * dialogs.answers feed prompts in order, and dialogs.colour gives the result of the colour dialog.
 * Every prompt, message and file dialog is recorded for the checks. Results are read from
 * workspace fields, menu check marks and pixels of the rendered surface.
 */
#include "gui/status_panel_widget.h"
#include "gui_fixture.h"
#include "render/brushes.h"
#include "support/testdata.h"

namespace korvallo::testing {
namespace {

TEST_F(GuiTest, HexagonSizeTakesIntegersAndRefusesOtherText) {
    dialogs.answers.push_back("12");
    choose("View", "Hexagon Size");
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].caption, "Size of Triangles");
    EXPECT_EQ(dialogs.prompts[0].text, "Edge Length: ");
    // "5" is the hexagon size the fixture's window starts with.
    EXPECT_EQ(dialogs.prompts[0].initial, "5");
    EXPECT_EQ(ws().view.hexSize, 12);
    EXPECT_EQ(form->piecesLayout().slotHeight, (2 + 1) * 36 + 10); // tetrahexes span rows 0..2

    // Text, an empty answer and zero are each refused with "Input Error", and the size stays 12.
    for (const char* bad : {"x", "", "0"}) {
        dialogs.answers.push_back(bad);
        choose("View", "Hexagon Size");
        EXPECT_EQ(dialogs.messages.back(), "Input Error") << bad;
        EXPECT_EQ(ws().view.hexSize, 12) << bad;
    }
    choose("View", "Hexagon Size"); // cancelled
    EXPECT_EQ(ws().view.hexSize, 12);
}

TEST_F(GuiTest, PatternViewIsYellowAndGridIsAToggle) {
    choose("View", "Pattern");
    const Metrics m = Metrics::forSize(5);
    // The centre of place (0, 0) of the start-up parallelogram.
    EXPECT_EQ(surfaceImage().pixel(m.halfWidth + 5, m.rowStep + 5), rgbOf(yellow));
    choose("View", "Grid");
    // Grid toggles both gridOn and its check mark.
    EXPECT_TRUE(checked("View", "Grid"));
    EXPECT_TRUE(ws().view.gridOn);
    choose("View", "Grid");
    EXPECT_FALSE(ws().view.gridOn);
}

// View > Color paints every piece in the colour chosen; black means no colour of its own:
// the pieces view is silver again and the solution view gives each piece its own colour.
TEST_F(GuiTest, BlackMeansPerPieceColours) {
    // Counts pixels of exactly one colour. The limits of 1000 and 50 tell a large painted area
    // from a near absent one.
    auto count = [this](QRgb colour) {
        const QImage image = surfaceImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    ASSERT_GT(count(rgbOf(silver)), 1000);
    dialogs.colour = 0x0000FF;
    choose("View", "Color");
    EXPECT_LT(count(rgbOf(silver)), 50);
    EXPECT_GT(count(rgbOf(0x0000FF)), 1000);

    // With no colour set, the colour dialog counts as cancelled.
    dialogs.colour.reset(); // cancelled: nothing changes
    choose("View", "Color");
    EXPECT_GT(count(rgbOf(0x0000FF)), 1000);

    dialogs.colour = 0x000000;
    choose("View", "Color");
    EXPECT_LT(count(rgbOf(0x0000FF)), 50);
    EXPECT_GT(count(rgbOf(silver)), 1000);
    // A packing of two pieces: each in a colour of the colour table of its own.
    form->openFiles({dataPath("two_pieces.sol")});
    int coloursShown = 0;
    for (std::uint32_t c : colourTable)
        coloursShown += count(rgbOf(c)) > 20 ? 1 : 0;
    EXPECT_EQ(coloursShown, 2);
}

TEST_F(GuiTest, StatusBoxDecidesThePanelInTheSolutionView) {
    // The panel shows in the solution view while Status Box is checked. Unchecking it hides the
    // panel at once, and it stays hidden when the solution view is chosen again.
    choose("View", "Solution");
    EXPECT_TRUE(form->statusPanel()->isVisible());
    choose("View", "Status Box");
    EXPECT_FALSE(checked("View", "Status Box"));
    EXPECT_FALSE(form->statusPanel()->isVisible());
    choose("View", "Solution");
    EXPECT_FALSE(form->statusPanel()->isVisible());
    choose("View", "Status Box");
    EXPECT_TRUE(form->statusPanel()->isVisible());
    // The pieces view hides the panel even while Status Box is checked.
    choose("View", "Pieces");
    EXPECT_FALSE(form->statusPanel()->isVisible());
}

TEST_F(GuiTest, PackOptionPromptsAndCheckItems) {
    struct Case {
        const char* caption;
        const char* text;
        const char* answer;
        // A pointer to an int member of Tbaustelle, so one loop checks both prompts on ws().board.
        int Tbaustelle::*field;
        int expected;
    };
    const Case cases[] = {
        {"Breadth ", "Number of pieces tried at each stage: ", "12", &Tbaustelle::breadth, 12},
        {"Maximum Placements", "Maximum number of placements to fill half the area: ", "900",
         &Tbaustelle::maxPlacements, 900},
    };
    for (const Case& c : cases) {
        // First a bad answer "x1": it is refused, the field is kept, and the prompt's initial text
        // shows the current value. Then the good answer is stored.
        const int before = ws().board.*c.field;
        dialogs.answers.push_back("x1");
        choose("Pack", c.caption);
        EXPECT_EQ(dialogs.messages.back(), "Input Error");
        EXPECT_EQ(ws().board.*c.field, before);
        EXPECT_EQ(dialogs.prompts.back().text, c.text);
        EXPECT_EQ(dialogs.prompts.back().initial, std::to_string(before));
        dialogs.answers.push_back(c.answer);
        choose("Pack", c.caption);
        EXPECT_EQ(ws().board.*c.field, c.expected);
    }

    dialogs.answers.push_back("10");
    choose("Pack", "Partial Solution");
    // The answer 10 is stored as 60.
    EXPECT_EQ(ws().board.partialArea, 60);
    EXPECT_TRUE(checked("Pack", "Partial Solution"));
    // Choosing the checked item clears partialArea to 0 with no prompt. Answering an empty string
    // when asked leaves it unchecked.
    choose("Pack", "Partial Solution");
    EXPECT_EQ(ws().board.partialArea, 0);
    EXPECT_FALSE(checked("Pack", "Partial Solution"));
    dialogs.answers.push_back("");
    choose("Pack", "Partial Solution");
    EXPECT_FALSE(checked("Pack", "Partial Solution"));

    // Complete Search sets completeSearch and leaves Keep on Trying unchecked but enabled.
    choose("Pack", "Complete Search");
    EXPECT_TRUE(ws().board.completeSearch);
    EXPECT_FALSE(checked("Pack", "Keep on Trying"));
    EXPECT_TRUE(form->action("Pack", "Keep on Trying")->isEnabled());
    choose("Pack", "Void Check");
    EXPECT_TRUE(ws().searchOptions.voidCheck);
    // Show Tries and Use All Cores start on, so the first toggle turns each off.
    choose("Pack", "Show Tries");
    EXPECT_FALSE(ws().searchOptions.showTries);
    choose("Pack", "Use All Cores");
    EXPECT_FALSE(ws().useAllCores);
    EXPECT_FALSE(checked("Pack", "Use All Cores"));
    choose("Pack", "Use All Cores");
    EXPECT_TRUE(ws().useAllCores);
    EXPECT_TRUE(checked("Pack", "Use All Cores"));
}

} // namespace
} // namespace korvallo::testing
