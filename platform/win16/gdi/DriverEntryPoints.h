// The printer-driver interface's entry points of the drawing and device-context sides, as the
// graphics interface calls them. Each application buffer (escape input and output, device
// modes, bitmap bits and bitmap info) comes with its size in bytes. Every drawing entry point
// finds the print driver from its PDEVICE, following memory bitmaps to their device, and sends
// the call to the driver, to the raster engine (memory bitmaps, the current band) or nowhere.
#pragma once

#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/DriverExport.h"

// The rectangles and points of the calls (foundation/GBox.h, foundation/GPoint.h).
struct GBox;
struct GPoint;

// --- Drawing side ------------------------------------------------------------------------
PD_EXPORT INT16 BITBLT(BYTE* destination, INT16 destinationX, INT16 destinationY, BYTE* source,
                       INT16 sourceX, INT16 sourceY, INT16 width, INT16 height,
                       DWORD rasterOperation, const BYTE* brush, const BYTE* drawMode);
// The physical colour (4 bytes) is written where given.
PD_EXPORT DWORD COLORINFO(BYTE* device, DWORD color, BYTE* physicalColor);
PD_EXPORT INT16 ENUMDFONTS(BYTE* device, const char* faceName, platform::EnumFontCallback callback,
                           void* clientData);
PD_EXPORT INT16 ENUMOBJ(BYTE* device, INT16 style, platform::EnumObjCallback callback,
                        void* clientData);
PD_EXPORT INT16 OUTPUT(BYTE* device, INT16 style, INT16 count, GPoint* points, DWORD pointsSize,
                       const BYTE* pen, const BYTE* brush, const BYTE* drawMode, const GBox* clip);
PD_EXPORT DWORD PIXEL(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, const BYTE* drawMode);
PD_EXPORT DWORD REALIZEOBJECT(BYTE* device, INT16 style, const BYTE* logicalObject,
                              BYTE* physicalObject, const BYTE* textTransform);
PD_EXPORT INT16 SCANLR(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, INT16 style);
// The text calls: the string of stringSize bytes (count bytes, or 16-bit codes with
// ETO_GLYPH_INDEX), the widths of widthsSize bytes (one 16-bit value a code); the physical
// font is a FONTINFO filed in the far-reference table with its size.
PD_EXPORT DWORD STRBLT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                       DWORD stringSize, INT16 count, const BYTE* font, BYTE* drawMode,
                       const BYTE* textTransform);
PD_EXPORT DWORD EXTTEXTOUT(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                           DWORD stringSize, INT16 count, const BYTE* font, BYTE* drawMode,
                           const BYTE* textTransform, const INT16* widths, DWORD widthsSize,
                           const GBox* opaque, UINT16 options);
PD_EXPORT INT16 GETCHARWIDTH(BYTE* device, INT16* widths, DWORD widthsSize, UINT16 first,
                             UINT16 last, const BYTE* font, const BYTE* drawMode,
                             const BYTE* fontTransform);
PD_EXPORT INT16 FASTBORDER(const GBox* rectangle, INT16 horizontalBorder, INT16 verticalBorder,
                           DWORD rasterOperation, BYTE* device, const BYTE* brush,
                           const BYTE* drawMode, const GBox* clip);
PD_EXPORT INT16 SETATTRIBUTE(BYTE* device, INT16 state, INT16 index, INT16 attribute);
PD_EXPORT INT16 STRETCHDIB(BYTE* device, INT16 getSet, INT16 destinationX, INT16 destinationY,
                           INT16 destinationWidth, INT16 destinationHeight, INT16 sourceX,
                           INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight, const BYTE* bits,
                           DWORD bitsSize, const BYTE* bitmapInfo, DWORD bitmapInfoSize,
                           const BYTE* conversionInfo, DWORD rasterOperation, const BYTE* brush,
                           const BYTE* drawMode, const GBox* clip);
PD_EXPORT INT16 SETDIBITSTODEVICE(BYTE* device, INT16 x, INT16 y, UINT16 firstScan,
                                  UINT16 scanCount, const GBox* clip, const BYTE* drawMode,
                                  const BYTE* bits, DWORD bitsSize, const BYTE* bitmapInfo,
                                  DWORD bitmapInfoSize, const BYTE* conversionInfo);
PD_EXPORT INT16 DEVICEBITMAPBITS(BYTE* bitmap, INT16 getSet, UINT16 firstScan, UINT16 scanCount,
                                 BYTE* bits, DWORD bitsSize, BYTE* bitmapInfo, DWORD bitmapInfoSize,
                                 const BYTE* drawMode, const BYTE* conversionInfo);
PD_EXPORT INT16 DEVICEBITMAP(BYTE* device, INT16 command, BYTE* bitmap, BYTE* bits);
// Escapes: the input and output blocks with their sizes (0 with a null block).
PD_EXPORT INT16 CONTROL(BYTE* device, INT16 escape, const BYTE* input, DWORD inputSize,
                        BYTE* output, DWORD outputSize);

// --- Device-context side -----------------------------------------------------------------
// `buffer` is the PDEVICE (enable styles 0 and 0x8000) or the GDIINFO (inquiry styles 1 and
// 0x8001) of `bufferSize` bytes; the device mode is the initialisation data.
PD_EXPORT WORD ENABLE(BYTE* buffer, DWORD bufferSize, INT16 style, const char* deviceType,
                      const char* outputFile, const BYTE* deviceMode, DWORD deviceModeSize);
PD_EXPORT void DISABLE(BYTE* device);

// --- Configuration side ------------------------------------------------------------------
// Each device mode comes with its size in bytes; a port may be null (an empty port).
namespace gdi {
// The caller's routine that takes one property-sheet page, with the caller's data.
using AddPageCallback = BOOL (*)(DWORD page, DWORD data);
} // namespace gdi

PD_EXPORT void DEVICEMODE(HANDLE16 window, HANDLE16 module, const char* device, const char* port);
// Mode 0 answers the DEVMODE's size; else 1 (2: the sheet was cancelled) or -1.
PD_EXPORT INT16 EXTDEVICEMODE(HANDLE16 window, HANDLE16 module, BYTE* out, DWORD outSize,
                              const char* device, const char* port, const BYTE* in, DWORD inSize,
                              const char* profile, WORD mode);
// The device is the input DEVMODE's dmDeviceName.
PD_EXPORT INT16 ADVANCEDSETUPDIALOG(HANDLE16 window, HANDLE16 module, const BYTE* in, DWORD inSize,
                                    BYTE* out, DWORD outSize);
PD_EXPORT INT16 DEVINSTALL(HANDLE16 window, const char* model, const char* oldPort,
                           const char* newPort);
// The capability's answer (-1 by default); a null output asks for the answer alone, an output
// smaller than the entries answers -1 with nothing written. A null DEVMODE: the stored one.
PD_EXPORT DWORD DEVICECAPABILITIES(const char* device, const char* port, WORD index, BYTE* out,
                                   DWORD outSize, const BYTE* devmode, DWORD devmodeSize);
PD_EXPORT INT16 EXTDEVICEMODEPROPSHEET(HANDLE16 window, HANDLE16 module, const char* device,
                                       const char* port, DWORD reserved,
                                       gdi::AddPageCallback addPage, DWORD data);
// Registers (flag 0) or unregisters the extension module of that file name in the driver's
// directory: 0 on success, else the extension status; an empty name answers whether
// extensions are switched on; 1 without a query driver.
PD_EXPORT WORD QXDRV_REGISTEREXTENSION(const char* device, const char* port, const char* fileName,
                                       WORD flag);
