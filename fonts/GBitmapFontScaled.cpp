#include "fonts/GBitmapFontScaled.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager.h"

namespace {
float usableScale(float scale) {
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

// The product truncated toward zero, as a bound of 64-bit pixels.
std::int64_t bound(std::int64_t index, float scale) {
    return static_cast<std::int64_t>(static_cast<double>(index) * scale);
}
} // namespace

GBitmapFontScaled::GBitmapFontScaled(GFont* font, float xScale, float yScale)
    : font_(font), xScale_(usableScale(xScale)), yScale_(usableScale(yScale)) {}

std::int16_t GBitmapFontScaled::scaledEmHeight() const {
    const std::int16_t height = font_->height();
    return yScale_ == 1.0f ? height
                           : GBitmapFontManager::truncatedProduct(double(height) * yScale_);
}

void GBitmapFontScaled::description(GFontSignature& signature) const {
    if (const GFontSignature* own = font_->description()) {
        signature = *own;
    }
    if (xScale_ == 1.0f && yScale_ == 1.0f) {
        return;
    }
    for (std::int16_t* field : {&signature.ascent, &signature.internalLeading,
                                &signature.externalLeading, &signature.height}) {
        *field = GBitmapFontManager::truncatedProduct(double(*field) * yScale_);
    }
    for (std::int16_t* field : {&signature.avgWidth, &signature.maxWidth}) {
        *field = GBitmapFontManager::truncatedProduct(double(*field) * xScale_);
    }
}

std::uint32_t GBitmapFontScaled::glyphBitmap(std::uint16_t code, std::int16_t keep, GGlyphBox& box,
                                             std::unique_ptr<GDataBlock>& out) const {
    const auto* font = kindCast<GBitmapFont>(font_);
    if (xScale_ == 1.0f && yScale_ == 1.0f) {
        if (font == nullptr) {
            out.reset();
            return 0;
        }
        return font->glyphBitmap(code, keep, box, out);
    }
    std::unique_ptr<GDataBlock> source;
    if (font != nullptr) {
        font->glyphBitmap(code, keep, box, source);
    }
    out.reset();
    const std::int64_t w = static_cast<std::uint16_t>(box.width);
    const std::int64_t r = static_cast<std::uint16_t>(box.height);
    const std::int64_t newWidth = bound(w, xScale_);
    const std::int64_t newRows = bound(r, yScale_);
    const bool fits = newWidth <= 0x7FFF && newRows <= 0x7FFF;
    box.originX = GBitmapFontManager::truncatedProduct(double(box.originX) * xScale_);
    box.originY = GBitmapFontManager::truncatedProduct(double(box.originY) * yScale_);
    box.width = fits ? static_cast<std::int16_t>((newWidth + 31) / 32 * 32) : 0;
    box.height = fits ? static_cast<std::int16_t>(newRows) : 0;
    const std::uint32_t sourceRow = GBitmapFontManager::rowBytes(static_cast<std::uint32_t>(w));
    const std::uint32_t newRow =
        fits ? GBitmapFontManager::rowBytes(static_cast<std::uint32_t>(newWidth)) : 0;
    const std::uint64_t size = std::uint64_t{newRow} * static_cast<std::uint64_t>(newRows);
    if (source == nullptr || source->data() == nullptr || !fits || size == 0 ||
        size > GBitmapFontManager::kMaxBitmapBytes) {
        return 0;
    }
    auto* bits = new (std::nothrow) std::uint8_t[size]();
    if (bits == nullptr) {
        return 0;
    }
    // Each source column's run of new columns, clipped to the new width.
    std::vector<std::int32_t> columnFrom(static_cast<std::size_t>(w));
    std::vector<std::int32_t> columnTo(static_cast<std::size_t>(w));
    for (std::int64_t j = 0; j < w; ++j) {
        columnFrom[j] = static_cast<std::int32_t>(std::min(bound(j, xScale_), newWidth));
        columnTo[j] = static_cast<std::int32_t>(std::min(bound(j + 1, xScale_), newWidth));
    }
    std::vector<std::uint8_t> row(newRow);
    // A stored bitmap shorter than its box is read only as far as it goes.
    const std::int64_t rowsHeld = std::min<std::int64_t>(r, source->length() / sourceRow);
    for (std::int64_t i = 0; i < rowsHeld; ++i) {
        const std::int64_t first = std::min(bound(i, yScale_), newRows);
        const std::int64_t last = std::min(bound(i + 1, yScale_), newRows);
        if (first >= last) {
            continue;
        }
        std::fill(row.begin(), row.end(), 0);
        const std::uint8_t* from = source->data() + i * sourceRow;
        bool any = false;
        for (std::int64_t j = 0; j < w; ++j) {
            if ((from[j >> 3] & (0x80 >> (j & 7))) == 0) {
                continue;
            }
            any = true;
            for (std::int32_t k = columnFrom[j]; k < columnTo[j]; ++k) {
                row[k >> 3] |= static_cast<std::uint8_t>(0x80 >> (k & 7));
            }
        }
        for (std::int64_t l = first; any && l < last; ++l) {
            std::memcpy(bits + l * newRow, row.data(), newRow);
        }
    }
    out = std::make_unique<GDataBlock>(bits, static_cast<std::uint32_t>(size), true);
    return static_cast<std::uint32_t>(size);
}
