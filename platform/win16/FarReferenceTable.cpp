#include "platform/win16/FarReferenceTable.h"

namespace platform {

FarReferenceTable& FarReferenceTable::global() {
    static FarReferenceTable table;
    return table;
}

FARREF FarReferenceTable::add(void* object, std::uint16_t kind) {
    // After a wrap of the counter, live references and 0 are skipped.
    while (next_ == 0 || entries_.count(next_) != 0) {
        ++next_;
    }
    const FARREF reference = next_++;
    entries_.emplace(reference, Entry{object, kind});
    return reference;
}

void* FarReferenceTable::resolve(FARREF reference, std::uint16_t kind) const {
    auto found = entries_.find(reference);
    if (found == entries_.end() || found->second.kind != kind) {
        return nullptr;
    }
    return found->second.object;
}

bool FarReferenceTable::remove(FARREF reference) {
    return entries_.erase(reference) != 0;
}

} // namespace platform
