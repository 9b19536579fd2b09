// The blocks that the graphics interface hands to every drawing call (layouts in
// platform/win16/gdi/PDeviceLayout.h), read and written byte by byte at their fixed offsets.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/PDeviceLayout.h"

class GPrintDriver;

namespace pdevice {

WORD firstWord(const BYTE* block);
bool isMemoryBitmap(const BYTE* block);
DWORD key(const BYTE* device);
FARREF driverReference(const BYTE* device);
FARREF bitsReference(const BYTE* bitmapHeader);
FARREF deviceReference(const BYTE* bitmapHeader);
// ENABLE binds the device to its driver: the key and the driver's reference.
void bind(BYTE* device, DWORD key, FARREF driverReference);

// The device block at the end of a bitmap header chain, the block itself when it is a device;
// null for a null block, a null, unknown or stale reference, a referenced block too small for
// what is read from it, or a chain longer than kMaxChain.
const BYTE* deviceOf(const BYTE* block);
// The print driver of a device or memory bitmap; null where deviceOf is null or the reference
// at offset 6 does not name a print driver held by the driver registry.
GPrintDriver* printDriverOf(const BYTE* block);

} // namespace pdevice
