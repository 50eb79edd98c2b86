/*
 * Checks areaFromDrawing, which turns a text drawing of two-character cells into a Tflaeche. Good
 * drawings are compared with areas that testing::areaOf builds from the expected places. Bad
 * drawings must throw InputError, and its text names the source and, where there is one, the line
 * and column. Drawings taller than the grid or with more places than the fill order holds are
 * refused.
 */
#include "base/errors.h"
#include "pattern/pattern_drawing.h"
#include "support/search_util.h"

#include <gtest/gtest.h>

namespace korvallo {
namespace {

using testing::Place;

// Each drawing gives exactly the area of these places, in this fill order: reading order,
// moved by whole pairs of columns and rows to column 0 or 1 and row 0.
TEST(PatternDrawing, DrawingsGiveTheirAreas) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<Place> places;
    };
    const Case cases[] = {
        {"one hexagon", "..\n", {{0, 0}}},
        {"a row and the one below, shifted", "..  ..\n  ..\n", {{0, 0}, {2, 0}, {1, 0}}},
        {"any pair but blanks is a hexagon; a blank line is a row, a comment none",
         "# a comment\n()  []\n# another\n\n{}",
         {{0, 0}, {2, 0}, {0, 1}}},
        {"moved left and up by pairs, the shape kept",
         "\n\n\n      ..\n    ..\n",
         {{1, 0}, {0, 1}}},
        {"drawn one column off, moved by one",
         "  ..  ..\n..  ..\n",
         {{2, 0}, {4, 0}, {1, 0}, {3, 0}}},
        {"half hexagons by their masks; 63 is a hexagon",
         "07  35\n  56  63\n",
         {{0, 0, 7}, {2, 0, 35}, {1, 0, 56}, {3, 0}}},
        {"a ring keeps its hole",
         "    ..  ..\n  ..      ..\n    ..  ..\n",
         {{2, 0}, {4, 0}, {1, 0}, {5, 0}, {2, 1}, {4, 1}}},
        {"CR LF line ends", "..  ..\r\n  ..\r\n", {{0, 0}, {2, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tflaeche area = areaFromDrawing(c.text, "d.txt");
        const Tflaeche expected = testing::areaOf(c.places);
        // The fields are compared one at a time before the whole area, so a failing case shows
        // which of count, area and box differs.
        EXPECT_EQ(area.count, expected.count);
        EXPECT_EQ(area.area, expected.area);
        EXPECT_EQ(area.xmax, expected.xmax);
        EXPECT_EQ(area.ymax, expected.ymax);
        EXPECT_TRUE(area == expected);
    }
}

TEST(PatternDrawing, FaultsAreNamedWithTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Columns in messages count from 1 and point at the cell's first character. The neighbour
    // errors come from a line that repeats the columns of the line above instead of moving two
    // columns over.
    const Case cases[] = {
        {"", "d.txt: the drawing holds no hexagon"},
        {"# only a comment\n   \n", "d.txt: the drawing holds no hexagon"},
        {"..  .\n", "d.txt, line 1, column 5: a cell is two characters at an even column, "
                    "here \". \""},
        {"..\n .\n", "d.txt, line 2, column 2: a cell is two characters at an even column, "
                     "here \" .\""},
        {"# head\n..\n..\n",
         "d.txt, line 3, column 1: no hexagon can stand here beside the first one (line 2, "
         "column 1): a line's hexagons stand four columns apart, the next line's two columns "
         "further"},
        {"  ..\n  ..  ..\n", "d.txt, line 2, column 3: no hexagon can stand here beside the "
                             "first one (line 1, column 3): a line's hexagons stand four "
                             "columns apart, the next line's two columns further"},
        {"..  15\n", "d.txt, line 1, column 5: the mask 15 is none of 63 (a hexagon) or 07, "
                     "14, 28, 35, 49, 56 (the half hexagons)"},
        {"00\n", "d.txt, line 1, column 1: the mask 00 is none of 63 (a hexagon) or 07, 14, "
                 "28, 35, 49, 56 (the half hexagons)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            areaFromDrawing(c.text, "d.txt");
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(PatternDrawing, AreasBeyondTheGridAreRefused) {
    // 101 lattice rows need 51 area rows; 2001 hexagons are more than the fill order holds.
    std::string tall;
    // Lines alternate between columns 0 and 2, so each line is a legal neighbour of the one before
    // and only the height is at fault.
    for (int y = 0; y <= 100; ++y)
        tall += y % 2 == 0 ? "..\n" : "  ..\n";
    std::string many;
    // 42 lines of 48 hexagons give 42 × 48 = 2016 places. The odd lines start two columns in, so
    // the layout is legal and only the count fails.
    for (int y = 0; y < 2 * 21; ++y) {
        many += y % 2 == 0 ? "" : "  ";
        for (int x = 0; x < 48; ++x)
            many += "..  ";
        many += "\n";
    }
    EXPECT_THROW(areaFromDrawing(tall, "tall"), InputError);
    try {
        areaFromDrawing(many, "many");
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()), "many: the drawing has 2016 places, more than an "
                                         "area's 2000");
    }
}

} // namespace
} // namespace korvallo
