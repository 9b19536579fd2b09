// A memory bitmap of fuzzed header over a bits block of fuzzed size for the raster engine's
// fuzz targets.
#pragma once

#include "fuzz/support/FuzzInput.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/PDeviceLayout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace fuzz {

// A 32-byte header over a bits block of fuzzed size, both filed in the reference table.
struct FuzzedBitmap {
    explicit FuzzedBitmap(fuzz::FuzzInput& f) {
        header = f.bytes<32>();
        bits.resize(f.word() % 8192);
        bitsReference = table().add(bits.data(), pdevice::kBitmapBitsReferenceKind, bits.size());
        if ((f.byte() & 1) != 0) {
            kitEncodeU32(header.data() + pdevice::kBitsOffset, bitsReference);
        }
        headerReference =
            table().add(header.data(), pdevice::kDeviceBlockKind, pdevice::kBitmapHeaderSize);
    }
    ~FuzzedBitmap() {
        table().remove(bitsReference);
        table().remove(headerReference);
    }
    static platform::FarReferenceTable& table() { return platform::FarReferenceTable::global(); }

    std::array<std::uint8_t, 32> header{};
    std::vector<std::uint8_t> bits;
    FARREF bitsReference = 0;
    FARREF headerReference = 0;
};

} // namespace fuzz
