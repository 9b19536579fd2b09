// The driver's transfers of device-independent bitmaps onto memory bitmaps and the band, as
// the entry points call them: a stretched transfer, the unstretched one that it serves, and the
// moving of bits between a memory bitmap and a device-independent bitmap.
//
// Stand-ins until the raster output of the print driver exists: each answers 0 (nothing
// moved) and, while a test has switched the record on, records its call, so that callers can be
// checked through dibTransferCalls().
#pragma once

#include "foundation/GBox.h"
#include "platform/win16/Win16Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class GWin16PrintDriver;

// Rows drawn, or -1. The band flag is 1 when the target is the band bitmap.
INT16 stretchDIBits(GWin16PrintDriver* driver, BYTE* target, INT16 getFlag, INT16 destinationX,
                    INT16 destinationY, INT16 destinationWidth, INT16 destinationHeight,
                    INT16 sourceX, INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight,
                    const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                    const BYTE* conversionInfo, DWORD rasterOperation, const BYTE* brush,
                    const BYTE* drawMode, const GBox* clip, INT16 bandFlag);
INT16 setDIBitsToTarget(GWin16PrintDriver* driver, BYTE* target, INT16 x, INT16 y, UINT16 firstScan,
                        UINT16 scanCount, const GBox* clip, const BYTE* drawMode, const BYTE* bits,
                        DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                        const BYTE* conversionInfo, INT16 bandFlag);
// Scans moved, or -1.
INT16 deviceBitmapBits(GWin16PrintDriver* driver, BYTE* bitmap, INT16 getFlag, UINT16 firstScan,
                       UINT16 scanCount, BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo,
                       DWORD bitmapInfoSize, const BYTE* drawMode, const BYTE* conversionInfo);

struct DibTransferCall {
    std::string operation;
    GWin16PrintDriver* driver = nullptr;
    BYTE* target = nullptr;
    // Destination (x, y, width, height) and source (x, y, width, height) of a stretch; x, y,
    // first scan and scan count of the others.
    std::vector<INT16> values;
    DWORD rasterOperation = 0;
    std::optional<GBox> clip;
    INT16 bandFlag = 0;
};
// Off by default: a driver that transfers bitmaps keeps nothing per call. Switching it off
// forgets the record.
void recordDibTransferCalls(bool on);
std::vector<DibTransferCall>& dibTransferCalls();
// Runs inside every recorded call (tests: a call that arrives while a transfer runs).
void setDibTransferHook(std::function<void(const DibTransferCall&)> hook);
