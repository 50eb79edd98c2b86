/*
 * Checks the brush helpers: how halfBright treats each colour channel, the 8 by 8 line pattern
 * buildBrush draws for each kind, the pair of brushes prepareBrushes returns with and without its
 * second setting, and a few colourTable entries.
 */
#include "render/brushes.h"

#include <gtest/gtest.h>
#include <string>

namespace korvallo {
namespace {

TEST(Brushes, HalfBrightShiftsEachChannel) {
    EXPECT_EQ(halfBright(silver), 0x606060u);
    EXPECT_EQ(halfBright(0xFF0000), 0x7F0000u);
    // Each channel is halved on its own, with nothing carried between them: 01, FF and 81 become
    // 00, 7F and 40.
    EXPECT_EQ(halfBright(0x01FF81), 0x007F40u);
}

// The line pixels of each kind as an 8 by 8 picture, '#' for the line colour.
TEST(Brushes, EachKindDrawsItsLinePixels) {
    // Kinds 0 and 9 both expect no line pixels, so the whole brush stays the background colour.
    const std::pair<int, const char*> kinds[] = {
        {0, "........"
            "........"
            "........"
            "........"
            "........"
            "........"
            "........"
            "........"},
        {1, ".#......"
            "###....."
            ".#......"
            ".#...#.."
            ".#..###."
            ".....#.."
            ".....#.."
            ".....#.."},
        {2, ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"
            ".#.#.#.#"},
        {3, ".#......"
            "#####..."
            ".#......"
            "........"
            "....#..."
            "...#####"
            "....#..."
            "........"},
        {4, "........"
            "########"
            "........"
            "########"
            "........"
            "########"
            "........"
            "########"},
        {9, "........"
            "........"
            "........"
            "........"
            "........"
            "........"
            "........"
            "........"},
    };
    for (const auto& [kind, picture] : kinds) {
        Brush8 b;
        buildBrush(b, 0x112233, 0x445566, kind);
        std::string drawn;
        // Rows run outer and columns inner so the string reads like the pictures above; at takes
        // the column first.
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                drawn += b.at(c, r) == 0x445566u ? '#' : '.';
        EXPECT_EQ(drawn, std::string(picture)) << "kind " << kind;
        // Every pixel must also be exactly one of the two colours passed in, with no third colour.
        for (Colour p : b.pixels)
            EXPECT_TRUE(p == 0x112233u || p == 0x445566u);
    }
}

TEST(Brushes, ParityModeMakesTheSecondPatternWhiteWithColouredLines) {
    // Column 0 lies off the line and column 1 on it, so the plain brush shows the colour with its
    // halfBright lines, and both brushes are equal.
    const Brushes plain = prepareBrushes(0xFF0000, {0, 0, 0, 2});
    EXPECT_EQ(plain.brushA, plain.brushB);
    EXPECT_EQ(plain.brushA.at(0, 0), 0xFF0000u);
    EXPECT_EQ(plain.brushA.at(1, 0), 0x7F0000u);

    // A second field of 1 leaves brushA unchanged but gives brushB a white ground with lines in
    // the full colour.
    const Brushes parity = prepareBrushes(0xFF0000, {0, 1, 0, 2});
    EXPECT_EQ(parity.brushA, plain.brushA);
    EXPECT_EQ(parity.brushB.at(0, 0), white);
    EXPECT_EQ(parity.brushB.at(1, 0), 0xFF0000u);
}

TEST(Brushes, ColourTableIsTheEightPieceColours) {
    EXPECT_EQ(colourTable[0], 0xFF0000u);
    EXPECT_EQ(colourTable[1], 0x00FF00u);
    EXPECT_EQ(colourTable[5], 0x800080u);
    EXPECT_EQ(colourTable[7], 0x0000FFu);
}

} // namespace
} // namespace korvallo
