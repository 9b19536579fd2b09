// Download faces, the font escapes and the application-font text of the Windows print driver.
// DOWNLOADFACE sends a font's face to the printer once, GETFACENAME names it ("F" and its
// download number, or the printer's own font's selection), SETALLJUSTVALUES sets the
// justification of the following texts; the watermark draws its text centred on the page
// through makeAppFontText.
#include "foundation/SettingIds.h"
#include "win16/GWin16PrintDriver.h"

#include "command/GBrush.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GDownloadFace.h"
#include "command/GGraphicBundle.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "filters/GWatermarkFilter.h"
#include "fonts/FontPrivateBlock.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GFontSignature.h"
#include "fonts/GFontTransform.h"
#include "fonts/GTTFont.h"
#include "foundation/GResourceMgr.h"
#include "image/GRGBColor.h"
#include "language/GPrintingLanguage.h"
#include "media/GMedia.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"
#include "platform/win16/gdi/ExtTextData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using platform::FontInfo;
using Block = FontPrivateBlock;

constexpr std::uint32_t kOutlineKind = 1;
constexpr std::uint32_t kBitmapKind = 2;
constexpr std::int16_t kCopyPen = 13; // R2_COPYPEN

// The blocks an EXTTEXTDATA names; each null when absent, of another kind or too short.
struct ExtTextData {
    const std::uint8_t* data = nullptr;
    // Set by the table lookup; setAllJustValues compares it with the size it needs before reading
    // data.
    std::size_t dataSize = 0;
    const std::uint8_t* font = nullptr;
    // The one block open to writing: setAllJustValues changes the application's draw mode through
    // it.
    std::uint8_t* drawMode = nullptr;
};

// False for an input shorter than the block.
bool readExtTextData(const GEscapeBuffers& buffers, ExtTextData& out) {
    if (buffers.input == nullptr || buffers.inputSize < exttextdata::kSize) {
        return false;
    }
    // The input holds 32-bit far references, not pointers. The table turns each into a block of
    // the expected kind; the blocks are borrowed and must not be freed here.
    const platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    out.data = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kData),
                                  exttextdata::kDataKind, out.dataSize);
    std::size_t size = 0;
    out.font = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kFont),
                                  FontInfo::kReferenceKind, size);
    out.drawMode = table.resolveBlock(kitDecodeU32(buffers.input + exttextdata::kDrawMode),
                                      exttextdata::kDrawModeKind, size);
    // By now size belongs to the draw mode, since the second lookup overwrote the value left by
    // the font's.
    if (size < platform::kDrawModeSize) {
        out.drawMode = nullptr;
    }
    // True means that the input was long enough, not that the blocks exist; callers still test
    // each pointer they use.
    return true;
}

// Signed, so that a negative extra survives: 0xFFFE becomes -2.
std::int16_t word(const std::uint8_t* at) {
    return static_cast<std::int16_t>(kitDecodeU16(at));
}

} // namespace

