/*
 * Thickens one-bit glyph bitmaps into simulated bold, and keeps finished glyphs in an optional
 * cache. Emboldening is a chain: embolden derives an amount from the em height, turns it into two
 * offset vectors, allocates two equal buffers and hands them to composeBold, which smears once
 * along each vector by way of orShifted. The only state is glyphCache_, which stays null until the
 * first keepGlyph or a restore fills it. Subclasses do the rendering and decide when to keep a
 * glyph.
 */
#include "fonts/GBitmapFontManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fonts/GBitmapGlyphCacheNode.h"
#include "fonts/GGlyphCache.h"
#include "fonts/OwnedReference.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// Rounds i * d / steps to the nearest integer, halves away from zero; steps must not be 0. With
// steps = 2 and i = 1, d = 1 gives (2 + 2) / 4 = 1 and d = -1 gives -1.
std::int16_t stepOf(std::int32_t i, std::int32_t d, std::int32_t steps) {
    return static_cast<std::int16_t>(d >= 0 ? (2 * i * d + steps) / (2 * steps)
                                            : (2 * i * d - steps) / (2 * steps));
}
} // namespace

std::int16_t GBitmapFontManager::truncatedProduct(double value) {
    // Without this test a NaN would come out as 32767, since fmin and fmax pass over a NaN
    // operand.
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::fmax(-32767.0, std::fmin(32767.0, std::trunc(value))));
}

GBitmapFontManager::GBitmapFontManager() = default;

GBitmapFontManager::GBitmapFontManager(const GBitmapFontManager& other) : MPersistent(other) {}

// Defined here because the unique_ptr needs the complete GGlyphCache to delete it, and the header
// only declares that class.
GBitmapFontManager::~GBitmapFontManager() = default;

bool GBitmapFontManager::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

// A renderer with a cache never equals one without, so a fresh copy differs from an original that
// has a cache.
bool GBitmapFontManager::isEqualTo(const MPersistent& other) const {
    const auto* renderer = kindCast<GBitmapFontManager>(&other);
    if (renderer == nullptr || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const GGlyphCache* a = glyphCache_.get();
    const GGlyphCache* b = renderer->glyphCache_.get();
    return a == b || (a != nullptr && b != nullptr && a->isEqualTo(*b));
}

std::uint32_t GBitmapFontManager::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return MPersistent::binaryStoreSize() + 4 + query.member(glyphCache_.get());
}

template <class Out> void GBitmapFontManager::saveManager(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, 1);
    kitStore(out, glyphCache_.get());
}

// Reads in the order saveManager writes and stops at the first failure, so glyphCache_ is not
// touched unless the root part and version 1 were read.
template <class In> bool GBitmapFontManager::restoreManager(In& in) {
    std::uint32_t classVersion = 0;
    if (!MPersistent::restoreGuts(in) || !stored::getU32(in, classVersion) || classVersion != 1) {
        return false;
    }
    return restoreOwnedReference(in, glyphCache_);
}

bool GBitmapFontManager::restoreGuts(KitBinaryFile& file) {
    return restoreManager(file);
}

bool GBitmapFontManager::restoreGuts(KitVIStream& stream) {
    return restoreManager(stream);
}

void GBitmapFontManager::saveGuts(KitBinaryFile& file) const {
    saveManager(file);
}

void GBitmapFontManager::saveGuts(KitVOStream& stream) const {
    saveManager(stream);
}

// Splits bitShift into k whole bytes and q bits, so each target byte draws on at most two
// neighbouring source bytes. For bitShift 11, k = 1 and q = 3: to[j] takes from[j - 1] >> 3 and,
// from j = 2 on, the low three bits of from[j - 2] as its top bits. Old target bits stay, so
// callers clear the target first when they want a plain copy.
void GBitmapFontManager::orShifted(const std::uint8_t* source, std::uint8_t* destination,
                                   std::uint16_t rowBytes, std::uint32_t rows,
                                   std::int32_t rowShift, std::int16_t bitShift) {
    if (rows == 0 || rowBytes == 0) {
        return;
    }
    const std::uint32_t skip = static_cast<std::uint32_t>(std::abs(std::int64_t{rowShift}) % rows);
    const std::uint32_t count = rows - skip;
    const std::size_t n = rowBytes;
    // Moving up skips rows of the source, moving down skips rows of the destination; either way
    // count rows fit in both.
    const std::uint8_t* from = source + (rowShift > 0 ? skip * n : 0);
    std::uint8_t* to = destination + (rowShift < 0 ? skip * n : 0);
    const std::uint32_t bits = static_cast<std::uint32_t>(std::abs(std::int32_t{bitShift}));
    const std::size_t k = (bits / 8) % n;
    const unsigned q = bits % 8;
    for (std::uint32_t row = 0; row < count; ++row, from += n, to += n) {
        if (bitShift == 0) {
            for (std::size_t j = 0; j < n; ++j) {
                to[j] |= from[j];
            }
        } else if (bitShift > 0) {
            for (std::size_t j = k; j < n; ++j) {
                unsigned value = from[j - k] >> q;
                if (q > 0 && j > k) {
                    value |= static_cast<unsigned>(from[j - k - 1]) << (8 - q);
                }
                to[j] |= static_cast<std::uint8_t>(value);
            }
        } else {
            // The last byte of a row takes no carry, because the byte after it belongs to the next
            // row.
            for (std::size_t j = 0; j + k < n; ++j) {
                unsigned value = static_cast<unsigned>(from[j + k]) << q;
                if (q > 0 && j + k + 1 < n) {
                    value |= from[j + k + 1] >> (8 - q);
                }
                to[j] |= static_cast<std::uint8_t>(value);
            }
        }
    }
}

