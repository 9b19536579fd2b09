/*
 * Stores, restores and compares a key, a second word and an ordered list of ids for the classes
 * derived from it. The record carries its own version number and an id count, so a reader knows
 * how many ids follow.
 */
#include "media/GIdListAttribute.h"

#include <new>

#include "foundation/StoredValue.h"

std::uint32_t GIdListAttribute::binaryStoreSize() const {
    // The 12 bytes are version (4), key (2), other word (2) and count (4); with three ids this
    // part takes 18.
    return GAttribute::binaryStoreSize() + 12 + 2 * count();
}

template <class In> bool GIdListAttribute::restoreFields(In& in) {
    std::uint32_t version, count;
    std::int16_t key, otherWord;
    if (!stored::getU32(in, version) || !stored::getI16(in, key) ||
        !stored::getI16(in, otherWord)) {
        return false;
    }
    // Set before the version check, so a failed restore can still have changed both.
    key_ = key;
    otherWord_ = otherWord;
    if (version > kStoredVersion) {
        return false;
    }
    // Cleared only once the version is accepted. From here on a cut record leaves the ids read so
    // far.
    ids_.clear();
    if (!stored::getU32(in, count)) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int16_t id;
        if (!stored::getI16(in, id)) {
            return false;
        }
        // The list grows with the ids actually read; the stored count is not used to reserve
        // memory.
        ids_.push_back(id);
    }
    return true;
}

template <class Out> void GIdListAttribute::saveFields(Out& out) const {
    stored::putU32(out, kStoredVersion);
    stored::putI16(out, key_);
    stored::putI16(out, otherWord_);
    stored::putU32(out, count());
    for (std::int16_t id : ids_) {
        stored::putI16(out, id);
    }
}

bool GIdListAttribute::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GIdListAttribute::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GIdListAttribute::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GIdListAttribute::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GIdListAttribute::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& list = static_cast<const GIdListAttribute&>(other);
    // Order matters: 1, 2 and 2, 1 are different lists.
    return key_ == list.key_ && ids_ == list.ids_;
}

std::unique_ptr<MPersistentIterator> GIdListAttribute::createIterator() const {
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) MPersistentNullIterator);
}

// A stored id may itself be -1, so use count() to tell the end of the list.
std::int16_t GIdListAttribute::element(std::uint32_t index) const {
    return index < ids_.size() ? ids_[index] : std::int16_t{-1};
}
