/*
 * Delivers the rows of a bitmap rectangle from top to bottom and feeds the stages above. The
 * constructor settles output depth, row size and the way of inverting, either on the bytes or
 * through a palette copy. currentRow_ is the position in the bitmap and outputRow_ the index
 * reported upward, which starts at 0 whatever the top; nextRow, nextRowInPlace and skipRows must
 * advance both together.
 */
#include "raster/pipeline/GBitmapRead.h"

#include <algorithm>

#include "image/GRGBColor.h"

GBitmapRead::GBitmapRead(std::uint16_t readKind, std::int16_t left, std::int16_t top,
                         std::int16_t right, std::int16_t bottom, GBitmap bitmap)
    : bitmap_(bitmap), source_{left, top, right, bottom}, x1_(left), x2_(right), currentRow_(top),
      endRow_(bottom), readKind_(readKind) {
    const std::uint16_t depth = bitmap_.bitsPerPixel();
    outputDepth_ = static_cast<std::uint8_t>(depth);
    const bool grayKind =
        readKind == 0 || readKind == kReadInvertedGray || readKind == kReadInverted;
    if (grayKind && depth == 24) {
        grayOutput_ = true;
        outputDepth_ = 8;
    }
    // Read kind 1 complements bytes just for 24-bit sources; indexed ones keep their indices and
    // get the inverted palette below, as doing both would change which entry an index selects.
    invertBytes_ = readKind == kReadInverted || (readKind == kReadInvertedGray && depth == 24);
    // readRow delivers nothing for rows beyond 16-bit sizes, and the size would wrap.
    const std::int32_t width = std::int32_t(x2_) - x1_;
    // At 24 bits, 21845 pixels make 65535 bytes and pass, while 21846 make 65538 and do not. The
    // source depth counts even where the output is gray.
    const bool tooWide = width > 0 && (width * depth + 7) / 8 > 0xFFFF;
    maxRowBytes_ = tooWide ? 0 : bitmap_.rowBytes(x1_, x2_);
    if (tooWide) {
        // With the end at the current row, the first request already finds no rows left.
        endRow_ = currentRow_;
    }
    const GPaletteTable* own = bitmap_.palette();
    if (readKind == kReadInvertedGray && own != nullptr) {
        invertedPalette_ = std::make_unique<GPaletteTable>(KitPtrOrderedVector<GColor>{});
        for (std::uint16_t i = 0; i < own->entries(); ++i) {
            const GRGBColor c = own->at(i)->rgb();
            invertedPalette_->append(
                new GRGBColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), 255));
        }
    }
}

GBitmapRead::~GBitmapRead() = default;

std::uint16_t GBitmapRead::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                   std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                   std::uint8_t& rowsPerUse) {
    // Neither position moves, so the repeated call with a larger buffer gets the same row.
    if (buffer.size() < maxRowBytes_) {
        byteCount = 0;
        return kCallAgain;
    }
    repeatCount = 1;
    rowsPerUse = 1;
    rowIndex = outputRow_++;
    if (currentRow_ >= endRow_) {
        byteCount = 0;
        return kRowDone;
    }
    const std::uint16_t n = bitmap_.readRow(buffer.data(), x1_, x2_, currentRow_++, readKind_);
    if (n == 0) {
        return kRowDone;
    }
    if (invertBytes_) {
        for (std::uint8_t& b : buffer.first(n)) {
            b = static_cast<std::uint8_t>(~b);
        }
    }
    byteCount = n;
    return kRowDone;
}

const std::uint8_t* GBitmapRead::nextRowInPlace(std::span<std::uint8_t> buffer,
                                                std::uint16_t& rowIndex, std::uint16_t& byteCount,
                                                std::uint8_t& repeatCount, std::uint8_t& rowsPerUse,
                                                std::uint16_t& status) {
    const std::uint8_t* stored = nullptr;
    // Stored bytes cannot be complemented in place, so inverted rows go through the buffer. A
    // short buffer or a finished rectangle also takes the nextRow path, which sets the matching
    // status.
    if (!invertBytes_ && buffer.size() >= maxRowBytes_ && currentRow_ < endRow_) {
        stored = bitmap_.storedRow(x1_, x2_, currentRow_);
    }
    if (stored == nullptr) {
        status = nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
        return buffer.data();
    }
    repeatCount = 1;
    rowsPerUse = 1;
    rowIndex = outputRow_++;
    ++currentRow_;
    byteCount = maxRowBytes_;
    status = kRowDone;
    return stored;
}

void GBitmapRead::skipRows(std::uint16_t count) {
    if (count == 0) {
        return;
    }
    outputRow_ = static_cast<std::uint16_t>(outputRow_ + count);
    // The sum is 32-bit because row 32000 plus 1000 would overflow 16 bits; it stops at endRow_,
    // while the output index advances by the full count.
    currentRow_ = static_cast<std::int16_t>(
        std::min<std::int32_t>(endRow_, std::int32_t(currentRow_) + count));
}

const GPaletteTable* GBitmapRead::palette() const {
    // Gray bytes made from 24-bit pixels are levels and not indices, so no palette applies.
    if (grayOutput_) {
        return nullptr;
    }
    return invertedPalette_ != nullptr ? invertedPalette_.get() : bitmap_.palette();
}
