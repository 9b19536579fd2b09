// The font side of the Windows print driver: realising and deleting fonts, the font escapes and
// the capture of an application font.
#include "win16/GWin16FontRealisation.h"

#include "command/GDownloadFace.h"
#include "config/GWin16DeviceMode.h"
#include "fonts/FontPrivateBlock.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GFontSignature.h"
#include "fonts/GTTFont.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMgr.h"
#include "foundation/SettingIds.h"
#include "language/GPrintingLanguage.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Modules.h"
#include "platform/win16/SystemInfo.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/ExtTextData.h"
#include "win16/GWin16PrintDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

namespace {

using platform::FontInfo;
using Block = FontPrivateBlock;

// The answer of realizeFont for a finished realisation; its failures answer 0, and its size query
// answers a byte count instead.
constexpr std::uint32_t kRealised = 0x8000;
// The engine's FONTINFO size of the last size query, for every driver of the module: the
// realisation that follows places the private block behind it.
std::uint16_t engineSize = 0;

// Font kinds, and the first free value of the current kind when no kind is filed.
constexpr std::uint32_t kResidentKind = 0;
constexpr std::uint32_t kOutlineKind = 1;
// The kinds must stay consecutive from 0: a kind is also the index of its 16-bit flag in the
// private block (bitmap: kKindFlags + 4), and deleteFont loops from the resident to the bitmap
// kind.
constexpr std::uint32_t kBitmapKind = 2;

// Mode word values: bit 1 the writers test, 2 marks a resident font, 4 asks for outlines.
constexpr std::uint32_t kModeWriterBit = 1;
constexpr std::uint32_t kModeResident = 2;
constexpr std::uint32_t kModeOutline = 4;

// FONTINFO: dfType bit 0x20 addresses glyphs by index.
constexpr std::uint16_t kGlyphIndexType = 0x20;
// A glyph-index font's code range: the 16-bit values at bytes 31 and 30.
constexpr std::size_t kGlyphIndexFirst = 31;
constexpr std::size_t kGlyphIndexEnd = 30;

// TEXTXFORM offsets.
constexpr std::size_t kTxHeight = 0;
constexpr std::size_t kTxWidth = 2;
// The 6 bytes that fillTextTransform copies to here end at offset 9, and the 3 bytes from
// kTxItalic fill 10 to 12, just before the output precision at 13.
constexpr std::size_t kTxEscapement = 4;
constexpr std::size_t kTxItalic = 10;
constexpr std::size_t kTxOutPrecision = 13;
constexpr std::size_t kTxClipPrecision = 14;
constexpr std::size_t kTxAccelerator = 15;
constexpr std::size_t kTxOverhang = 17;

constexpr std::uint8_t kTrueTypeOnlyPrecision = 7; // OUT_TT_ONLY_PRECIS
constexpr std::uint8_t kSymbolCharSet = 2;
// ENGINEREALIZEFONTEXT answers that ATM's presence makes acceptable besides bit 0.
constexpr std::uint16_t kAtmAnswers[] = {0x128, 0x108};
constexpr std::int16_t kQueryDoubleWeight = 0x40; // a further rule of the language
constexpr std::int16_t kQueryOutline = 0x80;
constexpr std::int16_t kQueryResident = 0x08;
// With this application flag queryResidentFont replaces the language's answer with kQueryOutline,
// so that no font counts as resident.
constexpr std::uint32_t kAppFlagNoResidentFonts = 0x10;

// Heights, widths and angles are signed: the bytes F4 FF read as -12, not as 65524.
std::int16_t s16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(kitDecodeU16(at));
}

// The Windows character sets for Japanese (0x80), Korean (0x81, 0x82), simplified Chinese (0x86)
// and traditional Chinese (0x88).
bool isDoubleByteCharSet(std::uint8_t charSet) {
    return charSet == 0x80 || charSet == 0x81 || charSet == 0x82 || charSet == 0x86 ||
           charSet == 0x88;
}

// The face name field of a LOGFONT, bounded by its 32 bytes.
std::string faceOf(const std::uint8_t* logicalFont) {
    const auto* name = reinterpret_cast<const char*>(logicalFont + Block::kFaceName);
    // A name that fills the whole field has no terminator; strnlen then stops at the field's end.
    return {name, strnlen(name, Block::kFaceNameSize)};
}

// The copies of the missing-code lists that blocks refer to, by reference: the language's
// list lives in a device font list that may be replaced while the font lives.
std::map<FARREF, std::vector<std::uint8_t>>& missingCodeLists() {
    static std::map<FARREF, std::vector<std::uint8_t>> lists;
    return lists;
}

// A copy of the list (16-bit count, codes) cut to the codes its bytes hold; 0 for none.
FARREF copyMissingCodes(const std::string* list) {
    // Fewer than 2 bytes cannot hold even the count. The 0 returned here is what a zeroed block
    // holds as well, so both mean "no list".
    if (list == nullptr || list->size() < 2) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(list->data());
    // The count in the list is not relied on: a list of 12 bytes that claims 10 codes has room for
    // (12 - 2) / 2 = 5, so 5 are kept. The corrected count is written into the copy below.
    const std::size_t count = std::min<std::size_t>(kitDecodeU16(bytes), (list->size() - 2) / 2);
    std::vector<std::uint8_t> copy(bytes, bytes + 2 + 2 * count);
    kitEncodeU16(copy.data(), static_cast<std::uint16_t>(count));
    // The address is registered before the vector moves into the map. That works because moving a
    // vector keeps its heap buffer; a copy into the map would leave the reference pointing at
    // freed bytes.
    const FARREF reference = platform::FarReferenceTable::global().add(
        copy.data(), Block::kMissingCodesKind, copy.size());
    missingCodeLists().emplace(reference, std::move(copy));
    return reference;
}

void freeMissingCodes(FARREF reference) {
    // A reference that is not in the map, 0 included, is ignored, so blocks without a list and
    // repeated deletions need no test at the caller.
    if (missingCodeLists().erase(reference) != 0) {
        platform::FarReferenceTable::global().remove(reference);
    }
}

// The block's LOGFONT: sizes, angles and precisions as asked, the rest as realised.
void copyLogicalFont(const std::uint8_t* logicalFont, const FontInfo& font, std::uint8_t* block) {
    // Takes everything in front of the face name from the request; the lines below then overwrite
    // weight, styles, character set and pitch with those of the realised font.
    std::memcpy(block, logicalFont, Block::kFaceName);
    kitEncodeU16(block + Block::kWeight, font.weight());
    block[Block::kItalic] = font.italic();
    block[Block::kUnderline] = font.underline();
    block[Block::kStrikeOut] = font.strikeOut();
    block[Block::kCharSet] = font.charSet();
    block[Block::kPitchAndFamily] = font.pitchAndFamily();
    const std::string_view face = font.faceName();
    // Copies no terminator. A shorter name ends properly because realizeFont has zeroed the block
    // before, so that order must stay.
    std::memcpy(block + Block::kFaceName, face.data(), std::min(face.size(), Block::kFaceNameSize));
}

