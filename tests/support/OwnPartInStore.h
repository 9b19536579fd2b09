// The bytes that a store writes for an object's own part, the part that binaryStoreSize()
// measures.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitCollectable.h"
#include "platform/kit/KitRecursiveStore.h"

// The object's outermost store on a binary file without the magic and the class id.
inline std::vector<std::uint8_t> ownPartInStore(const KitCollectable& object) {
    KitBinaryFile file;
    kitStore(file, &object);
    const std::vector<std::uint8_t> bytes = file.contents();
    constexpr std::size_t kOpening = 4 + 2;
    return bytes.size() < kOpening
               ? std::vector<std::uint8_t>()
               : std::vector<std::uint8_t>(bytes.begin() + kOpening, bytes.end());
}