// Returns a new command that holds the font, or null when there is no usable font, the face is
// already downloaded (onlyIfNew) or the printer has it. The pointer in outFont is borrowed from
// that command and lives no longer than it does. On a null return outFont and outKind are not
// written, so callers preset them.
GDownloadFace* GWin16PrintDriver::makeDownloadFace(const FontInfo& physical, GFont** outFont,
                                                   std::uint32_t* outKind, bool onlyIfNew,
                                                   const GDeviceFontDescription** deviceFont) {
    std::uint32_t kind = 0;
    std::unique_ptr<GFont> font = currentFont(physical, &kind);
    const std::optional<Block> block = Block::find(physical);
    GResourceMgr* manager = resourceManager();
    if (font == nullptr || font->description() == nullptr || font->transformRecord() == nullptr) {
        return nullptr;
    }
    // downloadFace sets this flag to 1 when it sends a face, which is how a second request for the
    // same face ends here. getFaceName passes false and so can still name a face already sent.
    if (onlyIfNew && font->cacheFlag() == 1) {
        return nullptr;
    }
    if (auto* language = dynamic_cast<GPrintingLanguage*>(printingLanguage())) {
        const GFontSignature description = *font->description();
        const std::string* missing = nullptr;
        const GDeviceFontDescription* resident = nullptr;
        language->fontResourceQuery(description, 1, 1, missing, physical.italic(),
                                    static_cast<std::int16_t>(physical.weight()), resident);
        if (deviceFont != nullptr) {
            *deviceFont = resident;
        }
        // A face resident in the printer needs no download. The caller tells this null from a
        // failure by the pointer stored in deviceFont.
        if (resident != nullptr) {
            return nullptr;
        }
    }
    // Read before the font may be exchanged below, so that the outline font can take over the
    // number of the bitmap font.
    std::uint16_t number = font->cacheNumber();
    const std::string face(physical.faceName());
    if (kind == kBitmapKind && isTrueTypeFace(face.c_str())) {
        // A TrueType face goes as outlines.
        const GFontSignature description = *font->description();
        // Description and transform are copied by value, because the originals belong to the font
        // that the next line lets go.
        const GFontTransform transform = *font->transformRecord();
        font.reset();
        // The manager's entry moves from the bitmap kind to the outline kind under the same key,
        // and the two kind flags of the physical font follow. If they disagreed, a later lookup
        // would ask for a kind that is not there.
        manager->releaseFont(block->key(), kBitmapKind);
        manager->addFont(block->key(), new GTTFont(&physical, description, transform, this),
                         kOutlineKind);
        setKindFlag(physical, kBitmapKind, 0);
        setKindFlag(physical, kOutlineKind, 1);
        // The font passed to addFont now belongs to the manager's side, so a handle of its own is
        // fetched for the command.
        font = fontOfKind(physical, kOutlineKind);
        if (font == nullptr) {
            return nullptr;
        }
        font->setCacheNumber(number);
        kind = kOutlineKind;
    }
    // 0 stands for "no number yet". The manager's current number is taken and then advanced, so
    // that the next font does not share it. A font that already has a number keeps it, which lets
    // a name given out by getFaceName match a later download.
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
    // Read beforehand because the order in which arguments are evaluated is not fixed: in a single
    // call, release() could empty the pointer before encoding() is reached.
    const std::int16_t encoding = font->encoding();
    return new GDownloadFace(font.release(), encoding);
}

// Passes the command on unchanged. The caller hands over ownership and accepts null, in which case
// nothing is submitted.
GDownloadFace* GWin16PrintDriver::downloadFaceHook(GDownloadFace* face, const std::uint8_t*) {
    return face;
}