bool atmLoaded() {
    // The handle is asked for at each call and not kept, so a module that is loaded or unloaded
    // between two realisations is noticed.
    return platform::GetModuleHandle("ATM") != 0;
}

// Realises the LOGFONT (realize()) at its requested width: with a width, first at the natural
// width, whose widths give the x scale of the requested one. False when a realisation failed.
bool realizeAtWidth(std::uint8_t* lf, std::uint8_t* fontInfo, const FontInfo& realised,
                    const std::function<bool()>& realize, float& xScale) {
    // A width of 0 asks for the natural width, so one realisation is enough and xScale keeps the
    // value the caller gave it.
    const std::int16_t width = s16(lf + Block::kWidth);
    if (width == 0) {
        return realize();
    }
    kitEncodeU16(lf + Block::kWidth, 0);
    if (!realize()) {
        return false;
    }
    // Both natural widths must be read now: the second realisation writes into the same buffer and
    // replaces them.
    const std::uint16_t naturalMax = realised.maxWidth();
    const std::uint16_t naturalAverage = realised.avgWidth();
    // The first font must be given back to the engine before the buffer is used again, or the
    // engine's hold on it would be lost with the overwritten data.
    platform::graphicsInterface().engineDeleteFont(fontInfo);
    kitEncodeU16(lf + Block::kWidth, static_cast<std::uint16_t>(width));
    if (!realize()) {
        return false;
    }
    // The maximum width gives the scale, with the average width as fallback when one of the maxima
    // is 0. A natural maximum of 20 and a realised one of 30 give 1.5. If neither pair is usable,
    // xScale stays as it was.
    if (realised.maxWidth() != 0 && naturalMax != 0) {
        xScale = static_cast<float>(realised.maxWidth()) / naturalMax;
    } else if (realised.avgWidth() != 0 && naturalAverage != 0) {
        xScale = static_cast<float>(realised.avgWidth()) / naturalAverage;
    }
    return true;
}

// The TEXTXFORM of a realised font: its height and width, the angles and styles as asked.
void fillTextTransform(std::uint8_t* textTransform, const FontInfo& realised,
                       const std::uint8_t* lf) {
    kitEncodeU16(textTransform + kTxHeight, realised.pixHeight());
    kitEncodeU16(textTransform + kTxWidth, realised.avgWidth());
    // Six bytes are three 16-bit fields in a row: escapement, orientation and weight, as requested
    // and not as realised. The next copy takes italic, underline and strike-out, one byte each.
    std::memcpy(textTransform + kTxEscapement, lf + Block::kEscapement, 6);
    std::memcpy(textTransform + kTxItalic, lf + Block::kItalic, 3);
    textTransform[kTxOutPrecision] = 2;
    textTransform[kTxClipPrecision] = 1;
    kitEncodeU16(textTransform + kTxAccelerator, 1);
    kitEncodeU16(textTransform + kTxOverhang, 0);
}

// The realised font's measures and styles into its description: a simulated italic or bold
// is none of the font's, the x scale as the width realisation found it.
void completeDescription(GFontSignature& description, const FontInfo& realised,
                         const std::uint8_t* lf, std::uint16_t engineFlags, float xScale) {
    // Kept apart from the realised weight, because a simulated bold reports the weight that was
    // asked for and can be recognised by that equality.
    const std::uint16_t requestedWeight = kitDecodeU16(lf + Block::kWeight);
    description.vertRes = static_cast<std::int16_t>(realised.vertRes());
    description.horzRes = static_cast<std::int16_t>(realised.horizRes());
    description.ascent = static_cast<std::int16_t>(realised.ascent());
    description.internalLeading = static_cast<std::int16_t>(realised.internalLeading());
    description.externalLeading = static_cast<std::int16_t>(realised.externalLeading());
    // A simulated italic is no italic of the font.
    const bool simulatedItalic = (engineFlags & platform::kSimulatedItalic) != 0;
    // With italic requested, the font counts as italic unless the engine simulated it; without the
    // request, the realised font's own bit decides. realisationMode reads a 0 here next to an
    // italic request as a need for simulation.
    description.italic = static_cast<std::int16_t>(
        (lf[Block::kItalic] & 1) != 0 ? !simulatedItalic : (realised.italic() & 1) != 0);
    description.underline = realised.underline() & 1;
    description.strikeOut = realised.strikeOut() & 1;
    // Undoes a simulated bold: requested 700, realised as 700 with the simulation flag, gives 400.
    // realisationMode then sees 700 > 400 and knows that the printer has to embolden the font.
    description.weight =
        (engineFlags & platform::kSimulatedBold) != 0 && realised.weight() == requestedWeight
            ? static_cast<std::uint16_t>(realised.weight() - 300)
            : realised.weight();
    description.xScale = xScale;
    // The character height without the internal leading: a cell of 40 pixels with 8 of leading
    // gives 32.
    description.height =
        static_cast<std::int16_t>(realised.pixHeight() - realised.internalLeading());
    // The low bit of the FONTINFO pitch byte means variable pitch, hence the inversion.
    description.fixedPitch = (realised.pitchAndFamily() & 1) == 0 ? 1 : 0;
    const std::uint8_t family = realised.pitchAndFamily() & 0xF0;
    // The family sits in the high four bits; values outside 0x10 to 0x50 are filed as 0, no
    // particular family.
    description.family = family >= 0x10 && family <= 0x50 ? family : 0;
    description.avgWidth = static_cast<std::int16_t>(realised.avgWidth());
    description.maxWidth = static_cast<std::int16_t>(realised.maxWidth());
    // FONTINFO holds the default and break characters relative to the first character: first 32
    // and default 96 stand for code 128.
    description.defaultChar =
        static_cast<std::uint16_t>(realised.defaultChar() + realised.firstChar());
    description.breakChar = static_cast<std::uint16_t>(realised.breakChar() + realised.firstChar());
}

// The transform the LOGFONT asks for: its angles, the requested styles, the encoding (of the
// realised character set) and the format word.
GFontTransform requestedTransform(const std::uint8_t* lf, std::int16_t encoding,
                                  std::uint32_t formatWord) {
    GFontTransform transform;
    // LOGFONT angles are in tenths of a degree, so 900 becomes 90.0.
    transform.escapement = s16(lf + Block::kEscapement) / 10.0f;
    transform.orientation = s16(lf + Block::kOrientation) / 10.0f;
    // The glyphs turn with the orientation, not with the escapement, which is the angle of the
    // base line.
    transform.glyphRotation = transform.orientation;
    // The requested styles stand beside the realised ones in the description; what differs between
    // the two is left to simulation.
    transform.requestedWeight = kitDecodeU16(lf + Block::kWeight);
    transform.requestedItalic = lf[Block::kItalic] & 1;
    transform.requestedUnderline = lf[Block::kUnderline] & 1;
    transform.requestedStrikeOut = lf[Block::kStrikeOut] & 1;
    transform.requestEncoding = encoding;
    transform.modeFlags = formatWord;
    return transform;
}

