#include "dialogs/FactoryWatermarkFont.h"

namespace {

constexpr int kWindows3Class = 2;
constexpr const char* kArial = "Arial";

struct Language {
    std::uint16_t codePage;
    std::int16_t charSet;
    // Null: "Arial".
    const char* face;
    // What the Windows 3.x systems of the language call it; null: the same face.
    const char* windows3Face;
};

// The far-eastern faces in their own code pages: the Mincho face (proportional, on 3.x the
// fixed one), Song, Batang (on 3.x BatangChe) and Mingliu.
constexpr Language kLanguages[] = {
    {874, 222, nullptr, nullptr},
    {932, 128, "\x82l\x82r \x82o\x96\xBE\x92\xA9", "\x82l\x82r \x96\xBE\x92\xA9"},
    {936, 134, "\xCB\xCE\xCC\xE5", nullptr},
    {949, 129, "\xB9\xD9\xC5\xC1", "\xB9\xD9\xC5\xC1\xC3\xBC"},
    {950, 136, "\xB7s\xB2\xD3\xA9\xFA\xC5\xE9", "\xB2\xD3\xA9\xFA\xC5\xE9"},
    {1200, 0, nullptr, nullptr},
    {1252, 0, nullptr, nullptr},
    {1250, 238, nullptr, "Arial CE"},
    {1251, 204, nullptr, "Arial Cyr"},
    {1253, 161, nullptr, nullptr},
    {1254, 162, nullptr, nullptr},
    {1255, 177, nullptr, nullptr},
    {1256, 178, nullptr, nullptr},
    {1257, 186, nullptr, nullptr},
    {1361, 130, nullptr, nullptr},
};
constexpr std::int16_t kOtherCharSet = 255;

} // namespace

FactoryWatermarkFont factoryWatermarkFont(std::uint16_t codePage, int platformClass) {
    for (const Language& language : kLanguages) {
        if (language.codePage != codePage) {
            continue;
        }
        const char* face = language.face != nullptr ? language.face : kArial;
        if (platformClass == kWindows3Class && language.windows3Face != nullptr) {
            face = language.windows3Face;
        }
        return {language.charSet, face};
    }
    return {kOtherCharSet, kArial};
}