// The longer offset sets the number of steps, so successive copies lie at most one pixel apart on
// each axis: dx = 3, dy = 1 gives moves of (1, 0), (2, 1) and (3, 1). The source is not read-only,
// as the diagonal case below writes to it.
std::int16_t GBitmapFontManager::smear(std::uint8_t* source, std::uint8_t* destination,
                                       std::uint16_t rowBytes, std::uint32_t rows, std::int16_t dx,
                                       std::int16_t dy, std::int16_t diagonalDone) {
    orShifted(source, destination, rowBytes, rows, 0, 0);
    const std::int32_t steps = std::max(std::abs(std::int32_t{dx}), std::abs(std::int32_t{dy}));
    if (steps == 0) {
        return 0;
    }
    for (std::int32_t i = 1; i <= steps; ++i) {
        const std::int16_t xi = stepOf(i, dx, steps);
        const std::int16_t yi = stepOf(i, dy, steps);
        // A single pixel moved by one on both axes would touch the original only at a corner.
        // Widening the picture one pixel to the right, and writing it back to the source, makes
        // the next copy share an edge with it.
        if (diagonalDone == 0 && std::abs(xi) == 1 && std::abs(yi) == 1) {
            orShifted(source, destination, rowBytes, rows, 0, 1);
            orShifted(destination, source, rowBytes, rows, 0, 0);
            diagonalDone = 1;
        }
        orShifted(source, destination, rowBytes, rows, yi, xi);
    }
    return diagonalDone;
}

// Places the glyph at the bottom of work, moves it to leave room where negative offsets point,
// then smears the first smear's result along the second vector. Both buffers need
// rowBytes(newBox.width) * newBox.height bytes, and newBox must already include both offsets.
std::int16_t GBitmapFontManager::composeBold(const std::uint8_t* source, GGlyphBox sourceBox,
                                             std::uint8_t* destination, GGlyphBox& newBox,
                                             std::uint8_t* work, std::int16_t x1, std::int16_t y1,
                                             std::int16_t x2, std::int16_t y2) {
    const std::uint32_t n = rowBytes(static_cast<std::uint16_t>(newBox.width));
    const std::uint32_t rows = static_cast<std::uint16_t>(newBox.height);
    const std::uint32_t sourceRow = rowBytes(static_cast<std::uint16_t>(sourceBox.width));
    const std::uint32_t sourceRows = static_cast<std::uint16_t>(sourceBox.height);
    const std::uint32_t blank = static_cast<std::uint32_t>(std::abs(y1) + std::abs(y2));
    const std::size_t bytes = std::size_t{n} * rows;
    std::memset(work, 0, bytes);
    // The blank rows on top take the upward copies: with y1 = 0 and y2 = 2 the glyph starts at row
    // 2 and the smear reaches row 0.
    for (std::uint32_t row = 0; row < sourceRows && blank + row < rows; ++row) {
        std::memcpy(work + (blank + row) * std::size_t{n}, source + row * std::size_t{sourceRow},
                    std::min(sourceRow, n));
    }
    std::int32_t left = 0;
    std::int32_t negY = 0;
    std::int32_t posY = 0;
    for (std::int16_t x : {x1, x2}) {
        left += x < 0 ? -x : 0;
    }
    for (std::int16_t y : {y1, y2}) {
        (y < 0 ? negY : posY) += y < 0 ? -y : y;
    }
    const auto rowBytes16 = static_cast<std::uint16_t>(n);
    std::memset(destination, 0, bytes);
    // Negative offsets smear left or down, so the glyph first moves right by left and up by negY.
    // With y1 = 0 and y2 = -2 it goes from row 2 to row 0, leaving two rows below. The buffers are
    // cleared in between because orShifted only adds bits.
    if (left != 0 || negY != 0) {
        orShifted(work, destination, rowBytes16, rows, negY, static_cast<std::int16_t>(left));
        std::memset(work, 0, bytes);
        orShifted(destination, work, rowBytes16, rows, 0, 0);
        std::memset(destination, 0, bytes);
    }
    // Only growth to the left or on top moves the box's origin; growth to the right or below
    // leaves it alone.
    if (left != 0 || posY != 0) {
        newBox.originX = static_cast<std::int16_t>(newBox.originX - left);
        newBox.originY = static_cast<std::int16_t>(newBox.originY + posY);
    }
    const std::int16_t flag = smear(work, destination, rowBytes16, rows, x1, y1, 0);
    orShifted(destination, work, rowBytes16, rows, 0, 0);
    // Passing the flag on prevents a second widening when the first smear already made one.
    smear(work, destination, rowBytes16, rows, x2, y2, flag);
    return 1;
}

