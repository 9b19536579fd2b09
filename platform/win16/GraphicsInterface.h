// The graphics interface's routines that the driver calls back: the device-independent
// routines for memory bitmaps (DMENUMOBJ, DMSCANLR, DMREALIZEOBJECT) and the font engine's
// hooks. The host that plays the graphics interface installs its own; until then each answers
// what a graphics interface with nothing to offer would: no objects, no scan, no realisation,
// no fonts.
#pragma once

#include "platform/win16/Win16Types.h"

namespace platform {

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
using EngineRealizeFontRoutine = DWORD (*)(const void* logicalFont, const void* textTransform,
                                           void* fontInfo);
using EngineRealizeFontExRoutine = DWORD (*)(const void* logicalFont, const void* textTransform,
                                             void* fontInfo, DWORD flags);
using EngineDeleteFontRoutine = INT16 (*)(void* fontInfo);
using EngineEnumerateFontRoutine = INT16 (*)(const char* faceName, EnumFontCallback callback,
                                             void* clientData);

struct GraphicsInterface {
    // The last answer of the callback, 0 when nothing was enumerated.
    DmEnumObjRoutine dmEnumObj = nullptr;
    // The x of the next pixel of (style bit 1 clear) or not of the colour, -1 when none.
    DmScanLRRoutine dmScanLR = nullptr;
    // Without a physical object the size it needs, else the size realised (0: failure).
    DmRealizeObjectRoutine dmRealizeObject = nullptr;
    EngineRealizeFontRoutine engineRealizeFont = nullptr;
    EngineRealizeFontExRoutine engineRealizeFontEx = nullptr;
    EngineDeleteFontRoutine engineDeleteFont = nullptr;
    EngineEnumerateFontRoutine engineEnumerateFont = nullptr;
};

// The routines in force; a null member of an installed set keeps the stand-in's.
const GraphicsInterface& graphicsInterface();
void setGraphicsInterface(const GraphicsInterface& routines);
// Back to the stand-in's routines.
void resetGraphicsInterface();

} // namespace platform
