/*
 * Converts rows of 1, 4 or 8 bits per pixel by table lookup, so that colour arithmetic runs once
 * per palette entry and not once per pixel. start must succeed first: it takes depth and bounds
 * from the stage below, has the derived stage build its tables and sizes the row buffer. nextRow
 * then pulls a row, keeps a pointer to it and lets convertRow write the result, using the held row
 * again while repeats are pending. maskedPixel yields the index that fits the layout made by
 * buildMap.
 */
#include "raster/pipeline/GBitmapDither.h"

#include <algorithm>

#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"

std::unique_ptr<GPaletteTable> blackAndWhitePalette() {
    auto palette = std::make_unique<GPaletteTable>(KitPtrOrderedVector<GColor>{});
    palette->append(new GRGBColor(0, 0, 0, 255));
    palette->append(new GRGBColor(255, 255, 255, 255));
    return palette;
}

std::uint8_t paletteGray(GGrayConverter converter, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
    return usesFixedFormula(converter) ? fixedFormulaGray(red, green, blue)
                                       : static_cast<std::uint8_t>(converter(red, green, blue));
}

GBitmapDither::ByteMap GBitmapDither::buildMap(const GPaletteTable* palette, std::uint8_t depth,
                                               Channel channel, GGrayConverter converter) {
    ByteMap map{};
    if (palette == nullptr) {
        for (unsigned i = 0; i < 256; ++i) {
            map[i] = static_cast<std::uint8_t>(i);
        }
        return map;
    }
    // Entries that the depth cannot address are ignored: a 16-entry palette at depth 1 uses its
    // first two.
    const unsigned n = std::min<unsigned>(palette->entries(), 1u << depth);
    for (unsigned i = 0; i < n; ++i) {
        const GColor* color = palette->at(static_cast<std::uint16_t>(i));
        const GRGBColor rgb = color != nullptr ? color->rgb() : GRGBColor();
        std::uint8_t value = rgb.red();
        if (channel == Channel::Gray) {
            value = paletteGray(converter, rgb.red(), rgb.green(), rgb.blue());
        } else if (channel == Channel::Green) {
            value = rgb.green();
        } else if (channel == Channel::Blue) {
            value = rgb.blue();
        }
        // The value goes to each place the pixel can have in a byte: at depth 4, index 5 fills
        // map[0x05] and map[0x50]. Index 0 lands on map[0] each time, since a zero pixel masks to
        // 0 anywhere.
        for (unsigned j = 0; j < 8u / depth; ++j) {
            map[(i << (depth * j)) & 0xFF] = value;
        }
    }
    return map;
}

std::uint16_t GBitmapDither::start() {
    ready_ = 0;
    maxRowBytes_ = 0;
    if (next_ == nullptr) {
        return 0;
    }
    depth_ = next_->bitsPerPixel();
    if (depth_ != 1 && depth_ != 4 && depth_ != 8) {
        return 0;
    }
    const GBox box = next_->bounds();
    sourceLeft_ = box.left;
    sourceTop_ = box.top;
    sourceRight_ = box.right;
    if (box.right <= box.left) {
        return 0;
    }
    width_ = std::uint32_t(box.right - box.left);
    const std::uint32_t rowBytes = rowBytesFor(width_);
    if (rowBytes > 0xFFFF || !buildTables(next_->palette())) {
        return 0;
    }
    rowBuffer_.assign(next_->maxRowBytes(), 0);
    // The conversion reads every pixel of the width from the buffer.
    if (rowBuffer_.size() < (width_ * depth_ + 7) / 8) {
        return 0;
    }
    maxRowBytes_ = static_cast<std::uint16_t>(rowBytes);
    nextRowIndex_ = 0;
    pendingRepeats_ = 0;
    ready_ = 1;
    return 1;
}

std::uint16_t GBitmapDither::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                     std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                     std::uint8_t& rowsPerUse) {
    std::uint16_t status = kRowDone;
    if (refusesRow(buffer, byteCount, repeatCount, status)) {
        return status;
    }
    // The stage below is not called while repeats are pending, so heldRow_ stays valid. Row 4 with
    // repeat count 3 leaves as rows 4, 5 and 6, each converted afresh with its own index.
    if (pendingRepeats_ > 0) {
        --pendingRepeats_;
        rowIndex = nextRowIndex_++;
        repeatCount = 1;
        rowsPerUse = 1;
    } else {
        heldRow_ =
            next_->nextRowInPlace(rowBuffer_, rowIndex, byteCount, repeatCount, rowsPerUse, status);
        if (byteCount == 0) {
            return status;
        }
        if (repeatCount > 1) {
            pendingRepeats_ = static_cast<std::uint16_t>(repeatCount - 1);
            nextRowIndex_ = static_cast<std::uint16_t>(rowIndex + 1);
            repeatCount = 1;
        }
    }
    convertRow(heldRow_, buffer.data(), rowIndex);
    byteCount = maxRowBytes_;
    return status;
}

std::uint8_t GBitmapDither::maskedPixel(const std::uint8_t* in, std::uint32_t x) const {
    if (depth_ == 8) {
        return in[x];
    }
    // At depth 4, x = 3 gives bit 12: byte 1, shift 0, mask 0x0F. x = 2 gives bit 8: byte 1, shift
    // 4, mask 0xF0.
    const std::uint32_t bit = x * depth_;
    const unsigned shift = 8 - depth_ - (bit & 7);
    const unsigned mask = ((1u << depth_) - 1) << shift;
    return static_cast<std::uint8_t>(in[bit >> 3] & mask);
}
