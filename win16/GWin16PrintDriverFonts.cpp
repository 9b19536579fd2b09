// Fonts of the Windows print driver that are not the realisation's: the font enumeration and
// the TrueType face test.
#include "win16/GWin16PrintDriver.h"

#include "platform/win16/EngineFonts.h"
#include "platform/win16/GraphicsInterface.h"

namespace {

std::int16_t fontTypeCallback(const std::uint8_t*, const std::uint8_t*, std::uint16_t fontType,
                              void* clientData) {
    *static_cast<std::uint16_t*>(clientData) = fontType;
    return 0;
}

} // namespace

bool GWin16PrintDriver::isTrueTypeFace(const char* faceName) {
    std::uint16_t type = 0;
    return platform::graphicsInterface().engineEnumerateFont(faceName, fontTypeCallback, &type) ==
               0 &&
           (type & platform::TRUETYPE_FONTTYPE) != 0;
}

std::int16_t GWin16PrintDriver::enumDFonts(std::uint8_t*, const char* faceName,
                                           platform::EnumFontCallback callback, void* data) {
    return platform::graphicsInterface().engineEnumerateFont(faceName, callback, data);
}