// Cuts the product to whole pixels, with 1 as the least: an em height of 66 gives 1, 67 gives 2
// and 300 gives 8.
void GBitmapFontManager::emboldenAmount(std::int16_t& dx, std::int16_t& dy, std::int16_t emHeight) {
    auto amount = static_cast<std::int16_t>(static_cast<float>(emHeight) * 0.029909f);
    // A negative em height (stored data only) thickens as little as a small one.
    if (amount <= 0) {
        amount = 1;
    }
    dx = dy = amount;
}

// Rotates a horizontal offset dx and a vertical offset dy by the angle, y counted upward. Quarter
// turns use the plain amounts without the scales; other angles apply scale, cosine and sine and
// cut toward zero. At 45 degrees, with amounts of 8 and scales of 1, 5.66 is cut to give (5, 5)
// and (-5, 5).
void GBitmapFontManager::emboldenOffsets(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2,
                                         std::int16_t& y2, GAngle angle, float xScale, float yScale,
                                         std::uint16_t dx, std::uint16_t dy) {
    const auto a = static_cast<std::int16_t>(dx);
    const auto b = static_cast<std::int16_t>(dy);
    const float degrees = angle.degrees();
    if (degrees == 0.0f) {
        x1 = a, y1 = 0, x2 = 0, y2 = b;
    } else if (degrees == 90.0f) {
        x1 = 0, y1 = a, x2 = static_cast<std::int16_t>(-b), y2 = 0;
    } else if (degrees == 180.0f) {
        x1 = static_cast<std::int16_t>(-a), y1 = 0, x2 = 0, y2 = static_cast<std::int16_t>(-b);
    } else if (degrees == 270.0f) {
        x1 = 0, y1 = static_cast<std::int16_t>(-a), x2 = b, y2 = 0;
    } else {
        const double c = angle.cosine();
        const double s = angle.sine();
        x1 = truncatedProduct(double(dx) * xScale * c);
        y1 = truncatedProduct(double(dx) * xScale * s);
        x2 = truncatedProduct(-(double(dy) * yScale * s));
        y2 = truncatedProduct(double(dy) * yScale * c);
    }
}

