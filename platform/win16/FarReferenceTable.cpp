/*
 * Keeps a map from 32-bit numbers to native pointers, each entry tagged with a kind that the
 * lookups check and a size that the block lookups hand back. The table stores bare pointers and
 * never frees an object, so its owner must end the reference with remove before the object goes
 * away.
 */
#include "platform/win16/FarReferenceTable.h"

namespace platform {

FarReferenceTable& FarReferenceTable::global() {
    static FarReferenceTable table;
    return table;
}

FARREF FarReferenceTable::add(void* object, std::uint16_t kind, std::size_t size) {
    // After a wrap of the counter, live references and 0 are skipped.
    while (next_ == 0 || entries_.count(next_) != 0) {
        ++next_;
    }
    const FARREF reference = next_++;
    entries_.emplace(reference, Entry{object, kind, size});
    return reference;
}

void* FarReferenceTable::resolve(FARREF reference, std::uint16_t kind) const {
    auto found = entries_.find(reference);
    if (found == entries_.end() || found->second.kind != kind) {
        return nullptr;
    }
    return found->second.object;
}

std::uint8_t* FarReferenceTable::resolveBlock(FARREF reference, std::uint16_t kind,
                                              std::size_t& size) const {
    auto found = entries_.find(reference);
    if (found == entries_.end() || found->second.kind != kind) {
        size = 0;
        return nullptr;
    }
    size = found->second.size;
    return static_cast<std::uint8_t*>(found->second.object);
}

FARREF FarReferenceTable::findBlock(const void* block, std::uint16_t kind,
                                    std::size_t& size) const {
    // The map is keyed by reference, so a search by address walks the entries; of two references
    // to one block under the same kind, whichever the unordered map yields first is answered.
    for (const auto& [reference, entry] : entries_) {
        if (block != nullptr && entry.object == block && entry.kind == kind) {
            size = entry.size;
            return reference;
        }
    }
    size = 0;
    return 0;
}

bool FarReferenceTable::remove(FARREF reference) {
    if (entries_.erase(reference) == 0) {
        return false;
    }
    ++removals_;
    return true;
}

} // namespace platform
