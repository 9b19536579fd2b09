// Text output of the Windows print driver: EXTTEXTOUT becomes a text graphic holding the
// opaque box, the positioned string in the font kind the text needs (made on demand), and the
// underline and strike-out bars; GETCHARWIDTH answers the font's widths. A physical font keeps
// up to three fonts under its private block's key, one per kind: 0 the printer's own font,
// 1 downloaded outlines, 2 downloaded bitmaps.
#include "win16/GWin16PrintDriver.h"

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GPen.h"
#include "command/GPolygonGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "fonts/FontPrivateBlock.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GFontImp.h"
#include "fonts/GFontSignature.h"
#include "fonts/GFontTransform.h"
#include "fonts/GTTFont.h"
#include "foundation/GResourceMgr.h"
#include "image/GRGBColor.h"
#include "language/GPrintingLanguage.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/gdi/DrawMode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace {

// The members that are set, in order, as one text graphic; null when none is.
GTextGraphic* textGraphicOf(std::initializer_list<GCommandPtr*> members) {
    auto* graphic = new GTextGraphic();
    for (GCommandPtr* member : members) {
        if (!member->isNull()) {
            graphic->insert(releaseHeld(*member));
        }
    }
    if (graphic->entries() == 0) {
        delete graphic;
        return nullptr;
    }
    return graphic;
}

using platform::FontInfo;
using Block = FontPrivateBlock;

// Answer of a text call that did nothing. A successful extTextOut packs the cell height into the
// high word and the advance into the low word instead.
constexpr std::uint32_t kTextNotDone = 0x80000000u;
constexpr std::uint16_t kEtoOpaque = 0x2;
constexpr std::uint16_t kEtoClipped = 0x4;
constexpr std::uint16_t kEtoGlyphIndex = 0x10;

// The numbers double as the search order of currentKindOf and as the index of a kind's flag word
// in the private block, so they cannot be renumbered freely.
constexpr std::uint32_t kResidentKind = 0;
constexpr std::uint32_t kOutlineKind = 1;
constexpr std::uint32_t kBitmapKind = 2;
// The current kind of a block without any kind filed.
constexpr std::uint32_t kNoKind = 3;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint16_t kTransparentBackground = 0xA0;
constexpr std::uint16_t kPatCopy = 0xF0;

// TEXTXFORM: ftUnderline and ftStrikeOut.
constexpr std::size_t kTxUnderline = 11;
constexpr std::size_t kTxStrikeOut = 12;

// A face of a font rebuilt for download as bitmaps or as outlines.
constexpr const char* kBitmapSuffix = "NDBM";
// makeFontOfKind appends the suffix to the physical face name: Arial becomes ArialNDTTO as
// outlines and ArialNDBM as bitmaps.
constexpr const char* kOutlineSuffix = "NDTTO";

std::int16_t modeWord(const std::uint8_t* drawMode, std::size_t offset) {
    return static_cast<std::int16_t>(kitDecodeU16(drawMode + offset));
}

// Takes the colour as 0x00BBGGRR with red lowest: 0xFF8040 gives red 0x40, green 0x80 and blue
// 0xFF. The top byte is ignored, and the caller gets a new object.
GColorPaint* paintOf(std::uint32_t rgb) {
    return new GColorPaint(new GRGBColor(static_cast<std::uint8_t>(rgb),
                                         static_cast<std::uint8_t>(rgb >> 8),
                                         static_cast<std::uint8_t>(rgb >> 16), 255));
}

// IntersectRect: the common part, or the empty rectangle.
GBox intersection(const GBox& a, const GBox& b) {
    const GBox common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return common.left < common.right && common.top < common.bottom ? common : GBox{};
}

// Walks the kinds from 0 to 2 and takes the first whose flag is 1. A resident font therefore stays
// the current kind after fontForText has filed downloaded ones beside it.
std::uint32_t currentKindOf(const Block& block) {
    for (std::uint32_t kind = kResidentKind; kind <= kBitmapKind; ++kind) {
        if (block.kindFlag(static_cast<int>(kind)) == 1) {
            return kind;
        }
    }
    return kNoKind;
}