std::int16_t GWin16PrintDriver::downloadFace(const GEscapeBuffers& buffers) {
    ExtTextData data;
    if (!readExtTextData(buffers, data) || buffers.output == nullptr || buffers.outputSize < 2) {
        return 0;
    }
    // The output buffer serves as an input here: its first word holds the mode. 0 answers 1
    // without looking at the font, 1 and 2 are treated alike, and other values are refused.
    const std::uint16_t mode = kitDecodeU16(buffers.output);
    if (mode == 0) {
        return 1;
    }
    const FontInfo* physical = physicalFontView(data.font);
    if ((mode != 1 && mode != 2) || physical == nullptr) {
        return 0;
    }
    GFont* font = nullptr;
    std::uint32_t kind = 0;
    const GDeviceFontDescription* resident = nullptr;
    // The holder frees the command on the early returns below; font merely points into it.
    GCommandPtr face(makeDownloadFace(*physical, &font, &kind, true, &resident));
    if (face.isNull() || resident != nullptr) {
        return 0;
    }
    auto* download = static_cast<GDownloadFace*>(face.get());
    const std::uint16_t number = font->cacheNumber();
    if (kind == kBitmapKind) {
        // A fresh bitmap font of the same face takes the kind's place and keeps the number.
        const std::uint32_t key = Block::find(*physical)->key();
        GResourceMgr* manager = resourceManager();
        const GFontSignature description = *font->description();
        const GFontTransform transform = *font->transformRecord();
        // The old entry has to go before the new one is added under the same key and kind. The
        // font still held by the command stays usable until setFont replaces it, and its
        // description and transform were copied above.
        manager->releaseFont(key, kBitmapKind);
        manager->addFont(key, new GBitmapFont(physical, description, transform, this), kBitmapKind);
        setKindFlag(*physical, kBitmapKind, 1);
        std::unique_ptr<GFont> fresh = fontOfKind(*physical, kBitmapKind);
        if (fresh == nullptr) {
            return 0;
        }
        fresh->setCacheNumber(number);
        // The local pointer moves to the new font before setFont puts the old one out of use;
        // setCacheFlag below goes through it.
        font = fresh.get();
        download->setFont(fresh.release());
    }
    download->setFontNumber(static_cast<std::int16_t>(number));
    // Marks the face as sent, so that makeDownloadFace gives null for it next time. It is set
    // before the hook runs, while the command still holds the font.
    font->setCacheFlag(1);
    // The holder gives up the command here, otherwise it would free what the hook or submitCommand
    // now owns.
    GDownloadFace* hooked =
        downloadFaceHook(static_cast<GDownloadFace*>(releaseHeld(face)), data.drawMode);
    if (hooked != nullptr) {
        submitCommand(hooked);
    }
    return 0;
}

std::int16_t GWin16PrintDriver::getFaceName(const GEscapeBuffers& buffers) {
    ExtTextData data;
    const FontInfo* physical = nullptr;
    if (!readExtTextData(buffers, data) || buffers.output == nullptr ||
        (physical = physicalFontView(data.font)) == nullptr) {
        return 0;
    }
    GFont* font = nullptr;
    const GDeviceFontDescription* resident = nullptr;
    // Made for its font number alone and never submitted. It must stay alive until the name is
    // formatted, because font points into it.
    const GCommandPtr face(makeDownloadFace(*physical, &font, nullptr, false, &resident));
    std::string name;
    // Tested first, since a resident face comes with a null command and would otherwise look like
    // a failure.
    if (resident != nullptr) {
        name = resident->selectionString();
    } else if (!face.isNull()) {
        char formatted[16];
        // Number 7 gives "F007000". The width of three is a minimum: 65535 gives "F65535000",
        // which still fits the 16 bytes.
        std::snprintf(formatted, sizeof formatted, "F%03d000", font->cacheNumber());
        name = formatted;
    } else {
        return 0;
    }
    // The terminator counts: "F007000" needs an output of 8 bytes.
    if (name.size() + 1 > buffers.outputSize) {
        return 0;
    }
    std::memcpy(buffers.output, name.c_str(), name.size() + 1);
    return 1;
}

std::int16_t GWin16PrintDriver::setAllJustValues(const GEscapeBuffers& buffers) {
    ExtTextData data;
    if (!readExtTextData(buffers, data)) {
        return 0;
    }
    // Neutralises the spacing fields in the application's own draw mode; the requested spacing is
    // kept in text_.support instead. This happens even when the data block turns out to be
    // missing.
    if (data.drawMode != nullptr) {
        for (const std::size_t field :
             {platform::kDrawModeTBreakExtra, platform::kDrawModeBreakExtra,
              platform::kDrawModeBreakRem, platform::kDrawModeCharExtra}) {
            kitEncodeU16(data.drawMode + field, 0);
        }
        kitEncodeU16(data.drawMode + platform::kDrawModeBreakErr, 1);
    }
    // With no usable data the justification set earlier stays in force.
    if (data.data == nullptr || data.dataSize < exttextdata::kAllJustSize) {
        return 1;
    }
    // The old justification goes first, so two zero counts switch justification off.
    text_.support.reset();
    const std::int16_t charCount = word(data.data + exttextdata::kCharCount);
    const std::int16_t breakCount = word(data.data + exttextdata::kBreakCount);
    if (charCount == 0 && breakCount == 0) {
        return 1;
    }
    // One record for characters and one for breaks, each with its count entered twice: an extra of
    // 30 over 10 characters gives {30, 1, 0, 10, 10}.
    text_.support = std::make_unique<GTextJustification>(
        GTextJustification::Record{word(data.data + exttextdata::kCharExtra), 1, 0, charCount,
                                   charCount},
        GTextJustification::Record{word(data.data + exttextdata::kBreakExtra), 1, 0, breakCount,
                                   breakCount},
        0, 1);
    return 1;
}

