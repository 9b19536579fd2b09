// Text: the state that serves a run's font, its characters downloaded, the font selected with
// DF and the codes shown; printer-resident fonts reencoded on the printer; and the driver's
// questions whether a resident font can stand in for a requested one.
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GFont.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "fonts/GUnicodeMapper.h"
#include "foundation/SettingIds.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/GPostScript.h"
#include "postscript/PSEncodingVectors.h"
#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibText.h"
#include "postscript/PSLibTokens.h"

namespace {

// Slant for an upright font when italics were requested; selectFont applies it.
constexpr float kItalicSkew = 0.31623f;
constexpr float kPseudoBoldPerDot = 0.029909f;
constexpr std::uint16_t kPseudoBoldWeight = 600;
constexpr std::string_view kTextFill = "BRUSH_TYPE psisfill pop\r\n";

// The flags of the font questions.
constexpr std::int16_t kUnusable = 0x80;
// Returned alone, in place of the flags gathered until then, whereas kNotAsked is added to them.
constexpr std::int16_t kResidentMatch = 0x8;
constexpr std::int16_t kNotAsked = 0x4;

bool isFarEastern(std::int16_t encoding) {
    return encoding >= 17 && encoding <= 23;
}

// For these encodings convertForResidentFont takes the codes over without mapping them, and
// symbolSetOf gives symbol set 0.
bool keepsOwnEncoding(std::int16_t encoding) {
    return encoding >= 53 && encoding <= 55;
}

// Callback for findFirst. The untyped argument must point to the GFontSignature that
// findResidentDescription passes in. A null description counts as no match.
int matchesSignature(const GDeviceFontDescription* device, void* signature) {
    return device != nullptr && GPostScript::residentFontMatches(
                                    *device, *static_cast<const GFontSignature*>(signature));
}

// An x of 40000, for example, becomes -25536.
PSLibPoint pointAt(std::int32_t x, std::int32_t y) {
    // Device coordinates are 16 bits and wrap as such.
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// An escapement array the run can use: one that holds an advance for every code, else none.
const std::int16_t* usable(const std::int16_t* advances, std::uint16_t held, std::uint16_t count) {
    return advances != nullptr && held >= count ? advances : nullptr;
}

} // namespace

// The entry is used in two places that have to agree: sendEncodingVector writes the vector of this
// number, and selectFont puts the number at the end of a resident font's name. Encoding 6 thus
// means vector 2 and the suffix 002. Encodings without a case of their own share entry 0.
std::uint16_t GPostScript::mappingsEntryOf(std::int16_t encodingWord) {
    switch (encodingWord) {
    case 5:
        return 1;
    case 6:
        return 2;
    case 12:
        return 3;
    case 3:
        return 4;
    case 53:
    case 54:
    case 55:
        return 5;
    default:
        return 0;
    }
}

std::uint16_t GPostScript::symbolSetOf(std::int16_t encoding) {
    // The writers' table but for the encodings the PostScript writer gives no symbol set.
    return encoding == 21 || keepsOwnEncoding(encoding) ? 0 : symbolSetFor(encoding);
}

// Limits what convertForResidentFont tries for Unicode text: other encodings in a font's list,
// such as 10 or 13, are passed over.
bool GPostScript::isSingleByteEncoding(std::int16_t encoding) {
    return (encoding >= 4 && encoding <= 9) || encoding == 12 || encoding == 14 || encoding == 15;
}

// Writes the vector of an encoding at most once for as long as the pool remembers it. The pool's
// key is the encoding, not the entry, so 53 and 54 are recorded separately although both lead to
// entry 5. Without a GPSDLStatePool nothing is written.
void GPostScript::sendEncodingVector(std::int16_t encoding) {
    auto* pool = dynamic_cast<GPSDLStatePool*>(downloadStatePool());
    const auto key = static_cast<std::uint16_t>(encoding);
    if (pool == nullptr || pool->isEncodingSent(key)) {
        return;
    }
    // In a nonzero application mode nothing is written, yet the encoding is still recorded as
    // sent.
    if (applicationMode_ == 0) {
        const std::string_view vector = psEncodingVector(mappingsEntryOf(encoding));
        psLibWriteBytes(library_, reinterpret_cast<const std::uint8_t*>(vector.data()),
                        static_cast<std::uint32_t>(vector.size()));
    }
    pool->markEncodingSent(key);
}

// Writes all vectors in the order of their entries without consulting or updating the pool's
// record, so sendEncodingVector may still write one of them later. The result is always 1.
std::int16_t GPostScript::sendAllEncodingVectors() {
    for (std::uint16_t entry = 0; entry < kPSEncodingVectorCount; ++entry) {
        const std::string_view vector = psEncodingVector(entry);
        psLibWriteBytes(library_, reinterpret_cast<const std::uint8_t*>(vector.data()),
                        static_cast<std::uint32_t>(vector.size()));
    }
    return 1;
}

// Turns a run of two-byte codes into single bytes for a resident font. The result carries the
// encoding that was chosen, which the caller must then make current. Null means that no encoding
// of the font holds the whole run, and the caller shows nothing.
std::unique_ptr<GTextString>
GPostScript::convertForResidentFont(const GTextString& run, const GEncodingVector& encodings,
                                    std::int16_t selectionEncoding) const {
    const std::uint16_t count = run.length();
    GByteArray bytes(count);
    if (selectionEncoding == 3 || keepsOwnEncoding(selectionEncoding)) {
        for (std::uint16_t i = 0; i < count; ++i) {
            // Only the low byte is kept, so 0xF041 becomes 0x41.
            bytes.setAt(i, static_cast<std::uint8_t>(run.codeAt(i)));
        }
        return std::make_unique<GTextString>(bytes, selectionEncoding);
    }
    if (selectionEncoding != kUnicodeEncoding) {
        return nullptr;
    }
    const std::size_t entries = encodings.entries();
    // From the last place that holds the current encoding (from 1 on), else from the first.
    std::size_t first = 0;
    for (std::size_t p = 1; p < entries; ++p) {
        if (encodings.at(p) == textEncoding_) {
            first = p;
        }
    }
    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    // Starting at the current encoding means that a run which fits it needs no new encoding
    // vector. With four encodings and a start at place 2 the order is 2, 3, 0, 1. An empty list
    // never enters the loop, so the remainder is never taken by 0.
    for (std::size_t step = 0; step < entries; ++step) {
        const ETextEncoding encoding = encodings.at((first + step) % entries);
        if (!isSingleByteEncoding(encoding)) {
            continue;
        }
        // A single code that does not fit rejects the encoding. Codes from 1 to 127 stay as they
        // are, higher ones must map to 128 up to 255, and code 0 is refused. The next attempt
        // overwrites the bytes from the start.
        bool holdsAll = true;
        for (std::uint16_t i = 0; i < count && holdsAll; ++i) {
            const std::uint16_t code = run.codeAt(i);
            std::uint16_t byte = code;
            if (code > 127) {
                byte = mapper != nullptr ? mapper->fromUnicode(code, encoding) : 0;
                holdsAll = byte >= 128 && byte <= 255;
            }
            holdsAll = holdsAll && byte != 0;
            bytes.setAt(i, static_cast<std::uint8_t>(byte));
        }
        if (holdsAll) {
            return std::make_unique<GTextString>(bytes, encoding);
        }
    }
    return nullptr;
}

// Builds the font's name and attributes, keeps them in textState_ and defines the font in the
// library. A resident font is named by its device description, a downloaded one by the number of
// its state and the subfont, so device may be null for the latter.
void GPostScript::selectFont(GFont& font, std::int16_t encodingWord,
                             const GDeviceFontDescription* device, std::int16_t codeWidth,
                             std::uint16_t subfont) {
    const GPSDLState* state = GPSDLState::of(font);
    const std::int16_t kind = state != nullptr ? state->type() : 0;
    const GFontTransform* transform = font.transformRecord();
    const std::uint32_t modeFlags = transform != nullptr ? transform->modeFlags : 0;
    GPSTextState record;
    if (kind == GDLStateImp::kResidentFont) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%03u", unsigned(mappingsEntryOf(encodingWord)));
        record.fontName =
            psLibStringLiteral((device != nullptr ? device->selectionString() : "") + entry);
    } else {
        char name[32];
        // Font number 12 with subfont 1 gives /F012001. Single-byte text uses subfont 0.
        std::snprintf(name, sizeof name, "/F%03d%03u",
                      int(state != nullptr ? fontNumber(state->name()) : 0), unsigned(subfont));
        record.fontName = name;
    }
    record.size = static_cast<float>(font.height());
    record.symbolSet = symbolSetOf(encodingWord);
    record.codeWidth = codeWidth;
    // A font that is italic itself is not slanted a second time.
    record.skew =
        font.italic() == 0 && font.requestedItalic() != 0 && modeFlags != 4 ? kItalicSkew : 0.0f;
    record.xScale = font.xScale();
    record.yScale = font.yScale();
    record.angle = kind == GDLStateImp::kDownloadedTrueTypeFont && modeFlags == 2
                       ? 0.0f
                       : font.escapement().degrees();
    // The record keeps the font's own skew, scales and angle even for a bitmap font, whose
    // definition below is given neutral values instead.
    textState_ = record;
    if (kind == GDLStateImp::kDownloadedBitmapFont) {
        // Type 3 bitmaps are rendered at their size and angle already.
        psLibDefineFont(library_, record.fontName, record.size, 0, 0, 1.0f, 1.0f, 0);
    } else {
        psLibDefineFont(library_, record.fontName, record.size, record.skew, record.secondValue,
                        record.xScale, record.yScale, record.angle);
    }
}