// A physical font in use: the view its fonts are tied to, and the widths of the codes 0 to 255
// in the font body (by its serial) GETCHARWIDTH last asked, which never change.
struct FontUse {
    explicit FontUse(const FontInfo& font) : view(font) {}
    FontInfo view;
    std::uint32_t widthsSerial = 0;
    std::array<std::int16_t, 256> widths{};
};

// The physical fonts in use, by their FONTINFO's address.
std::map<const std::uint8_t*, std::unique_ptr<FontUse>>& fontViews() {
    // The entries own their FontUse through a pointer, so a view keeps its address while others
    // are added or removed, and the fonts tied to it can go on pointing at it.
    static std::map<const std::uint8_t*, std::unique_ptr<FontUse>> views;
    return views;
}

// The missing-code list of the block as a count and the codes its bytes hold; empty for none.
std::vector<std::uint16_t> missingCodesOf(const Block& block) {
    std::size_t size = 0;
    const std::uint8_t* bytes = platform::FarReferenceTable::global().resolveBlock(
        block.missingCodes(), Block::kMissingCodesKind, size);
    if (bytes == nullptr || size < 2) {
        return {};
    }
    // The stored count is cut to what the block can hold behind its two count bytes: 10 bytes with
    // a stored count of 6 give (10 - 2) / 2 = 4 codes.
    const std::size_t count = std::min<std::size_t>(kitDecodeU16(bytes), (size - 2) / 2);
    std::vector<std::uint16_t> list(count + 1);
    // The count goes first because fontKindForText hands over the bare array, without a length. A
    // block with count 0 yields the list {0}, which is not an empty vector.
    list[0] = static_cast<std::uint16_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        list[i + 1] = kitDecodeU16(bytes + 2 + 2 * i);
    }
    return list;
}

} // namespace

// --- Physical fonts and their kinds ---------------------------------------------------------

const FontInfo* GWin16PrintDriver::physicalFontView(const std::uint8_t* fontInfo) {
    if (fontInfo == nullptr) {
        return nullptr;
    }
    std::size_t size = 0;
    platform::FarReferenceTable::global().findBlock(fontInfo, FontInfo::kReferenceKind, size);
    std::unique_ptr<FontUse>& use = fontViews()[fontInfo];
    if (use == nullptr) {
        use = std::make_unique<FontUse>(FontInfo(fontInfo, size));
    } else if (use->view.size() != size) {
        // In place: the fonts tied to it keep their pointer.
        use->view = FontInfo(fontInfo, size);
        // The FONTINFO has another size now, so the kept widths may belong to different contents;
        // 0 makes getCharWidth read them again.
        use->widthsSerial = 0;
    }
    return &use->view;
}

// Destroys the view together with its widths. Fonts that setPhysicalFont tied to this view must be
// gone by then, since their pointer would dangle.
void GWin16PrintDriver::forgetPhysicalFontView(const std::uint8_t* fontInfo) {
    fontViews().erase(fontInfo);
}