// Builds the drawing state for the text: no pen, a dithered brush in the given colour, and a clip
// to the page. The caller owns the result.
GGraphicBundle* GWin16PrintDriver::appFontTextBundle(const GRGBColor& colour) {
    const platform::HDC dc = applicationDC_;
    auto* bundle = new GGraphicBundle();
    auto* language = dynamic_cast<GPrintingLanguage*>(printingLanguage());
    const std::uint8_t rop3 = language != nullptr
                                  ? static_cast<std::uint8_t>(language->rop3ForRop2(kCopyPen))
                                  : rop2ToRop3Byte(kCopyPen);
    // The low byte carries the raster operation: 0xF0, the code of a plain pattern copy, gives
    // 0xA0F0.
    bundle->setRasterOperation(
        new GRasterOperation(static_cast<std::uint16_t>(0xA000 | rop3), 1, 0));
    bundle->setPen(new GNoPen());
    bundle->setBrush(
        new GBrush(new GRasterPaint(GWatermarkFilter::makeDitherBrushBitmap(colour), 0, 1), 0));
    // The clip spans the whole printable area of the device, in pixels.
    const GBox page{0, 0, platform::GetDeviceCaps(dc, platform::HORZRES),
                    platform::GetDeviceCaps(dc, platform::VERTRES)};
    bundle->setClip(new GClipToSingleRectangle(page, 0, 0, kClipId));
    return bundle;
}

