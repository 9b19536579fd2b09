// Glyph text: a run that no PCL font can carry goes glyph by glyph. Its codes become compact
// codes, every block of 256 of them a bitmap soft font of its own (own id, own 68-byte header);
// each glyph the run needs is sent once as a character of its block. A character wholly inside
// the text clip box prints in PCL at a forced cursor move, one partly inside as a GL/2 label
// (the GL/2 window cuts it), one wholly outside neither prints nor goes to the printer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "command/GClippingRegion.h"
#include "command/GState.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "media/GMedia.h"
#include "pcl5/GP5CompactMapper.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GPcl5e.h"

namespace {

constexpr std::int16_t kGlyphEncoding = 2;
constexpr std::uint32_t kGlyphHeaderSize = 68;
// What the printer keeps for a block font besides its header, and the room asked first.
constexpr std::uint32_t kBlockFontCharge = 1674;
constexpr std::uint32_t kBlockFontRoom = 1682;

// The fraction is cut toward zero before the range is held, so -3.7 gives -3 and 40000 gives
// 32767. The finite test has to come first, because converting NaN to an integer is undefined.
std::int16_t clamped16(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// Writes the high byte first, the order PCL binary headers use: 309 becomes 0x01, 0x35.
void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

} // namespace

// Starts from the imageable area moved into text coordinates, then narrows it to the clip region
// when that has usable bounds. Without media the box is returned just as constructed.
GPcl5e::TextClipBox GPcl5e::textClipBox() {
    TextClipBox box;
    const GMedia* media = currentMedia();
    if (media == nullptr) {
        return box;
    }
    const PageTransform page = pageTransform();
    const GPoint origin = media->imageableOrigin();
    const GPoint size = media->imageableSize();
    box.left = clamped16(double(origin.x) - page.originX);
    box.top = clamped16(double(origin.y) - page.originY);
    // The size is divided by the scale and the origin is only shifted: size 4800, scale 2, origin
    // 50 and page origin 0 give a right edge of 2450.
    box.right = clamped16(size.x / page.scaleX + origin.x - page.originX);
    box.bottom = clamped16(size.y / page.scaleY + origin.y - page.originY);
    // A negative scale puts the right edge left of the left one; the tests in classify need the
    // edges in order.
    if (box.left > box.right) {
        std::swap(box.left, box.right);
    }
    if (box.top > box.bottom) {
        std::swap(box.top, box.bottom);
    }
    box.left = std::max<std::int16_t>(box.left, 0);
    box.top = std::max<std::int16_t>(box.top, 0);
    const GState* graphics = findStateSet(kGraphicSetId);
    const auto* clip =
        graphics != nullptr
            ? dynamic_cast<const GClippingRegion*>(graphics->findByKind(GClippingRegion::kKindId))
            : nullptr;
    GBox bounds{};
    // A clip region of another kind, or one that reports no bounds, leaves the imageable area as
    // the limit.
    if (clip != nullptr && clip->clipRegion() == GClippingRegion::kInterior &&
        clip->bounds(bounds)) {
        const auto within = [](std::int32_t value, std::int16_t low, std::int16_t high) {
            return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, low, high));
        };
        // The copy is needed because box is overwritten edge by edge: the right edge must be held
        // to the page limits, not to the left edge just narrowed. A clip of 3000 to 3500 on a page
        // of 0 to 2400 ends as 2400 to 2400, a box without width.
        const TextClipBox page = box;
        box.left = within(bounds.left, page.left, page.right);
        box.right = within(bounds.right, page.left, page.right);
        box.top = within(bounds.top, page.top, page.bottom);
        box.bottom = within(bounds.bottom, page.top, page.bottom);
    }
    return box;
}

// Gathers what classify needs from the font, so that a run pays for the casts and look-ups once
// instead of per character. The result points at the font and at this writer's glyphBoxes_, so it
// must not outlive either. A font that is not a GBitmapFont leaves glyphs null, and classify then
// works with the character cell.
GPcl5e::CharacterClassifier GPcl5e::classifierFor(const GFont& font,
                                                  const GFontSignature& description) const {
    CharacterClassifier classifier;
    classifier.glyphs = dynamic_cast<const GBitmapFont*>(&font);
    classifier.boxes = &glyphBoxes_;
    classifier.cellWidth = font.maxWidth();
    classifier.baseline = font.ascent();
    classifier.height = font.height();
    // For these encodings classify takes the font's maximum width as the glyph's width and ignores
    // the glyph's own.
    classifier.cellWide = description.encoding >= 17 && description.encoding <= 23;
    const auto* state = dynamic_cast<const GP5DLState*>(font.downloadState());
    const GDeviceFontDescription* device =
        state != nullptr && state->type() == GDLStateImp::kResidentFont
            ? state->p5Body().residentDescription()
            : nullptr;
    // A resident font of this storage type has its partly clipped characters reported as 0, so
    // they are not singled out for the GL/2 label path.
    classifier.resident = device != nullptr && device->storageType() == 7;
    return classifier;
}

