/*
 * Tests AttributesModel, which holds the state of the set attribute check boxes, and
 * applyAttributes, which changes a piece set to new attributes. A record is read into the model
 * with getattributes, changed through the event methods, and written back with setattributes. The
 * tests compare a text picture of the boxes and the written record. applyAttributes is checked for
 * splitting into and merging from one-sided tables when expanding, for replacing the set with the
 * hexagon when not, and for leaving set and attributes as they were when it throws.
 */
#include "set/attributes_model.h"
#include "set/generate.h"
#include "support/set_inspect.h"

#include <gtest/gtest.h>

using namespace korvallo;
using namespace korvallo::testing;

namespace {

// The check boxes as "o1 o2 / d1 d2 d3", with the side and the enabled group.
std::string shown(const AttributesModel& m) {
    // One-sided has two tag boxes and double-sided three, so a view reads like "double ../x.."
    // followed by whichever group is enabled.
    std::string s = m.oneSidedSelected() ? "one " : "double ";
    for (int tag = 1; tag <= AttributesModel::oneSidedTags; ++tag)
        s += m.isChecked(true, tag) ? "x" : ".";
    s += "/";
    for (int tag = 1; tag <= AttributesModel::doubleSidedTags; ++tag)
        s += m.isChecked(false, tag) ? "x" : ".";
    s += m.oneSidedGroupEnabled() ? " one-enabled" : "";
    s += m.doubleSidedGroupEnabled() ? " double-enabled" : "";
    return s;
}

// The record is taken by value, so any field the model does not write keeps the value of the
// record passed in, which is a default-constructed record unless one is given.
TSetAttributes written(const AttributesModel& m, TSetAttributes record = {}) {
    m.setattributes(record);
    return record;
}

} // namespace

TEST(AttributesModel, ShowsAndWritesEveryChoice) {
    struct Case {
        TSetAttributes record;
        const char* view;
    };
    // The fourth field picks the checked box: tags 1 and 2 when one-sided, 1 to 3 when
    // double-sided, and 0 for none. Each record must come back unchanged.
    const Case cases[] = {
        {{1, 0, 0, 0}, "one ../... one-enabled"},
        {{1, 0, 0, 1}, "one x./... one-enabled"},
        {{1, 0, 0, 2}, "one .x/... one-enabled"},
        {{0, 0, 0, 0}, "double ../... double-enabled"},
        {{0, 0, 0, 1}, "double ../x.. double-enabled"},
        {{0, 0, 0, 2}, "double ../.x. double-enabled"},
        {{0, 0, 0, 3}, "double ../..x double-enabled"},
    };
    for (const Case& c : cases) {
        AttributesModel m;
        m.getattributes(c.record);
        EXPECT_EQ(shown(m), c.view);
        EXPECT_EQ(written(m), c.record) << c.view;
    }
}

TEST(AttributesModel, SetattributesClearsParityAndKeepsTheReservedByte) {
    AttributesModel m;
    m.getattributes({0, 1, 9, 2});
    // The second field, parity, is written as 0, while the third byte comes from the record handed
    // to setattributes.
    EXPECT_EQ(written(m, {0, 1, 9, 2}), (TSetAttributes{0, 0, 9, 2}));
}

TEST(AttributesModel, Events) {
    AttributesModel m;
    m.getattributes({1, 0, 0, 2});
    m.selectDoubleSided(); // switching side resets the boxes
    EXPECT_EQ(shown(m), "double ../... double-enabled");
    m.setChecked(false, 3, true);
    m.setChecked(false, 1, true); // checking one box unchecks the others
    EXPECT_EQ(shown(m), "double ../x.. double-enabled");
    m.setChecked(true, 1, true); // the disabled group cannot be clicked
    EXPECT_EQ(shown(m), "double ../x.. double-enabled");
    m.setChecked(false, 1, false);
    // With no box checked, the orientation written is 0.
    EXPECT_EQ(written(m).orientation, 0);
    m.selectOneSided();
    m.setChecked(true, 2, true);
    EXPECT_EQ(written(m), (TSetAttributes{1, 0, 0, 2}));
    m.pressDefault();
    EXPECT_EQ(shown(m), "double ../... double-enabled");
}

TEST(AttributesModel, ExpandOptionPersistsWhileTheRecordIsShownAnew) {
    AttributesModel m;
    EXPECT_FALSE(m.expand());
    m.setExpand(true);
    m.getattributes({1, 0, 0, 1});
    m.pressDefault();
    EXPECT_TRUE(m.expand());
}

TEST(ApplyAttributes, ExpandSplitsAndMergesTheTetrahexes) {
    PieceSet set;
    TSetAttributes current{};
    generateFamily(set, current, 4);
    const std::vector<std::string> tetrahexes = describeSet(set);
    current.paritymode = 1;
    // Expanding the seven double-sided tetrahexes to one-sided gives ten pieces with a table each,
    // each of at most six orientations. The parity mode set just before is cleared in current.
    applyAttributes(set, current, {1, 0, 0, 0}, true);
    EXPECT_EQ(set.piececount, 10);
    EXPECT_EQ(set.tablecount, 10);
    EXPECT_EQ(current, (TSetAttributes{1, 0, 0, 0}));
    for (int i = 1; i <= 10; ++i)
        EXPECT_LE(set.tables[i]->lagecount, 6);
    // Going back to double-sided merges the mirror pairs and restores the original order.
    applyAttributes(set, current, {0, 0, 0, 0}, true);
    EXPECT_EQ(describeSet(set), tetrahexes);
}

TEST(ApplyAttributes, WithoutExpandTheSetBecomesTheHexagon) {
    PieceSet set;
    TSetAttributes current{0, 1, 0, 0};
    generateFamily(set, current, 4);
    // Without expand the set is replaced by the single hexagon, whatever it held, and parity is
    // cleared here too.
    applyAttributes(set, current, {0, 1, 0, 2}, false);
    EXPECT_EQ(describeSet(set), std::vector<std::string>{"(0, 0, 63)"});
    EXPECT_EQ(current, (TSetAttributes{0, 0, 0, 2}));
    EXPECT_EQ(set.tablecount, 1);
}

TEST(ApplyAttributes, AFailedExpansionKeepsTheAttributesAndTheSet) {
    // 741 pieces, magnetized one-sided, split into up to twelve each: more than the store holds.
    PieceSet set;
    TSetAttributes current{};
    generateFamily(set, current, 5);
    addToSet(set, current, kindHalfhex);
    const std::string before = snapshot(set);
    EXPECT_THROW(applyAttributes(set, current, {1, 0, 0, 1}, true), RangeError);
    EXPECT_EQ(current, TSetAttributes{});
    EXPECT_EQ(snapshot(set), before);
}
