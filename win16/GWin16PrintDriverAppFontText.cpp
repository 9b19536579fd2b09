// The application-font text of the Windows print driver: the watermark draws its text centred
// on the page through makeAppFontText, in the font the font realisation captured; and the hook
// every face DOWNLOADFACE sends passes.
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
#include "fonts/GFont.h"
#include "foundation/SettingIds.h"
#include "image/GRGBColor.h"
#include "language/GPrintingLanguage.h"
#include "media/GMedia.h"
#include "platform/win16/ApplicationDC.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::FontInfo;

constexpr std::int16_t kCopyPen = 13; // R2_COPYPEN

} // namespace

// Hands the face back unchanged and ignores the bytes beside it, so a null face comes back null.
GDownloadFace* GWin16PrintDriver::downloadFaceHook(GDownloadFace* face, const std::uint8_t*) {
    return face;
}

// Builds a new bundle on each call and gives it to the caller. The page size is read from
// applicationDC_, so that context has to be set beforehand.
GGraphicBundle* GWin16PrintDriver::appFontTextBundle(const GRGBColor& colour) {
    const platform::HDC dc = applicationDC_;
    auto* bundle = new GGraphicBundle();
    auto* language = dynamic_cast<GPrintingLanguage*>(printingLanguage());
    const std::uint8_t rop3 = language != nullptr
                                  ? static_cast<std::uint8_t>(language->rop3ForRop2(kCopyPen))
                                  : rop2ToRop3Byte(kCopyPen);
    // The operation was narrowed to eight bits above, so it fills the low byte only and cannot
    // disturb the bits of 0xA000.
    bundle->setRasterOperation(
        new GRasterOperation(static_cast<std::uint16_t>(0xA000 | rop3), 1, 0));
    bundle->setPen(new GNoPen());
    bundle->setBrush(
        new GBrush(new GRasterPaint(GWatermarkFilter::makeDitherBrushBitmap(colour), 0, 1), 0));
    const GBox page{0, 0, platform::GetDeviceCaps(dc, platform::HORZRES),
                    platform::GetDeviceCaps(dc, platform::VERTRES)};
    bundle->setClip(new GClipToSingleRectangle(page, 0, 0, kClipId));
    return bundle;
}

// Works in two passes: a first text graphic at the page centre only supplies the total advance,
// then a second one is built at the shifted position and returned. Null means there was nothing to
// draw with: no matching captured font, or no font object for either pass.
GCommand* GWin16PrintDriver::makeAppFontText(const std::string& text, std::uint32_t value,
                                             const std::uint8_t* physicalFont,
                                             const GRGBColor& colour, const GMedia& media,
                                             std::uint8_t charSet) {
    const FontInfo* physical = physicalFontView(physicalFont);
    // Tested before the device context is touched, so this exit needs no restore().
    if (value == 0 || value != fonts_.capturedValue() || physical == nullptr) {
        return nullptr;
    }
    // From here on every exit must call restore(), or the flag and the changed context settings
    // would outlive the call.
    text_.flag = 1;
    const platform::HDC dc = applicationDC_;
    const std::int16_t characterExtra = platform::SetTextCharacterExtra(dc, 0);
    const std::int16_t mapMode = platform::GetMapMode(dc);
    // In MM_TEXT one logical unit is one device pixel.
    platform::SetMapMode(dc, platform::MM_TEXT);
    const platform::HGDIOBJ selected = platform::SelectObject(dc, fonts_.realisationFont());
    const auto restore = [&] {
        // Zero means the selection failed, so there is no earlier font to put back.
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
    // Counts codes, not bytes: 7 bytes in a two-byte encoding give 3 codes and the odd byte is
    // dropped. The cap comes before the cast, which would otherwise wrap.
    std::uint16_t length = static_cast<std::uint16_t>(std::min<std::size_t>(
        encoding == 1 || encoding == 16 ? text.size() / 2 : text.size(), 0xFFFF));
    const GPoint centre{static_cast<std::int16_t>(media.imageableSize().x / 2),
                        static_cast<std::int16_t>(media.imageableSize().y / 2)};
    if (font->encoding() == 1 && encoding != 1) {
        // A font addressed by glyph indices: the graphics interface turns the text into them
        // and hands them to this driver's EXTTEXTOUT, which captures them.
        text_.buffer.clear();
        // The buffer was emptied first, so anything in it afterwards comes from this call. If it
        // stays empty, the text's own bytes and encoding remain in use.
        platform::ExtTextOut(dc, 0, 0, 0, nullptr, text.data(),
                             static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), 0x7FFF)),
                             nullptr);
        if (!text_.buffer.empty()) {
            captured = std::move(text_.buffer);
            text_.buffer.clear();
            encoding = 1;
            // Takes the smaller of the reported count and the pairs really held: a count of 8 with
            // 10 captured bytes gives 5.
            length =
                static_cast<std::uint16_t>(std::min<std::size_t>(text_.word, captured.size() / 2));
            codes = captured.data();
        }
    }
    if (font->physicalFont() == nullptr) {
        font->setPhysicalFont(physical);
    }
    GFont* measuring = font.get();
    const GCommandPtr first(new GTextStringGraphic(font.release(), encoding, codes, nullptr, 1,
                                                   length, centre, nullptr, nullptr));
    const auto& firstText = static_cast<const GTextStringGraphic&>(*first);
    const std::int32_t half = std::int32_t{firstText.totalAdvance()} / 2;
    const GAngle orientation = measuring->orientation();
    // Steps back half the advance along the baseline. With centre (2400, 3150) and advance 1000,
    // angle 0 starts at (1900, 3150) and 90 degrees at (2400, 3650), since y grows downwards.
    GPoint position{truncatedWord(centre.x - std::trunc(orientation.cosine() * half)),
                    truncatedWord(centre.y + std::trunc(orientation.sine() * half))};
    // Shifts from the centre line to the baseline. Ascent 80, height 100 and internal leading 20
    // give 80 - 60 = 20.
    offsetAlongNormal(position, measuring->escapement(),
                      measuring->ascent() -
                          (measuring->height() + measuring->internalLeading()) / 2);

    GFont* chosen = fontForText(firstText, *physical, measuring, kind);
    std::unique_ptr<GFont> secondFont;
    // The measuring font was already released to the first graphic, so the second needs a font
    // object of its own.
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
    used->markTextChars(*second->textString());

    GGraphicBundle* bundle = appFontTextBundle(colour);
    second->adoptState(bundle);

    auto* graphic = new GTextGraphic();
    graphic->insert(second);
    graphic->ownData();
    restore();
    return graphic;
}