// For a single character. A loop over a run should keep one classifier, as textOutput does,
// because this builds a new one on each call.
std::int16_t GPcl5e::classifyCharacter(std::uint16_t code, const GFont& font,
                                       const GFontSignature& description, const TextClipBox& box,
                                       std::int32_t x, std::int32_t y) const {
    return classifierFor(font, description).classify(code, box, x, y);
}

// Returns 0 for a character inside the box, 1 for one partly inside and 2 for one outside; x and y
// are the reference point on the baseline.
std::int16_t GPcl5e::CharacterClassifier::classify(std::uint16_t code, const TextClipBox& box,
                                                   std::int32_t x, std::int32_t y) const {
    GGlyphBox glyph;
    // A glyph with neither width nor height, such as a blank, has no box to test, so the font's
    // cell stands in for it.
    const bool found = glyphs != nullptr && boxes->glyphBox(*glyphs, code, glyph) != 0 &&
                       (glyph.width != 0 || glyph.height != 0);
    std::int32_t left, right, top, bottom;
    if (found) {
        left = x + glyph.originX;
        right = left + (cellWide ? cellWidth : glyph.width);
        top = y - glyph.originY;
        bottom = top + glyph.height;
    } else {
        left = x;
        right = x + cellWidth;
        top = y - baseline;
        bottom = top + height;
    }
    // The edges become inclusive: a glyph 10 wide whose left edge is 102 ends at 111, not 112. The
    // inside test below therefore asks for a box edge greater than the glyph's last column and
    // row.
    --right;
    --bottom;
    const std::int16_t partly = resident ? 0 : 1;
    if (box.left < right && box.right >= left && box.top < bottom && box.bottom >= top) {
        const bool inside =
            box.left <= left && box.right > right && box.top <= top && box.bottom > bottom;
        return inside ? 0 : partly;
    }
    // The glyph's box misses the clip box, yet its reference point may still lie in it, and that
    // counts as partly inside. With a box ending at 100, x = 98 and an originX of 5, the glyph
    // starts at 103 but is not dropped.
    if (box.left > x || box.right <= x || box.top > y || box.bottom <= y) {
        return 2;
    }
    return partly;
}