// Sets the fill, then moves, selects the font and shows the codes. In two-byte text the high byte
// is the subfont, selected as a font of its own, and the low byte is the code in it, so one run
// can need several selections. An empty run writes nothing, not even the fill.
void GPostScript::showText(GFont& font, std::int16_t kind, const GDeviceFontDescription* device,
                           std::int16_t encodingWord, const GPoint& position,
                           const GTextString& text, const GTextEscapements* escapements) {
    const std::uint16_t count = text.length();
    if (count == 0) {
        return;
    }
    std::int16_t bold = 0;
    // Strokes are thickened only for downloaded outline fonts, and only if the requested weight is
    // at least 600 and above the font's own, such as 700 asked of a font of 400.
    if ((kind == GDLStateImp::kDownloadedTrueTypeFont || kind == kType42Font) &&
        font.weight() < font.requestedWeight() && font.requestedWeight() >= kPseudoBoldWeight) {
        // The cast cuts off the fraction: a height of 200 gives 5.98 and so 5, and heights up to
        // 33 give 0, which means no thickening.
        bold = static_cast<std::int16_t>(
            static_cast<float>(static_cast<std::uint16_t>(font.height())) * kPseudoBoldPerDot);
    }
    psLibWriteBytes(library_, reinterpret_cast<const std::uint8_t*>(kTextFill.data()),
                    static_cast<std::uint32_t>(kTextFill.size()));
    const std::int16_t* x = nullptr;
    const std::int16_t* y = nullptr;
    if (escapements != nullptr) {
        const std::uint16_t held = escapements->count();
        // The two directions are judged separately. For a run of six codes an array that holds
        // five advances is dropped as a whole, since reading it to the end of the run would go
        // past what it holds.
        x = usable(escapements->xAdvances(), std::min(held, escapements->xLength()), count);
        y = usable(escapements->yAdvances(), std::min(held, escapements->yLength()), count);
    }
    if (text.codeWidth() == 1) {
        psLibMoveTo(library_, pointAt(position.x, position.y));
        selectFont(font, encodingWord, device, 1, 0);
        std::vector<std::uint8_t> held;
        const std::uint8_t* codes = text.byteCodes();
        if (codes == nullptr) {
            // Fewer codes held than counted: the missing ones are 0.
            held.resize(count);
            for (std::uint16_t i = 0; i < count; ++i) {
                held[i] = static_cast<std::uint8_t>(text.codeAt(i));
            }
            codes = held.data();
        }
        psLibShowText(library_, codes, count, x, y, 1, bold);
        return;
    }
    if (text.codeWidth() != 2) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count);
    if (x == nullptr && y == nullptr) {
        // Without escapements every show goes on from where the one before left off.
        psLibMoveTo(library_, pointAt(position.x, position.y));
        for (std::uint16_t start = 0; start < count;) {
            const auto subfont = static_cast<std::uint16_t>(text.codeAt(start) >> 8);
            bytes.clear();
            std::uint16_t k = start;
            // Gathers neighbours with the same high byte: 0x0141, 0x0142, 0x0243 become one show
            // of 0x41 0x42 in subfont 1 and one of 0x43 in subfont 2. At least one code is taken
            // each time, so the outer loop advances.
            for (; k < count && text.codeAt(k) >> 8 == subfont; ++k) {
                bytes.push_back(static_cast<std::uint8_t>(text.codeAt(k)));
            }
            selectFont(font, encodingWord, device, 2, subfont);
            psLibShowText(library_, bytes.data(), static_cast<std::uint16_t>(bytes.size()), nullptr,
                          nullptr, 1, bold);
            start = k;
        }
        return;
    }
    showPlacedSubfonts(font, device, encodingWord, position, text, x, y, bold);
}

