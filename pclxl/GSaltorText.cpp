// Text: the font of a run made sure of on the printer, its selection with as few operators as
// possible, the codes at the run's position; and the driver's questions whether a resident
// font can stand in for a requested one.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "command/GDownloadFace.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "media/GMedia.h"
#include "pclxl/GSaltor.h"
#include "pclxl/GXLDLState.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"

namespace {

// Strength of the artificial bold and, below it, the slant of the artificial italic. They are
// applied when the font at hand is lighter than requested, or upright where italic was requested.
constexpr float kEmboldening = 0.015f;
constexpr float kItalicShear = 0.31623f;
constexpr std::uint16_t kOpaque = 0;
constexpr std::uint16_t kTransparent = 1;
// The flags of the resident-font questions.
constexpr std::int16_t kResidentMatch = 0x8;
// Added to the resident flag, not used in its place: a font on mass storage answers 0x48, another
// resident font 0x8.
constexpr std::int16_t kMassStorageMatch = 0x40;
constexpr std::int16_t kNotAsked = 0x4;

bool isMassStorage(const GDeviceFontDescription& device) {
    return device.storageType() >= 4 && device.storageType() <= 7;
}

std::int16_t residentFlags(const GDeviceFontDescription& device) {
    return static_cast<std::int16_t>(kResidentMatch |
                                     (isMassStorage(device) ? kMassStorageMatch : 0));
}

// Callback for findFirst, which passes the signature through as an untyped pointer. The const that
// the caller casts away is restored here, so the signature is not modified.
int matchesSignature(const GDeviceFontDescription* device, void* signature) {
    return device != nullptr &&
           GSaltor::residentFontMatches(*device, *static_cast<const GFontSignature*>(signature));
}

} // namespace

// A resident font has to agree in style, weight, encoding, size and face name. Mass storage
// relaxes two of these: a Unicode primary encoding makes up for an unlisted one, and the height of
// a fixed-size font need not match.
bool GSaltor::residentFontMatches(const GDeviceFontDescription& device,
                                  const GFontSignature& font) {
    // The filled-in selection text must still fit one operator's array.
    const std::size_t selection = device.selectionString().size();
    if (selection == 0 || selection > kXLMaximumArrayLength / 2) {
        return false;
    }
    if (device.style() != static_cast<std::uint16_t>(font.family) ||
        device.weight() != font.weight) {
        return false;
    }
    const bool massStorage = isMassStorage(device);
    if (!device.encodings().contains(static_cast<ETextEncoding>(font.encoding)) &&
        !(massStorage && device.primaryEncoding() == kUnicodeEncoding)) {
        return false;
    }
    // A font that is not scalable cannot be stretched, so both scale factors must be exactly 1 and
    // the heights equal. A request for height 50 refuses a fixed font of height 42 unless that
    // font is on mass storage; scalable fonts skip this test.
    if (device.scalableType() == 0 &&
        ((device.height() != static_cast<std::uint16_t>(font.height) && !massStorage) ||
         font.xScale != 1.0f || font.yScale != 1.0f)) {
        return false;
    }
    return device.faceName() == font.faceName;
}

// The first match in list order wins. The list pointer is optional and is written only on a match,
// so a caller that reads it must set it beforehand.
const GDeviceFontDescription* GSaltor::findResidentDescription(const GFontSignature& font,
                                                               const GDeviceFontList** list) {
    GDeviceFontListComposite* lists = deviceFontList();
    if (lists == nullptr) {
        return nullptr;
    }
    for (auto members = lists->createIterator(); members != nullptr && members->advance();) {
        const auto* candidates = dynamic_cast<const GDeviceFontList*>(members->current());
        const GDeviceFontDescription* found = nullptr;
        if (candidates != nullptr &&
            candidates->findFirst(matchesSignature, const_cast<GFontSignature*>(&font), found)) {
            if (list != nullptr) {
                *list = candidates;
            }
            return found;
        }
    }
    return nullptr;
}

