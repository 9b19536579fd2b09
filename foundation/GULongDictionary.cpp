/*
 * Keeps persistent objects under numeric keys and moves them to and from binary files and virtual
 * streams. Both saveTo overloads run one template that counts the chosen values and then writes
 * them. Both restoreFrom overloads run another that reads one entry at a time and passes it to
 * merge, where the callback settles a collision. purge puts its question to the same callback.
 */
#include "foundation/GULongDictionary.h"

#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

#include <vector>

namespace {

// One name for the three file and stream types lets the save and restore templates test any of
// them.
bool good(const KitBinaryFile& file) {
    return !file.failed();
}
bool good(const KitVOStream& stream) {
    return !stream.failed();
}
bool good(const KitVIStream& stream) {
    return !stream.failed();
}

} // namespace

bool GULongDictionary::insert(std::uint32_t key, MPersistent* value) {
    return entries_.emplace(key, value).second;
}

MPersistent* GULongDictionary::remove(std::uint32_t key) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        return nullptr;
    }
    MPersistent* value = entry->second;
    entries_.erase(entry);
    return value;
}

MPersistent* GULongDictionary::find(std::uint32_t key) const {
    const auto entry = entries_.find(key);
    return entry == entries_.end() ? nullptr : entry->second;
}

std::size_t GULongDictionary::keys(std::unique_ptr<std::uint32_t[]>& keys) const {
    // Frees the array the caller passed in before the empty test, so no earlier keys are left in
    // it.
    keys.reset();
    if (entries_.empty()) {
        return 0;
    }
    keys = std::make_unique<std::uint32_t[]>(entries_.size());
    std::size_t at = 0;
    for (const auto& [key, value] : entries_) {
        keys[at++] = key;
    }
    return at;
}

template <class Out>
bool GULongDictionary::save(Out& out, SaveFilter filter, std::uint32_t userData) const {
    std::size_t count = 0;
    for (const auto& [key, value] : entries_) {
        if (filter == nullptr || filter(value, kCountValue, userData) == 1) {
            ++count;
        }
    }
    // The stored count has 16 bits, and 65536 would be written as 0, so the save ends here before
    // its first byte.
    if (count > 0xFFFF) {
        return false;
    }
    if (good(out)) {
        stored::putU16(out, std::uint16_t(count));
    }
    for (const auto& [key, value] : entries_) {
        if (filter != nullptr && filter(value, kWriteValue, userData) != 1) {
            continue;
        }
        if (good(out)) {
            stored::putU32(out, key);
            kitStore(out, value);
        }
        if (filter != nullptr) {
            filter(value, kValueWritten, userData);
        }
    }
    return good(out);
}

bool GULongDictionary::saveTo(KitBinaryFile& file, SaveFilter filter,
                              std::uint32_t userData) const {
    return save(file, filter, userData);
}

bool GULongDictionary::saveTo(KitVOStream& stream, SaveFilter filter,
                              std::uint32_t userData) const {
    return save(stream, filter, userData);
}

void GULongDictionary::merge(std::uint32_t key, MPersistent* value) {
    const auto entry = entries_.find(key);
    if (entry == entries_.end()) {
        entries_.emplace(key, value);
        if (merge_ != nullptr) {
            // The value is already in the map when the callback hears of it, and the answer is not
            // used.
            merge_(value, nullptr, kRestoredInsert);
        }
        return;
    }
    // Exactly one of the two values survives and the other is deleted. Without a callback the
    // restored value wins.
    if (merge_ == nullptr || merge_(value, entry->second, kRestoredCollision) == 1) {
        delete entry->second;
        entry->second = value;
    } else {
        delete value;
    }
}

template <class In> bool GULongDictionary::restore(In& in) {
    std::uint16_t count = 0;
    if (!stored::getU16(in, count)) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        if (!stored::getU32(in, key)) {
            return false;
        }
        bool created = false;
        MPersistent* value = restorePersistent(in, &created);
        // Accepts only an object that this read has made. One that is not new may be held
        // elsewhere, and merge or purge could later delete it.
        if (value == nullptr || !created || !good(in)) {
            if (created) {
                delete value;
            }
            // The input need not have failed by itself when the object is null or refused, so the
            // failure is recorded here for later readers.
            in.setFailed();
            return false;
        }
        merge(key, value);
    }
    return good(in);
}

bool GULongDictionary::restoreFrom(KitBinaryFile& file) {
    return restore(file);
}

bool GULongDictionary::restoreFrom(KitVIStream& stream) {
    return restore(stream);
}

void GULongDictionary::purge() {
    if (merge_ == nullptr) {
        return;
    }
    // The keys are gathered first because erasing an entry inside the loop over the map would
    // invalidate the loop's iterator.
    std::vector<std::uint32_t> chosen;
    for (const auto& [key, value] : entries_) {
        if (merge_(nullptr, value, kPurgeQuery) == 1) {
            chosen.push_back(key);
        }
    }
    for (std::uint32_t key : chosen) {
        // remove takes the pointer out before the delete, so the map does not hold a freed value.
        delete remove(key);
    }
}
