/*
 * Stores, compares and searches an ordered set of font descriptions together with a stamp and two
 * number-to-text tables. The list owns its tables, so copying duplicates them, and restoring
 * either adopts a table the read created or copies one that is shared. Each restored object passes
 * through restoreObjectOf, which settles who frees it. Once the list is filled, findFirst walks
 * the descriptions with a caller's test, and the two lookups go through textUnder.
 */
#include "fonts/GDeviceFontList.h"

#include <new>

#include "foundation/GPersistableULong.h"
#include "foundation/GStringAttribute.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// The first versions: 1 has no stamp, 1 and 2 have no tables.
constexpr std::uint32_t kVersionWithoutStamp = 1;
constexpr std::uint32_t kVersionWithoutTables = 2;

// Null in gives null out. The cast relies on deepCopy answering an object of the table's own
// class.
std::unique_ptr<MAssociationList> deepCopyOf(const MAssociationList* table) {
    return std::unique_ptr<MAssociationList>(
        table != nullptr ? static_cast<MAssociationList*>(table->deepCopy()) : nullptr);
}

// With either table absent the pointers are compared, which is true just when both are null; this
// also keeps the dereference from meeting a null.
bool sameTables(const MAssociationList* a, const MAssociationList* b) {
    return a == nullptr || b == nullptr ? a == b : a->isEqualTo(*b);
}

// The key object lives on the stack for the search alone. A value that is no GStringAttribute
// answers null, like a missing entry.
const std::string* textUnder(const MAssociationList* table, std::uint32_t number) {
    if (table == nullptr) {
        return nullptr;
    }
    const GPersistableULong key(number);
    const auto* text = kindCast<GStringAttribute>(table->findValue(&key));
    return text != nullptr ? &text->value() : nullptr;
}

// Reads one object and hands it to take when it is a T; anything else is dropped. An object
// this read created is the caller's, one read before is shared and is only looked at.
template <class T, class In, class Take> bool restoreObjectOf(In& in, Take take) {
    bool created = false;
    KitCollectable* object = kitRestore(in, &created, KitHolding::Alone);
    if (in.failed()) {
        return false;
    }
    auto* typed = dynamic_cast<T*>(object);
    // take answers true when it has adopted the object. A created object that has the wrong class
    // or was not adopted is discarded here; one that was not created is left to its holder.
    if (!(typed != nullptr && take(typed, created)) && created) {
        kitDiscardRestored(in, object);
    }
    return true;
}

template <class In> bool restoreTable(In& in, std::unique_ptr<MAssociationList>& table) {
    return restoreObjectOf<MAssociationList>(in, [&table](MAssociationList* read, bool created) {
        // A shared table already has a holder, so adopting it would free it twice; a deep copy is
        // kept instead.
        table = created ? std::unique_ptr<MAssociationList>(read) : deepCopyOf(read);
        return created;
    });
}
} // namespace

GDeviceFontList::GDeviceFontList(const GDeviceFontList& other)
    : MPersistent(other), descriptions_(other.descriptions_), stamp_(other.stamp_),
      fontKeys_(deepCopyOf(other.fontKeys_.get())), encodings_(deepCopyOf(other.encodings_.get())) {
}

GDeviceFontList& GDeviceFontList::operator=(const GDeviceFontList& other) {
    if (this != &other) {
        MPersistent::operator=(other);
        descriptions_ = other.descriptions_;
        stamp_ = other.stamp_;
        fontKeys_ = deepCopyOf(other.fontKeys_.get());
        encodings_ = deepCopyOf(other.encodings_.get());
    }
    return *this;
}

GDeviceFontList* GDeviceFontList::newSpecies() const {
    return new (std::nothrow) GDeviceFontList;
}

GDeviceFontList* GDeviceFontList::copy() const {
    return new (std::nothrow) GDeviceFontList(*this);
}

std::uint32_t GDeviceFontList::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    std::uint32_t size = MPersistent::binaryStoreSize() + 4 + 2 + 4;
    for (const GDeviceFontDescription& description : descriptions_) {
        size += query.member(&description);
    }
    return size + query.member(fontKeys_.get()) + query.member(encodings_.get());
}

template <class In> bool GDeviceFontList::restorePart(In& in) {
    std::uint32_t version = 0;
    if (!MPersistent::restoreGuts(in) || !stored::getU32(in, version)) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    // Cleared before reading, so that an older form gives stamp 0 and no tables even on a list
    // already in use. A read that fails later leaves the descriptions read so far, not the former
    // contents.
    descriptions_.clear();
    stamp_ = 0;
    fontKeys_.reset();
    encodings_.reset();
    std::uint16_t count = 0;
    if (!stored::getU16(in, count)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!restoreObjectOf<GDeviceFontDescription>(in,
                                                     [this](GDeviceFontDescription* read, bool) {
                                                         descriptions_.push_back(*read);
                                                         return false; // kept as a copy
                                                     })) {
            return false;
        }
    }
    if (version > kVersionWithoutStamp && !stored::getU32(in, stamp_)) {
        return false;
    }
    // Versions up to 2 end here. The font-key table comes first, as savePart writes it, and a
    // failed read of it skips the second.
    return version <= kVersionWithoutTables ||
           (restoreTable(in, fontKeys_) && restoreTable(in, encodings_));
}

template <class Out> void GDeviceFontList::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, kVersion);
    stored::putU16(out, static_cast<std::uint16_t>(descriptions_.size()));
    for (const GDeviceFontDescription& description : descriptions_) {
        kitStore(out, &description);
    }
    stored::putU32(out, stamp_);
    kitStore(out, fontKeys_.get());
    kitStore(out, encodings_.get());
}

bool GDeviceFontList::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDeviceFontList::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDeviceFontList::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDeviceFontList::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDeviceFontList::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDeviceFontList::isEqualTo(const MPersistent& other) const {
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& list = static_cast<const GDeviceFontList&>(other);
    // The stamp takes no part: lists that differ in it alone are equal.
    if (!sameTables(fontKeys_.get(), list.fontKeys_.get()) ||
        !sameTables(encodings_.get(), list.encodings_.get()) ||
        descriptions_.size() != list.descriptions_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < descriptions_.size(); ++i) {
        if (!descriptions_[i].isEqualTo(list.descriptions_[i])) {
            return false;
        }
    }
    return true;
}

void GDeviceFontList::addDescription(const GDeviceFontDescription& description) {
    descriptions_.push_back(description);
}

// The pointer handed out leads into the vector, so adding a description, assigning to the list or
// restoring it can leave it dangling.
bool GDeviceFontList::findFirst(MatchFunction match, void* userData,
                                const GDeviceFontDescription*& found) const {
    for (const GDeviceFontDescription& description : descriptions_) {
        if (match(&description, userData) != 0) {
            found = &description;
            return true;
        }
    }
    return false;
}

const std::string* GDeviceFontList::lookupByFontKey(std::uint16_t key) const {
    return textUnder(fontKeys_.get(), key);
}

// Narrowed to 16 bits before it widens to the 32-bit key, so an encoding of -1 is looked up as
// 65535, not 4294967295.
const std::string* GDeviceFontList::lookupByEncoding(ETextEncoding encoding) const {
    return textUnder(encodings_.get(), static_cast<std::uint16_t>(encoding));
}