// The physical font a capture keeps must have at least this many readable bytes.
constexpr std::uint32_t kCapturedFontSize = 82;

// The blocks an EXTTEXTDATA names; each null when absent, of another kind or too short.
struct ExtTextData {
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    const std::uint8_t* font = nullptr;
    std::uint8_t* drawMode = nullptr;
};

// False for an input shorter than the block.
bool readExtTextData(const GEscapeBuffers& buffers, ExtTextData& out) {
    // On this failure the caller's record keeps its null pointers, but the callers leave at once
    // and do not look at it.
    if (buffers.input == nullptr || buffers.inputSize < exttextdata::kSize) {
        return false;
    }
    const platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    out.data = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kData),
                                  exttextdata::kDataKind, out.dataSize);
    std::size_t size = 0;
    out.font = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kFont),
                                  FontInfo::kReferenceKind, size);
    out.drawMode = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kDrawMode),
                                      exttextdata::kDrawModeKind, size);
    // The length test covers the draw mode alone, as size holds the result of the last lookup. The
    // data come with dataSize, which their reader must check, as setAllJustValues does.
    if (size < platform::kDrawModeSize) {
        out.drawMode = nullptr;
    }
    return true;
}

std::int16_t word(const std::uint8_t* at) {
    return static_cast<std::int16_t>(kitDecodeU16(at));
}

} // namespace

GFontSignature GWin16FontRealisation::describeFont(const FontInfo& font) {
    GFontSignature description;
    const std::string_view realised = font.faceName();
    // Windows marks a face for vertical writing with a leading "@". The mark is cut off the name
    // and kept as a flag: "@Mincho" becomes "Mincho" with vertical 1, and realisationMode sends
    // such fonts to the bitmap path.
    const bool vertical = !realised.empty() && realised[0] == '@';
    description.faceName = std::string(vertical ? realised.substr(1) : realised);
    description.vertical = vertical ? 1 : 0;
    // A font addressed by glyph index gets encoding 1 whatever its character set; the others get
    // the code page that the driver finds for character set and face.
    description.encoding = (font.type() & kGlyphIndexType) != 0
                               ? std::int16_t{1}
                               : driver_.codePageForCharSet(font.charSet(), description.faceName);
    if ((font.type() & kGlyphIndexType) != 0) {
        description.firstChar = font.u16At(kGlyphIndexFirst);
        // The stored end is exclusive, so the last code is one less.
        description.lastChar = static_cast<std::uint16_t>(font.u16At(kGlyphIndexEnd) - 1);
    } else {
        description.firstChar = font.firstChar();
        description.lastChar = driver_.lastCharCode(font.bytes());
    }
    return description;
}

std::int16_t GWin16FontRealisation::queryResidentFont(const FontInfo& font, std::int16_t& flags,
                                                      std::uint8_t italic, std::uint16_t weight,
                                                      const std::string** missingCodes) {
    // Without a printing language of this type the answer is 0, and neither flags nor the
    // missing-code pointer is written; callers must have set both beforehand.
    auto* language = dynamic_cast<GPrintingLanguage*>(driver_.printingLanguage());
    if (language == nullptr) {
        return 0;
    }
    GFontSignature description = describeFont(font);
    // Italic and weight enter the description as realised, while the requested ones go to the
    // language as separate arguments, so it can compare the two.
    description.italic = font.italic() & 1;
    description.weight = font.weight();
    description.designUnits = 0;
    const std::string* list = nullptr;
    const GDeviceFontDescription* deviceFont = nullptr;
    flags = language->fontResourceQuery(description, 1, 1, list, italic,
                                        static_cast<std::int16_t>(weight), deviceFont);
    // Replaces the whole flag word, not just the resident bit. The missing-code list that the
    // language found is still handed out below.
    if ((driver_.appFlags() & kAppFlagNoResidentFonts) != 0) {
        flags = kQueryOutline;
    }
    if (missingCodes != nullptr) {
        *missingCodes = list;
    }
    // The list handed out belongs to the language, so a caller that keeps it beyond the call has
    // to copy it, as copyMissingCodes does.
    return (flags & kQueryResident) != 0 ? 1 : 0;
}