// Makes one pass per subfont instead of one per change of subfont, so each font is selected once.
// Take the codes 0x0141, 0x0242, 0x0143 with x advances 10, 20, 30 from x 100. The first pass
// shows 0x41 and 0x43 in subfont 1 with displacements 30 and 30. The second starts at 110 and
// shows 0x42 in subfont 2 with displacement 50.
void GPostScript::showPlacedSubfonts(GFont& font, const GDeviceFontDescription* device,
                                     std::int16_t encodingWord, const GPoint& position,
                                     const GTextString& text, const std::int16_t* x,
                                     const std::int16_t* y, std::int16_t bold) {
    const std::uint16_t count = text.length();
    std::vector<std::uint8_t> bytes;
    std::array<bool, 256> shown{};
    std::vector<std::int16_t> dx;
    std::vector<std::int16_t> dy;
    // Holds the index where the next pass begins, and is empty when no subfont is left. Beginning
    // at 0 requires at least one code, which showText ensures.
    std::optional<std::uint16_t> start = 0;
    std::int32_t startX = position.x;
    std::int32_t startY = position.y;
    while (start) {
        const std::uint16_t i = *start;
        const auto subfont = static_cast<std::uint16_t>(text.codeAt(i) >> 8);
        psLibMoveTo(library_, pointAt(startX, startY));
        bytes.assign(1, static_cast<std::uint8_t>(text.codeAt(i)));
        dx.assign(1, x != nullptr ? x[i] : 0);
        dy.assign(1, y != nullptr ? y[i] : 0);
        std::int32_t atX = startX + dx[0];
        std::int32_t atY = startY + dy[0];
        start.reset();
        for (std::uint16_t k = static_cast<std::uint16_t>(i + 1); k < count; ++k) {
            const auto other = static_cast<std::uint16_t>(text.codeAt(k) >> 8);
            if (other == subfont) {
                bytes.push_back(static_cast<std::uint8_t>(text.codeAt(k)));
                dx.push_back(0);
                dy.push_back(0);
            } else if (!start && !shown[other]) {
                // The first later code whose subfont has not been shown opens the next pass, at
                // the place the advances have reached so far. The start can be overwritten here
                // because this pass has already made its move.
                start = k;
                startX = atX;
                startY = atY;
            }
            // Every code's advance goes to the last code gathered, including the advances of codes
            // in other subfonts. The gap they leave is therefore spanned, and the next code of
            // this subfont lands where the whole run would put it.
            const std::int16_t ex = x != nullptr ? x[k] : 0;
            const std::int16_t ey = y != nullptr ? y[k] : 0;
            // Displacements are 16 bits, as the escapements they sum.
            dx.back() = static_cast<std::int16_t>(dx.back() + ex);
            dy.back() = static_cast<std::int16_t>(dy.back() + ey);
            atX += ex;
            atY += ey;
        }
        // Set once the scan is over. The high byte has 256 values, one flag for each, and every
        // pass sets a new one, so the loop ends after at most 256 passes.
        shown[subfont] = true;
        selectFont(font, encodingWord, device, 2, subfont);
        psLibShowText(library_, bytes.data(), static_cast<std::uint16_t>(bytes.size()),
                      x != nullptr ? dx.data() : nullptr, y != nullptr ? dy.data() : nullptr, 1,
                      bold);
    }
}