// Prepares the download state, makes room for the glyphs still to be sent, then walks the run,
// sending and printing character by character. The compact codes address the printer's fonts, the
// text's own codes address the bitmaps and boxes; the two must not be mixed up.
std::uint16_t GPcl5e::textOutput(GTextStringGraphic& run) {
    GFont* font = run.font();
    const GTextString* text = run.textString();
    if (font == nullptr || text == nullptr || font->description() == nullptr ||
        font->transformRecord() == nullptr) {
        return takeStatus();
    }
    auto* mapper = dynamic_cast<GP5CompactMapper*>(codeMapper());
    // The mode has to be set before the compact string is built, since its constructor does the
    // mapping through this same mapper.
    if (mapper != nullptr) {
        mapper->setMode(largeFont_ != 0 ? 1 : 0);
    }
    const GTextString compact(*text, static_cast<ETextEncoding>(kGlyphEncoding), codeMapper());
    // Both strings are indexed with the same j below, so the shorter one sets the count.
    const std::uint16_t n = std::min(compact.length(), text->length());
    const GFontSignature description = *font->description();

    auto* state = dynamic_cast<GP5DLState*>(font->downloadState());
    // A state that is missing, no longer in use or not split into blocks cannot describe block
    // fonts and is replaced. takeDownloadState detaches the old object, which is deleted here; the
    // font then holds the new one, and the pool gets a separate clone.
    if (state == nullptr || !state->isInUse() || state->p5Body().splitFont() == 0) {
        delete font->takeDownloadState();
        state = new GP5DLState(this);
        state->setType(GDLStateImp::kDownloadedBitmapFont);
        state->setEncoding(static_cast<ETextEncoding>(kGlyphEncoding));
        state->setSplitFont();
        font->setDownloadState(state);
        if (GDLStatePool* pool = downloadStatePool()) {
            pool->addState(description, *font->transformRecord(), state->clone());
        }
    }
    const GScalePair scale = transformScale();
    const GBitmapFontScaled scaled(font, scale.x, scale.y);

    // Counts positions, not distinct codes: an undownloaded "AAB" counts 3 although two glyphs
    // will be sent. The figure is an upper bound for the capacity and memory requests below.
    std::uint16_t missing = 0;
    for (std::uint16_t j = 0; j < n; ++j) {
        missing = static_cast<std::uint16_t>(
            missing + (state->isCharacterDownloaded(compact.codeAt(j)) ? 0 : 1));
    }
    // If the new characters could overflow the state, it is released and the whole run counts as
    // missing. With room for 256, 250 present and 10 missing, 260 is too many.
    if (static_cast<std::uint16_t>(state->characterCount() + missing) >
        static_cast<std::uint16_t>(state->characterCapacity())) {
        state->release();
        missing = n;
    }
    leaveGL2(kPendingLogicalOperation);
    setSourceTransparency(1);
    selectPaintFor(paint_.brushPaintKind, 2);
    const std::int32_t h = scaled.scaledEmHeight();
    // Estimates a glyph as a square of one-bit dots, h rows of h / 8 bytes: an em height of 50
    // gives 50 * 6 = 300 bytes, and four missing glyphs ask for 1200. Room is made here, before
    // the loop starts downloading.
    makeRoom(static_cast<std::uint32_t>(missing) * static_cast<std::uint32_t>(h * (h / 8)));
    const TextClipBox box = textClipBox();
    const CharacterClassifier classifier = classifierFor(*font, description);

    const GTextEscapements* escapements = run.escapements();
    std::int16_t x = run.position().x;
    std::int16_t y = run.position().y;
    for (std::uint16_t j = 0; j < n; ++j) {
        const std::uint16_t m = compact.codeAt(j);
        const std::uint16_t t = text->codeAt(j);
        const std::uint32_t block = state->blockFontId(m);
        const std::int16_t kind = classifier.classify(t, box, x, y);
        if (kind != 2) {
            // The block's header must reach the printer before its first character, because the
            // character is stored in the font that header creates. Marking the block as loaded
            // keeps the header from going out again.
            if (!state->isCharacterDownloaded(m)) {
                if (!state->isBlockLoaded(m)) {
                    sendGlyphBlockHeader(*font, block);
                    state->setBlockLoaded(m);
                }
                sendGlyph(scaled, t, m, block);
            }
            // The label is written in GL/2, where DI; restores the default direction and the
            // record is set to match. Afterwards the PCL mode, source transparency and brush paint
            // are put back, because the next character may take the PCL branch.
            if (kind == 1) {
                enterGL2(13);
                selectPaintFor(paint_.brushPaintKind, 2);
                emit("DI;");
                fonts_.labelDirection = 0.0;
                writeLabelMove(x, y);
                writeGlyphLabel(m, block);
                leaveGL2(kPendingLogicalOperation);
                setSourceTransparency(1);
                selectPaintFor(paint_.brushPaintKind, 2);
            } else {
                moveToGlyph(x, y);
                selectGlyphFont(scaled, block);
                // The selected block font supplies the upper part of the code, so the low byte is
                // enough: compact code 321 prints as 65.
                writeGlyphCode(static_cast<std::uint8_t>(m));
            }
        }
        // The position moves on for skipped characters too; otherwise the characters after a
        // clipped one would shift.
        x = static_cast<std::int16_t>(x + advanceAt(escapements, j, true));
        y = static_cast<std::int16_t>(y + advanceAt(escapements, j, false));
    }
    stampUse(*state);
    return takeStatus();
}

void GPcl5e::sendGlyphBlockHeader(GFont& font, std::uint32_t blockFontId) {
    const GScalePair scale = transformScale();
    sendGlyphFontHeader(GBitmapFontScaled(&font, scale.x, scale.y), blockFontId);
}

void GPcl5e::buildGlyphFontHeader(const GBitmapFontScaled& font, std::uint8_t header[68]) {
    // The format-20 header with the glyph fonts' own symbol set (9U) and typeface byte.
    const std::vector<std::uint8_t> common = buildBitmapFontHeader(font, 0, true);
    // The common header must hold at least 68 bytes, as the copy does not check its length.
    std::memcpy(header, common.data(), kGlyphHeaderSize);
    // PCL codes a symbol set as number * 32 + letter - 64, so 9U is 9 * 32 + 85 - 64 = 309.
    put16(header + 14, 309);
    header[25] = 254;
}

