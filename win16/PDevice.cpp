/*
 * Reads the fields of device and bitmap header blocks, and follows far references from a bitmap
 * header to its device and from there to the print driver. A first word equal to kMemoryBitmapType
 * marks a bitmap header; any other value is taken for a device. The field readers check neither
 * null nor size, so callers must pass a block large enough.
 */
#include "win16/PDevice.h"

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/GPrintDriver.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"

namespace pdevice {

WORD firstWord(const BYTE* block) {
    return kitDecodeU16(block + kWordOffset);
}

bool isMemoryBitmap(const BYTE* block) {
    return firstWord(block) == kMemoryBitmapType;
}

DWORD key(const BYTE* device) {
    return kitDecodeU32(device + kKeyOffset);
}

FARREF driverReference(const BYTE* device) {
    return kitDecodeU32(device + kDriverOffset);
}

FARREF bitsReference(const BYTE* bitmapHeader) {
    return kitDecodeU32(bitmapHeader + kBitsOffset);
}

FARREF deviceReference(const BYTE* bitmapHeader) {
    return kitDecodeU32(bitmapHeader + kDeviceOffset);
}

void bind(BYTE* device, DWORD key, FARREF driverReference) {
    kitEncodeU32(device + kKeyOffset, key);
    kitEncodeU32(device + kDriverOffset, driverReference);
}

const BYTE* deviceOf(const BYTE* block) {
    // Step 0 looks at the given block itself, so a device may lie up to kMaxChain references away.
    // The limit also ends a chain that loops back on itself.
    for (int step = 0; block != nullptr && step <= kMaxChain; ++step) {
        if (!isMemoryBitmap(block)) {
            return block;
        }
        std::size_t size = 0;
        const BYTE* next = platform::FarReferenceTable::global().resolveBlock(
            deviceReference(block), kDeviceBlockKind, size);
        // What is read next: the first word, then offset 18 of a header or 6 of a device.
        if (next == nullptr || size < 2 ||
            size < (isMemoryBitmap(next) ? kBitmapHeaderSize : kSize)) {
            return nullptr;
        }
        block = next;
    }
    return nullptr;
}

GPrintDriver* printDriverOf(const BYTE* block) {
    const BYTE* device = deviceOf(block);
    if (device == nullptr) {
        return nullptr;
    }
    // The lookup by kind refuses a reference filed for something other than a driver.
    auto* driver = platform::FarReferenceTable::global().resolveAs<GDriver>(
        driverReference(device), GDriverServer::kDriverReferenceKind);
    return driver != nullptr ? driver->asPrintDriver() : nullptr;
}

} // namespace pdevice