// Marks the font as served by a resident one: a new state goes to the font and a clone to the
// pool, for later fonts with the same signature and transform. When it returns null, the font and
// the pool are unchanged.
GXLDLState* GSaltor::findResidentFont(GFont& font) {
    const GFontSignature* signature = font.description();
    const GFontTransform* transform = font.transformRecord();
    // Render flag 1: the font is only ever downloaded.
    if (signature == nullptr || transform == nullptr || (transform->renderFlags & 1) != 0) {
        return nullptr;
    }
    const GDeviceFontDescription* device = findResidentDescription(*signature, nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    auto* state = new GXLDLState(this);
    state->setType(GDLStateImp::kResidentFont);
    state->xlBody().setResidentDescription(*device);
    // What the printer keeps for the font's character pages: (p + m + k) kilobytes.
    const std::int32_t n = std::int32_t(font.lastChar()) - std::int32_t(font.firstChar());
    // With k as 0, codes 32 to 255 are 224 codes, so one page, no extra, 1024 bytes. Codes 0 to
    // 511 give (511 + 256) / 256 = 2 pages plus one extra, 3072 bytes.
    const std::uint32_t pages = n + 1 > 255 ? std::uint32_t(n + 256) / 256 : 1u;
    const std::uint32_t more = n + 1 > 255 ? 1u : 0u;
    state->addDownloadedBytes((pages + more + std::uint32_t(memoryBudget().flag())) * 1024);
    // From here the font holds the state, and the pointer returned below is merely borrowed. The
    // pool's clone shares the same body, so what is recorded through one handle shows in the
    // other.
    font.setDownloadState(state);
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->addState(*signature, *transform, state->clone());
    }
    return state;
}

// Looks for a usable state in order of cost: the one the font holds, one from the pool, a resident
// font, and last a new download. The caller still tests the result for null.
GXLDLState* GSaltor::textDownloadState(GFont& font, std::int16_t encoding) {
    GDLState* held = font.downloadState();
    // A state that is no longer valid, or another writer's, goes.
    if (held != nullptr && (!held->isInUse() || downloadStateOf(font) == nullptr)) {
        // Taking the state off the font before deleting it keeps the font from pointing at freed
        // memory.
        delete font.takeDownloadState();
    }
    GXLDLState* state = downloadStateOf(font);
    // A match found in the pool is attached to the font itself, so the result is read back from
    // there.
    if (state == nullptr && downloadStatePool() != nullptr) {
        downloadStatePool()->findState(font);
        state = downloadStateOf(font);
    }
    // Glyph indices number the glyphs of one particular font, so a resident font found by name and
    // style could print wrong characters for them.
    if (state == nullptr && encoding != kGlyphIndexEncoding) {
        state = findResidentFont(font);
    }
    if (state == nullptr) {
        state = createFontDownload(font, downloadEncodingFor(encoding), encoding);
    }
    return state;
}

// The encoding is the one the codes will be written in, which the caller settles first. A font
// that is not scalable gets name, size and symbol set, and the remaining fields keep their
// defaults.
GXLFontSelection GSaltor::selectResidentFont(const GFont& font,
                                             const GDeviceFontDescription& device,
                                             std::int16_t encoding) const {
    GXLFontSelection record;
    record.name = device.selectionString();
    record.charSize = font.height();
    record.symbolSet = static_cast<std::int16_t>(symbolSetFor(encoding));
    if (device.scalableType() != 0) {
        // A resident weight of 400 with 700 requested gives 0.015; with 400 or less requested it
        // gives 0. A font that is too heavy is not thinned.
        record.boldValue = device.weight() < font.requestedWeight() ? kEmboldening : 0.0f;
        record.shearX = device.italic() == 0 && font.requestedItalic() != 0 ? kItalicShear : 0.0f;
        record.scaleX = font.xScale();
        record.scaleY = font.yScale();
        record.angle = font.escapement().degrees();
        record.subMode = record.writingMode = font.vertical() != 0 ? 1 : 0;
    }
    return record;
}

