/*
 * Keeps a growing table of margin entries and moves it to and from a binary file or a stream. Both
 * routes share the templates restoreFields and saveFields, so the two stored forms stay alike, and
 * the root part comes first in each. Entries are appended through addEntry and read by index
 * through entry, whose pointer into the vector holds only until the table next changes.
 */
#include "media/GMarginPool.h"

#include <new>

#include "foundation/StoredValue.h"

GMarginPool* GMarginPool::newSpecies() const {
    return new (std::nothrow) GMarginPool;
}

GMarginPool* GMarginPool::copy() const {
    return new (std::nothrow) GMarginPool(*this);
}

std::uint32_t GMarginPool::binaryStoreSize() const {
    // The 6 bytes are the 32-bit version and the 16-bit count, the 64 are sixteen 32-bit values;
    // two entries add 134.
    return MPersistent::binaryStoreSize() + 6 + 64 * std::uint32_t{entryCount()};
}

template <class In> bool GMarginPool::restoreFields(In& in) {
    std::uint16_t count;
    if (!restoreVersion(in) || !stored::getU16(in, count) || count > kMaxEntries) {
        return false;
    }
    std::vector<GMarginEntry> read(count);
    for (GMarginEntry& values : read) {
        for (std::uint32_t& value : values) {
            if (!stored::getU32(in, value)) {
                return false;
            }
        }
    }
    // Taken over only once the last value is read; as restoreGuts has cleared the table before, a
    // cut record leaves it empty.
    entries_ = std::move(read);
    return true;
}

template <class Out> void GMarginPool::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putU16(out, entryCount());
    for (const GMarginEntry& values : entries_) {
        for (std::uint32_t value : values) {
            stored::putU32(out, value);
        }
    }
}

bool GMarginPool::restoreGuts(KitBinaryFile& file) {
    entries_.clear();
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GMarginPool::restoreGuts(KitVIStream& stream) {
    entries_.clear();
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GMarginPool::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GMarginPool::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GMarginPool::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

int GMarginPool::addEntry(const GMarginEntry* entry) {
    // 1023 entries of 64 bytes make 65472 bytes; one more would make 65536, which no longer fits
    // 16 bits.
    if (entry == nullptr || entries_.size() >= kMaxEntries) {
        return -1;
    }
    try {
        entries_.push_back(*entry);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(entries_.size() - 1);
}

const GMarginEntry* GMarginPool::entry(std::uint16_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
}
