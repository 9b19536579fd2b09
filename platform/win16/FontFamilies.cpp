/*
 * Lists font families by running the engine's enumeration of single fonts through a filter that
 * passes on the first font of each face name, then reporting the DEFAULT_GUI_FONT stock font as a
 * raster family. The walk's state travels through the engine as the client data pointer. A 0 from
 * the caller's callback ends the listing before the stock font is reached.
 */
#include "platform/win16/FontFamilies.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"

#include <array>
#include <set>
#include <string>

namespace platform {

namespace {

constexpr std::size_t kTextMetricSize = 31;

struct FamilyWalk {
    EnumFontCallback callback;
    void* clientData;
    std::set<std::string> seen;
    INT16 answer = 1;
    bool stopped = false;
};

INT16 firstOfFamily(const BYTE* logicalFont, const BYTE* textMetric, UINT16 fontType, void* data) {
    auto& walk = *static_cast<FamilyWalk*>(data);
    const std::string face(reinterpret_cast<const char*>(logicalFont + kFaceNameOffset));
    // A face already seen, such as its bold entry after the regular one, answers 1 so that the
    // walk goes on without the caller hearing of it.
    if (!walk.seen.insert(face).second) {
        return 1;
    }
    walk.answer = walk.callback(logicalFont, textMetric, fontType, walk.clientData);
    walk.stopped = walk.answer == 0;
    return walk.answer;
}

} // namespace

INT16 EnumFontFamilies(HDC, const char* family, EnumFontCallback callback, void* clientData) {
    if (callback == nullptr) {
        return 0;
    }
    if (family != nullptr && family[0] != '\0') {
        return engineEnumerateFont(family, callback, clientData);
    }
    FamilyWalk walk{callback, clientData, {}};
    engineEnumerateFont(nullptr, firstOfFamily, &walk);
    if (walk.stopped) {
        return 0;
    }
    std::array<BYTE, kLogFontSize> stock{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), static_cast<INT16>(stock.size()), stock.data());
    // The last byte of the face name field is forced to zero, so a callback can read the name as a
    // C string.
    stock[kFaceNameSize + kFaceNameOffset - 1] = 0;
    const std::array<BYTE, kTextMetricSize> metric{};
    return callback(stock.data(), metric.data(), RASTER_FONTTYPE, clientData);
}

} // namespace platform