// Name and encoding come from the download state, not from the font, because the selection must
// name what was sent to the printer. Vertical text sets writingMode alone here, while a resident
// font also gets subMode.
GXLFontSelection GSaltor::selectTrueTypeFont(const GFont& font, const GDLState& state) const {
    GXLFontSelection record;
    record.name = state.name();
    record.charSize = font.height();
    record.symbolSet = static_cast<std::int16_t>(symbolSetFor(state.encoding()));
    record.boldValue = font.weight() < font.requestedWeight() ? kEmboldening : 0.0f;
    record.shearX = font.italic() == 0 && font.requestedItalic() != 0 ? kItalicShear : 0.0f;
    record.scaleX = font.xScale();
    record.scaleY = font.yScale();
    record.angle = font.escapement().degrees();
    record.writingMode = font.vertical() != 0 ? 1 : 0;
    return record;
}

// The page scale is already part of the scaled font, so it shows up in charSize, and the scale
// fields keep their defaults.
GXLFontSelection GSaltor::selectBitmapFont(const GBitmapFontScaled& font,
                                           const GDLState& state) const {
    GXLFontSelection record;
    record.name = state.name();
    record.charSize = font.scaledEmHeight();
    record.symbolSet = static_cast<std::int16_t>(symbolSetFor(state.encoding()));
    return record;
}

// Expects the font to be selected already. It sets the cursor and then writes the codes with a
// single text operator, chosen by code width and by which advance arrays are usable.
void GSaltor::writeText(const GPoint& position, const GTextString& text,
                        const GTextEscapements* escapements) {
    const std::uint16_t count = text.length();
    const std::int16_t width = text.codeWidth();
    if (count == 0 || (width != 1 && width != 2)) {
        return;
    }
    std::int32_t x = position.x;
    // Edge-to-edge printing shifts x by the media's imageable origin. The sum is kept in 32 bits
    // because it can leave the 16-bit range: 32700 plus 100 gives 32800, which needs the wider
    // cursor operator.
    if (edgeToEdge_ == 1 && currentMedia() != nullptr) {
        x += currentMedia()->imageableOrigin().x;
    }
    if (x >= std::numeric_limits<std::int16_t>::min() &&
        x <= std::numeric_limits<std::int16_t>::max()) {
        xlSetCursorS16(stream_, static_cast<std::int16_t>(x), position.y);
    } else {
        xlSetCursorS32(stream_, x, position.y);
    }
    // An array with fewer advances than codes is left out rather than read past its end.
    const std::int16_t* xSpacing = nullptr;
    const std::int16_t* ySpacing = nullptr;
    if (escapements != nullptr) {
        const std::uint16_t held = escapements->count();
        // Both the common count and the array's own length must cover the run. With 10 codes, a
        // count of 10 and an x length of 8, the x advances are dropped, while y is judged
        // separately.
        if (std::min(held, escapements->xLength()) >= count) {
            xSpacing = escapements->xAdvances();
        }
        if (std::min(held, escapements->yLength()) >= count) {
            ySpacing = escapements->yAdvances();
        }
    }
    // Instantiated once for byte codes and once for 16-bit codes. The constexpr tests keep each
    // instance to the operators that take its pointer type.
    auto write = [&](const auto* codes) {
        if (xSpacing != nullptr && ySpacing != nullptr) {
            if constexpr (sizeof(*codes) == 1) {
                xlTextXY(stream_, codes, count, xSpacing, count, ySpacing, count);
            } else {
                xlText16XY(stream_, codes, count, xSpacing, count, ySpacing, count);
            }
        } else if (xSpacing != nullptr) {
            if constexpr (sizeof(*codes) == 1) {
                xlTextX(stream_, codes, count, xSpacing, count);
            } else {
                xlText16X(stream_, codes, count, xSpacing, count);
            }
        } else if (ySpacing != nullptr) {
            if constexpr (sizeof(*codes) == 1) {
                xlTextY(stream_, codes, count, ySpacing, count);
            } else {
                xlText16Y(stream_, codes, count, ySpacing, count);
            }
        } else if constexpr (sizeof(*codes) == 1) {
            xlText(stream_, codes, count);
        } else {
            xlText16(stream_, codes, count);
        }
    };
    if (width == 1 && text.byteCodes() != nullptr) {
        write(text.byteCodes());
        return;
    }
    // Read code by code, so that a string holding fewer codes than its count gives zeros.
    std::vector<std::uint16_t> words(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        words[i] = text.codeAt(i);
    }
    if (width == 1) {
        // Narrowing keeps the low eight bits of each code.
        std::vector<std::uint8_t> bytes(words.begin(), words.end());
        write(bytes.data());
    } else {
        write(words.data());
    }
}