// Realises the font once and, for TrueType fonts addressed by glyph index, up to twice more once
// it is known whether the printer has the font. asBitmap comes by value, so a change here holds
// for this call alone. resident and queryFlags come by reference and carry the finding of the
// natural-width pass into the pass at the requested width.
std::int16_t GWin16FontRealisation::realizeWithEngine(
    std::uint8_t* logicalFont, std::uint8_t* fontInfo, std::uint8_t* textTransform,
    std::uint32_t size, std::int16_t& trueType, std::uint16_t& engineFlags, std::int16_t& resident,
    std::int16_t& queryFlags, std::int16_t asBitmap) {
    const platform::GraphicsInterface& engine = platform::graphicsInterface();
    const bool dbcsSystem = platform::GetSystemMetrics(platform::SM_DBCSENABLED) != 0;
    const bool atm = atmLoaded();
    const FontInfo font(fontInfo, size);
    engineFlags = 0;
    trueType = 0;
    // Bit 0 means success. With ATM loaded, the two listed answers pass as well, but only as exact
    // values: 0x128 passes, 0x12A does not.
    const auto accepted = [atm](std::uint32_t answer) {
        const auto flags = static_cast<std::uint16_t>(answer);
        return (flags & 1) != 0 || (atm && std::find(std::begin(kAtmAnswers), std::end(kAtmAnswers),
                                                     flags) != std::end(kAtmAnswers));
    };
    // Deletes the engine's font before clearing the buffer, because the deletion needs the data
    // that the clearing wipes out. On failure the caller must not use the buffer as a font.
    const auto realizeAgain = [&](bool withAtm) {
        engine.engineDeleteFont(fontInfo);
        std::memset(fontInfo, 0, size);
        engineFlags = static_cast<std::uint16_t>(engine.engineRealizeFontEx(
            driver_.applicationDC(), logicalFont, textTransform, fontInfo, 1));
        return (withAtm ? accepted(engineFlags) : (engineFlags & 1) != 0) && font.face() != 0;
    };

    // A cleared buffer makes the face test below meaningful: a face field still 0 after the call
    // shows that the engine filled in no font.
    std::memset(fontInfo, 0, size);
    bool ok = false;
    // With ATM the plain realisation comes first, and the extended one follows only if that failed
    // and there is an application DC. Neither stores engineFlags, which stays 0 here, so
    // simulation bits can come only from a later realizeAgain.
    if (atm) {
        ok = engine.engineRealizeFont(logicalFont, textTransform, fontInfo) != 0;
        if (!ok && driver_.applicationDC() != 0) {
            ok = accepted(engine.engineRealizeFontEx(driver_.applicationDC(), logicalFont,
                                                     textTransform, fontInfo, 0));
        }
    } else {
        engineFlags = static_cast<std::uint16_t>(engine.engineRealizeFontEx(
            driver_.applicationDC(), logicalFont, textTransform, fontInfo, 0));
        ok = (engineFlags & 1) != 0;
    }
    if (!ok || font.face() == 0) {
        return 0;
    }
    // Must be a copy, since realizeAgain clears the buffer and the first character is still needed
    // further down for the vertical test.
    const std::string realised(font.faceName());
    trueType = GWin16PrintDriver::isTrueTypeFace(realised.c_str()) ? 1 : 0;
    // While an application font is being captured without ATM, a font whose name is exactly the
    // requested one counts as TrueType, even if the face test said no.
    if (!atm && realizingFont_ != 0 && trueType == 0) {
        // The requested face up to its terminator against the realised one.
        trueType = faceOf(logicalFont) == realised ? 1 : 0;
    }
    // The rest concerns TrueType fonts addressed by glyph index; other fonts are finished with the
    // first realisation.
    if (trueType == 0 || (font.type() & kGlyphIndexType) == 0) {
        return 1;
    }

    const bool doubleByte = isDoubleByteCharSet(font.charSet());
    // A system without double-byte support gets these fonts as bitmaps, whatever the caller asked
    // for.
    if (doubleByte && !dbcsSystem) {
        asBitmap = 1;
    }
    const std::uint8_t italic = logicalFont[Block::kItalic];
    // A requested weight of 0 means "don't care" in a LOGFONT, so the realised weight stands in
    // for it.
    const std::uint16_t weight = kitDecodeU16(logicalFont + Block::kWeight) != 0
                                     ? kitDecodeU16(logicalFont + Block::kWeight)
                                     : font.weight();
    // Decides whether the printer's own font serves. Double-byte bitmaps never use one. Outside
    // the bitmap case the language is asked, unless an earlier pass already found the font. A
    // bitmap request accepts a resident font only with kQueryDoubleWeight. What is left, a
    // TrueType-only request in a Middle East country, gets none.
    if (doubleByte && asBitmap != 0) {
        resident = 0;
    } else if ((logicalFont[Block::kOutPrecision] != kTrueTypeOnlyPrecision ||
                !driver_.middleEastCountry()) &&
               asBitmap != 1) {
        if (resident != 1) {
            resident = asBitmap != 0 || driver_.postScriptOptionB() == 1
                           ? std::int16_t{0}
                           : queryResidentFont(font, queryFlags, italic, weight);
        }
    } else if (asBitmap == 1) {
        // Flags of 0 mean that no query has answered yet, so they must not rule the resident font
        // out; flags without the double-weight bit do.
        if (queryFlags != 0 && (queryFlags & kQueryDoubleWeight) == 0) {
            resident = 0;
        } else if (resident != 1) {
            resident = queryResidentFont(font, queryFlags, italic, weight) == 1
                           ? static_cast<std::int16_t>((queryFlags & kQueryDoubleWeight) != 0)
                           : std::int16_t{0};
        } else {
            resident = static_cast<std::int16_t>((queryFlags & kQueryDoubleWeight) != 0);
        }
    } else {
        resident = 0;
    }
    const bool vertical = realised[0] == '@';
    // The outline bit of the query and a double-byte font sent as bitmaps both rule out the repeat
    // below.
    const bool outlinesWanted = (!doubleByte || asBitmap == 0) && (queryFlags & kQueryOutline) == 0;
    if (outlinesWanted && ((doubleByte && dbcsSystem) || resident != 0 || vertical) &&
        !realizeAgain(atm)) {
        return 0;
    }
    // This repeat accepts bit 0 alone, even with ATM loaded, where the repeat above also takes the
    // ATM answers. An ATM answer that passed earlier can therefore still end in failure here.
    if (driver_.postScriptOptionA() == 0 && (atm || outlinesWanted) && !realizeAgain(false)) {
        return 0;
    }
    return 1;
}

GWin16FontRealisation::FontRealisationCaps GWin16FontRealisation::fontRealisationCaps() const {
    // The printer's capabilities; without them the simulations count as present.
    FontRealisationCaps caps;
    const bool composite = driver_.capabilityComposite() != nullptr;
    // A capability set that the printer lacks counts as a set with no bit, so a composite without
    // it means "cannot".
    const auto has = [this](std::int32_t set, std::uint16_t bit) {
        const GCapabilities* found = driver_.printerCapabilities(set);
        return found != nullptr && found->isSet(bit);
    };
    caps.composite = composite;
    caps.boldSimulation = !composite || has(kRasterCapsId, 10);
    caps.italicSimulation = !composite || has(kRasterCapsId, 11);
    caps.rotation = !composite || has(kRasterCapsId, 19);
    caps.widthScaling = !composite || has(kRasterCapsId, 20);
    // The opposite default of the four lines above: without a capability composite these two rules
    // are off.
    caps.smallFontRules = composite && has(kRasterCapsId, 21);
    caps.outlineHint = composite && has(kRasterCapsId, 22);
    // One missing bit of 7, 8 and 9, or a set bit 23, is enough to change the format word, which
    // reaches the font through the transform's modeFlags.
    if (composite && (!has(kDeviceTextCapsId, 7) || !has(kDeviceTextCapsId, 8) ||
                      !has(kDeviceTextCapsId, 9) || has(kDeviceTextCapsId, 23))) {
        caps.formatWord = 0x10002;
    }
    return caps;
}

