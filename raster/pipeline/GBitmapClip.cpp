#include "raster/pipeline/GBitmapClip.h"

#include <bit>
#include <cstring>

#include "command/GClippingRegion.h"

namespace {

// row[i] = (row[from + i] << offset | row[from + i + 1] >> (8 - offset)) for i below count,
// front to back, so each byte is read before it is overwritten; reads one byte past the
// crop's last, which the extra buffer byte holds. Eight bytes at a time as one big-endian word.
void shiftLeftInPlace(std::uint8_t* row, std::uint32_t from, std::uint32_t count, unsigned offset) {
    const std::uint8_t* src = row + from;
    std::uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, src + i, 8);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        word = word << offset | src[i + 8] >> (8 - offset);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        std::memcpy(row + i, &word, 8);
    }
    for (; i < count; ++i) {
        row[i] = static_cast<std::uint8_t>((unsigned(src[i]) << 8 | src[i + 1]) >> (8 - offset));
    }
}

} // namespace

std::uint16_t GBitmapClip::start() {
    ready_ = 0;
    if (next_ == nullptr || region_ == nullptr ||
        region_->clipRegion() != GClippingRegion::kInterior) {
        return 0;
    }
    const GBox below = next_->bounds();
    GBox box;
    if (!region_->bounds(box)) {
        return 0;
    }
    const GBox crop = GBox::intersection(below, box);
    if (crop.right == crop.left || crop.top == crop.bottom || crop == below) {
        return 0;
    }
    const std::uint32_t belowBytes = next_->maxRowBytes();
    if (belowBytes + 1 > 0xFFFF) {
        return 0;
    }
    crop_ = crop;
    skipped_ = false;
    rowsAbove_ = static_cast<std::uint16_t>(crop.top - below.top);
    leftPixels_ = static_cast<std::uint16_t>(crop.left - below.left);
    depth_ = next_->bitsPerPixel();
    bitOffset_ = static_cast<std::uint8_t>((std::uint32_t(leftPixels_) * depth_) % 8);
    const std::uint32_t widthBits = std::uint32_t(crop.right - crop.left) * depth_;
    cropRowBytes_ = (widthBits + 7) / 8;
    lastByteMask_ = static_cast<std::uint8_t>(0xFF << (8 - widthBits % 8));
    firstByte_ = std::uint32_t(leftPixels_) * depth_ / 8;
    // A stage below whose rows are shorter than its box would have the shift read beyond them.
    if (firstByte_ + cropRowBytes_ > belowBytes) {
        return 0;
    }
    maxRowBytes_ = static_cast<std::uint16_t>(belowBytes + 1);
    ready_ = 1;
    return 1;
}

std::uint16_t GBitmapClip::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                   std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                   std::uint8_t& rowsPerUse) {
    if (std::uint16_t status; refusesRow(buffer, byteCount, repeatCount, status)) {
        return status;
    }
    if (!skipped_) {
        next_->skipRows(rowsAbove_);
        skipped_ = true;
    }
    const std::uint16_t status =
        next_->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    if (status == kCallAgain) {
        return status;
    }
    rowIndex = static_cast<std::uint16_t>(rowIndex - rowsAbove_);
    const std::int32_t height = crop_.bottom - crop_.top;
    if (rowIndex >= height) {
        // Past the crop's bottom: no row, and none of its uses.
        byteCount = 0;
        repeatCount = 0;
        return status;
    }
    if (rowIndex + repeatCount > height) {
        repeatCount = static_cast<std::uint8_t>(height - rowIndex);
    }
    if (byteCount == 0) {
        return status;
    }
    std::uint8_t* row = buffer.data();
    if (leftPixels_ != 0) {
        const std::uint8_t* from = row + firstByte_;
        if (bitOffset_ == 0) {
            std::memmove(row, from, cropRowBytes_);
        } else {
            shiftLeftInPlace(row, firstByte_, cropRowBytes_, bitOffset_);
        }
    }
    if (lastByteMask_ != 0) {
        row[cropRowBytes_ - 1] &= lastByteMask_;
    }
    byteCount = static_cast<std::uint16_t>(cropRowBytes_);
    return status;
}
