/*
 * Holds up to 26 byte buffers, each owned by its entry and freed with delete[]. A buffer comes in
 * through put, a copy, a merge or a restore, and get lends it out as a block that does not own it.
 * Such a view is good only until its entry is replaced or cleared, or the cache is destroyed. One
 * pair of templates does the saving and restoring for both the file and the stream forms, so their
 * layouts cannot drift apart.
 */
#include "fonts/GTTTableCache.h"

#include <cstring>
#include <new>

#include "fonts/StoredBytes.h"
#include "foundation/StoredValue.h"

GTTTableCache::~GTTTableCache() {
    clearEntries();
}

void GTTTableCache::clearEntries() {
    for (Entry& entry : entries_) {
        delete[] entry.bytes;
        // Resetting the entry keeps a later put, restore or destructor from deleting the same
        // buffer again.
        entry = {};
    }
}

void GTTTableCache::put(std::uint8_t index, GDataBlock& block) {
    if (index >= kEntries) {
        return;
    }
    Entry& entry = entries_[index];
    delete[] entry.bytes;
    // Braced initialisers run left to right, so the length is read before release() gives up the
    // bytes.
    entry = {true, block.length(), block.release()};
    ++entered_;
}

std::unique_ptr<GDataBlock> GTTTableCache::get(std::uint8_t index) const {
    if (!has(index)) {
        return nullptr;
    }
    const Entry& entry = entries_[index];
    // An empty block says the table is known to be absent, while null says nothing is known, so
    // callers must tell the two apart.
    if (entry.length == 0) {
        return std::unique_ptr<GDataBlock>(new (std::nothrow) GDataBlock);
    }
    if (entry.bytes == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<GDataBlock>(new (std::nothrow)
                                           GDataBlock(entry.bytes, entry.length, false));
}

void GTTTableCache::mergeFrom(GTTTableCache& other) {
    if (&other == this) {
        return;
    }
    for (std::uint8_t i = 0; i < kEntries; ++i) {
        if (other.entries_[i].present && !entries_[i].present) {
            entries_[i] = other.entries_[i];
            // The pointer now has its new owner; left here as well, it would be deleted by both
            // caches.
            other.entries_[i] = {};
        }
    }
}

GTTTableCache* GTTTableCache::newSpecies() const {
    return new (std::nothrow) GTTTableCache;
}

GTTTableCache* GTTTableCache::copy() const {
    auto* cache = new (std::nothrow) GTTTableCache;
    if (cache != nullptr) {
        // Assignment of the whole cache is deleted, so the root part is assigned through the base
        // class and the entries are copied one by one below.
        static_cast<MPersistent&>(*cache) = *this;
        cache->entered_ = entered_;
        for (std::uint8_t i = 0; i < kEntries; ++i) {
            const Entry& entry = entries_[i];
            cache->entries_[i] = {entry.present, entry.length,
                                  GDataBlock::copyOf(entry.bytes, entry.length)};
        }
    }
    return cache;
}

std::uint32_t GTTTableCache::binaryStoreSize() const {
    // Version 4, entry count 1, entered count 4 and 26 presences of 2 make 61 bytes beyond the
    // root part; a present table of 100 bytes adds 104.
    std::uint32_t size = MPersistent::binaryStoreSize() + 4 + 1 + 4 + 2u * kEntries;
    for (const Entry& entry : entries_) {
        if (entry.present) {
            size += 4 + entry.storedLength();
        }
    }
    return size;
}

template <class In> bool GTTTableCache::restoreCache(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::uint8_t count = 0;
    std::uint32_t entered = 0;
    if (!stored::getByte(in, count) || !stored::getU32(in, entered)) {
        return false;
    }
    // Checked before clearEntries, so a refused count leaves the old entries in place, and the
    // loop below cannot index past the array.
    if (count > kEntries) {
        in.setFailed();
        return false;
    }
    clearEntries();
    entered_ = entered;
    for (std::uint8_t i = 0; i < count; ++i) {
        std::uint16_t present = 0;
        if (!stored::getU16(in, present)) {
            return false;
        }
        // A presence other than 1 has no length or bytes after it, so the next read is the next
        // entry's presence.
        if (present != 1) {
            continue;
        }
        std::uint32_t length = 0;
        if (!stored::getU32(in, length)) {
            return false;
        }
        std::uint8_t* bytes = nullptr;
        // Length 0 skips the read, so a null pointer here can only mean failure. Entries restored
        // before a failure stay in the cache.
        if (length != 0 && (bytes = stored::getBytes(in, length)) == nullptr) {
            return false;
        }
        entries_[i] = {true, length, bytes};
    }
    return true;
}

template <class Out> void GTTTableCache::saveCache(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putByte(out, kEntries);
    stored::putU32(out, entered_);
    for (const Entry& entry : entries_) {
        stored::putU16(out, entry.present ? 1 : 0);
        if (entry.present) {
            stored::putU32(out, entry.storedLength());
            stored::putBytes(out, entry.bytes, entry.storedLength());
        }
    }
}

bool GTTTableCache::restoreGuts(KitBinaryFile& file) {
    return restoreCache(file);
}
bool GTTTableCache::restoreGuts(KitVIStream& stream) {
    return restoreCache(stream);
}
void GTTTableCache::saveGuts(KitBinaryFile& file) const {
    saveCache(file);
}
void GTTTableCache::saveGuts(KitVOStream& stream) const {
    saveCache(stream);
}

bool GTTTableCache::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GTTTableCache::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Equal class ids come first because the cast below relies on them. The entered count takes no
    // part in the comparison.
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& cache = static_cast<const GTTTableCache&>(other);
    for (std::uint8_t i = 0; i < kEntries; ++i) {
        const Entry& a = entries_[i];
        const Entry& b = cache.entries_[i];
        if (a.present != b.present || a.length != b.length) {
            return false;
        }
        // Also covers two entries without bytes, which must not reach memcmp.
        if (a.bytes == b.bytes) {
            continue;
        }
        if (a.bytes == nullptr || b.bytes == nullptr ||
            std::memcmp(a.bytes, b.bytes, a.length) != 0) {
            return false;
        }
    }
    return true;
}