// Settles how the font goes to the printer. The mode word is returned, while resident and asBitmap
// are changed in place. The steps depend on their order: later ones overrule earlier ones, and the
// captured-font rule at the end has the last word over the bitmap decision.
std::uint32_t GWin16FontRealisation::realisationMode(
    const std::uint8_t* lf, std::uint8_t* fontInfo, std::size_t bufferSize, std::uint8_t* block,
    const FontInfo& realised, const GFontSignature& description, const GFontTransform& transform,
    const FontRealisationCaps& caps, std::int16_t trueType, std::int16_t queryFlags,
    bool doubleByte, std::int16_t& resident, std::int16_t& asBitmap) {
    const std::uint16_t requestedWeight = kitDecodeU16(lf + Block::kWeight);
    bool smallRulesOn = caps.smallFontRules;
    std::uint32_t mode = 0;
    if (lf[Block::kOutPrecision] == kTrueTypeOnlyPrecision) {
        if (driver_.middleEastCountry()) {
            mode = kModeWriterBit;
            resident = 0;
        }
        // For a TrueType-only request the finding of the engine pass is used, and the resident
        // mode also needs the double-weight bit; the language is not asked again.
        if (resident == 1 && (queryFlags & kQueryDoubleWeight) != 0) {
            mode = kModeResident;
        }
    } else if (trueType != 0) {
        // These flags stay local: the outline test below still reads queryFlags from the engine
        // pass, not the answer of this query.
        std::int16_t flags = 0;
        const std::string* missing = nullptr;
        // Spans the private block too, where realised covers just the engine's part of the buffer.
        const FontInfo whole(fontInfo, bufferSize);
        resident =
            queryResidentFont(whole, flags, lf[Block::kItalic],
                              requestedWeight != 0 ? requestedWeight : realised.weight(), &missing);
        // The block now owns a reference to the copied list, which deleteFont gives back through
        // freeMissingCodes.
        kitEncodeU32(block + Block::kMissingCodes, copyMissingCodes(missing));
        if (resident == 1) {
            mode = kModeResident;
        }
    }
    if ((queryFlags & kQueryOutline) != 0) {
        mode |= kModeOutline;
    }
    if ((mode & kModeResident) == 0 && caps.outlineHint) {
        mode |= kModeOutline;
    }

    // A font that is not resident becomes a bitmap if the printer cannot produce what was asked.
    // Requested weight 700 against a described 400 without bold simulation does that, as does a
    // turned font without rotation, or the outline bit in the mode.
    if (resident == 0) {
        const bool turned = transform.orientation.degrees() != 0.0f;
        if (!turned || caps.rotation) {
            if ((requestedWeight > description.weight && !caps.boldSimulation) ||
                ((lf[Block::kItalic] & 1) != 0 && description.italic == 0 &&
                 !caps.italicSimulation) ||
                (mode & kModeOutline) != 0) {
                asBitmap = 1;
                smallRulesOn = false;
            }
        } else {
            asBitmap = 1;
            smallRulesOn = false;
        }
    }
    if (description.vertical != 0) {
        asBitmap = 1;
        smallRulesOn = false;
    }
    // Assigns the mode instead of adding to it, so the resident and outline bits set above are
    // lost. A bitmap decision already made stays.
    if (driver_.postScriptOptionB() == 1) {
        mode = kModeWriterBit;
        resident = 0;
    }
    if (smallRulesOn) {
        // Small text goes as bitmaps up to 10 points, or up to 50 points when postScriptOptionA is
        // 1. A resident font is exempt from this size rule but not from the symbol rule below.
        if (resident == 0 && (realised.points() <= 10 ||
                              (realised.points() <= 50 && driver_.postScriptOptionA() == 1))) {
            asBitmap = 1;
        }
        if (realised.charSet() == kSymbolCharSet) {
            asBitmap = 1;
        }
    }
    // Overrules the bitmap reasons above, vertical writing included. It tests the printer's
    // capability and not smallRulesOn, which those reasons may have switched off. It holds for
    // double-byte fonts realised as long as a captured font is kept, not just for the captured
    // one.
    if (capturedFontValue_ != 0 && doubleByte && caps.smallFontRules) {
        asBitmap = 0;
    }
    return mode;
}

void GWin16FontRealisation::fileFirstFont(std::uint8_t* fontInfo, std::size_t bufferSize,
                                          std::uint8_t* block, const GFontSignature& description,
                                          GFontTransform transform, std::uint32_t mode,
                                          std::int16_t trueType, std::int16_t asBitmap,
                                          std::int16_t queryFlags, GResourceMgr& manager) {
    // The first font object: made with the block in place, so that an outline body finds
    // its file through it; tied to the physical font only while it is made.
    const FontInfo whole(fontInfo, bufferSize);
    std::unique_ptr<GFont> font;
    std::uint32_t kind = kBitmapKind;
    // Reads mode when it is called, so the changes made to it before each call reach the bitmap
    // font.
    const auto bitmapFont = [&] {
        transform.renderFlags = mode;
        font = std::make_unique<GBitmapFont>(&whole, description, transform, &driver_);
        kind = kBitmapKind;
    };
    // A TrueType font marked for bitmaps still takes the outline class when the query gave the
    // double-weight bit.
    if (trueType == 0 || (asBitmap == 1 && (queryFlags & kQueryDoubleWeight) == 0)) {
        if (trueType != 0) {
            // Trades the resident bit for the writer bit and leaves the outline bit alone: mode 6
            // becomes 5.
            mode = (mode & ~(kModeWriterBit | kModeResident)) | kModeWriterBit;
        }
        bitmapFont();
    } else {
        transform.renderFlags = mode;
        font = std::make_unique<GTTFont>(&whole, description, transform, &driver_);
        if ((mode & kModeResident) != 0) {
            kind = kResidentKind;
        } else {
            kind = kOutlineKind;
            // Whether an outline can be had shows only after the font object is made; if not, a
            // bitmap font replaces it and its kind is filed instead. A resident font is not
            // tested, as it needs no outline body.
            if (font->isUsable() == 0) {
                mode = (mode | kModeWriterBit) & ~kModeResident;
                bitmapFont();
            }
        }
    }
    // The font outlives this call, but the view it was made with is a local of this method, so the
    // pointer must go before the manager takes the font.
    font->setPhysicalFont(nullptr);
    font->setCacheFlag(0);

    // Keys are multiples of 3: counter 5 gives key 15. One key serves the fonts of all kinds of
    // this realisation, the kind being passed beside it.
    const std::uint32_t key = 3 * manager.advanceRealisationCounter();
    kitEncodeU32(block + Block::kKey, key);
    kitEncodeU16(block + Block::kApplicationDC, driver_.applicationDC());
    // This flag tells deleteFont which kinds to release, so it must match the kind under which the
    // font is filed in the next line.
    kitEncodeU16(block + Block::kKindFlags + 2 * kind, 1);
    manager.addFont(key, font.release(), kind);
}

