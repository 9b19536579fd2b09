#include "platform/win16/GraphicsInterface.h"

#include "platform/win16/EngineFonts.h"

namespace platform {

namespace {

GraphicsInterface standIn() {
    GraphicsInterface routines;
    routines.dmEnumObj = [](BYTE*, INT16, EnumObjCallback, void*) -> INT16 { return 0; };
    routines.dmScanLR = [](BYTE*, INT16, INT16, DWORD, INT16) -> INT16 { return -1; };
    routines.dmRealizeObject = [](BYTE*, INT16, const void*, void*, const void*) -> DWORD {
        return 0;
    };
    routines.dmExtTextOut = [](BYTE*, INT16, INT16, const void*, const char*, INT16, const BYTE*,
                               const BYTE*, const BYTE*, const INT16*, const void*,
                               UINT16) -> DWORD { return 0; };
    routines.dmColorInfo = [](BYTE*, DWORD colour, DWORD* physical) -> DWORD {
        // Only the low 24 bits count: 0x02FF8000 answers 0x00FF8000, in the result and through the
        // pointer alike.
        const DWORD logical = colour & 0xFFFFFF;
        if (physical != nullptr) {
            *physical = logical;
        }
        return logical;
    };
    routines.engineRealizeFont = engineRealizeFont;
    routines.engineRealizeFontEx = engineRealizeFontEx;
    routines.engineDeleteFont = engineDeleteFont;
    routines.engineEnumerateFont = engineEnumerateFont;
    routines.engineGetCharWidthEx = engineGetCharWidthEx;
    routines.engineSetFontContext = engineSetFontContext;
    routines.engineGetGlyphBmp = engineGetGlyphBmp;
    return routines;
}

GraphicsInterface& current() {
    // Built at the first call, so code that runs during static initialisation finds it filled as
    // well.
    static GraphicsInterface routines = standIn();
    return routines;
}

template <class F> void take(F& into, F given) {
    // A null leaves the entry in force, so sets installed one after another add up until a reset.
    if (given != nullptr) {
        into = given;
    }
}

} // namespace

const GraphicsInterface& graphicsInterface() {
    return current();
}

void setGraphicsInterface(const GraphicsInterface& routines) {
    GraphicsInterface& into = current();
    take(into.dmEnumObj, routines.dmEnumObj);
    take(into.dmScanLR, routines.dmScanLR);
    take(into.dmRealizeObject, routines.dmRealizeObject);
    take(into.dmExtTextOut, routines.dmExtTextOut);
    take(into.dmColorInfo, routines.dmColorInfo);
    take(into.engineRealizeFont, routines.engineRealizeFont);
    take(into.engineRealizeFontEx, routines.engineRealizeFontEx);
    take(into.engineDeleteFont, routines.engineDeleteFont);
    take(into.engineEnumerateFont, routines.engineEnumerateFont);
    take(into.engineGetCharWidthEx, routines.engineGetCharWidthEx);
    take(into.engineSetFontContext, routines.engineSetFontContext);
    take(into.engineGetGlyphBmp, routines.engineGetGlyphBmp);
}

void resetGraphicsInterface() {
    current() = standIn();
}

} // namespace platform