// Finds the download state behind the font, and its type decides the path: a resident font gets
// its text converted and its encoding vector sent, a downloaded one gets the characters of this
// run downloaded first. Both paths end in showText. If no state can be found or made, the run is
// left out and the pending status returned.
std::uint16_t GPostScript::visitTextStringGraphic(GTextStringGraphic& run) {
    GFont* font = run.font();
    const GTextString* text = run.textString();
    if (font == nullptr || text == nullptr || font->description() == nullptr ||
        font->transformRecord() == nullptr) {
        return takeStatus();
    }
    beginShape();
    const std::int16_t encoding = text->encoding();
    // The state that serves the font: its own while in use, the pool's, a resident font
    // (not for glyph indices), else a new download.
    GDLState* held = font->downloadState();
    // Taking the state out of the font hands over its ownership, hence the delete. It has to go
    // before the pool is asked, so that the lookup below starts from a font without a stale state.
    if (held != nullptr && (!held->isInUse() || GPSDLState::of(*font) == nullptr)) {
        delete font->takeDownloadState();
    }
    GPSDLState* state = GPSDLState::of(*font);
    if (state == nullptr && downloadStatePool() != nullptr) {
        downloadStatePool()->findState(*font);
        state = GPSDLState::of(*font);
    }
    bool made = false;
    if (state == nullptr && encoding != kGlyphIndexEncoding) {
        state = matchResidentFont(*font);
        made = state != nullptr;
    }
    if (state == nullptr) {
        state = createDownloadState(*font, downloadEncodingFor(encoding), encoding);
        made = state != nullptr;
    }
    if (state == nullptr) {
        return takeStatus();
    }
    // Every font the state serves asks its outlines at the state's em size. A state made
    // without one (a download face's) takes the font's.
    if (made || state->fontWord() == 0) {
        state->setFontWord(static_cast<std::uint16_t>(font->designUnits()));
    }
    font->setDesignUnits(static_cast<std::int16_t>(state->fontWord()));

    const std::int16_t kind = state->type();
    if (kind == GDLStateImp::kResidentFont) {
        const GDeviceFontDescription* device = state->psBody().residentDescription();
        if (device == nullptr) {
            return takeStatus();
        }
        std::int16_t selection = encoding;
        // Symbol text follows the font's own encoding where that is 53 to 55, and the conversion
        // below then takes the codes over by their low byte.
        if (selection == kSymbolEncoding && keepsOwnEncoding(device->primaryEncoding())) {
            selection = device->primaryEncoding();
        }
        std::unique_ptr<GTextString> converted;
        if (text->codeWidth() == 2) {
            const GEncodingVector encodings = device->encodings();
            converted = convertForResidentFont(*text, encodings, selection);
            if (converted == nullptr || converted->encoding() == 0) {
                return takeStatus();
            }
            selection = converted->encoding();
        }
        // The vector goes out before showText, because the name of the font selected there ends in
        // the entry of this encoding. textEncoding_ lasts from run to run, so further runs in the
        // same encoding send nothing.
        if (selection != textEncoding_) {
            textEncoding_ = selection;
            sendEncodingVector(selection);
        }
        showText(*font, kind, device, textEncoding_, run.position(),
                 converted != nullptr ? *converted : *text, run.escapements());
        return takeStatus();
    }
    if (kind != GDLStateImp::kDownloadedBitmapFont &&
        kind != GDLStateImp::kDownloadedTrueTypeFont && kind != kType42Font) {
        return takeStatus();
    }
    const auto e = static_cast<ETextEncoding>(state->encoding());
    // Type 42 text is not converted: the run's own codes serve both for the download and for the
    // show.
    if (kind == kType42Font) {
        if (auto* trueType = dynamic_cast<GTTFont*>(font)) {
            downloadType42Glyphs(*trueType, *text, *text);
        }
        showText(*font, kind, nullptr, e, run.position(), *text, run.escapements());
    } else {
        std::optional<GTextString> converted;
        // Type 1 and Type 3 fonts are shown with codes in the state's encoding. The download
        // functions receive the run in its original codes as well as in those that will be shown.
        if (text->encoding() != e) {
            converted.emplace(*text, e, codeMapper());
        }
        const GTextString& shown = converted ? *converted : *text;
        // The characters are downloaded before showText so that the printer has them when the
        // codes arrive.
        if (kind == GDLStateImp::kDownloadedTrueTypeFont) {
            if (auto* trueType = dynamic_cast<GTTFont*>(font)) {
                downloadType1Chars(*trueType, *text, shown);
            }
        } else if (auto* bitmap = dynamic_cast<GBitmapFont*>(font)) {
            downloadType3Chars(*bitmap, *text, shown);
        }
        showText(*font, kind, nullptr, e, run.position(), shown, run.escapements());
    }
    // Reached for downloaded fonts only; runs in resident fonts have returned above.
    stampUse(*state);
    return takeStatus();
}