// Works in two calls. With a null fontInfo it answers the bytes needed, the engine's part plus the
// private block, and remembers the engine's part. With a buffer of that size it realises the font,
// appends the block and files the first font object. 0 means failure in both.
std::uint32_t GWin16FontRealisation::realizeFont(const std::uint8_t* logicalFont,
                                                 std::uint8_t* fontInfo,
                                                 std::uint8_t* textTransform) {
    if (logicalFont == nullptr) {
        return 0;
    }
    const platform::GraphicsInterface& engine = platform::graphicsInterface();
    // Works on a copy because height, width and face name are changed on the way; the caller's
    // LOGFONT stays as it was.
    std::array<std::uint8_t, Block::kLogicalFontSize> request{};
    std::memcpy(request.data(), logicalFont, request.size());
    std::uint8_t* lf = request.data();
    // A height of 0 gets a default of 12 points: 600 dpi gives -100, 300 dpi gives -50. The minus
    // sign asks for character height instead of cell height. Without a device mode the height
    // stays 0.
    if (s16(lf + Block::kHeight) == 0) {
        const GWin16DeviceMode* mode = driver_.deviceMode();
        const std::int32_t dpi = mode != nullptr ? mode->publicRecord().dmYResolution : 0;
        kitEncodeU16(lf + Block::kHeight, static_cast<std::uint16_t>(-(dpi * 100 / 600)));
    }
    if (fontInfo == nullptr) {
        const std::uint32_t size = engine.engineRealizeFont(lf, textTransform, nullptr);
        engineSize = static_cast<std::uint16_t>(size);
        // An engine failure must stay 0; adding the block size to it would look like a valid size.
        return engineSize == 0 ? 0 : std::uint32_t{engineSize} + Block::kSize;
    }
    std::size_t bufferSize = 0;
    const FARREF fontReference = platform::FarReferenceTable::global().findBlock(
        fontInfo, FontInfo::kReferenceKind, bufferSize);
    GResourceMgr* manager = driver_.resourceManager();
    // Refuses a buffer that no fitting size query preceded, or one too short for both parts.
    // engineSize is shared by the drivers of the module, so a size query of another one in between
    // changes what is expected here.
    if (manager == nullptr || engineSize < FontInfo::kHeaderSize ||
        bufferSize < std::size_t{engineSize} + Block::kSize) {
        return 0;
    }

    const FontRealisationCaps caps = fontRealisationCaps();
    // The starting value for the engine passes. With the small-font rules the decision is left to
    // realisationMode, else the driver's setting for TrueType fonts decides.
    std::int16_t asBitmap = caps.smallFontRules ? 0 : (driver_.trueTypeAsBitmaps() ? 1 : 0);

    std::string face = faceOf(lf);
    // Clearing the field first keeps the tail of a longer old name from showing behind a shorter
    // new one.
    if (GWin16PrintDriver::deviceFontFamilyName(face)) {
        std::memset(lf + Block::kFaceName, 0, Block::kFaceNameSize);
        std::memcpy(lf + Block::kFaceName, face.data(), face.size());
    }
    const FontInfo realised(fontInfo, engineSize);
    std::int16_t trueType = 0;
    std::uint16_t engineFlags = 0;
    std::int16_t resident = 0;
    std::int16_t queryFlags = 0;
    // Holds references, so each pass sees the current width in the request and passes on what the
    // pass before found out.
    const auto realize = [&] {
        return realizeWithEngine(lf, fontInfo, textTransform, engineSize, trueType, engineFlags,
                                 resident, queryFlags, asBitmap) != 0;
    };
    float xScale = 1.0f;
    if (!realizeAtWidth(lf, fontInfo, realised, realize, xScale)) {
        return 0;
    }
    // Comes after the engine passes, so it affects how the font is filed and not how the engine
    // realised it. A scale of 1.5 on a printer that cannot scale widths leads to bitmaps.
    if (caps.composite && !caps.widthScaling && xScale != 1.0f) {
        asBitmap = 1;
    }
    if (textTransform != nullptr) {
        fillTextTransform(textTransform, realised, lf);
    }

    // The private block behind the engine's data: a far reference with dfType bit 0x4, else
    // its offset.
    std::uint8_t* block = fontInfo + engineSize;
    // The zeros are relied on later: kind flags of 0 mean that nothing is filed, a missing-code
    // reference of 0 means no list, and the face name needs them as its terminator.
    std::memset(block, 0, Block::kSize);
    std::uint32_t bits = engineSize;
    // deleteFont tests the same bit of dfType to know whether a table entry has to be removed;
    // without the bit, the field is a plain offset into the buffer.
    if ((realised.type() & Block::kFarAddressType) != 0) {
        bits =
            platform::FarReferenceTable::global().add(block, Block::kReferenceKind, Block::kSize);
    }
    kitEncodeU32(fontInfo + FontInfo::kBitsOffset, bits);
    copyLogicalFont(lf, realised, block);
    // Goes by the requested character set, where realizeWithEngine looks at the realised one.
    const bool doubleByte = isDoubleByteCharSet(lf[Block::kCharSet]);
    kitEncodeU16(block + Block::kDoubleByte, doubleByte ? 1 : 0);

    GFontSignature description = describeFont(realised);
    completeDescription(description, realised, lf, engineFlags, xScale);

    GFontTransform transform =
        requestedTransform(lf, driver_.codePageForCharSet(realised.charSet(), ""), caps.formatWord);

    // Must come before realisationMode, which looks at the captured value. captureFont also ends
    // the capture, so a second realisation in the same selection does not replace the first.
    if (realizingFont_ != 0) {
        captureFont(fontReference, fontInfo, static_cast<std::uint32_t>(bufferSize));
    }

    const std::uint32_t mode =
        realisationMode(lf, fontInfo, bufferSize, block, realised, description, transform, caps,
                        trueType, queryFlags, doubleByte, resident, asBitmap);

    fileFirstFont(fontInfo, bufferSize, block, description, transform, mode, trueType, asBitmap,
                  queryFlags, *manager);
    return kRealised;
}

// Undoes realizeFont in reverse: font objects, missing codes and far reference first, the engine's
// font last, since finding the block needs the FONTINFO that the engine is about to release. The
// answer is 1 in every case, even for a null font.
std::uint32_t GWin16FontRealisation::deleteFont(std::uint8_t* physicalFont) {
    std::size_t size = 0;
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    table.findBlock(physicalFont, FontInfo::kReferenceKind, size);
    const FontInfo font(physicalFont, size);
    if (const std::optional<Block> block = Block::find(font)) {
        GResourceMgr* manager = driver_.resourceManager();
        auto* bytes = const_cast<std::uint8_t*>(block->logicalFont());
        for (std::uint32_t kind = kResidentKind; kind <= kBitmapKind; ++kind) {
            // A kind without its flag is skipped, and the flag is cleared afterwards, so the block
            // no longer claims a font that has been released.
            if (block->kindFlag(static_cast<int>(kind)) == 1 && manager != nullptr) {
                manager->releaseFont(block->key(), kind);
            }
            // A block cut short may end before this flag; writing it would then run past the
            // block.
            if (block->size() >= Block::kKindFlags + 2 * kind + 2) {
                kitEncodeU16(bytes + Block::kKindFlags + 2 * kind, 0);
            }
        }
        freeMissingCodes(block->missingCodes());
        if ((font.type() & Block::kFarAddressType) != 0) {
            table.remove(font.bitsOffset());
        }
    }
    // The cached view goes before the engine's font, so that no view of deleted data can be found
    // under this address.
    if (physicalFont != nullptr) {
        GWin16PrintDriver::forgetPhysicalFontView(physicalFont);
        platform::graphicsInterface().engineDeleteFont(physicalFont);
    }
    return 1;
}

