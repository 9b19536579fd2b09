// The graphics interface's routines that the driver calls back: the device-independent
// routines for memory bitmaps (DMENUMOBJ, DMSCANLR, DMREALIZEOBJECT, DMEXTTEXTOUT,
// DMCOLORINFO) and the font engine's hooks. The host that plays the graphics interface installs
// its own; until then each answers what a graphics interface with nothing to offer would: no
// objects, no scan, no realisation, text of no extent that draws nothing, colours as given;
// fonts are realised, deleted and listed by the font engine's stand-in (EngineFonts).
#pragma once

#include "platform/win16/Win16Types.h"

namespace platform {

struct GLYPHMETRICS;

// Called by DMENUMOBJ with each logical pen or brush; 0 stops the enumeration.
using EnumObjCallback = INT16 (*)(const BYTE* logicalObject, void* clientData);
// Called by ENGINEENUMERATEFONT with each font; 0 stops the enumeration.
using EnumFontCallback = INT16 (*)(const BYTE* logicalFont, const BYTE* textMetric, UINT16 fontType,
                                   void* clientData);

// The routines' types.
using DmEnumObjRoutine = INT16 (*)(BYTE* device, INT16 style, EnumObjCallback callback,
                                   void* clientData);
using DmScanLRRoutine = INT16 (*)(BYTE* device, INT16 x, INT16 y, DWORD physicalColor, INT16 style);
using DmRealizeObjectRoutine = DWORD (*)(BYTE* device, INT16 style, const void* logicalObject,
                                         void* physicalObject, const void* textTransform);
// Rectangles are RECTs: left, top, right, bottom, 16 bits each.
using DmExtTextOutRoutine = DWORD (*)(BYTE* device, INT16 x, INT16 y, const void* clip,
                                      const char* string, INT16 count, const BYTE* font,
                                      const BYTE* drawMode, const BYTE* textTransform,
                                      const INT16* widths, const void* opaque, UINT16 options);
using DmColorInfoRoutine = DWORD (*)(BYTE* device, DWORD colour, DWORD* physical);
using EngineRealizeFontRoutine = DWORD (*)(const void* logicalFont, const void* textTransform,
                                           void* fontInfo);
// As EngineRealizeFontRoutine, for the font in the application's device context.
using EngineRealizeFontExRoutine = DWORD (*)(HANDLE16 dc, const void* logicalFont,
                                             const void* textTransform, void* fontInfo,
                                             DWORD flags);
using EngineDeleteFontRoutine = INT16 (*)(void* fontInfo);
// ENGINEGETCHARWIDTHEX: the widths of the codes first to last of a realised font, one entry
// each; 0 (nothing written) for an unknown font or first above last.
using EngineGetCharWidthExRoutine = INT16 (*)(const void* fontInfo, UINT16 first, UINT16 last,
                                              INT16* widths);
// ENGINESETFONTCONTEXT: the font and escapement (tenths of a degree) of the glyph calls.
using EngineSetFontContextRoutine = INT16 (*)(const void* fontInfo, INT16 escapementTenths);
// ENGINEGETGLYPHBMP: the glyph of a code in the font's context; format 4 fills the metrics
// only, format 1 also writes the one-bit bitmap (rows padded to 32 bits) when it fits size.
// Answers the bitmap's size (0 when nothing could be had or written).
using EngineGetGlyphBmpRoutine = DWORD (*)(HANDLE16 dc, const void* fontInfo, UINT16 code,
                                           UINT16 format, BYTE* buffer, DWORD size,
                                           GLYPHMETRICS* metrics);
using EngineEnumerateFontRoutine = INT16 (*)(const char* faceName, EnumFontCallback callback,
                                             void* clientData);

struct GraphicsInterface {
    // The last answer of the callback, 0 when nothing was enumerated.
    DmEnumObjRoutine dmEnumObj = nullptr;
    // The x of the next pixel of (style bit 1 clear) or not of the colour, -1 when none.
    DmScanLRRoutine dmScanLR = nullptr;
    // Without a physical object the size it needs, else the size realised (0: failure).
    DmRealizeObjectRoutine dmRealizeObject = nullptr;
    // Draws the string into the 1-bit bitmap; with a negative count only measures it. Answers
    // the extent: width in the low word, height in the high word.
    DmExtTextOutRoutine dmExtTextOut = nullptr;
    // The physical colour of the colour for the bitmap, stored where given.
    DmColorInfoRoutine dmColorInfo = nullptr;
    EngineRealizeFontRoutine engineRealizeFont = nullptr;
    EngineRealizeFontExRoutine engineRealizeFontEx = nullptr;
    EngineDeleteFontRoutine engineDeleteFont = nullptr;
    EngineEnumerateFontRoutine engineEnumerateFont = nullptr;
    EngineGetCharWidthExRoutine engineGetCharWidthEx = nullptr;
    EngineSetFontContextRoutine engineSetFontContext = nullptr;
    EngineGetGlyphBmpRoutine engineGetGlyphBmp = nullptr;
};

// The routines in force; a null member of an installed set keeps the stand-in's.
const GraphicsInterface& graphicsInterface();
void setGraphicsInterface(const GraphicsInterface& routines);
// Back to the stand-in's routines.
void resetGraphicsInterface();

} // namespace platform
