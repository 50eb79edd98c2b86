/*
 * Holds the dialog's side choice and its two groups of boxes. getattributes and setattributes
 * translate between these and a record, and the events change them. Checking goes through getori,
 * which clears both groups first, so at most one box is set. applyAttributes regenerates the set
 * under the chosen attributes and restores them if generation throws.
 */
#include "set/attributes_model.h"

#include "set/generate.h"

namespace korvallo {

bool AttributesModel::isChecked(bool oneSidedGroup, int tag) const {
    // A tag outside the group's range reads as unchecked.
    if (oneSidedGroup) return tag >= 1 && tag <= oneSidedTags && oneSidedBoxes_[tag];
    return tag >= 1 && tag <= doubleSidedTags && doubleSidedBoxes_[tag];
}

void AttributesModel::clearBoxes() {
    for (bool& b : oneSidedBoxes_)
        b = false;
    for (bool& b : doubleSidedBoxes_)
        b = false;
}

void AttributesModel::getattributes(const TSetAttributes& record) {
    // Only the value 1 counts as one sided; any other byte shows the double-sided group.
    oneSided_ = record.onesided == 1;
    getori(record.orientation);
}

// A kind outside the selected group's range, such as 0, leaves every box clear.
void AttributesModel::getori(int kind) {
    clearBoxes();
    if (oneSided_) {
        if (kind >= 1 && kind <= oneSidedTags) oneSidedBoxes_[kind] = true;
    } else {
        if (kind >= 1 && kind <= doubleSidedTags) doubleSidedBoxes_[kind] = true;
    }
}

void AttributesModel::setattributes(TSetAttributes& record) const {
    record.onesided = oneSided_ ? 1 : 0;
    record.paritymode = 0;
    record.orientation = 0;
    if (oneSided_) {
        // With no box checked, orientation stays 0.
        for (int tag = 1; tag <= oneSidedTags; ++tag)
            if (oneSidedBoxes_[tag]) record.orientation = static_cast<std::uint8_t>(tag);
    } else {
        for (int tag = 1; tag <= doubleSidedTags; ++tag)
            if (doubleSidedBoxes_[tag]) record.orientation = static_cast<std::uint8_t>(tag);
    }
}

void AttributesModel::selectOneSided() {
    oneSided_ = true;
    getori(0);
}

void AttributesModel::selectDoubleSided() {
    oneSided_ = false;
    getori(0);
}

void AttributesModel::setChecked(bool oneSidedGroup, int tag, bool checked) {
    // A box of the disabled group cannot be clicked.
    if (oneSidedGroup != oneSided_) return;
    if (tag < 1 || tag > (oneSidedGroup ? oneSidedTags : doubleSidedTags)) return;
    // Goes through getori so that checking one box unchecks the others.
    if (checked)
        getori(tag);
    else
        (oneSidedGroup ? oneSidedBoxes_ : doubleSidedBoxes_)[tag] = false;
}

void AttributesModel::pressDefault() {
    // Shows a default-constructed record.
    getattributes(TSetAttributes{});
}

void applyAttributes(PieceSet& set, TSetAttributes& current, const TSetAttributes& chosen,
                     bool expand) {
    const TSetAttributes before = current;
    current.onesided = chosen.onesided;
    current.orientation = chosen.orientation;
    current.paritymode = 0;
    try {
        // Without expand, a family of count 1 is generated, which is only the single hexagon in
        // slot 1.
        if (expand)
            generateSet(set, 0, kindRenormalise, current);
        else
            generateSet(set, 1, kindFamily, current);
    } catch (...) {
        // The set was not re-derived: it must stay paired with the attributes it was made for.
        current = before;
        throw;
    }
    // The tables are rebuilt only after generation has succeeded under the new attributes.
    buildtables(set, current);
}

} // namespace korvallo