// Makes the command that sends the font to the printer. The caller owns the result, and outFont
// points into it, so it lasts no longer than the command. Null means no font, one already sent
// (with onlyIfNew) or one resident in the printer; in the last case deviceFont names the resident
// font.
GDownloadFace* GWin16FontRealisation::makeDownloadFace(const FontInfo& physical, GFont** outFont,
                                                       std::uint32_t* outKind, bool onlyIfNew,
                                                       const GDeviceFontDescription** deviceFont) {
    std::uint32_t kind = 0;
    std::unique_ptr<GFont> font = driver_.currentFont(physical, &kind);
    const std::optional<Block> block = Block::find(physical);
    GResourceMgr* manager = driver_.resourceManager();
    if (font == nullptr || font->description() == nullptr || font->transformRecord() == nullptr) {
        return nullptr;
    }
    // Leaves before the language is asked, so deviceFont is not written on this path.
    if (onlyIfNew && font->cacheFlag() == 1) {
        return nullptr;
    }
    if (auto* language = dynamic_cast<GPrintingLanguage*>(driver_.printingLanguage())) {
        const GFontSignature description = *font->description();
        const std::string* missing = nullptr;
        const GDeviceFontDescription* resident = nullptr;
        language->fontResourceQuery(description, 1, 1, missing, physical.italic(),
                                    static_cast<std::int16_t>(physical.weight()), resident);
        if (deviceFont != nullptr) {
            *deviceFont = resident;
        }
        if (resident != nullptr) {
            return nullptr;
        }
    }
    // Read before the conversion below throws this font object away; the number has to survive the
    // change of kind.
    std::uint16_t number = font->cacheNumber();
    const std::string face(physical.faceName());
    if (kind == kBitmapKind && GWin16PrintDriver::isTrueTypeFace(face.c_str())) {
        // A TrueType face goes as outlines.
        const GFontSignature description = *font->description();
        const GFontTransform transform = *font->transformRecord();
        font.reset();
        // The new outline font is filed under the same key, so the two kind flags must be changed
        // with it, or deleteFont would release the wrong kind.
        manager->releaseFont(block->key(), kBitmapKind);
        manager->addFont(block->key(), new GTTFont(&physical, description, transform, &driver_),
                         kOutlineKind);
        GWin16PrintDriver::setKindFlag(physical, kBitmapKind, 0);
        GWin16PrintDriver::setKindFlag(physical, kOutlineKind, 1);
        font = driver_.fontOfKind(physical, kOutlineKind);
        if (font == nullptr) {
            return nullptr;
        }
        font->setCacheNumber(number);
        kind = kOutlineKind;
    }
    // Number 0 means none yet. The font takes the manager's current number, which is then advanced
    // for the next font; a font that has a number keeps it.
    if (number == 0) {
        number = manager->fontNumber();
        font->setCacheNumber(number);
        manager->advanceFontNumber();
    }
    if (outFont != nullptr) {
        *outFont = font.get();
    }
    if (outKind != nullptr) {
        *outKind = kind;
    }
    // Read in a statement of its own, because the order of the two constructor arguments is not
    // fixed and release() empties the pointer.
    const std::int16_t encoding = font->encoding();
    return new GDownloadFace(font.release(), encoding);
}

// The mode word arrives in the output buffer: 0 asks without sending and is the one case answered
// with 1, while 1 and 2 send the face. The other paths end in 0, the one that submits the command
// included.
std::int16_t GWin16FontRealisation::downloadFace(const GEscapeBuffers& buffers) {
    ExtTextData data;
    if (!readExtTextData(buffers, data) || buffers.output == nullptr || buffers.outputSize < 2) {
        return 0;
    }
    const std::uint16_t mode = kitDecodeU16(buffers.output);
    if (mode == 0) {
        return 1;
    }
    const FontInfo* physical = GWin16PrintDriver::physicalFontView(data.font);
    if ((mode != 1 && mode != 2) || physical == nullptr) {
        return 0;
    }
    GFont* font = nullptr;
    std::uint32_t kind = 0;
    const GDeviceFontDescription* resident = nullptr;
    GCommandPtr face(makeDownloadFace(*physical, &font, &kind, true, &resident));
    if (face.isNull() || resident != nullptr) {
        return 0;
    }
    auto* download = static_cast<GDownloadFace*>(face.get());
    // Taken before the bitmap branch, which releases the font that carries the number.
    const std::uint16_t number = font->cacheNumber();
    if (kind == kBitmapKind) {
        // A fresh bitmap font of the same face takes the kind's place and keeps the number.
        const std::uint32_t key = Block::find(*physical)->key();
        GResourceMgr* manager = driver_.resourceManager();
        // Copied by value, since the release below may free the font that these records belong to.
        const GFontSignature description = *font->description();
        const GFontTransform transform = *font->transformRecord();
        manager->releaseFont(key, kBitmapKind);
        manager->addFont(key, new GBitmapFont(physical, description, transform, &driver_),
                         kBitmapKind);
        GWin16PrintDriver::setKindFlag(*physical, kBitmapKind, 1);
        std::unique_ptr<GFont> fresh = driver_.fontOfKind(*physical, kBitmapKind);
        if (fresh == nullptr) {
            return 0;
        }
        fresh->setCacheNumber(number);
        // font must move on to the new object, which setFont hands to the command; the cache flag
        // below would otherwise go to the replaced font.
        font = fresh.get();
        download->setFont(fresh.release());
    }
    download->setFontNumber(static_cast<std::int16_t>(number));
    // Marks the font as sent: with this flag makeDownloadFace turns it down when onlyIfNew is set.
    font->setCacheFlag(1);
    // Ownership leaves the smart pointer here. The hook may answer null, and then nothing is
    // submitted.
    GDownloadFace* hooked =
        driver_.downloadFaceHook(static_cast<GDownloadFace*>(releaseHeld(face)), data.drawMode);
    if (hooked != nullptr) {
        driver_.submitCommand(hooked);
    }
    return 0;
}

// Writes the name under which PostScript code can select the font. Asking has a side effect: a
// font without a number gets one through makeDownloadFace.
std::int16_t GWin16FontRealisation::getFaceName(const GEscapeBuffers& buffers) {
    ExtTextData data;
    const FontInfo* physical = nullptr;
    if (!readExtTextData(buffers, data) || buffers.output == nullptr ||
        (physical = GWin16PrintDriver::physicalFontView(data.font)) == nullptr) {
        return 0;
    }
    GFont* font = nullptr;
    const GDeviceFontDescription* resident = nullptr;
    // onlyIfNew is false, so a font already sent still gets its name. The command is not
    // submitted; it is held in a variable because it owns the font that is read below.
    const GCommandPtr face(makeDownloadFace(*physical, &font, nullptr, false, &resident));
    std::string name;
    if (resident != nullptr) {
        name = resident->selectionString();
    } else if (!face.isNull()) {
        char formatted[16];
        // Number 7 gives "F007000". Numbers above 999 just make the name longer, and 65535 still
        // fits the 16 bytes.
        std::snprintf(formatted, sizeof formatted, "F%03d000", font->cacheNumber());
        name = formatted;
    } else {
        return 0;
    }
    // The terminator counts too: "F007000" needs 8 bytes. A shorter output is refused instead of
    // getting a cut name.
    if (name.size() + 1 > buffers.outputSize) {
        return 0;
    }
    std::memcpy(buffers.output, name.c_str(), name.size() + 1);
    return 1;
}