// Builds the string twice: once at the centre to measure it, then at the position that centres it.
// The device context is altered meanwhile, so each return after that point must call restore()
// first. The caller owns the returned graphic.
GCommand* GWin16PrintDriver::makeAppFontText(const std::string& text, std::uint32_t value,
                                             const std::uint8_t* physicalFont,
                                             const GRGBColor& colour, const GMedia& media,
                                             std::uint8_t charSet) {
    const FontInfo* physical = physicalFontView(physicalFont);
    // The font must be the one captured last; 0 never matches, even while nothing has been
    // captured.
    if (value == 0 || value != capturedFontValue_ || physical == nullptr) {
        return nullptr;
    }
    text_.flag = 1;
    const platform::HDC dc = applicationDC_;
    // Sets the spacing to 0 and returns the old value, so one call both saves and clears it.
    const std::int16_t characterExtra = platform::SetTextCharacterExtra(dc, 0);
    const std::int16_t mapMode = platform::GetMapMode(dc);
    platform::SetMapMode(dc, platform::MM_TEXT);
    const platform::HGDIOBJ selected = platform::SelectObject(dc, realisationFont_);
    const auto restore = [&] {
        // A zero handle means that the selection failed, so there is nothing to put back.
        if (selected != 0) {
            platform::SelectObject(dc, selected);
        }
        platform::SetMapMode(dc, mapMode);
        platform::SetTextCharacterExtra(dc, characterExtra);
        text_.flag = 0;
    };

    std::uint32_t kind = 0;
    std::unique_ptr<GFont> font = currentFont(*physical, &kind);
    if (font == nullptr) {
        restore();
        return nullptr;
    }
    const std::string* face = font->faceName();
    std::int16_t encoding = codePageForCharSet(charSet, face != nullptr ? *face : std::string());
    // The codes: the text's bytes, or (two-byte encodings) its pairs of bytes.
    std::vector<std::uint8_t> captured;
    const void* codes = text.data();
    // Encodings 1 and 16 use two bytes a code, so 10 bytes of text make 5 codes. The limit keeps
    // the count within 16 bits.
    std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(
        encoding == 1 || encoding == 16 ? text.size() / 2 : text.size(), 0xFFFF));
    const GPoint centre{static_cast<std::int16_t>(media.imageableSize().x / 2),
                        static_cast<std::int16_t>(media.imageableSize().y / 2)};
    if (font->encoding() == 1 && encoding != 1) {
        // A font addressed by glyph indices: the graphics interface turns the text into them
        // and hands them to this driver's EXTTEXTOUT, which captures them.
        text_.buffer.clear();
        platform::ExtTextOut(dc, 0, 0, 0, nullptr, text.data(),
                             static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0x7FFF)),
                             nullptr);
        // If nothing was captured, the text's own bytes, encoding and length stay in use.
        if (!text_.buffer.empty()) {
            // The codes move into a local, because codes points at them until both strings are
            // built and text_.buffer may be filled again.
            captured = std::move(text_.buffer);
            text_.buffer.clear();
            encoding = 1;
            // Never more codes than bytes to back them: a count of 12 with 20 bytes captured gives
            // 10.
            length =
                static_cast<std::uint16_t>(std::min<std::size_t>(text_.word, captured.size() / 2));
            codes = captured.data();
        }
    }
    if (font->physicalFont() == nullptr) {
        font->setPhysicalFont(physical);
    }
    // Borrowed from the string below, which owns the font; valid as long as first is.
    GFont* measuring = font.get();
    const GCommandPtr first(new GTextStringGraphic(font.release(), encoding, codes, nullptr, 1,
                                                   length, centre, nullptr, nullptr));
    const auto& firstText = static_cast<const GTextStringGraphic&>(*first);
    const std::int32_t half = std::int32_t{firstText.totalAdvance()} / 2;
    const GAngle orientation = measuring->orientation();
    // Steps back half the advance along the baseline. At angle 0, a centre of 2400 and an advance
    // of 1000 give x = 1900 with y unchanged; at 90 degrees x stays and y grows by 500.
    GPoint position{truncatedWord(centre.x - std::trunc(orientation.cosine() * half)),
                    truncatedWord(centre.y + std::trunc(orientation.sine() * half))};
    // Then shifts across the baseline to centre the height too: ascent 80, height 100 and internal
    // leading 20 give 80 - 60 = 20.
    offsetAlongNormal(position, measuring->escapement(),
                      measuring->ascent() -
                          (measuring->height() + measuring->internalLeading()) / 2);

    GFont* chosen = fontForText(firstText, *physical, measuring, kind);
    std::unique_ptr<GFont> secondFont;
    // The measuring font already belongs to first, so the second string needs a handle of its own;
    // sharing the pointer would free it twice. A different font from fontForText is taken over as
    // it is.
    if (chosen == measuring) {
        secondFont = fontOfKind(*physical, kind);
    } else {
        secondFont.reset(chosen);
    }
    if (secondFont == nullptr) {
        restore();
        return nullptr;
    }
    GFont* used = secondFont.get();
    auto* second = new GTextStringGraphic(secondFont.release(), encoding, codes, nullptr, 1, length,
                                          position, nullptr, nullptr);
    // Done through the saved pointer, since secondFont is empty after release(), and after the
    // string exists, because its text is what gets marked.
    used->markTextChars(*second->textString());

    GGraphicBundle* bundle = appFontTextBundle(colour);
    second->adoptState(bundle);

    auto* graphic = new GTextGraphic();
    graphic->insert(second);
    // Must come before the return: the codes still lie in the caller's text or in captured, and
    // captured ends with this call.
    graphic->ownData();
    restore();
    return graphic;
}
