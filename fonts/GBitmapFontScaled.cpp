#include "fonts/GBitmapFontScaled.h"

#include <algorithm>
#include <bit>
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

// The product truncated toward zero, as a bound of 64-bit pixels (held below 2^62, far past
// any size that gives a bitmap).
std::int64_t bound(std::int64_t index, float scale) {
    constexpr double kLimit = 0x1p62;
    const double product = static_cast<double>(index) * scale;
    return product < kLimit ? static_cast<std::int64_t>(product)
                            : static_cast<std::int64_t>(kLimit);
}

// Spreads a source row's columns over the new row: source column j sets the new columns
// [from(j), to(j)). Where every source byte's columns land within 64 bits of one new byte,
// each source byte is spread at once through two nibble tables of its position; otherwise
// pixel by pixel.
class ColumnSpread {
public:
    ColumnSpread(std::int64_t width, std::int64_t newWidth, float scale)
        : width_(width), from_(static_cast<std::size_t>(width)),
          to_(static_cast<std::size_t>(width)) {
        for (std::int64_t j = 0; j < width; ++j) {
            from_[j] = static_cast<std::int32_t>(std::min(bound(j, scale), newWidth));
            to_[j] = static_cast<std::int32_t>(std::min(bound(j + 1, scale), newWidth));
        }
        const std::int64_t bytes = (width + 7) / 8;
        bool fits = true;
        for (std::int64_t p = 0; p < bytes && fits; ++p) {
            const std::int64_t last = std::min(width, 8 * p + 8) - 1;
            fits = to_[last] - (from_[8 * p] & ~7) <= 64;
        }
        if (fits) {
            buildTables(bytes);
        }
    }

    // ORs the spread row into row, which must hold 8 bytes past the new row's own; whether
    // any pixel was set.
    bool spread(const std::uint8_t* source, std::uint8_t* row) const {
        bool any = false;
        if (tables_.empty()) {
            for (std::int64_t j = 0; j < width_; ++j) {
                if ((source[j >> 3] & (0x80 >> (j & 7))) != 0) {
                    for (std::int32_t k = from_[j]; k < to_[j]; ++k) {
                        row[k >> 3] |= static_cast<std::uint8_t>(0x80 >> (k & 7));
                        any = true;
                    }
                }
            }
            return any;
        }
        for (std::size_t p = 0; p < tables_.size(); ++p) {
            const std::uint8_t v = source[p];
            if (v == 0) {
                continue;
            }
            const ByteTable& table = tables_[p];
            const std::uint64_t bits = table.high[v >> 4] | table.low[v & 15];
            std::uint64_t word;
            std::memcpy(&word, row + table.firstByte, 8);
            word |= bits;
            std::memcpy(row + table.firstByte, &word, 8);
            any = any || bits != 0;
        }
        return any;
    }

private:
    // The new columns of each nibble value of one source byte, as 64 bits in memory order
    // from the byte firstByte of the new row.
    struct ByteTable {
        std::uint32_t firstByte = 0;
        std::uint64_t high[16] = {};
        std::uint64_t low[16] = {};
    };

    void buildTables(std::int64_t bytes) {
        tables_.resize(static_cast<std::size_t>(bytes));
        for (std::int64_t p = 0; p < bytes; ++p) {
            ByteTable& table = tables_[static_cast<std::size_t>(p)];
            const std::int32_t base = from_[8 * p] & ~7;
            table.firstByte = static_cast<std::uint32_t>(base >> 3);
            std::uint64_t pixel[8] = {};
            for (std::int64_t b = 0; b < 8 && 8 * p + b < width_; ++b) {
                const std::int32_t first = from_[8 * p + b] - base;
                const std::int32_t count = to_[8 * p + b] - from_[8 * p + b];
                const std::uint64_t run =
                    count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
                pixel[b] = count > 0 ? inMemoryOrder(run << (64 - first - count)) : 0;
            }
            // A nibble's columns: those of the nibble without its last set bit, and that bit's.
            for (unsigned n = 1; n < 16; ++n) {
                const int last = 3 - std::countr_zero(n);
                table.high[n] = table.high[n & (n - 1)] | pixel[last];
                table.low[n] = table.low[n & (n - 1)] | pixel[4 + last];
            }
        }
    }
    // Bit 63 the first pixel of the first byte: stored as its bytes in order.
    static std::uint64_t inMemoryOrder(std::uint64_t bits) {
        if constexpr (std::endian::native == std::endian::little) {
            return __builtin_bswap64(bits);
        }
        return bits;
    }

    std::int64_t width_;
    std::vector<std::int32_t> from_;
    std::vector<std::int32_t> to_;
    std::vector<ByteTable> tables_;
};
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
    // 8 bytes more than the bitmap, which the spread of the last row may touch.
    auto* bits = new (std::nothrow) std::uint8_t[size + 8]();
    if (bits == nullptr) {
        return 0;
    }
    const ColumnSpread columns(w, newWidth, xScale_);
    // A stored bitmap shorter than its box is read only as far as it goes.
    const std::int64_t rowsHeld = std::min<std::int64_t>(r, source->length() / sourceRow);
    for (std::int64_t i = 0; i < rowsHeld; ++i) {
        const std::int64_t first = std::min(bound(i, yScale_), newRows);
        const std::int64_t last = std::min(bound(i + 1, yScale_), newRows);
        if (first >= last) {
            continue;
        }
        std::uint8_t* row = bits + first * newRow;
        if (!columns.spread(source->data() + i * sourceRow, row)) {
            continue;
        }
        for (std::int64_t l = first + 1; l < last; ++l) {
            std::memcpy(bits + l * newRow, row, newRow);
        }
    }
    out = std::make_unique<GDataBlock>(bits, static_cast<std::uint32_t>(size), true);
    return static_cast<std::uint32_t>(size);
}
