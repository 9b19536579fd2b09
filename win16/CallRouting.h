// Where a drawing call goes. The print driver of a PDEVICE (or of the device a memory bitmap
// belongs to) and the route of the call: to the driver object, to the raster engine for a
// memory bitmap, to the raster engine on the driver's current band, or nowhere because the
// current band does not take it.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>

class GWin16PrintDriver;

enum class Route : std::uint8_t {
    Driver = 0,
    MemoryBitmap = 1,
    Band = 2,
    Dropped = 3,
};

// What a call does, for the band rules.
enum class CallKind : std::uint8_t {
    None = 0,
    TextQuery = 1, // font and text queries
    Text = 2,      // text drawing
    Object = 3,    // object and colour calls
    Graphics = 4,  // graphics drawing
};

// The print driver of the block, null when there is none or no block (see
// pdevice::printDriverOf).
GWin16PrintDriver* driverFromDevice(const BYTE* device);

// The route of a call on `device` (not null). For Route::Band the device becomes the band
// bitmap header. A band without memory takes no drawing: the call is dropped.
Route routeCall(GWin16PrintDriver* driver, BYTE*& device, CallKind kind);
