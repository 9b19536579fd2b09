/*
 * Keeps a set of choices of one class with one of them current, through inserting, removing,
 * replacing, storing and restoring. The composite holds the choices and current_ is a plain
 * pointer to one of them, so the removing and replacing overrides run the composite's operation
 * first and then repair the pointer. currentChoice() works out the same fallback without storing
 * it, and saving, sizing and comparing go through it. A restore reads the choices before the
 * current choice, which has to be found among them.
 */
#include "foundation/GEnumAttribute.h"

#include <new>

#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GEnumAttribute* GEnumAttribute::newSpecies() const {
    return new (std::nothrow) GEnumAttribute;
}

GEnumAttribute* GEnumAttribute::copy() const {
    return new (std::nothrow) GEnumAttribute(*this);
}

std::uint32_t GEnumAttribute::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // currentChoice() is used here as in saveFields, so size and stored data refer to the same
    // object even if current_ is out of date.
    return GAttributeComposite::binaryStoreSize() + 4 + query.member(currentChoice()) + 2;
}

// The reference must name one of the choices just read; anything else fails the read and the
// first choice stays current.
template <class In> bool GEnumAttribute::restoreFields(In& in) {
    if (!restoreVersion(in)) {
        return false;
    }
    bool created = false;
    MPersistent* choice = restorePersistent(in, &created);
    // The nil object gives a null pointer as well, so failure is taken from the input's state and
    // not from the pointer.
    if (in.failed()) {
        return false;
    }
    if (choice != nullptr) {
        if (members().index(choice) == GCountedPtrVector::kNoPosition) {
            // Only an object created by this read is deleted; one that was merely referred to is
            // held elsewhere.
            if (created) {
                delete choice;
            }
            in.setFailed();
            return false;
        }
        current_ = choice;
    }
    std::uint16_t classId;
    if (!stored::getU16(in, classId)) {
        return false;
    }
    choiceClassId_ = classId;
    return true;
}

template <class Out> void GEnumAttribute::saveFields(Out& out) const {
    stored::putU32(out, version());
    kitStore(out, currentChoice());
    stored::putU16(out, choiceClassId_);
}

bool GEnumAttribute::restoreGuts(KitBinaryFile& file) {
    // The result is kept aside so that the repair runs even after a failed read, which may already
    // have changed the members. The repair also has to precede restoreFields, which leaves
    // current_ alone when it reads the nil object.
    bool read = GAttributeComposite::restoreGuts(file);
    keepChoiceAMember(); // the choices may have been replaced
    return read && restoreFields(file);
}

bool GEnumAttribute::restoreGuts(KitVIStream& stream) {
    bool read = GAttributeComposite::restoreGuts(stream);
    keepChoiceAMember();
    return read && restoreFields(stream);
}

void GEnumAttribute::saveGuts(KitBinaryFile& file) const {
    GAttributeComposite::saveGuts(file);
    saveFields(file);
}

void GEnumAttribute::saveGuts(KitVOStream& stream) const {
    GAttributeComposite::saveGuts(stream);
    saveFields(stream);
}

bool GEnumAttribute::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttributeComposite::isKindOf(kindId);
}

bool GEnumAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!GAttributeComposite::isEqualTo(other)) {
        return false;
    }
    const auto& enumeration = static_cast<const GEnumAttribute&>(other);
    const MPersistent* mine = currentChoice();
    const MPersistent* theirs = enumeration.currentChoice();
    // The first test rules out that just one is null, so differs() is reached only when both
    // choices exist.
    if ((mine == nullptr) != (theirs == nullptr) || (mine != nullptr && mine->differs(*theirs))) {
        return false;
    }
    return choiceClassId_ == enumeration.choiceClassId_;
}

void GEnumAttribute::insert(MPersistent* object) {
    if (object == nullptr) {
        return;
    }
    if (!object->isKindOf(GAttribute::kKindId)) {
        discardRefused(object);
        return;
    }
    // 0 accepts any attribute class. Once a first choice with class id 787 has been added, an
    // object with class id 764 is refused, and the caller must not use it afterwards because it
    // may have been deleted.
    if (choiceClassId_ != 0 && object->isA() != choiceClassId_) {
        discardRefused(object);
        return;
    }
    choiceClassId_ = object->isA();
    // This test has to precede findEqual, where an object that is already a choice could match
    // itself and be treated as refused.
    if (members().index(object) != GCountedPtrVector::kNoPosition) {
        return;
    }
    if (findEqual(*object) != nullptr) {
        discardRefused(object);
        return;
    }
    // Asked before the insertion, because afterwards currentChoice() would fall back on the new
    // first member and current_ would not be set.
    bool hadChoice = currentChoice() != nullptr;
    GAttributeComposite::insert(object);
    if (!hadChoice && members().index(object) != GCountedPtrVector::kNoPosition) {
        current_ = object;
    }
}