// Copies the font that the resource manager holds under the block's key and the kind, and ties the
// copy to the caller's view. The caller owns the copy; font has to outlive it because its address
// is stored. Null comes back without a private block, without a manager, or when the copy is no
// GFont.
std::unique_ptr<GFont> GWin16PrintDriver::fontOfKind(const FontInfo& font,
                                                     std::uint32_t kind) const {
    const std::optional<Block> block = Block::find(font);
    const GResourceMgr* manager = resourceManager();
    if (!block || manager == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MPersistent> copy(manager->copyFont(block->key(), kind));
    auto* typed = dynamic_cast<GFont*>(copy.get());
    if (typed == nullptr) {
        return nullptr;
    }
    copy.release();
    typed->setPhysicalFont(&font);
    return std::unique_ptr<GFont>(typed);
}

void GWin16PrintDriver::setKindFlag(const FontInfo& font, std::uint32_t kind, std::uint16_t value) {
    const std::optional<Block> block = Block::find(font);
    // The flags are words in a row from kKindFlags on. Kind 2 sits at bytes 4 and 5 behind it, so
    // the block needs at least kKindFlags + 6 bytes; a shorter block is left alone.
    if (block && block->size() >= Block::kKindFlags + 2 * kind + 2) {
        kitEncodeU16(const_cast<std::uint8_t*>(block->logicalFont()) + Block::kKindFlags + 2 * kind,
                     value);
    }
}

// Gives the caller its own copy of the font of the current kind. When a private block exists, kind
// is set even if the copy fails; without a block it keeps the caller's value, so makeTextString
// starts it at kNoKind.
std::unique_ptr<GFont> GWin16PrintDriver::currentFont(const FontInfo& font, std::uint32_t* kind) {
    const std::optional<Block> block = Block::find(font);
    if (!block) {
        return nullptr;
    }
    const std::uint32_t current = currentKindOf(*block);
    if (kind != nullptr) {
        *kind = current;
    }
    return fontOfKind(font, current);
}

// Chooses the kind by the codes of the string: user-defined characters need bitmaps, the printer's
// own font serves when it has the codes, and a downloaded kind steps in otherwise.
std::uint32_t GWin16PrintDriver::fontKindForText(const GTextStringGraphic& text, const GFont& font,
                                                 const FontPrivateBlock& block) {
    if (text.containsUserDefinedCharacters()) {
        return kBitmapKind;
    }
    if (block.kindFlag(kResidentKind) == 1) {
        const std::vector<std::uint16_t> missing = missingCodesOf(block);
        if (missing.empty() || !text.containsAnyCode(missing.data())) {
            return kResidentKind;
        }
        // A font with either bit of 0x6 set can be downloaded as outlines unless the driver is
        // told to send TrueType as bitmaps.
        const bool outline = (font.fontType() & 0x6) != 0;
        return outline && !trueTypeAsBitmaps() ? kOutlineKind : kBitmapKind;
    }
    return block.kindFlag(kOutlineKind) == 1 ? kOutlineKind : kBitmapKind;
}

// Builds a new font from the description and transform of an existing one, and the caller takes it
// over. The resident kind cannot be made, so it and unknown kinds give null.
GFont* GWin16PrintDriver::makeFontOfKind(const FontInfo& font, const GFontTransform& transform,
                                         const GFontSignature& description, std::uint32_t kind) {
    if (kind != kBitmapKind && kind != kOutlineKind) {
        return nullptr;
    }
    GFontSignature named = description;
    named.faceName =
        std::string(font.faceName()) + (kind == kBitmapKind ? kBitmapSuffix : kOutlineSuffix);
    GFontTransform rendered = transform;
    rendered.renderFlags = 1;
    if (kind == kBitmapKind) {
        return new GBitmapFont(&font, named, rendered, this);
    }
    return new GTTFont(&font, named, rendered, this);
}

// Returns either the font passed in, which is also the answer to each failure, or a new copy that
// the caller must take over. Comparing the pointers tells the two apart, as makeTextString does.
GFont* GWin16PrintDriver::fontForText(const GTextStringGraphic& text, const FontInfo& physical,
                                      GFont* font, std::uint32_t currentKind) {
    const std::optional<Block> block = Block::find(physical);
    GResourceMgr* manager = resourceManager();
    if (!block || manager == nullptr || font == nullptr) {
        return font;
    }
    const std::uint32_t kind = fontKindForText(text, *font, *block);
    if (kind == currentKind) {
        return font;
    }
    if (!manager->hasFont(block->key(), kind)) {
        const GFontSignature* description = font->description();
        const GFontTransform* transform = font->transformRecord();
        GFont* made = description != nullptr && transform != nullptr
                          ? makeFontOfKind(physical, *transform, *description, kind)
                          : nullptr;
        if (made == nullptr) {
            return font;
        }
        manager->addFont(block->key(), made, kind);
        // The flag follows the filing, so that it is set when the manager has a font of the kind;
        // fontKindForText relies on it for outlines.
        setKindFlag(physical, kind, 1);
    }
    std::unique_ptr<GFont> copy = fontOfKind(physical, kind);
    return copy != nullptr ? copy.release() : font;
}

// --- Text strings ----------------------------------------------------------------------------

std::int16_t GWin16PrintDriver::truncatedWord(double value) {
    // Cuts towards zero and then keeps the low 16 bits: 107.9 gives 107 and -2.7 gives -2. Callers
    // that want rounding add 0.5 first.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(std::trunc(value)));
}

// Moves the point across the writing direction, towards the bottom of the cell. makeTextString
// uses it with the ascent to get from the top of the cell to the baseline, so at 0 degrees y grows
// by the ascent.
void GWin16PrintDriver::offsetAlongNormal(GPoint& point, GAngle angle, std::int32_t distance) {
    const float degrees = angle.degrees();
    if (degrees == 0.0f) {
        point.y = static_cast<std::int16_t>(point.y + distance);
    } else if (degrees == 90.0f) {
        point.x = static_cast<std::int16_t>(point.x + distance);
    } else if (degrees == 180.0f) {
        point.y = static_cast<std::int16_t>(point.y - distance);
    } else if (degrees == 270.0f) {
        point.x = static_cast<std::int16_t>(point.x - distance);
    } else {
        // With 30 degrees, distance 100 and the point (10, 20), x becomes 50 + 0.5 + 10 cut to 60,
        // and y becomes 86.6 + 0.5 + 20 cut to 107.
        point.x = truncatedWord(angle.sine() * distance + 0.5 + point.x);
        point.y = truncatedWord(angle.cosine() * distance + 0.5 + point.y);
    }
}

bool GWin16PrintDriver::textFits(std::int16_t count, std::uint16_t options,
                                 std::uint32_t stringSize, const std::int16_t* widths,
                                 std::uint32_t widthsSize) {
    // Widened before the sign is dropped, since -32768 has no positive 16-bit counterpart. A
    // negative count asks for measuring and needs the same buffers.
    const std::uint32_t codes = static_cast<std::uint32_t>(std::abs(std::int32_t{count}));
    // Counts one byte a code unless the glyph index flag is set; makeTextString repeats the test
    // once it knows the font's encoding.
    const std::uint32_t unit = (options & kEtoGlyphIndex) != 0 ? 2 : 1;
    return codes * unit <= stringSize && (widths == nullptr || 2 * codes <= widthsSize);
}

// Builds the string graphic in three steps: the current font is fetched, swapped for a full-range
// outline font if need be, and replaced once more if the codes call for another kind. Null means
// that nothing was built; otherwise the caller owns the result.
GTextStringGraphic* GWin16PrintDriver::makeTextString(const std::uint8_t* string,
                                                      std::uint32_t stringSize, std::int16_t count,
                                                      const std::int16_t* widths,
                                                      std::uint16_t options, const FontInfo& font,
                                                      GPoint position,
                                                      GTextJustification* justification) {
    std::uint32_t kind = kNoKind;
    std::unique_ptr<GFont> chosen = currentFont(font, &kind);
    GResourceMgr* manager = resourceManager();
    if (chosen == nullptr || string == nullptr) {
        return nullptr;
    }
    const std::int16_t encoding = (options & kEtoGlyphIndex) != 0 ? 1 : chosen->encoding();
    std::int32_t codes = count;
    // Drawing shifts the position to the baseline. A negative count, used for measuring, leaves
    // the position alone and is turned positive.
    if (count >= 1) {
        offsetAlongNormal(position, chosen->escapement(), chosen->ascent());
    } else {
        codes = -codes;
    }
    // Glyph indices and Unicode take two bytes a code.
    const std::uint32_t unit = encoding == 1 || encoding == 16 ? 2 : 1;
    if (static_cast<std::uint32_t>(codes) * unit > stringSize) {
        return nullptr;
    }
    if (chosen->lastChar() == 0 && chosen->description() != nullptr &&
        chosen->transformRecord() != nullptr) {
        // An outline font for the whole code range takes the kind's place.
        GFontSignature description = *chosen->description();
        description.lastChar = 0xFFFE;
        // Both records have to be copied before chosen is reset, as the pointers lead into that
        // font.
        const GFontTransform transform = *chosen->transformRecord();
        // Neither block nor manager can be missing here: chosen came from fontOfKind, which gives
        // up without them.
        const std::uint32_t key = Block::find(font)->key();
        chosen.reset();
        manager->releaseFont(key, kind);
        manager->addFont(key, new GTTFont(&font, description, transform, this), kind);
        chosen = fontOfKind(font, kind);
        if (chosen == nullptr) {
            return nullptr;
        }
    }
    auto* text = new GTextStringGraphic(
        chosen.release(), encoding, string, widths, widths == nullptr ? 1 : 0,
        static_cast<std::uint16_t>(codes), position, justification, nullptr);
    // The kind can be chosen only now, since fontKindForText looks at the codes through the
    // finished string.
    GFont* needed = fontForText(*text, font, text->font(), kind);
    if (needed != text->font()) {
        text->setFont(needed);
    }
    return text;
}

// --- Boxes, bars and the text's state --------------------------------------------------------

GRectangleGraphic* GWin16PrintDriver::opaqueRectangle(const GBox& rectangle, std::uint32_t colour,
                                                      const GBox* clip) {
    return new GRectangleGraphic(rectangle, opaqueBundle(colour, clip), 0);
}

// Builds the state of a filled box: no pen, a brush in the colour, the clip and a plain pattern
// copy. Attributes put straight into the bundle bypass the driver's selection, so the matching
// current pointers are cleared and later commands cannot take an older one as still in force.
GGraphicBundle* GWin16PrintDriver::opaqueBundle(std::uint32_t colour, const GBox* clip) {
    auto* bundle = new GGraphicBundle();
    bundle->setPen(new GNoPen());
    currentPen_ = nullptr;
    bundle->setBrush(new GBrush(paintOf(colour), 0));
    currentBrush_ = nullptr;
    // Forgetting the last clip first makes selectClip judge this one afresh; with no answer from
    // it the bundle carries no clip.
    setLastClipSent(nullptr);
    if (GAttribute* selected = selectClip(clip)) {
        bundle->setClip(selected);
    }
    bundle->setRasterOperation(new GRasterOperation(kPatCopy, 0, 0));
    currentRasterOperation_ = nullptr;
    return bundle;
}

GGraphicCommand* GWin16PrintDriver::decorationBar(GPoint position, std::int16_t offset,
                                                  std::int16_t thickness, std::int16_t width,
                                                  GAngle angle, std::int16_t ascent) {
    // Distances count from the top of the cell. With ascent 80, an underline offset of -10 and
    // thickness 5, the bar runs from 90 to 95, below the baseline; a strike-out offset of 25 gives
    // 55 to 60.
    const auto s = static_cast<std::int16_t>(ascent - offset);
    const auto e = static_cast<std::int16_t>(s + thickness);
    // No brush is set. extTextOut places the bars behind the string, whose bundle brings the brush
    // in the text colour.
    auto* bundle = new GGraphicBundle();
    bundle->setPen(new GNoPen());
    bundle->setFillMode(new GFillMode(0, 0));
    currentPen_ = nullptr;
    currentFillMode_ = nullptr;
    return turnedBar(position, s, e, width, angle, bundle);
}

// Draws a bar whose width runs along the text and whose edges s and e lie across it, measured from
// position. Quarter turns give rectangles; other angles give a polygon.
GGraphicCommand* GWin16PrintDriver::turnedBar(GPoint position, std::int16_t s, std::int16_t e,
                                              std::int16_t width, GAngle angle,
                                              GGraphicBundle* bundle) {
    const std::int32_t x = position.x;
    const std::int32_t y = position.y;
    const auto box = [](std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
        return GBox{static_cast<std::int16_t>(std::min(left, right)),
                    static_cast<std::int16_t>(std::min(top, bottom)),
                    static_cast<std::int16_t>(std::max(left, right)),
                    static_cast<std::int16_t>(std::max(top, bottom))};
    };
    const float degrees = angle.degrees();
    if (degrees == 0.0f) {
        return new GRectangleGraphic(box(x, y + s, x + width, y + e), bundle, 0);
    }
    if (degrees == 90.0f) {
        return new GRectangleGraphic(box(x + s, y - width, x + e, y), bundle, 0);
    }
    if (degrees == 180.0f) {
        return new GRectangleGraphic(box(x - width, y - e, x, y - s), bundle, 0);
    }
    if (degrees == 270.0f) {
        return new GRectangleGraphic(box(x - e, y, x - s, y + width), bundle, 0);
    }
    const double sine = angle.sine();
    const double cosine = angle.cosine();
    const auto at = [](double value) { return truncatedWord(value + 0.5); };
    GPointArray points(4);
    // The corners go round the bar: start and end of edge s, then end and start of edge e, so the
    // outline does not cross itself. At 90 degrees the formulas would give x + s to x + e and y -
    // width to y, the same as the rectangle above.
    points.setAt(0, GPoint{at(x + s * sine), at(y + s * cosine)});
    points.setAt(1, GPoint{at(x + s * sine + width * cosine), at(y + s * cosine - width * sine)});
    points.setAt(2, GPoint{at(x + e * sine + width * cosine), at(y + e * cosine - width * sine)});
    points.setAt(3, GPoint{at(x + e * sine), at(y + e * cosine)});
    return new GPolygonGraphic(points, bundle, 0);
}

void GWin16PrintDriver::textDecorations(const std::uint8_t* textTransform, const GFont& font,
                                        GPoint position, std::int16_t width,
                                        GGraphicCommand*& underline, GGraphicCommand*& strikeOut) {
    underline = nullptr;
    strikeOut = nullptr;
    if (textTransform == nullptr) {
        return;
    }
    std::int16_t offset = 0;
    std::int16_t thickness = 0;
    if ((textTransform[kTxUnderline] & 1) != 0 && font.underlineMetrics(offset, thickness) != 0) {
        underline =
            decorationBar(position, offset, thickness, width, font.escapement(), font.ascent());
    }
    if ((textTransform[kTxStrikeOut] & 1) != 0 && font.strikeoutMetrics(offset, thickness) != 0) {
        strikeOut =
            decorationBar(position, offset, thickness, width, font.escapement(), font.ascent());
    }
}

GCommand* GWin16PrintDriver::attachTextState(GTextStringGraphic* text, const std::uint8_t* drawMode,
                                             bool hasOpaqueBox, const GBox* clip) {
    // held takes over the string at once, so the return inside an open path drops it instead of
    // leaking it.
    GCommandPtr held(text);
    if (pathDepth() != 0) {
        return nullptr;
    }
    std::uint32_t colour = kitDecodeU32(drawMode + platform::kDrawModeLTextColor);
    // White is exempt: 0x0000FF turns into 0, while 0xFFFFFF stays white.
    if (textAsBlack() && colour != kWhite) {
        colour = 0;
    }
    // Pen and brush are kept between calls and rebuilt when the colour changes. The loop below
    // marks them as changed even when they are reused.
    if (colour != text_.colour || text_.pen.isNull() || text_.brush.isNull()) {
        GColorPaint* paint = paintOf(colour);
        text_.pen.reset(new GPen(1, paint, 0));
        text_.brush.reset(new GBrush(paint, 0));
        text_.colour = colour;
    }
    GGraphicBundle* bundle = graphicBundle();
    for (const GCountedPtr* attribute : {&text_.pen, &text_.brush}) {
        static_cast<GAttribute*>(attribute->get())->setChangedFlag(1);
    }
    bundle->setPen(static_cast<GAttribute*>(text_.pen.get()));
    bundle->setBrush(static_cast<GAttribute*>(text_.brush.get()));
    currentPen_ = nullptr;
    currentBrush_ = nullptr;
    // The box comes first in the text graphic, and its bundle has chosen the clip already.
    if (!hasOpaqueBox) {
        if (GAttribute* selected = selectClip(clip)) {
            bundle->setClip(selected);
        }
    }
    const auto rop2 = static_cast<std::int16_t>(kitDecodeU16(drawMode + platform::kDrawModeRop2));
    auto* language = dynamic_cast<GPrintingLanguage*>(printingLanguage());
    const std::uint8_t rop3 = language != nullptr
                                  ? static_cast<std::uint8_t>(language->rop3ForRop2(rop2))
                                  : rop2ToRop3Byte(static_cast<std::uint16_t>(rop2));
    if (GAttribute* selected = selectRasterOperation(
            static_cast<std::uint16_t>(kTransparentBackground << 8 | rop3), 1)) {
        bundle->setRasterOperation(selected);
    }
    currentRasterOperation_ = nullptr;
    text->adoptState(bundle);
    return releaseHeld(held);
}

// --- The text calls --------------------------------------------------------------------------

std::uint32_t GWin16PrintDriver::strBlt(std::uint8_t*, std::int16_t, std::int16_t, const GBox*,
                                        const char*, std::uint32_t, std::int16_t,
                                        const std::uint8_t*, const std::uint8_t*,
                                        const std::uint8_t*) {
    return kTextNotDone;
}

GGraphicCommand* GWin16PrintDriver::cellBackground(const GFont& used, GPoint position,
                                                   std::int16_t cell, std::uint16_t advance,
                                                   std::uint32_t background, const GBox* clip) {
    if (used.escapement().degrees() == 0.0f) {
        // At (100, 200) with advance 300 and cell 50 the box spans 100 to 400 across and 200 to
        // 250 down.
        const GBox cellBox{position.x, position.y, static_cast<std::int16_t>(position.x + advance),
                           static_cast<std::int16_t>(position.y + cell)};
        return opaqueRectangle(cellBox, background, clip);
    }
    // A turned run's cells turn with it: the box lies under them, not beside.
    GGraphicBundle* bundle = opaqueBundle(background, clip);
    bundle->setFillMode(new GFillMode(0, 0));
    currentFillMode_ = nullptr;
    return turnedBar(position, 0, cell, static_cast<std::int16_t>(advance), used.escapement(),
                     bundle);
}

// The sign of count selects the work: negative measures and draws nothing, 0 fills the opaque
// rectangle alone, positive draws. Measuring and drawing answer the cell height in the high word
// and the advance in the low one: 50 and 300 make 0x0032012C.
std::uint32_t
GWin16PrintDriver::extTextOut(std::uint8_t*, std::int16_t x, std::int16_t y, const GBox* clip,
                              const char* string, std::uint32_t stringSize, std::int16_t count,
                              const std::uint8_t* fontInfo, const std::uint8_t* drawMode,
                              const std::uint8_t* textTransform, const std::int16_t* widths,
                              std::uint32_t widthsSize, const GBox* opaque, std::uint16_t options) {
    if (ignoreFlag() != 0 || !textFits(count, options, stringSize, widths, widthsSize)) {
        return kTextNotDone;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(string);
    if (count > 0 && text_.flag == 1) {
        // Captured for the application-font text: the codes as 16-bit values, nothing drawn.
        if (bytes == nullptr || 2 * static_cast<std::uint32_t>(count) > stringSize) {
            return kTextNotDone;
        }
        text_.buffer.assign(bytes, bytes + 2 * count);
        text_.word = static_cast<std::uint16_t>(count);
        return 0;
    }
    if (drawMode == nullptr) {
        return kTextNotDone;
    }
    const std::uint32_t background = kitDecodeU32(drawMode + platform::kDrawModeLbkColor);
    // The box's clip: with ETO_CLIPPED the part of the opaque rectangle inside the clip.
    GBox clipped{};
    const GBox* boxClip = clip;
    if (opaque != nullptr && options != 0 && (options & kEtoClipped) != 0) {
        clipped = clip != nullptr ? intersection(*opaque, *clip) : *opaque;
        boxClip = &clipped;
    }
    if (count == 0) {
        if (opaque == nullptr || (options & kEtoOpaque) == 0) {
            return kTextNotDone;
        }
        submitCommand(opaqueRectangle(*opaque, background, boxClip));
        return 1;
    }

    const FontInfo* font = physicalFontView(fontInfo);
    if (font == nullptr) {
        return kTextNotDone;
    }
    GTextJustification fromDrawMode({modeWord(drawMode, platform::kDrawModeCharExtra), 1, 0, 1, 1},
                                    {modeWord(drawMode, platform::kDrawModeBreakExtra),
                                     modeWord(drawMode, platform::kDrawModeBreakErr),
                                     modeWord(drawMode, platform::kDrawModeBreakRem),
                                     modeWord(drawMode, platform::kDrawModeBreakCount),
                                     modeWord(drawMode, platform::kDrawModeBreakCount)},
                                    1, 1);
    // A justification kept in text_ takes precedence over the one read from the draw mode.
    GTextJustification* justification =
        text_.support != nullptr ? text_.support.get() : &fromDrawMode;

    if (count < 0) {
        const std::unique_ptr<GTextStringGraphic> measured(makeTextString(
            bytes, stringSize, count, widths, options, *font, GPoint{0, 0}, justification));
        if (measured == nullptr) {
            return kTextNotDone;
        }
        const GFont& used = *measured->font();
        const auto cell = static_cast<std::uint16_t>(used.height() + used.internalLeading());
        return std::uint32_t{cell} << 16 | measured->totalAdvance();
    }

    GCommandPtr box;
    if (opaque != nullptr && (options & kEtoOpaque) != 0) {
        box.reset(opaqueRectangle(*opaque, background, boxClip));
    }
    GCommandPtr text(makeTextString(bytes, stringSize, count, widths, options, *font, GPoint{x, y},
                                    justification));
    if (text.isNull()) {
        return kTextNotDone;
    }
    auto* run = static_cast<GTextStringGraphic*>(text.get());
    const GFont& used = *run->font();
    const auto cell = static_cast<std::int16_t>(used.height() + used.internalLeading());
    const std::uint16_t advance = run->totalAdvance();
    // Opaque background mode fills the cells of the run, unless the opaque rectangle has been
    // filled already.
    if (modeWord(drawMode, platform::kDrawModeBkMode) == platform::kBkModeOpaque && box.isNull()) {
        box.reset(cellBackground(used, GPoint{x, y}, cell, advance, background, clip));
    }
    const std::uint32_t answer = std::uint32_t{static_cast<std::uint16_t>(cell)} << 16 | advance;
    GGraphicCommand* underline = nullptr;
    GGraphicCommand* strikeOut = nullptr;
    textDecorations(textTransform, used, GPoint{x, y}, static_cast<std::int16_t>(advance),
                    underline, strikeOut);
    GCommandPtr bars[] = {GCommandPtr(underline), GCommandPtr(strikeOut)};
    run->font()->markTextChars(*run->textString());
    // Ownership moves to attachTextState, which may drop the string, so run and used must not be
    // touched from here on.
    GCommandPtr attached(attachTextState(static_cast<GTextStringGraphic*>(releaseHeld(text)),
                                         drawMode, !box.isNull(), boxClip));

    // The order is the painting order: box, string on top of it, then the bars.
    if (GTextGraphic* graphic = textGraphicOf({&box, &attached, &bars[0], &bars[1]})) {
        submitCommand(graphic);
    }
    return answer;
}

std::int16_t GWin16PrintDriver::getCharWidth(std::uint8_t*, std::int16_t* widths,
                                             std::uint32_t widthsSize, std::uint16_t first,
                                             std::uint16_t last, const std::uint8_t* fontInfo,
                                             const std::uint8_t*, const std::uint8_t*) {
    if (widths == nullptr || first > last) {
        return 0;
    }
    // Computed in 32 bits: 0 to 0xFFFF makes 65536, which would wrap to 0 as a 16-bit length and
    // is refused.
    const std::uint32_t count = std::uint32_t{last} - first + 1;
    if (count > 0xFFFF || 2 * count > widthsSize) {
        return 0;
    }
    const FontInfo* font = physicalFontView(fontInfo);
    const std::unique_ptr<GFont> current = font != nullptr ? currentFont(*font) : nullptr;
    if (current == nullptr) {
        return 0;
    }
    const std::uint32_t serial = current->body() != nullptr ? current->body()->serial() : 0;
    // Codes up to 255 are served from the kept table. On a new serial the whole range 0 to 255 is
    // read at once; a failed read leaves the serial at 0 and falls through to the direct query.
    if (last <= 0xFF && serial != 0) {
        // The entry exists, since physicalFontView has just made or found it.
        FontUse& use = *fontViews()[fontInfo];
        if (use.widthsSerial != serial) {
            GShortArray all(256);
            use.widthsSerial =
                all.length() == 256 && current->charWidths(0, 255, all) != 0 ? serial : 0;
            std::copy(all.begin(), all.begin() + all.length(), use.widths.begin());
        }
        if (use.widthsSerial == serial) {
            std::copy(use.widths.begin() + first, use.widths.begin() + last + 1, widths);
            return 1;
        }
    }
    GShortArray entries(static_cast<std::uint16_t>(count));
    if (entries.length() != count) {
        return 0;
    }
    // The caller's array is written on success alone, so it stays untouched when the font has no
    // answer.
    const std::int16_t answer = current->charWidths(first, last, entries);
    if (answer != 0) {
        std::copy(entries.begin(), entries.begin() + count, widths);
    }
    return answer;
}
