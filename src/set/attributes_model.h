#pragma once
// The model behind the "Attributes" dialog, free of any toolkit: the window's dialog shows
// these fields and forwards its events here.
//
// Two radio choices head two groups of check boxes; only the group of the selected side is
// enabled, and at most one box, in that group, is checked. The tag of a box is the
// `orientation` it stands for. The expand option keeps its state from one use to the next;
// side and boxes are set anew from the workspace's record each time the dialog opens.

#include "set/pieceset.h"

namespace korvallo {

class AttributesModel {
  public:
    // Tags of the check boxes: "magnetized" (1) and "polarized" (2) in the "onesided" group;
    // "parallel magnetized" (1), "polarized" (2), "orthogonal magnetized" (3) in the
    // "double sided" group.
    static constexpr int oneSidedTags = 2;
    static constexpr int doubleSidedTags = 3;

    bool oneSidedSelected() const { return oneSided_; }
    bool oneSidedGroupEnabled() const { return oneSided_; }
    bool doubleSidedGroupEnabled() const { return !oneSided_; }
    bool isChecked(bool oneSidedGroup, int tag) const;
    bool expand() const { return expand_; }

    // Shows a record: the side, then its orientation in the check boxes.
    void getattributes(const TSetAttributes& record);
    // Checks the box of the selected side whose tag is `kind` and unchecks all others.
    void getori(int kind);
    // Writes the dialog into a record; paritymode becomes 0, the reserved byte is kept.
    void setattributes(TSetAttributes& record) const;

    // Events.
    void selectOneSided();
    void selectDoubleSided();
    void setChecked(bool oneSidedGroup, int tag, bool checked);
    void setExpand(bool on) { expand_ = on; }
    void pressDefault();

  private:
    void clearBoxes();
    bool oneSided_ = false;
    bool oneSidedBoxes_[oneSidedTags + 1] = {};
    bool doubleSidedBoxes_[doubleSidedTags + 1] = {};
    bool expand_ = false;
};

// "OK" of the dialog: `chosen` becomes the current attributes with the parity mode off; with
// `expand` the set is re-derived under them (renormalising step), otherwise it is reset to
// the single hexagon; then the tables are rebuilt. If the set cannot be rebuilt (the store
// overflows), the attributes and the set stay as they were.
void applyAttributes(PieceSet& set, TSetAttributes& current, const TSetAttributes& chosen,
                     bool expand);

} // namespace korvallo