// The order matters: the characters must be on the printer before the font is selected and the
// text written, and the use is stamped last. The text is dereferenced unchecked, so the run must
// have passed the tests in visitTextStringGraphic.
void GSaltor::printDownloaded(GFont& font, GXLDLState& state, const GTextStringGraphic& run) {
    const GTextString& text = *run.textString();
    std::optional<GTextString> converted;
    // The codes written must be in the encoding the font was downloaded with. The character
    // downloads get both strings, the original and the one in the font's encoding.
    if (state.encoding() != text.encoding()) {
        converted.emplace(text, state.encoding(), codeMapper());
    }
    const GTextString& download = converted ? *converted : text;
    GXLFontSelection record;
    if (state.type() == GDLStateImp::kDownloadedTrueTypeFont) {
        if (auto* trueType = dynamic_cast<GTTFont*>(&font)) {
            downloadTrueTypeCharacters(*trueType, text, download);
        }
        record = selectTrueTypeFont(font, state);
    } else {
        float x = 1.0f, y = 1.0f;
        bitmapPageScale(font, x, y);
        // The glyphs and the selected size both come from this one scaled font, which keeps them
        // in agreement.
        const GBitmapFontScaled scaled(&font, x, y);
        downloadBitmapCharacters(scaled, text, download);
        record = selectBitmapFont(scaled, state);
    }
    fontState_.update(stream_, record, yResolution_);
    writeText(run.position(), download, run.escapements());
    stampUse(state);
}

std::uint16_t GSaltor::visitTextStringGraphic(GTextStringGraphic& run) {
    GFont* font = run.font();
    const GTextString* text = run.textString();
    // The helpers below dereference font, description, transform and text without further tests. A
    // run that fails here writes nothing and still returns the pending status.
    if (font == nullptr || text == nullptr || font->description() == nullptr ||
        font->transformRecord() == nullptr || text->length() == 0 ||
        (text->codeWidth() != 1 && text->codeWidth() != 2)) {
        return takeStatus();
    }
    beginShape();
    const bool opaque = paint_.brushNeedsOpaque();
    // The mode is switched back after the text. A return added between the two calls would leave
    // opaque mode on for whatever is drawn next.
    if (opaque) {
        writeTxModes(kOpaque);
    }
    std::int16_t encoding = text->encoding();
    GXLDLState* state = textDownloadState(*font, encoding);
    // Without a state the type is 0, which matches neither branch, so no text is written but the
    // mode is still restored.
    const std::int16_t type = state != nullptr ? state->type() : 0;
    if (type == GDLStateImp::kResidentFont) {
        if (const GDeviceFontDescription* device = state->xlBody().residentDescription()) {
            // Starts from the font's own encoding and gives way to the run's when the device font
            // can take it. If the two still differ at the end, the codes are converted before
            // writing.
            std::int16_t target = font->encoding();
            const std::int16_t kind = device->primaryEncoding();
            if (device->encodings().contains(static_cast<ETextEncoding>(encoding)) ||
                (encoding == kUnicodeEncoding && kind == kUnicodeEncoding)) {
                // Symbol text takes over a primary encoding of 53 to 55. Encoding and target then
                // change together, so the symbol set follows the device font while the codes go
                // out unconverted.
                if (encoding == kSymbolEncoding && kind >= 53 && kind <= 55) {
                    encoding = kind;
                }
                target = encoding;
            }
            fontState_.update(stream_, selectResidentFont(*font, *device, target), yResolution_);
            if (target != encoding) {
                writeText(run.position(),
                          GTextString(*text, static_cast<ETextEncoding>(target), codeMapper()),
                          run.escapements());
            } else {
                writeText(run.position(), *text, run.escapements());
            }
        }
    } else if (type == GDLStateImp::kDownloadedTrueTypeFont ||
               type == GDLStateImp::kDownloadedBitmapFont) {
        printDownloaded(*font, *state, run);
    }
    if (opaque) {
        writeTxModes(kTransparent);
    }
    return takeStatus();
}