// Goes through the device font lists in order and returns the first description that matches, or
// null. The list it was found in is stored only on success and only if the caller asks for it, so
// the caller must preset its pointer.
const GDeviceFontDescription*
GPostScript::findResidentDescription(const GFontSignature& description,
                                     const GDeviceFontList** list) {
    GDeviceFontListComposite* lists = deviceFontList();
    if (lists == nullptr) {
        return nullptr;
    }
    for (auto members = lists->createIterator(); members != nullptr && members->advance();) {
        const auto* candidates = dynamic_cast<const GDeviceFontList*>(members->current());
        // With restriction 2 only the list with the restricted id is searched; any other value
        // admits all lists.
        if (candidates == nullptr ||
            (residentFontRestriction_ == 2 && candidates->objectId() != kRestrictedFontListId)) {
            continue;
        }
        const GDeviceFontDescription* found = nullptr;
        if (candidates->findFirst(matchesSignature, const_cast<GFontSignature*>(&description),
                                  found) &&
            found != nullptr) {
            if (list != nullptr) {
                *list = candidates;
            }
            return found;
        }
    }
    return nullptr;
}

// Answers for a signature alone, without a font. Both output pointers are cleared first, so they
// are null on every path that finds no resident font. A match returns 0x8 by itself, whatever
// flags were set before it.
std::int16_t GPostScript::fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                            std::int16_t selector, const std::string*& missingCodes,
                                            std::int16_t, std::int16_t,
                                            const GDeviceFontDescription*& deviceFont) {
    missingCodes = nullptr;
    deviceFont = nullptr;
    std::int16_t flags = 0;
    if ((description.vertical == 1 && (kind == 1 || kind == 2)) ||
        isFarEastern(description.encoding)) {
        flags = kUnusable;
    }
    if (kind < 0 || kind > 2) {
        return static_cast<std::int16_t>(flags | kNotAsked);
    }
    // Kind 0 adds 0x20, kinds 1 and 2 add 0x30. A Far Eastern encoding asked with kind 1 and
    // without a match thus gives 0xB0.
    flags = static_cast<std::int16_t>(flags | (kind == 0 ? 0x20 : 0x30));
    deviceFontsConsulted_ = 1;
    const GDeviceFontList* list = nullptr;
    const GDeviceFontDescription* device = findResidentDescription(description, &list);
    if (device == nullptr) {
        return flags;
    }
    deviceFont = device;
    // The selector picks the key for the codes: 0 uses the font's table key, provided it is not 0,
    // and 1 uses the requested encoding. With another selector missingCodes stays null. The list
    // is set here, because a description was found.
    if (selector == 0 && device->tableKey() != 0) {
        missingCodes = list->lookupByFontKey(device->tableKey());
    } else if (selector == 1) {
        missingCodes = list->lookupByEncoding(static_cast<ETextEncoding>(description.encoding));
    }
    return kResidentMatch;
}

// Asks the same question for an existing font, but here a Far Eastern encoding or a vertical
// TrueType font is refused at once, before any list is searched.
std::int16_t GPostScript::fontResourceCheck(GFont& font) {
    const GFontSignature* description = font.description();
    const std::uint16_t type = font.fontType();
    if (description != nullptr &&
        (isFarEastern(description->encoding) ||
         (description->vertical == 1 && (type & GFont::kTrueTypeFont) != 0))) {
        return kUnusable;
    }
    std::int16_t flags = (type & GFont::kTrueTypeFont) != 0 ? 0x10 : 0;
    // Only fonts with the bitmap bit go on to the search. A font with just the TrueType bit
    // returns 0x14.
    if ((type & GFont::kBitmapFont) == 0) {
        return static_cast<std::int16_t>(flags | kNotAsked);
    }
    flags = static_cast<std::int16_t>(flags | 0x20);
    deviceFontsConsulted_ = 1;
    // With both type bits set and no match the answer is 0x30, with the bitmap bit alone 0x20. A
    // font without a description is not looked up and gets the same flags.
    return description != nullptr && findResidentDescription(*description, nullptr) != nullptr
               ? kResidentMatch
               : flags;
}