std::int16_t GWin16FontRealisation::setAllJustValues(const GEscapeBuffers& buffers) {
    ExtTextData data;
    if (!readExtTextData(buffers, data)) {
        return 0;
    }
    // Clears the spacing already in the draw mode, which would otherwise remain beside the new
    // justification.
    if (data.drawMode != nullptr) {
        for (const std::size_t field :
             {platform::kDrawModeTBreakExtra, platform::kDrawModeBreakExtra,
              platform::kDrawModeBreakRem, platform::kDrawModeCharExtra}) {
            kitEncodeU16(data.drawMode + field, 0);
        }
        kitEncodeU16(data.drawMode + platform::kDrawModeBreakErr, 1);
    }
    // Too little data leaves the current justification in force; only the draw mode has been reset
    // by then.
    if (data.data == nullptr || data.dataSize < exttextdata::kAllJustSize) {
        return 1;
    }
    driver_.textRecord().support.reset();
    const std::int16_t charCount = word(data.data + exttextdata::kCharCount);
    const std::int16_t breakCount = word(data.data + exttextdata::kBreakCount);
    // Two counts of 0 switch justification off, as the old support object is gone by now.
    if (charCount == 0 && breakCount == 0) {
        return 1;
    }
    // The count goes in twice: 10 characters with an extra of 3 give the record {3, 1, 0, 10, 10}.
    driver_.textRecord().support = std::make_unique<GTextJustification>(
        GTextJustification::Record{word(data.data + exttextdata::kCharExtra), 1, 0, charCount,
                                   charCount},
        GTextJustification::Record{word(data.data + exttextdata::kBreakExtra), 1, 0, breakCount,
                                   breakCount},
        0, 1);
    return 1;
}

// Captures a font by having the system realise it: the font is created and selected into the
// application's DC, and the realisation that runs inside that selection leaves its result through
// captureFont. The capture lasts until releaseAppFont; until then further calls answer the same
// font, whatever they request.
std::uint32_t GWin16FontRealisation::realizeAppFont(const GAppFontRequest& request,
                                                    GPoint direction,
                                                    const std::uint8_t*& physicalFont) {
    if (fontCaptured_ == 0) {
        std::array<std::uint8_t, platform::kLogFontSize> logFont{};
        kitEncodeU16(logFont.data() + 0, static_cast<std::uint16_t>(request.height));
        kitEncodeU16(logFont.data() + 2, static_cast<std::uint16_t>(request.width));
        kitEncodeU16(logFont.data() + 8, static_cast<std::uint16_t>(request.weight));
        logFont[10] = request.italic;
        logFont[11] = request.underline;
        logFont[12] = request.strikeOut;
        logFont[13] = request.charSet;
        logFont[14] = request.outPrecision;
        logFont[15] = request.clipPrecision;
        logFont[16] = request.quality;
        logFont[17] = request.pitchAndFamily;
        // One byte less than the field, so that the zeroed array keeps a terminator behind a long
        // name.
        const std::size_t faceLength =
            std::min(request.faceName.size(), platform::kFaceNameSize - 1);
        std::memcpy(logFont.data() + 18, request.faceName.data(), faceLength);

        double angle = 0.0;
        if (request.kind == 1 || request.kind == 3) {
            // The arctangent of y / x cannot tell opposite directions apart: (1, 1) and (-1, -1)
            // both give 45 degrees. A vertical direction is handled apart to avoid dividing by 0,
            // and a direction of (0, 0) leaves the angle at 0.
            if (direction.x != 0) {
                angle = std::atan(static_cast<double>(direction.y) / direction.x) * 180.0 /
                        std::numbers::pi;
            } else if (direction.y != 0) {
                angle = direction.y > 0 ? 90.0 : -90.0;
            }
            if (request.kind == 3) {
                // Scales before the wrap below: direction (1, -1) with factor 0.5 gives -22.5 and
                // then 337.5; the other order would give 157.5.
                angle *= request.factor;
            }
            if (angle < 0.0) {
                angle += 360.0;
            }
        } else if (request.kind == 2) {
            angle = 90.0;
        } else if (request.kind == 4) {
            angle = request.angle;
        }
        // Tenths of a degree, cut and not rounded: 337.5 becomes 3375. Escapement and orientation
        // both get the value, so the characters turn with the line.
        const auto tenths = static_cast<std::uint16_t>(static_cast<std::int16_t>(angle * 10.0));
        kitEncodeU16(logFont.data() + 4, tenths);
        kitEncodeU16(logFont.data() + 6, tenths);

        const std::int16_t mapMode = platform::GetMapMode(driver_.applicationDC());
        // In MM_TEXT one unit is one pixel, so the requested height and width are not scaled by
        // the application's mapping mode, which is put back after the selection.
        platform::SetMapMode(driver_.applicationDC(), platform::MM_TEXT);
        realisationFont_ = platform::CreateFontIndirect(logFont.data(), logFont.size());
        std::uint16_t previous = 0;
        if (realisationFont_ != 0) {
            // The flag is up just for this one selection, so realisations at other times are not
            // captured. It is lowered here again in case the selection led to no realisation.
            realizingFont_ = 1;
            previous = platform::SelectObject(driver_.applicationDC(), realisationFont_);
            realizingFont_ = 0;
        }
        platform::SetMapMode(driver_.applicationDC(), mapMode);
        // Selecting the old font back leaves the new one out of the DC, so that releaseAppFont can
        // delete it later. A previous font of 0 means that creation or selection failed, and
        // everything from this attempt is dropped.
        if (previous != 0) {
            platform::SelectObject(driver_.applicationDC(), previous);
        } else {
            capturedFontValue_ = 0;
            capturedFont_ = nullptr;
            if (realisationFont_ != 0) {
                platform::DeleteObject(realisationFont_);
                realisationFont_ = 0;
            }
        }
        fontCaptured_ = 1;
        // Without a captured font the flag goes back to 0, so the next call tries again instead of
        // answering an empty capture.
        if (capturedFont_ == nullptr) {
            capturedFontValue_ = 0;
            fontCaptured_ = 0;
        }
    }
    physicalFont = capturedFont_;
    return capturedFontValue_;
}

// Keeps reference and address together or clears both, so a font too short to read leaves neither.
// The address is not a copy: it holds good only as long as the physical font does.
void GWin16FontRealisation::captureFont(std::uint32_t value, const std::uint8_t* physicalFont,
                                        std::uint32_t size) {
    const bool readable = physicalFont != nullptr && size >= kCapturedFontSize;
    capturedFontValue_ = readable ? value : 0;
    capturedFont_ = readable ? physicalFont : nullptr;
    realizingFont_ = 0;
}

std::uint32_t GWin16FontRealisation::releaseAppFont(std::uint32_t& value) {
    // A value other than the captured one is handed back unchanged and releases nothing. When
    // nothing is captured, 0 matches and the cleanup below runs, which also deletes a font object
    // left from an attempt that captured nothing.
    if (value != capturedFontValue_) {
        return value;
    }
    if (realisationFont_ != 0) {
        platform::DeleteObject(realisationFont_);
    }
    realisationFont_ = 0;
    fontCaptured_ = 0;
    capturedFontValue_ = 0;
    capturedFont_ = nullptr;
    value = 0;
    return 0;
}