// Downloads a font ahead of its text. A usable state of this writer is kept, so repeating the
// command does not download again. Unlike textDownloadState, it asks neither the pool nor the
// resident fonts.
std::uint16_t GSaltor::visitDownloadFace(GDownloadFace& command) {
    GFont* font = command.font();
    if (font == nullptr || font->description() == nullptr || font->transformRecord() == nullptr) {
        return takeStatus();
    }
    GDLState* held = font->downloadState();
    if (held != nullptr && (!held->isInUse() || downloadStateOf(*font) == nullptr)) {
        delete font->takeDownloadState();
    }
    if (downloadStateOf(*font) == nullptr) {
        createFontDownload(*font, downloadEncodingFor(command.encoding()), command.encoding(),
                           command.fontNumber());
    }
    return takeStatus();
}

std::int16_t GSaltor::fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                        std::int16_t selector, const std::string*& missingCodes,
                                        std::int16_t, std::int16_t,
                                        const GDeviceFontDescription*& deviceFont) {
    // Cleared before the first return, so that the caller can read both results whatever the
    // answer is.
    missingCodes = nullptr;
    deviceFont = nullptr;
    if (kind < 0 || kind > 2) {
        return kNotAsked;
    }
    // This value is returned only when no resident font matches. A match replaces it entirely with
    // 0x8 or 0x48.
    std::int16_t flags = kind == 0 ? 0x20 : 0x30;
    deviceFontsConsulted_ = 1;
    const GDeviceFontList* list = nullptr;
    const GDeviceFontDescription* device = findResidentDescription(description, &list);
    if (device == nullptr) {
        return flags;
    }
    // The list is set here because a match was found. Selector 0 with a table key of 0, or a
    // selector other than 0 and 1, leaves missingCodes null.
    if (selector == 0 && device->tableKey() != 0) {
        missingCodes = list->lookupByFontKey(device->tableKey());
    } else if (selector == 1) {
        missingCodes = list->lookupByEncoding(static_cast<ETextEncoding>(description.encoding));
    }
    deviceFont = device;
    return residentFlags(*device);
}

// A font without the bitmap bit is answered without a lookup: 0x14 for TrueType, otherwise 0x4.
// With the bit set, a resident match gives 0x8 or 0x48, and no match gives 0x20, or 0x30 if the
// TrueType bit is set too.
std::int16_t GSaltor::fontResourceCheck(GFont& font) {
    const std::uint16_t type = font.fontType();
    std::int16_t flags = (type & GFont::kTrueTypeFont) != 0 ? 0x10 : 0;
    if ((type & GFont::kBitmapFont) == 0) {
        return static_cast<std::int16_t>(flags | kNotAsked);
    }
    flags |= 0x20;
    deviceFontsConsulted_ = 1;
    // A font without a description counts as unmatched, since there is no signature to compare.
    const GDeviceFontDescription* device =
        font.description() != nullptr ? findResidentDescription(*font.description(), nullptr)
                                      : nullptr;
    return device != nullptr ? residentFlags(*device) : flags;
}
