/*
 * Reads TrueType tables, metrics and glyph outlines through GDI. Table reads and outline sizes
 * pass through withFont, which selects a font built from the record into the screen's context,
 * makes one call and undoes the selection. glyphOutline sets up its own context and font, because
 * it needs a fixed em height. Underline and strike-out values are kept in font units in the body's
 * metric fields and scaled to each requested size. The selection state lives in members and one
 * flag common to all bodies, so each select must be followed by its deselect before the next.
 */
#include "fonts/GTTFontFile95.h"

#include <algorithm>
#include <new>
#include <vector>

#include "fonts/FontPrivateBlock.h"
#include "fonts/GFontSignature.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/StoredValue.h"

using namespace truetype;

namespace {

// One flag for all bodies, not one per object. The deselect method gives the context and font back
// only while it is set; glyphOutline's own use of the screen's context does not show here.
bool screenContextTaken = false;

// "GB2312" in a face name: the single-byte letters, or the full-width G and B of the GB2312
// code page followed by the digits in single-byte or full-width form.
bool namesGb2312(std::string_view face) {
    if (face.find("GB2312") != std::string_view::npos) {
        return true;
    }
    constexpr std::string_view kWideGB = "\xA3\xC7\xA3\xC2";
    constexpr std::string_view kWideDigits = "\xA3\xB2\xA3\xB3\xA3\xB1\xA3\xB2";
    for (std::size_t at = face.find(kWideGB); at != std::string_view::npos;
         at = face.find(kWideGB, at + 1)) {
        // A wide GB without the digits does not end the search. With two wide GB pairs before
        // 2312, the match at 0 fails because another wide G follows, and the search from 1 finds
        // the pair at 4, which succeeds.
        const std::string_view rest = face.substr(at + kWideGB.size());
        if (rest.starts_with("2312") || rest.starts_with(kWideDigits)) {
            return true;
        }
    }
    return false;
}

// A negative height in a logical font asks for that em height; a positive one would mean the cell
// height, which includes internal leading.
constexpr std::int16_t kOutlineHeight = -2048;
constexpr std::uint32_t kOutlineHeader = 10;
constexpr std::uint32_t kOutlineSpare = 74; // the header and 64 spare bytes
// 1.0 in 16.16 fixed point, so the matrix below leaves the outline untransformed.
constexpr std::int32_t kFixedOne = 0x10000;
constexpr platform::MAT2 kIdentity = {kFixedOne, 0, 0, kFixedOne};

constexpr std::uint32_t kPostUnderline = 8;   // underlinePosition, underlineThickness
constexpr std::uint32_t kHeadYMin = 38;       // yMin
constexpr std::uint32_t kHeadUnitsPerEm = 18; // unitsPerEm
constexpr std::uint32_t kOS2Strikeout = 26;   // yStrikeoutSize, yStrikeoutPosition

// value in font units at the size, rounded up (toward zero below 0), in 32-bit arithmetic.
std::int16_t scaled(std::int16_t value, std::int16_t size, std::uint16_t unitsPerEm) {
    const std::int32_t units = unitsPerEm;
    // At size 20 with 2048 units per em, 150 gives (3000 + 2047) / 2048 = 2, while -150 gives
    // (-3000 + 2047) / 2048 = 0, since the division drops the fraction. The product is at most
    // 2^30 in magnitude, so the 32-bit sum cannot overflow. The units must not be 0.
    return static_cast<std::int16_t>((std::int32_t{value} * size + units - 1) / units);
}

// Both values at the size: 1, or 0 with both 0 when the font gives no units per em.
std::int16_t scaledPair(std::int16_t first, std::int16_t second, std::int16_t size,
                        std::uint16_t unitsPerEm, std::int16_t& firstOut, std::int16_t& secondOut) {
    // The scaling divides by this value, so 0 has to be caught before either call.
    if (unitsPerEm == 0) {
        firstOut = secondOut = 0;
        return 0;
    }
    firstOut = scaled(first, size, unitsPerEm);
    secondOut = scaled(second, size, unitsPerEm);
    return 1;
}

std::int16_t signedWord(const std::uint8_t* bytes) {
    // The cast restores the sign: the bytes FF 38 read as 65336 and become -200.
    return static_cast<std::int16_t>(bigEndian16(bytes));
}

// Keeps the low 16 bits, low byte first, whatever the machine's own byte order: -2048 is stored as
// 00 F8.
void putLittle16(std::uint8_t* bytes, std::int32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value);
    bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

ETextEncoding GTTFontFile95::encodingForCharset(std::uint8_t charset, std::string_view faceName) {
    switch (charset) {
    case 0:
    case 1:
        return kWesternEncoding;
    case 2:
        return kSymbolEncoding;
    case 128:
        return kJapaneseEncoding;
    case 129:
        return static_cast<ETextEncoding>(21);
    case 130:
        return kJohabEncoding;
    case 134:
        // This character set maps to two encodings, and only the face name tells them apart; no
        // other case looks at the name.
        return namesGb2312(faceName) ? kGb2312Encoding : kSimplifiedChineseEncoding;
    case 136:
        return kTraditionalChineseEncoding;
    case 161:
        return kGreekEncoding;
    case 162:
        return kTurkishEncoding;
    case 177:
        return kHebrewEncoding;
    case 178:
        return kArabicEncoding;
    case 179:
        return static_cast<ETextEncoding>(10);
    case 180:
        return static_cast<ETextEncoding>(11);
    case 186:
        return kBalticEncoding;
    case 204:
        return kCyrillicEncoding;
    case 222:
        return kThaiEncoding;
    case 238:
        return kCentralEuropeanEncoding;
    default:
        return kUnknownEncoding;
    }
}

GTTFontFileImp* GTTFontFile95::create(std::uint32_t key) {
    return new (std::nothrow) GTTFontFile95(key);
}

bool GTTFontFile95::contextFlag() {
    return screenContextTaken;
}

void GTTFontFile95::resetContextFlag() {
    screenContextTaken = false;
}

GTTFontFile95* GTTFontFile95::newSpecies() const {
    return new (std::nothrow) GTTFontFile95;
}

bool GTTFontFile95::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GTTFontFileImp::isKindOf(kindId);
}