// The glyph must come from new[], as success ends in the delete[] below; the caller must not use
// it afterwards.
void GBitmapFontManager::embolden(std::uint8_t* glyph, std::int16_t width, std::int16_t height,
                                  GAngle angle, float xScale, float yScale, std::int16_t emHeight,
                                  GGlyphBox& box, std::uint32_t& size,
                                  std::unique_ptr<GDataBlock>& out) {
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    emboldenAmount(dx, dy, emHeight);
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    emboldenOffsets(x1, y1, x2, y2, angle, xScale, yScale, static_cast<std::uint16_t>(dx),
                    static_cast<std::uint16_t>(dy));
    const std::uint32_t w = static_cast<std::uint16_t>(width);
    const std::uint32_t h = static_cast<std::uint16_t>(height);
    // At angle 0 with an amount of 2, a 20 x 30 glyph becomes 22 x 32 pixels in rows of 4 bytes,
    // 128 bytes in all.
    const std::uint32_t newWidth = w + std::abs(x1) + std::abs(x2);
    const std::uint32_t newHeight = h + std::abs(y1) + std::abs(y2);
    const std::uint64_t bytes = std::uint64_t{(newWidth + 31) >> 5} * newHeight * 4;
    std::unique_ptr<std::uint8_t[]> destination;
    std::unique_ptr<std::uint8_t[]> work;
    // Each smearing step is one pass over the bitmap. Too big for a box or for memory, or so
    // many steps over so large a bitmap that drawing would stall the job (far beyond any glyph a
    // page holds): the plain glyph stays.
    const std::uint64_t steps =
        std::uint64_t(std::max(std::abs(x1), std::abs(y1))) + std::max(std::abs(x2), std::abs(y2));
    // 0x7FE0 is 32736, the largest multiple of 32 in a signed 16-bit value. The box width is
    // rounded up to 32 below, so 32737 would already become 32768.
    if (newWidth <= 0x7FE0 && newHeight <= 0x7FFF && bytes > 0 && bytes <= kMaxBitmapBytes &&
        steps * bytes <= kMaxEmboldenWork) {
        destination.reset(new (std::nothrow) std::uint8_t[bytes]);
        work.reset(new (std::nothrow) std::uint8_t[bytes]);
    }
    if (destination == nullptr || work == nullptr) {
        out = std::make_unique<GDataBlock>(glyph, size, true);
        return;
    }
    GGlyphBox newBox{box.originX, box.originY, static_cast<std::int16_t>(newWidth),
                     static_cast<std::int16_t>(newHeight), box.advance};
    const GGlyphBox sourceBox{box.originX, box.originY, width, height, box.advance};
    composeBold(glyph, sourceBox, destination.get(), newBox, work.get(), x1, y1, x2, y2);
    box.originX = newBox.originX;
    box.originY = newBox.originY;
    box.width = static_cast<std::int16_t>(((newWidth + 31) >> 5) * 32);
    box.height = static_cast<std::int16_t>(newHeight);
    size = static_cast<std::uint32_t>(bytes);
    out = std::make_unique<GDataBlock>(destination.release(), size, true);
    delete[] glyph;
}

std::uint32_t GBitmapFontManager::cacheSize() const {
    return glyphCache_ != nullptr ? glyphCache_->insertedCount() : 0;
}

// Keeping is best effort: when an allocation fails, the call returns without inserting or
// reporting anything, and the caller's bitmap stays usable.
void GBitmapFontManager::keepGlyph(std::uint16_t code, GDataBlock& bitmap, const GGlyphBox& box) {
    if (glyphCache_ == nullptr) {
        glyphCache_.reset(new (std::nothrow) GGlyphCache);
        if (glyphCache_ == nullptr) {
            return;
        }
    }
    std::unique_ptr<GDataBlock> copy(new (std::nothrow) GDataBlock(
        GDataBlock::copyOf(bitmap.data(), bitmap.length()), bitmap.length(), true));
    if (copy == nullptr || copy->data() == nullptr) {
        return;
    }
    auto* node = new (std::nothrow)
        GBitmapGlyphCacheNode(copy.get(), {box.originX, box.originY, box.width, box.height});
    if (node != nullptr) {
        glyphCache_->insert(code, node);
    }
}

// The box may be overwritten even when the answer is 0, since findKeptBox fills it before the bits
// are looked for; bitmap changes only on success.
std::int16_t GBitmapFontManager::findKeptGlyph(std::uint16_t code,
                                               std::unique_ptr<GDataBlock>& bitmap,
                                               GGlyphBox& box) const {
    if (findKeptBox(code, box) == 0) {
        return 0;
    }
    // A stored node may come without bits: no kept glyph then.
    std::unique_ptr<GDataBlock> kept = glyphCache_->find(code)->dataBlock();
    if (kept == nullptr) {
        return 0;
    }
    bitmap = std::move(kept);
    return 1;
}

// A node of another type counts as none. The box is written only on success, and its advance not
// even then.
std::int16_t GBitmapFontManager::findKeptBox(std::uint16_t code, GGlyphBox& box) const {
    const auto* node = glyphCache_ != nullptr
                           ? dynamic_cast<const GBitmapGlyphCacheNode*>(glyphCache_->find(code))
                           : nullptr;
    if (node == nullptr) {
        return 0;
    }
    const GBitmapGlyphCacheNode::Box& kept = node->box();
    box.originX = kept[0];
    box.originY = kept[1];
    box.width = kept[2];
    box.height = kept[3];
    return 1;
}

// The answer does not tell whether a glyph was rendered or kept.
std::int16_t GBitmapFontManager::cacheGlyph(const platform::FontInfo* font, std::uint16_t code,
                                            GAngle angle, std::int16_t emHeight, float xScale,
                                            float yScale, std::int16_t embolden) {
    GGlyphBox box;
    std::unique_ptr<GDataBlock> bitmap;
    glyphBitmap(font, code, 1, angle, emHeight, xScale, yScale, box, bitmap, embolden);
    return 1;
}