std::uint16_t GEnumAttribute::currentPosition() const {
    return members().index(current_);
}

void GEnumAttribute::keepChoiceAMember() {
    if (currentPosition() == GCountedPtrVector::kNoPosition) {
        current_ = entries() > 0 ? members().at(0) : nullptr;
    }
}

template <class Change> MPersistent* GEnumAttribute::removeKeepingChoice(Change change) {
    // With choices A, B, C and B current, removing B makes A current, while removing C leaves B
    // current.
    MPersistent* removed = change();
    keepChoiceAMember();
    return removed;
}

template <class Change> bool GEnumAttribute::replaceKeepingChoice(Change change) {
    // The position is taken first, since the old pointer may not be found after the change. With B
    // current at position 1 of A, B, C, replacing B by D finds D at position 1 and makes it
    // current, which relies on the composite keeping the slot. Replacing C leaves B current.
    std::uint16_t position = currentPosition();
    bool replaced = change();
    if (position != GCountedPtrVector::kNoPosition &&
        currentPosition() == GCountedPtrVector::kNoPosition) {
        current_ = members().at(position);
    }
    return replaced;
}

MPersistent* GEnumAttribute::removeByClassId(std::uint16_t classId) {
    return removeKeepingChoice([&] { return GAttributeComposite::removeByClassId(classId); });
}

MPersistent* GEnumAttribute::removeById(std::int32_t id) {
    return removeKeepingChoice([&] { return GAttributeComposite::removeById(id); });
}

MPersistent* GEnumAttribute::remove(const MPersistent* object) {
    return removeKeepingChoice([&] { return GAttributeComposite::remove(object); });
}

bool GEnumAttribute::replace(const MPersistent* old, const MPersistent* replacement) {
    return replaceKeepingChoice([&] { return GAttributeComposite::replace(old, replacement); });
}

bool GEnumAttribute::replaceByClassId(std::uint16_t classId, const MPersistent* replacement) {
    return replaceKeepingChoice(
        [&] { return GAttributeComposite::replaceByClassId(classId, replacement); });
}

bool GEnumAttribute::replaceById(std::int32_t id, const MPersistent* replacement) {
    return replaceKeepingChoice([&] { return GAttributeComposite::replaceById(id, replacement); });
}

bool GEnumAttribute::replaceByKind(std::uint16_t kindId, const MPersistent* replacement) {
    return replaceKeepingChoice(
        [&] { return GAttributeComposite::replaceByKind(kindId, replacement); });
}

// choiceClassId_ is not reset, so an emptied enumeration still refuses choices of another class.
void GEnumAttribute::clear() {
    GAttributeComposite::clear();
    current_ = nullptr;
}

std::uint16_t GEnumAttribute::applyToPeripheral(MAttributeVisitor& peripheral) {
    std::uint16_t status = peripheral.visitEnumAttribute(*this);
    // Cleared after the visit, so the peripheral can still see the flag as it was, and cleared
    // whatever status comes back.
    setChangedFlag(0);
    return status;
}

// The members can also change through members(); a current choice that is no longer among
// them gives way to the first member.
MPersistent* GEnumAttribute::currentChoice() const {
    if (currentPosition() != GCountedPtrVector::kNoPosition) {
        return current_;
    }
    return entries() > 0 ? members().at(0) : nullptr;
}

bool GEnumAttribute::setCurrentChoice(const MPersistent* choice) {
    std::uint16_t position = members().index(choice);
    if (position == GCountedPtrVector::kNoPosition) {
        return false;
    }
    // The member is fetched by position because the parameter points to const and current_ does
    // not.
    current_ = members().at(position);
    return true;
}

void GEnumAttribute::moveBy(int step) {
    std::uint16_t position = currentPosition();
    // Signed arithmetic lets position 0 with step -1 give -1, which fails the range check instead
    // of wrapping to 65535. With three choices, position 2 with step 1 gives 3, which fails as
    // well.
    int next = static_cast<int>(position) + step;
    if (position != GCountedPtrVector::kNoPosition && next >= 0 && next < entries()) {
        current_ = members().at(static_cast<std::uint16_t>(next));
    }
}

void GEnumAttribute::moveToNextChoice() {
    moveBy(1);
}

void GEnumAttribute::moveToPreviousChoice() {
    moveBy(-1);
}