std::uint32_t GTTFontFile95::binaryStoreSize() const {
    return GTTFontFileImp::binaryStoreSize() + 4;
}

template <class In> bool GTTFontFile95::restoreOwn(In& in) {
    // The shared part comes first and the version word after it, the order in which saveGuts
    // writes them. A failure in the shared part stops the read there.
    return GTTFontFileImp::restoreGuts(in) && restoreVersion(in);
}

bool GTTFontFile95::restoreGuts(KitBinaryFile& file) {
    return restoreOwn(file);
}
bool GTTFontFile95::restoreGuts(KitVIStream& stream) {
    return restoreOwn(stream);
}
void GTTFontFile95::saveGuts(KitBinaryFile& file) const {
    GTTFontFileImp::saveGuts(file);
    stored::putU32(file, version());
}
void GTTFontFile95::saveGuts(KitVOStream& stream) const {
    GTTFontFileImp::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GTTFontFile95::select(const platform::FontInfo* font) {
    const std::optional<FontPrivateBlock> record =
        font != nullptr ? FontPrivateBlock::find(*font) : std::nullopt;
    // Nothing has been acquired yet, so a caller that gets false must not need, and withFont does
    // not make, a call to deselect.
    if (!record) {
        return false;
    }
    // Not the context the font was realised through: by the time glyphs are read, it may hold
    // any other font of the application.
    screenContextTaken = true;
    context_ = platform::GetDC(0);
    // The mapping mode decides the unit in which the font's height is taken, so it is set before
    // the font is selected. The former mode is kept for deselect.
    previousMapMode_ = platform::SetMapMode(context_, platform::MM_TWIPS);
    created_ = platform::CreateFontIndirect(record->logicalFont(), record->size());
    previousFont_ = platform::SelectObject(context_, created_);
    return true;
}

void GTTFontFile95::deselect() {
    if (screenContextTaken) {
        platform::SetMapMode(context_, previousMapMode_);
        if (previousFont_ != 0) {
            // The former font goes back in before the made one is deleted, because GDI does not
            // delete a font that is still selected in a context. The context itself is released
            // last.
            platform::SelectObject(context_, previousFont_);
        }
        platform::DeleteObject(created_);
        platform::ReleaseDC(0, context_);
        screenContextTaken = false;
    }
    context_ = created_ = previousFont_ = 0;
}

template <class Call>
std::uint32_t GTTFontFile95::withFont(const platform::FontInfo* font, Call call) {
    if (!select(font)) {
        return 0;
    }
    const std::uint32_t answer = call(context_);
    deselect();
    // GDI's error value has all bits set and would otherwise pass for a huge length. A caller
    // therefore cannot tell an error from a true answer of 0.
    return answer == platform::kGdiError ? 0 : answer;
}

std::uint32_t GTTFontFile95::readTable(const platform::FontInfo* font, std::uint32_t tag,
                                       std::uint32_t offset, std::uint8_t* destination,
                                       std::uint32_t count) {
    return withFont(font, [&](platform::HDC dc) {
        return platform::GetFontData(dc, tag, offset, destination, count);
    });
}

std::uint32_t GTTFontFile95::tableLength(const platform::FontInfo* font, std::uint32_t tag) {
    // With no buffer and a count of 0, GetFontData copies nothing and answers the table's size.
    return withFont(
        font, [&](platform::HDC dc) { return platform::GetFontData(dc, tag, 0, nullptr, 0); });
}

std::uint32_t GTTFontFile95::loadWholeTable(const platform::FontInfo* font, std::uint32_t tag,
                                            std::unique_ptr<GDataBlock>& block,
                                            std::uint32_t length) {
    if (font == nullptr) {
        // A null font leaves an empty block, whereas a failed allocation or read below leaves
        // none; both answer 0.
        block.reset(new (std::nothrow) GDataBlock);
        return 0;
    }
    block = GDataBlock::allocate(length);
    // The read counts only when the engine delivers exactly the requested length. A shorter answer
    // drops the block, so a partly filled table never reaches the caller.
    if (block != nullptr && withFont(font, [&](platform::HDC dc) {
                                return platform::GetFontData(dc, tag, 0, block->data(), length);
                            }) == length) {
        return length;
    }
    block.reset();
    return 0;
}

std::int16_t GTTFontFile95::underlineMetrics(const platform::FontInfo* font, std::int16_t size,
                                             std::int16_t& position, std::int16_t& thickness) {
    Metrics& m = metricFields();
    // The tables are read only until the values are known. They are stored unscaled with their
    // units per em, so one read serves later calls at other sizes. A failed read stores nothing,
    // and the next call tries again.
    if (m.underlineKnown == 0) {
        std::uint8_t post[4];
        std::uint8_t yMin[2];
        std::uint8_t units[2];
        if (font == nullptr || readTable(font, tagOf(kPost), kPostUnderline, post, 4) != 4 ||
            readTable(font, tagOf(kHead), kHeadYMin, yMin, 2) != 2 ||
            readTable(font, tagOf(kHead), kHeadUnitsPerEm, units, 2) != 2) {
            position = thickness = 0;
            return 0;
        }
        std::int16_t underline = signedWord(post);
        const std::int16_t lowest = signedWord(yMin);
        // An underline below the font's box moves into it.
        if (lowest > underline) {
            // With a lowest point of -400 and an underline at -500, the underline becomes -320.
            underline = static_cast<std::int16_t>(lowest * 0.8);
        }
        m.underlinePosition = underline;
        m.underlineThickness = signedWord(post + 2);
        m.underlineUnitsPerEm = bigEndian16(units);
        m.underlineKnown = 1;
        learned();
    }
    return scaledPair(m.underlinePosition, m.underlineThickness, size, m.underlineUnitsPerEm,
                      position, thickness);
}

std::int16_t GTTFontFile95::strikeoutMetrics(const platform::FontInfo* font, std::int16_t size,
                                             std::int16_t& position, std::int16_t& width) {
    Metrics& m = metricFields();
    if (m.strikeoutKnown == 0) {
        // The position parameter is input as well as output: the caller's value stands in for a
        // zero in the table. It is taken before anything overwrites it, and has no effect once the
        // values are known.
        const std::int16_t fallback = position;
        std::uint8_t os2[4];
        std::uint8_t units[2];
        if (font == nullptr || readTable(font, tagOf(kOS2), kOS2Strikeout, os2, 4) != 4 ||
            readTable(font, tagOf(kHead), kHeadUnitsPerEm, units, 2) != 2) {
            position = width = 0;
            return 0;
        }
        std::int16_t stroke = signedWord(os2);
        std::int16_t at = signedWord(os2 + 2);
        if (stroke == 0) {
            // A missing stroke width becomes a twentieth of the caller's position, held between 2
            // and 25: 300 gives 15, 20 gives 2 and 900 gives 25.
            stroke = static_cast<std::int16_t>(std::clamp(fallback / 20, 2, 25));
        }
        if (at == 0) {
            at = fallback;
        }
        m.strikeoutWidth = stroke;
        m.strikeoutPosition = at;
        m.strikeoutUnitsPerEm = bigEndian16(units);
        m.strikeoutKnown = 1;
        learned();
    }
    return scaledPair(m.strikeoutPosition, m.strikeoutWidth, size, m.strikeoutUnitsPerEm, position,
                      width);
}

std::uint32_t GTTFontFile95::glyphOutline(const platform::FontInfo* font, bool cache,
                                          std::uint16_t glyphKey, std::uint16_t,
                                          std::unique_ptr<GDataBlock>& block, std::int16_t encoding,
                                          const GFontSignature* signature) {
    block.reset();
    const std::optional<FontPrivateBlock> record =
        font != nullptr ? FontPrivateBlock::find(*font) : std::nullopt;
    if (!record) {
        return 0;
    }
    // The cache is asked before any GDI object is made, but after the record check, so a font
    // without a record gets 0 even for a cached glyph.
    if (cachedGlyphOutline(glyphKey, block) != 0) {
        return block->length();
    }
    // The record's own logical font at an em of 2048 units.
    std::vector<std::uint8_t> logical(record->logicalFont(),
                                      record->logicalFont() +
                                          std::min(record->size(), platform::kLogFontSize));
    // A record shorter than a full logical font is padded with zeros and a longer one was cut
    // above, so GDI is given exactly one whole structure.
    logical.resize(platform::kLogFontSize, 0);
    putLittle16(logical.data(), kOutlineHeight);
    // A width of 0 lets GDI choose the width that suits the height, in place of any width in the
    // record.
    putLittle16(logical.data() + 2, 0);
    const platform::HDC screen = platform::GetDC(0);
    const platform::HFONT made = platform::CreateFontIndirect(logical.data(), logical.size());
    const platform::HGDIOBJ previous = platform::SelectObject(screen, made);
    // The encoding decides whether the engine takes the glyph key as a glyph index or as a
    // character code.
    const std::uint16_t format = outlineByGlyph(encoding)
                                     ? platform::GGO_NATIVE | platform::GGO_GLYPH_INDEX
                                     : platform::GGO_NATIVE;
    platform::GLYPHMETRICS metrics;
    // Without a buffer this call only answers the outline's size and fills the metrics, which the
    // header below is built from.
    const std::uint32_t size =
        platform::GetGlyphOutline(screen, glyphKey, format, &metrics, 0, nullptr, &kIdentity);
    std::uint32_t length = 0;
    std::unique_ptr<GDataBlock> bytes;
    // Leaves out the error, an empty outline and a size whose sum with the spare bytes would wrap
    // past 32 bits. An outline of 1000 bytes gets a block of 1074.
    if (size != platform::kGdiError && size >= 1 && size <= 0xFFFFFFFFu - kOutlineSpare &&
        (bytes = GDataBlock::allocate(size + kOutlineSpare)) != nullptr) {
        std::uint8_t* out = bytes->data();
        putLittle16(out, signature != nullptr ? signature->height : 0);
        putLittle16(out + 2, metrics.gmptGlyphOriginX);
        putLittle16(out + 4, metrics.gmCellIncX);
        putLittle16(out + 8, metrics.gmptGlyphOriginY);
        const std::uint32_t written = platform::GetGlyphOutline(
            screen, glyphKey, format, &metrics, size, out + kOutlineHeader, &kIdentity);
        // Counts the header and the bytes delivered, so 1000 bytes give 1010, not the 1074
        // allocated. If the second call fails, the length is 10, the header alone.
        length = kOutlineHeader + (written == platform::kGdiError ? 0 : written);
    }
    if (previous != 0) {
        platform::SelectObject(screen, previous);
    }
    platform::DeleteObject(made);
    platform::ReleaseDC(0, screen);
    // Tested only now, so that the font and context are given back on this path too.
    if (bytes == nullptr) {
        return 0;
    }
    block.reset(new (std::nothrow) GDataBlock(bytes->release(), length, true));
    if (block == nullptr) {
        return 0;
    }
    if (cache) {
        // GTTFontFile::glyphOutline asks the cache again after this method and adds a copy of its
        // own only if the outline is not there.
        cacheGlyph(glyphKey, nullptr, block.get());
    }
    return length;
}

std::uint32_t GTTFontFile95::glyphOutlineSize(const platform::FontInfo* font, std::uint16_t code) {
    platform::GLYPHMETRICS metrics;
    const std::uint32_t size = withFont(font, [&](platform::HDC dc) {
        return platform::GetGlyphOutline(dc, code, platform::GGO_NATIVE, &metrics, 0, nullptr,
                                         &kIdentity);
    });
    // The same sum that glyphOutline allocates, so it exceeds the length that method answers: 1000
    // bytes of outline give 1074 here. An error has already become 0 in withFont and stays 0, as
    // does an empty outline.
    return size >= 1 ? size + kOutlineSpare : 0;
}
