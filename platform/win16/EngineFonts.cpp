#include "platform/win16/EngineFonts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FarReferenceTable.h"

namespace platform {
namespace {

constexpr UINT16 kScreenResolution = 96;
constexpr std::int32_t kDefaultPoints = 12;
constexpr std::int32_t kMaxEmSize = 0x7FFF;
constexpr BYTE kVariablePitch = 0x01;
constexpr BYTE kFamilyRoman = 0x10;
constexpr BYTE kFamilySwiss = 0x20;
constexpr BYTE kFamilyModern = 0x30;
constexpr BYTE kSpace = 0x20;
// A weight this far above the file's is drawn emboldened.
constexpr std::uint16_t kBoldSimulationStep = 100;
// TEXTMETRIC: 31 bytes, tmWeight at 14, tmItalic at 16.
constexpr std::size_t kTextMetricSize = 31;
constexpr std::size_t kLogFontCharSet = 13;
constexpr std::size_t kTextMetricWeight = 14;
constexpr std::size_t kTextMetricItalic = 16;

struct Realised {
    EnginePhysicalFont font;
    FARREF reference = 0;
};

struct EngineState {
    std::map<const void*, std::unique_ptr<Realised>> fonts;
    UINT16 horizontal = kScreenResolution;
    UINT16 vertical = kScreenResolution;
};

EngineState& state() {
    static EngineState engine;
    return engine;
}

constexpr DWORD tag(const char (&name)[5]) {
    return static_cast<BYTE>(name[0]) | static_cast<BYTE>(name[1]) << 8 |
           static_cast<BYTE>(name[2]) << 16 | DWORD{static_cast<BYTE>(name[3])} << 24;
}

// A big-endian field of a table; false when the table lacks it.
bool field(const EngineFontFile& file, DWORD table, DWORD offset, std::int32_t& value,
           bool isSigned) {
    BYTE bytes[2];
    if (file.fontData(table, offset, bytes, 2) != 2) {
        return false;
    }
    const auto word = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    value = isSigned ? std::int32_t{static_cast<std::int16_t>(word)} : std::int32_t{word};
    return true;
}

// The values of the font's tables that a FONTINFO shows, in font units.
struct FaceValues {
    std::int32_t unitsPerEm = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t externalLeading = 0;
    std::int32_t averageWidth = 0;
    std::int32_t maximumWidth = 0;
    std::int32_t firstChar = kSpace;
    std::int32_t lastChar = 0xFF;
    bool fixedPitch = false;
    BYTE family = 0;
};

// A character index of "OS/2" as a single-byte code: the symbol page's low byte, else
// limited to 255.
std::int32_t singleByte(std::int32_t index) {
    return index >= 0xF000 && index <= 0xF0FF ? index & 0xFF : std::min(index, 0xFF);
}

FaceValues faceValues(const EngineFontFile& file) {
    FaceValues v;
    v.unitsPerEm = file.unitsPerEm();
    std::int32_t hheaAscender = 0;
    std::int32_t hheaDescender = 0;
    std::int32_t lineGap = 0;
    const bool hhea = field(file, tag("hhea"), 4, hheaAscender, true) &&
                      field(file, tag("hhea"), 6, hheaDescender, true) &&
                      field(file, tag("hhea"), 8, lineGap, true);
    field(file, tag("hhea"), 10, v.maximumWidth, false);
    std::int32_t winAscent = 0;
    std::int32_t winDescent = 0;
    if (field(file, tag("OS/2"), 74, winAscent, false) &&
        field(file, tag("OS/2"), 76, winDescent, false)) {
        v.ascent = winAscent;
        v.descent = winDescent;
    } else if (hhea) {
        v.ascent = std::abs(hheaAscender);
        v.descent = std::abs(hheaDescender);
    } else {
        v.ascent = v.unitsPerEm;
    }
    if (hhea) {
        v.externalLeading =
            std::max(0, lineGap - ((v.ascent + v.descent) - (hheaAscender - hheaDescender)));
    }
    if (!field(file, tag("OS/2"), 2, v.averageWidth, true) || v.averageWidth < 0) {
        v.averageWidth = v.maximumWidth;
    }
    std::int32_t index = 0;
    if (field(file, tag("OS/2"), 64, index, false)) {
        v.firstChar = singleByte(index);
    }
    if (field(file, tag("OS/2"), 66, index, false)) {
        v.lastChar = std::max(singleByte(index), v.firstChar);
    }
    BYTE panose[4] = {};
    const bool hasPanose = file.fontData(tag("OS/2"), 32, panose, 4) == 4;
    BYTE fixed[4] = {};
    v.fixedPitch = file.fontData(tag("post"), 12, fixed, 4) == 4
                       ? (fixed[0] | fixed[1] | fixed[2] | fixed[3]) != 0
                       : hasPanose && panose[3] == 9; // monospaced proportion
    // The family from the pitch, else from the PANOSE serif style.
    if (v.fixedPitch) {
        v.family = kFamilyModern;
    } else if (hasPanose && panose[1] >= 11 && panose[1] <= 13) {
        v.family = kFamilySwiss;
    } else if (hasPanose && panose[1] >= 2 && panose[1] <= 10) {
        v.family = kFamilyRoman;
    }
    return v;
}

// value font units at em pixels, rounded half up.
std::int64_t scaled(std::int64_t value, std::int32_t em, std::int32_t unitsPerEm) {
    const std::int64_t numerator = 2 * value * em + unitsPerEm;
    const std::int64_t denominator = 2 * std::int64_t{unitsPerEm};
    return numerator >= 0 ? numerator / denominator
                          : -((-numerator + denominator - 1) / denominator);
}

void put16(BYTE* at, std::int64_t value) {
    const auto word = static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
    at[0] = static_cast<BYTE>(word);
    at[1] = static_cast<BYTE>(word >> 8);
}

void put32(BYTE* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

std::uint32_t get32(const BYTE* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t{at[3]} << 24;
}

double slantOf(const EnginePhysicalFont& font) {
    return font.simulatedItalic ? kItalicSlant : 0.0;
}

void retire(const Realised& realised) {
    FarReferenceTable::global().remove(realised.reference);
}

} // namespace

DWORD engineRealizeFont(const void* logicalFont, const void*, void* fontInfo) {
    if (logicalFont == nullptr) {
        return 0;
    }
    // A height of 0 asks for the default size, 12 points at the device's resolution.
    std::array<BYTE, kLogFontSize> request{};
    std::memcpy(request.data(), logicalFont, request.size());
    if (request[0] == 0 && request[1] == 0) {
        kitEncodeU16(request.data(),
                     static_cast<std::uint16_t>(-((kDefaultPoints * state().vertical + 36) / 72)));
    }
    const BYTE* logical = request.data();
    const EngineFont chosen = realiseLogicalFont(logical, kLogFontSize);
    if (chosen.file == nullptr || chosen.file->unitsPerEm() == 0 || chosen.emSize < 1 ||
        chosen.emSize > kMaxEmSize) {
        return 0;
    }
    if (fontInfo == nullptr) {
        return kEngineFontInfoSize;
    }
    const FaceValues v = faceValues(*chosen.file);
    const std::int32_t em = chosen.emSize;
    const auto units = [&](std::int64_t value) { return scaled(value, em, v.unitsPerEm); };

    auto realised = std::make_unique<Realised>();
    EnginePhysicalFont& font = realised->font;
    // A vertical face ("@" name) is realised under its "@" name.
    font.face = (logical[kFaceNameOffset] == '@' ? "@" : "") + chosen.entry->face;
    font.weight = chosen.entry->weight;
    font.italic = chosen.entry->italic;
    font.file = chosen.file;
    font.emSize = em;
    font.charSet = logical[13];
    const auto requestedWidth = static_cast<std::int16_t>(logical[2] | logical[3] << 8);
    const double naturalWidth = double(v.averageWidth) * em / v.unitsPerEm;
    if (requestedWidth != 0 && naturalWidth > 0) {
        font.widthScale = std::abs(double(requestedWidth)) / naturalWidth;
    }

    auto* out = static_cast<BYTE*>(fontInfo);
    std::memset(out, 0, kEngineFontInfoSize);
    const std::int64_t cell = units(v.ascent + v.descent);
    put16(out + FontInfo::kPoints,
          (std::int64_t{em} * 72 + state().vertical / 2) / state().vertical);
    put16(out + FontInfo::kVertRes, state().vertical);
    put16(out + FontInfo::kHorizRes, state().horizontal);
    put16(out + FontInfo::kAscent, units(v.ascent));
    put16(out + FontInfo::kInternalLeading, cell - em);
    put16(out + FontInfo::kExternalLeading, units(v.externalLeading));
    out[FontInfo::kItalic] = font.italic ? 1 : 0;
    out[FontInfo::kUnderline] = logical[11] != 0 ? 1 : 0;
    out[FontInfo::kStrikeOut] = logical[12] != 0 ? 1 : 0;
    put16(out + FontInfo::kWeight, font.weight);
    out[FontInfo::kCharSet] = font.charSet;
    const std::int64_t average =
        requestedWidth != 0 ? std::abs(std::int64_t{requestedWidth}) : units(v.averageWidth);
    put16(out + FontInfo::kPixWidth, v.fixedPitch ? average : 0);
    put16(out + FontInfo::kPixHeight, cell);
    out[FontInfo::kPitchAndFamily] =
        static_cast<BYTE>(v.family | (v.fixedPitch ? 0 : kVariablePitch));
    put16(out + FontInfo::kAvgWidth, average);
    put16(out + FontInfo::kMaxWidth,
          std::llround(double(v.maximumWidth) * em * font.widthScale / v.unitsPerEm));
    out[FontInfo::kFirstChar] = static_cast<BYTE>(v.firstChar);
    out[FontInfo::kLastChar] = static_cast<BYTE>(v.lastChar);
    // The default and break characters are the space, counted from the first character.
    const BYTE space = v.firstChar <= kSpace ? static_cast<BYTE>(kSpace - v.firstChar) : 0;
    out[FontInfo::kDefaultChar] = space;
    out[FontInfo::kBreakChar] = space;
    put32(out + FontInfo::kFace, kEngineFaceName);
    std::memcpy(out + kEngineFaceName, font.face.data(),
                std::min(font.face.size(), kEngineFaceNameSize - 1));

    auto& fonts = state().fonts;
    auto previous = fonts.find(fontInfo);
    if (previous != fonts.end()) {
        retire(*previous->second);
        fonts.erase(previous);
    }
    realised->reference = FarReferenceTable::global().add(realised.get(), kEngineFontKind);
    put32(out + kEngineFontReference, realised->reference);
    fonts.emplace(fontInfo, std::move(realised));
    return kEngineFontInfoSize;
}

const EnginePhysicalFont* engineFontOf(const void* fontInfo) {
    auto found = state().fonts.find(fontInfo);
    if (found == state().fonts.end()) {
        return nullptr;
    }
    // The record must still name the object: a FONTINFO cleared or overwritten is no font.
    const FARREF reference = get32(static_cast<const BYTE*>(fontInfo) + kEngineFontReference);
    return FarReferenceTable::global().resolve(reference, kEngineFontKind) == found->second.get()
               ? &found->second->font
               : nullptr;
}

INT16 engineGetCharWidthEx(const void* fontInfo, UINT16 first, UINT16 last, INT16* widths) {
    const EnginePhysicalFont* font = engineFontOf(fontInfo);
    if (font == nullptr || font->file == nullptr || font->file->unitsPerEm() == 0 ||
        widths == nullptr || first > last) {
        return 0;
    }
    const std::int32_t unitsPerEm = font->file->unitsPerEm();
    // A stretched font rounds as its maximum width does.
    const auto pixels = [&](std::uint32_t units) {
        const std::int64_t width =
            font->widthScale == 1.0
                ? scaled(units, font->emSize, unitsPerEm)
                : std::llround(double(units) * font->emSize * font->widthScale / unitsPerEm);
        return static_cast<INT16>(std::min<std::int64_t>(width, 0x7FFF));
    };
    const auto width = [&](UINT16 code, INT16& out) {
        std::uint32_t character = 0;
        std::uint32_t units = 0;
        if (!characterOfCode(font->charSet, code, character) ||
            !font->file->glyphAdvance(character, units)) {
            return false;
        }
        out = pixels(units);
        return true;
    };
    const auto* info = static_cast<const BYTE*>(fontInfo);
    const auto defaultCode =
        static_cast<UINT16>(info[FontInfo::kFirstChar] + info[FontInfo::kDefaultChar]);
    bool defaultKnown = false;
    INT16 defaultWidth = 0;
    for (std::uint32_t code = first; code <= last; ++code) {
        INT16& out = widths[code - first];
        if (!width(static_cast<UINT16>(code), out)) {
            if (!defaultKnown) {
                defaultKnown = true;
                width(defaultCode, defaultWidth);
            }
            out = defaultWidth;
        }
    }
    return 1;
}

DWORD engineRealizeFontEx(HANDLE16, const void* logicalFont, const void* textTransform,
                          void* fontInfo, DWORD) {
    if (fontInfo == nullptr || engineRealizeFont(logicalFont, textTransform, fontInfo) == 0) {
        return 0;
    }
    const auto* logical = static_cast<const BYTE*>(logicalFont);
    auto* out = static_cast<BYTE*>(fontInfo);
    EnginePhysicalFont& font = state().fonts.at(fontInfo)->font;
    DWORD answer = kRealizedFont;
    // A weight or slant the file lacks is simulated: the FONTINFO shows the one asked for.
    const auto weight = static_cast<std::uint16_t>(logical[8] | logical[9] << 8);
    if (weight > font.weight + kBoldSimulationStep) {
        put16(out + FontInfo::kWeight, weight);
        answer |= kSimulatedBold;
    }
    if (logical[10] != 0 && !font.italic) {
        out[FontInfo::kItalic] = 1;
        font.simulatedItalic = true;
        answer |= kSimulatedItalic;
    }
    return answer;
}

INT16 engineEnumerateFont(const char* faceName, EnumFontCallback callback, void* clientData) {
    if (callback == nullptr) {
        return 0;
    }
    std::string face =
        faceName != nullptr ? std::string(faceName, strnlen(faceName, kFaceNameSize)) : "";
    // A vertical face lists the fonts of its face under the "@" name.
    const std::string prefix = !face.empty() && face[0] == '@' ? "@" : "";
    face.erase(0, prefix.size());
    INT16 answer = 1;
    for (const FontCatalogueEntry* entry : catalogueFonts(face)) {
        std::array<BYTE, kLogFontSize> logical{};
        put16(logical.data() + 8, entry->weight);
        logical[10] = entry->italic ? 1 : 0;
        logical[kLogFontCharSet] = entry->charSet;
        const std::string listed = prefix + entry->face;
        std::memcpy(logical.data() + kFaceNameOffset, listed.data(),
                    std::min(listed.size(), kFaceNameSize - 1));
        std::array<BYTE, kTextMetricSize> metric{};
        put16(metric.data() + kTextMetricWeight, entry->weight);
        metric[kTextMetricItalic] = logical[10];
        answer = callback(logical.data(), metric.data(),
                          entry->raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE, clientData);
        if (answer == 0) {
            break;
        }
    }
    return answer;
}

INT16 engineDeleteFont(void* fontInfo) {
    auto found = state().fonts.find(fontInfo);
    if (found == state().fonts.end()) {
        return 0;
    }
    retire(*found->second);
    state().fonts.erase(found);
    std::memset(fontInfo, 0, kEngineFontInfoSize);
    return 1;
}

INT16 engineSetFontContext(const void* fontInfo, INT16 escapementTenths) {
    auto found = state().fonts.find(fontInfo);
    if (engineFontOf(fontInfo) == nullptr) {
        return 0;
    }
    found->second->font.escapement = escapementTenths / 10.0;
    return 1;
}

DWORD engineGetGlyphBmp(HANDLE16, const void* fontInfo, UINT16 code, UINT16 format, BYTE* buffer,
                        DWORD size, GLYPHMETRICS* metrics) {
    const EnginePhysicalFont* font = engineFontOf(fontInfo);
    std::uint32_t character = 0;
    MonoGlyph glyph;
    if (font == nullptr || font->file == nullptr ||
        (format != kGlyphBitmap && format != kGlyphMetrics) ||
        !characterOfCode(font->charSet, code, character) ||
        !font->file->glyphBitmap(character, font->emSize, font->widthScale, true, glyph,
                                 font->escapement, slantOf(*font))) {
        return 0;
    }
    const std::uint64_t rowBytes = (std::uint64_t(glyph.width) + 31) / 32 * 4;
    const std::uint64_t bytes = rowBytes * std::uint64_t(glyph.rows);
    if (metrics != nullptr) {
        metrics->gmBlackBoxX = static_cast<UINT16>(glyph.width);
        metrics->gmBlackBoxY = static_cast<UINT16>(glyph.rows);
        metrics->gmptGlyphOriginX = static_cast<INT16>(glyph.left);
        metrics->gmptGlyphOriginY = static_cast<INT16>(glyph.top);
        metrics->gmCellIncX = static_cast<INT16>(glyph.advance);
        metrics->gmCellIncY = 0;
    }
    if (format == kGlyphMetrics) {
        return static_cast<DWORD>(bytes);
    }
    if (buffer == nullptr || bytes == 0 || bytes > size) {
        return 0;
    }
    std::memset(buffer, 0, static_cast<std::size_t>(bytes));
    const std::size_t pitch = static_cast<std::size_t>(glyph.pitch);
    const std::size_t copied = std::min<std::size_t>(pitch, static_cast<std::size_t>(rowBytes));
    for (std::int32_t row = 0; row < glyph.rows; ++row) {
        std::memcpy(buffer + std::size_t(row) * rowBytes,
                    glyph.bits.data() + std::size_t(row) * pitch, copied);
    }
    return static_cast<DWORD>(bytes);
}

std::int64_t layOutEngineText(const EnginePhysicalFont& font, const char* text, std::int32_t count,
                              const INT16* widths, const GlyphDrawer* draw, double angle) {
    // A turned run measures with its upright glyphs and draws with turned ones.
    const bool turned = draw != nullptr && std::isfinite(angle) && std::fmod(angle, 360.0) != 0.0;
    const double radians = turned ? angle * 3.14159265358979323846 / 180.0 : 0.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    std::int64_t pen = 0;
    MonoGlyph glyph;
    for (std::int32_t i = 0; text != nullptr && i < count; ++i) {
        std::uint32_t character = 0;
        if (!characterOfCode(font.charSet, static_cast<BYTE>(text[i]), character)) {
            character = 0;
        }
        const bool loaded =
            font.file != nullptr &&
            font.file->glyphBitmap(character, font.emSize, font.widthScale,
                                   draw != nullptr && !turned, glyph, 0.0, slantOf(font));
        const std::int32_t advance = glyph.advance;
        const bool drawn =
            loaded && (!turned || font.file->glyphBitmap(character, font.emSize, font.widthScale,
                                                         true, glyph, angle, slantOf(font)));
        if (drawn && draw != nullptr && pen <= 0x7FFF) {
            (*draw)(static_cast<std::int32_t>(std::lround(double(pen) * c)),
                    static_cast<std::int32_t>(std::lround(-double(pen) * s)), glyph);
        }
        pen += widths != nullptr ? widths[i] : loaded ? advance : 0;
    }
    return pen;
}

void setEngineResolution(UINT16 horizontal, UINT16 vertical) {
    state().horizontal = horizontal != 0 ? horizontal : kScreenResolution;
    state().vertical = vertical != 0 ? vertical : kScreenResolution;
}

void resetEngineFonts() {
    for (const auto& [address, realised] : state().fonts) {
        retire(*realised);
    }
    state() = EngineState{};
}

} // namespace platform