// Room is asked for before the first byte goes out. The font id command must come ahead of the
// header command, since the printer files the header under the id current at that moment.
void GPcl5e::sendGlyphFontHeader(const GBitmapFontScaled& font, std::uint32_t blockFontId) {
    GDLState* state = font.downloadState();
    if (state == nullptr) {
        return;
    }
    const std::uint32_t flag = static_cast<std::uint32_t>(memoryBudget().flag());
    makeRoom(flag * 1024 + kBlockFontRoom);
    std::uint8_t header[kGlyphHeaderSize];
    buildGlyphFontHeader(font, header);
    emitFontCommand("#1B*c%fA%A0D", static_cast<std::int32_t>(blockFontId));
    emitFontCommand("#1B)s%fA%A0W", static_cast<std::int32_t>(kGlyphHeaderSize));
    emitRaw(header, kGlyphHeaderSize);
    state->addDownloadedBytes(kGlyphHeaderSize);
    state->addDownloadedBytes(flag * 1024 + kBlockFontCharge);
    stampUse(*state);
}

// The bitmap is looked up by the text's code but stored in the printer under the low byte of the
// compact code, while the state records the whole compact code. A code without a bitmap is charged
// nothing and is not marked as downloaded.
void GPcl5e::sendGlyph(const GBitmapFontScaled& font, std::uint16_t drawnCode,
                       std::uint16_t compactCode, std::uint32_t blockFontId) {
    GDLState* state = font.downloadState();
    if (state == nullptr) {
        return;
    }
    // The id is set for every glyph because the characters of a run may alternate between blocks,
    // and a character goes to the font whose id was set last.
    emitFontCommand("#1B*c%fA%A0D", static_cast<std::int32_t>(blockFontId));
    state->addCharacterCount(1);
    std::uint8_t descriptor[16];
    std::vector<std::uint8_t> rows;
    std::uint32_t charge = 0;
    if (bitmapCharacterOf(font, drawnCode, descriptor, rows)) {
        sendBitmapCharacter(compactCode & 0xFF, descriptor, rows);
        state->addDownloadedCharacter(compactCode);
        // The 16 bytes of the descriptor count as well: 60 bytes of rows are charged as 76.
        charge = 16 + static_cast<std::uint32_t>(rows.size());
    }
    state->addDownloadedBytes(charge);
}

// Brings the font record up to date, then selects by id even if the record already matched.
void GPcl5e::selectGlyphFont(const GBitmapFontScaled& font, std::uint32_t blockFontId) {
    const double height = font.scaledEmHeight();
    if (fonts_.labelFontId != blockFontId || fonts_.fontHeight != height ||
        fonts_.fontSymbolSet != 2) {
        fonts_.labelFontId = blockFontId;
        fonts_.fontHeight = height;
        fonts_.fontSymbolSet = 2;
        fonts_.labelFontName = "No Font";
    }
    selectFontById(static_cast<std::int32_t>(blockFontId));
}

void GPcl5e::moveToGlyph(std::int32_t x, std::int32_t y) {
    const std::int32_t left = currentMedia() != nullptr ? currentMedia()->imageableOrigin().x : 0;
    const GPoint at = transformPosition(x, y, pageTransform(), left);
    moveCursor(at.x, at.y, true, true);
}

// Codes below 32 would act as control codes, 10 as a line feed and 27 as the start of an escape
// sequence. They go as transparent print data with a count of one byte.
void GPcl5e::writeGlyphCode(std::uint8_t code) {
    if (code < 32) {
        const std::uint8_t bytes[] = {0x1B, '&', 'p', '1', 'X', code};
        emitRaw(bytes, sizeof bytes);
        return;
    }
    emitRaw(&code, 1);
}

void GPcl5e::writeLabelMove(std::int32_t x, std::int32_t y) {
    // Two full-range 32-bit values need 26 characters and the closing zero, so the text fits and
    // length is the number of bytes written.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "PU%d,%d;", int(x), int(y));
    emitRaw(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(length));
}

// Writes one character of a block font as a label without rotation, then restores the rotation.
// SB1 admits bitmap fonts so that FI can pick the block by its id; the last SB; returns to the
// default.
void GPcl5e::writeGlyphLabel(std::uint16_t compactCode, std::uint32_t blockFontId) {
    const std::int16_t saved = paint_.labelRotation;
    emitText("LO21;");
    if (paint_.labelRotation != 0) {
        emitText("RO;");
        // RO; bypasses setLabelRotation, so the record is set by hand. Otherwise restoring the
        // saved angle would look like no change.
        paint_.labelRotation = 0;
    }
    char text[32];
    const int length = std::snprintf(text, sizeof text, "SB1FI%u;", unsigned(blockFontId));
    emitRaw(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(length));
    const std::uint8_t code = static_cast<std::uint8_t>(compactCode);
    writeLabelBytes(&code, 1, true);
    setLabelRotation(saved);
    emit("SB;");
}
