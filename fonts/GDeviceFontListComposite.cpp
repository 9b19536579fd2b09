/*
 * Wraps a member composite and lets in nothing but device font lists. insert and prepend test the
 * object with isList, replaceById tests its replacement, and restorePart sweeps the members after
 * reading them. Removal, search and iteration pass straight to members_. mergeFrom builds on
 * replaceById and prepend to bring in another composite's lists by object id.
 */
#include "fonts/GDeviceFontListComposite.h"

#include <new>

#include "foundation/RefusedObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

GDeviceFontListComposite::GDeviceFontListComposite(const GDeviceFontListComposite& other)
    : MPersistent(other), members_(other.members_) {}

GDeviceFontListComposite&
GDeviceFontListComposite::operator=(const GDeviceFontListComposite& other) {
    if (this != &other) {
        MPersistent::operator=(other);
        members_.clear();
        members_ = other.members_;
    }
    return *this;
}

GDeviceFontListComposite* GDeviceFontListComposite::newSpecies() const {
    return new (std::nothrow) GDeviceFontListComposite;
}

GDeviceFontListComposite* GDeviceFontListComposite::copy() const {
    return new (std::nothrow) GDeviceFontListComposite(*this);
}

std::uint32_t GDeviceFontListComposite::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return MPersistent::binaryStoreSize() + 4 + query.member(&members_);
}

template <class In> bool GDeviceFontListComposite::restorePart(In& in) {
    std::uint32_t version = 0;
    if (!MPersistent::restoreGuts(in) || !stored::getU32(in, version)) {
        return false;
    }
    if (version != 1) {
        return true;
    }
    members_.clear();
    if (!kitRestoreInto(in, members_)) {
        // Drops a partly read set, since the sweep below has not checked its members.
        members_.clear();
        return false;
    }
    // Runs from the back so that a removal does not shift members still to be checked. With three
    // entries i takes 2, 1 and 0 in the body; the test comes before the decrement, so the unsigned
    // index stays valid there.
    for (std::uint16_t i = members_.entries(); i-- > 0;) {
        if (!isList(members_.members().at(i))) {
            members_.members().removeAt(i);
        }
    }
    return true;
}

template <class Out> void GDeviceFontListComposite::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &members_);
}

bool GDeviceFontListComposite::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDeviceFontListComposite::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDeviceFontListComposite::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDeviceFontListComposite::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDeviceFontListComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDeviceFontListComposite::isEqualTo(const MPersistent& other) const {
    return other.isA() == isA() && MPersistent::isEqualTo(other) &&
           members_.isEqualTo(static_cast<const GDeviceFontListComposite&>(other).members_);
}

// Null is no list, while a class derived from GDeviceFontList is one.
bool GDeviceFontListComposite::isList(const MPersistent* object) {
    return dynamic_cast<const GDeviceFontList*>(object) != nullptr;
}

// The object changes hands in both cases, so the caller must not use a refused one afterwards.
void GDeviceFontListComposite::insert(MPersistent* object) {
    if (isList(object)) {
        members_.insert(object);
    } else {
        discardRefused(object);
    }
}

void GDeviceFontListComposite::prepend(MPersistent* object) {
    if (isList(object)) {
        members_.prepend(object);
    } else {
        discardRefused(object);
    }
}

MPersistent* GDeviceFontListComposite::removeById(std::int32_t id) {
    return members_.removeById(id);
}

// A refused replacement is left alone, as it stays the caller's. False also means that no member
// has the id, which mergeFrom relies on.
bool GDeviceFontListComposite::replaceById(std::int32_t id, const MPersistent* replacement) {
    return isList(replacement) && members_.replaceById(id, replacement);
}

void GDeviceFontListComposite::clear() {
    members_.clear();
}

MPersistent* GDeviceFontListComposite::findById(std::int32_t id) const {
    return members_.findById(id);
}

std::unique_ptr<MPersistentIterator> GDeviceFontListComposite::createIterator() const {
    return members_.createIterator();
}

// prepend adopts what it gets, so it is given a copy and other keeps its list. New lists end up in
// reverse order: merging ids 1, 5, 6 into 1, 3 gives 6, 5, 1, 3.
void GDeviceFontListComposite::mergeFrom(const GDeviceFontListComposite& other) {
    for (auto it = other.createIterator(); it->advance();) {
        const MPersistent* list = it->current();
        if (!replaceById(list->objectId(), list)) {
            prepend(list->deepCopy());
        }
    }
}
