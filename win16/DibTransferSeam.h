// The driver's transfers of device-independent bitmaps onto memory bitmaps and the band, as
// the entry points call them: a stretched transfer, the unstretched one that it serves, and the
// moving of bits between a memory bitmap and a device-independent bitmap.
//
// A stretched transfer pulls the bitmap through a row pipeline (read, scale, clip, convert to
// the target's format, copy) and lays every row onto the target with the raster engine's
// block transfer. The driver may be null (a memory bitmap of no device context).
#pragma once

#include "foundation/GBox.h"
#include "platform/win16/Win16Types.h"

class GWin16PrintDriver;

// Rows laid down, or -1 for a get request or a bitmap that cannot be read. The band flag is 1
// when the target is the band bitmap: rows are then clipped to the current band and made
// band-relative.
INT16 stretchDIBits(GWin16PrintDriver* driver, BYTE* target, INT16 getFlag, INT16 destinationX,
                    INT16 destinationY, INT16 destinationWidth, INT16 destinationHeight,
                    INT16 sourceX, INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight,
                    const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                    const BYTE* conversionInfo, DWORD rasterOperation, const BYTE* brush,
                    const BYTE* drawMode, const GBox* clip, INT16 bandFlag);
// The bits hold the scans from the first scan on; they are laid at rows y + first scan on.
// setDIBitsOntoBox stretches them onto a box that stands for scanCount scans.
INT16 setDIBitsToTarget(GWin16PrintDriver* driver, BYTE* target, INT16 x, INT16 y, UINT16 firstScan,
                        UINT16 scanCount, const GBox* clip, const BYTE* drawMode, const BYTE* bits,
                        DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                        const BYTE* conversionInfo, INT16 bandFlag);
INT16 setDIBitsOntoBox(GWin16PrintDriver* driver, BYTE* target, const GBox& box, UINT16 firstScan,
                       UINT16 scanCount, const GBox* clip, const BYTE* drawMode, const BYTE* bits,
                       DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                       INT16 bandFlag);
// Scans moved (or, without bits, the scan count once biSizeImage is written), or -1. Scans are
// counted from the bitmap's bottom row in both directions; the bits hold the scans from the
// first scan on, as many as bitsSize holds.
INT16 deviceBitmapBits(GWin16PrintDriver* driver, BYTE* bitmap, INT16 getFlag, UINT16 firstScan,
                       UINT16 scanCount, BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo,
                       DWORD bitmapInfoSize, const BYTE* drawMode, const BYTE* conversionInfo);
