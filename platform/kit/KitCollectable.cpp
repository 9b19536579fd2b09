/*
 * Provides the defaults a derived class inherits until it overrides them: no copying, no stored
 * fields, and identity by address. Equality, order and hash all rest on the address, so they agree
 * with one another.
 */
#include "platform/kit/KitCollectable.h"

#include <cstddef>
#include <functional>

KitCollectable::~KitCollectable() = default;

KitCollectable* KitCollectable::newSpecies() const {
    return nullptr;
}

KitCollectable* KitCollectable::copy() const {
    return nullptr;
}

std::uint16_t KitCollectable::isA() const {
    return kKitDefaultClassId;
}

std::uint32_t KitCollectable::binaryStoreSize() const {
    return 0;
}

int KitCollectable::compareTo(const KitCollectable* other) const {
    if (this == other) {
        return 0;
    }
    // std::less orders unrelated pointers consistently, which a plain < does not promise.
    return std::less<const KitCollectable*>()(this, other) ? -1 : 1;
}

std::uint32_t KitCollectable::hash() const {
    auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this));
    // Folds the high half into the low: 0x00007F0012345678 gives 0x12342978.
    return static_cast<std::uint32_t>(address ^ (address >> 32));
}

bool KitCollectable::isEqual(const KitCollectable* other) const {
    return this == other;
}

bool KitCollectable::restoreGuts(KitBinaryFile&) {
    return true;
}

bool KitCollectable::restoreGuts(KitVIStream&) {
    return true;
}

void KitCollectable::saveGuts(KitBinaryFile&) const {}

void KitCollectable::saveGuts(KitVOStream&) const {}
