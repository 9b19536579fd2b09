/*
 * Packs rows into 1-bit pixels by comparing each pixel with a threshold from a repeated matrix.
 * buildTables derives the gray map and, per threshold, the range of passing pixel values; start
 * then fixes the matrix phase and lays the thresholds out as wide as the row, so that convertRow
 * needs no modulus per pixel. For 8-bit sources whose map allows it, the tiles hold the ends of
 * those ranges and raw pixel values are compared directly. The SSE2 row functions hand their last
 * pixels to the portable ones.
 */
#include "raster/pipeline/GMonoOrderedDither.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "raster/pipeline/ByteLookup.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
// 4 MiB: a matrix of 255 rows is tiled in full for rows of up to 16448 pixels; wider rows are
// tiled one matrix row at a time.
constexpr std::size_t kTileLimit = 1u << 22;

// Guarantees a matrix with both sides above 0, because start and tiledThresholds take remainders
// by them.
const GDitherMatrix* usableMatrix(const GDitherMatrix* matrix) {
    return matrix != nullptr && matrix->width() > 0 && matrix->height() > 0
               ? matrix
               : &GDitherMatrix::sharedDefault();
}
} // namespace

// matrix_ is declared before matrixWidth_ and matrixHeight_ in the class and so is initialized
// first; moving it below them would read an unset pointer here.
GMonoOrderedDither::GMonoOrderedDither(const GBox& destination, const GDitherMatrix* matrix,
                                       GGrayConverter grayConverter)
    : GBitmapDither(destination), outputPalette_(blackAndWhitePalette()),
      matrix_(usableMatrix(matrix)), matrixWidth_(matrix_->width()),
      matrixHeight_(matrix_->height()), grayConverter_(grayConverter) {}

// Defined where GPaletteTable is a complete type, which unique_ptr needs in order to delete it;
// the header only declares the class.
GMonoOrderedDither::~GMonoOrderedDither() = default;

const GPaletteTable* GMonoOrderedDither::palette() const {
    return outputPalette_.get();
}

std::uint16_t GMonoOrderedDither::start() {
    if (GBitmapDither::start() == 0) {
        return 0;
    }
    // Negative positions are raised by whole matrix widths before the remainder, since % would
    // keep the sign: left = -3 with a 16-wide matrix gives phase 13.
    std::int32_t phaseX = sourceLeft_;
    while (phaseX < 0) {
        phaseX += matrixWidth_;
    }
    phaseX_ = static_cast<std::uint16_t>(phaseX % matrixWidth_);
    std::int32_t phaseY = sourceTop_;
    while (phaseY < 0) {
        phaseY += matrixHeight_;
    }
    // Left unreduced, unlike phaseX_; tiledThresholds takes the remainder after adding the row
    // index.
    phaseY_ = static_cast<std::uint16_t>(phaseY);

    thresholdRow_.assign(matrixWidth_, 0);
    // Folding pays only where a gray lookup would otherwise be needed, and is right only if every
    // threshold passes one unbroken range of values. Both flags come from buildTables.
    folded_ = depth_ == 8 && !identityMap_ && intervalMap_;
    tiledRows_ = std::size_t(matrixHeight_) * width_ <= kTileLimit;
    const std::size_t tileBytes = tiledRows_ ? std::size_t(matrixHeight_) * width_ : width_;
    tiles_.assign(tileBytes, 0);
    upperTiles_.assign(folded_ ? tileBytes : 0, 0);
    // -1 equals no matrix row, so the first row asked for in single-row mode is tiled even when it
    // is row 0.
    tiledRow_ = -1;
    if (tiledRows_) {
        for (std::uint16_t r = 0; r < matrixHeight_; ++r) {
            // tileRow reads phaseX_ and folded_ and writes into thresholdRow_ and the tile
            // buffers, so all of them have to be set up before this loop.
            tileRow(r, std::size_t(r) * width_);
        }
    }
    // Needed only by 8-bit rows that must be mapped to gray before the compare; identity and
    // folded rows are compared as they come.
    grayRow_.assign(depth_ == 8 && !identityMap_ && !folded_ ? width_ : 0, 0);
    return 1;
}

bool GMonoOrderedDither::buildTables(const GPaletteTable* palette) {
    grayMap_ = buildMap(palette, depth_, Channel::Gray, grayConverter_);
    identityMap_ = true;
    for (unsigned i = 0; i < 256; ++i) {
        identityMap_ = identityMap_ && grayMap_[i] == i;
    }
    // Per threshold t, the pixel values whose gray passes it; an empty set is (1, 0).
    intervalMap_ = true;
    // With an inverted map, gray = 255 - v, threshold 200 is passed by values 0 to 55: lower 0,
    // upper 55, count 56.
    for (unsigned t = 0; t < 256; ++t) {
        unsigned lower = 1, upper = 0, count = 0;
        for (unsigned v = 0; v < 256; ++v) {
            if (grayMap_[v] >= t) {
                lower = count == 0 ? v : lower;
                upper = v;
                ++count;
            }
        }
        // A gap shows as a count below the span: if only values 3 and 5 pass, count is 2 but 5 - 3
        // + 1 is 3. One such threshold rules out folding for the whole map.
        intervalMap_ = intervalMap_ && (count == 0 || count == upper - lower + 1);
        lowerIndex_[t] = static_cast<std::uint8_t>(lower);
        upperIndex_[t] = static_cast<std::uint8_t>(upper);
    }
    return true;
}

void GMonoOrderedDither::tileRow(std::uint16_t r, std::size_t offset) {
    matrix_->copyRow(thresholdRow_.data(), static_cast<std::uint8_t>(phaseX_),
                     static_cast<std::uint8_t>(r));
    std::uint8_t* destination = tiles_.data() + offset;
    for (std::uint32_t x = 0; x < width_; x += matrixWidth_) {
        // The last repeat is cut at the row's end: 40 pixels with a 16-wide matrix take 16, 16 and
        // 8 thresholds.
        std::copy_n(thresholdRow_.begin(), std::min<std::uint32_t>(matrixWidth_, width_ - x),
                    destination + x);
    }
    if (folded_) {
        std::uint8_t* upper = upperTiles_.data() + offset;
        for (std::uint32_t x = 0; x < width_; ++x) {
            // The upper end must be looked up first, because the next statement overwrites the
            // threshold that both lookups use.
            upper[x] = upperIndex_[destination[x]];
            destination[x] = lowerIndex_[destination[x]];
        }
    }
}

std::size_t GMonoOrderedDither::tiledThresholds(std::uint16_t rowIndex) {
    // The sum is formed in 32 bits, so a large phase plus a large row index does not wrap before
    // the remainder.
    const std::uint16_t r =
        static_cast<std::uint16_t>((std::uint32_t(phaseY_) + rowIndex) % matrixHeight_);
    if (tiledRows_) {
        return std::size_t(r) * width_;
    }
    // Repeated requests for the same matrix row reuse the tiles; a change of row overwrites them,
    // so an offset is good only until the next call.
    if (r != tiledRow_) {
        tileRow(r, 0);
        tiledRow_ = r;
    }
    return 0;
}

void GMonoOrderedDither::convertRow(const std::uint8_t* in, std::uint8_t* out,
                                    std::uint16_t rowIndex) {
    const std::size_t offset = tiledThresholds(rowIndex);
    const std::uint8_t* thresholds = tiles_.data() + offset;
    if (folded_) {
        // The same offset serves both buffers, as tileRow fills them in step.
        ditherIndexRow(in, thresholds, upperTiles_.data() + offset, width_, out);
        return;
    }
    if (depth_ == 8) {
        const std::uint8_t* gray = in;
        if (!identityMap_) {
            lookupBytes(grayMap_, in, grayRow_.data(), width_);
            gray = grayRow_.data();
        }
        ditherGrayRow(gray, thresholds, width_, out);
        return;
    }
    std::uint8_t byte = 0;
    for (std::uint32_t x = 0; x < width_; ++x) {
        // Bits enter from the right, so after eight pixels the first one has reached the most
        // significant bit.
        byte = static_cast<std::uint8_t>((byte << 1) |
                                         (grayMap_[maskedPixel(in, x)] >= thresholds[x]));
        if ((x & 7) == 7) {
            out[x >> 3] = byte;
            byte = 0;
        }
    }
    if ((width_ & 7) != 0) {
        // Moves the leftover bits to the top of the byte: for 10 pixels the last two are shifted
        // up by 6 and the six bits below stay 0.
        out[width_ >> 3] = static_cast<std::uint8_t>(byte << (8 - (width_ & 7)));
    }
}

void GMonoOrderedDither::ditherGrayRowPortable(const std::uint8_t* gray,
                                               const std::uint8_t* thresholds, std::uint32_t width,
                                               std::uint8_t* out) {
    const std::uint32_t whole = width / 8;
    for (std::uint32_t i = 0; i < whole; ++i) {
        unsigned byte = 0;
        for (unsigned b = 0; b < 8; ++b) {
            // Equality counts as white, so a threshold of 0 turns even gray 0 white.
            byte |= unsigned(gray[i * 8 + b] >= thresholds[i * 8 + b]) << (7 - b);
        }
        out[i] = static_cast<std::uint8_t>(byte);
    }
    if (width % 8 != 0) {
        unsigned byte = 0;
        for (unsigned b = 0; b < width % 8; ++b) {
            byte |= unsigned(gray[whole * 8 + b] >= thresholds[whole * 8 + b]) << (7 - b);
        }
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

void GMonoOrderedDither::ditherIndexRowPortable(const std::uint8_t* index,
                                                const std::uint8_t* lower,
                                                const std::uint8_t* upper, std::uint32_t width,
                                                std::uint8_t* out) {
    for (std::uint32_t x = 0; x < width; x += 8) {
        unsigned byte = 0;
        for (unsigned b = 0; b < 8 && x + b < width; ++b) {
            const std::uint8_t v = index[x + b];
            // An empty set, stored as lower 1 and upper 0, fails for every value, so it needs no
            // case of its own.
            byte |= unsigned(v >= lower[x + b] && v <= upper[x + b]) << (7 - b);
        }
        out[x / 8] = static_cast<std::uint8_t>(byte);
    }
}

#if defined(__SSE2__)
namespace {
// Each byte value with its bits in reverse order: a movemask holds pixel 0 in bit 0.
constexpr std::array<std::uint8_t, 256> reversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (unsigned b = 0; b < 8; ++b) {
            r |= ((v >> b) & 1u) << (7 - b);
        }
        table[v] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

// How far ahead of the compares source bytes are asked for.
constexpr std::uint32_t kPrefetchAhead = 1024;

// The bits of each byte of v in reverse order.
std::uint64_t reverseBitsOfBytes(std::uint64_t v) {
    // Swaps neighbouring bits, then pairs, then nibbles, within each byte: 0x01 becomes 0x02, 0x08
    // and finally 0x80. The masks keep bits from crossing into the next byte.
    v = (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
    v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
    return (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
}

// Pixel i of the 16 at x in bit i: gray >= threshold exactly where max(gray, threshold) is gray.
std::uint64_t passMask(const std::uint8_t* gray, const std::uint8_t* thresholds, std::uint32_t x) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gray + x));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds + x));
    // SSE2 compares bytes for order only as signed values, hence the unsigned maximum and a test
    // for equality. The 64-bit return type lets callers shift the mask by up to 48.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(g, t), g)));
}
// Pixel i of the 16 at x in bit i: lower <= v <= upper exactly where max(v, lower) and
// min(v, upper) are both v.
std::uint64_t insideMask(const std::uint8_t* index, const std::uint8_t* lower,
                         const std::uint8_t* upper, std::uint32_t x) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + x));
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
    const __m128i inside = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lo), v),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, hi), v));
    return static_cast<unsigned>(_mm_movemask_epi8(inside));
}
} // namespace

void GMonoOrderedDither::ditherGrayRow(const std::uint8_t* gray, const std::uint8_t* thresholds,
                                       std::uint32_t width, std::uint8_t* out) {
    std::uint32_t x = 0;
    // 64 pixels a step, so that many loads are under way at once.
    for (; x + 64 <= width; x += 64) {
        // The row may come straight from the bitmap: ask for it ahead of the compares.
        _mm_prefetch(reinterpret_cast<const char*>(gray + x + kPrefetchAhead), _MM_HINT_T0);
        // Four 16-pixel masks side by side, the pixel at x + i in bit i.
        const std::uint64_t mask =
            passMask(gray, thresholds, x) | passMask(gray, thresholds, x + 16) << 16 |
            passMask(gray, thresholds, x + 32) << 32 | passMask(gray, thresholds, x + 48) << 48;
        // Little-endian bytes: pixel 0 lands in the first byte's most significant bit.
        const std::uint64_t bytes = reverseBitsOfBytes(mask);
        std::memcpy(out + x / 8, &bytes, sizeof bytes);
    }
    for (; x + 16 <= width; x += 16) {
        const unsigned mask = static_cast<unsigned>(passMask(gray, thresholds, x));
        out[x / 8] = reversedBits[mask & 0xFF];
        out[x / 8 + 1] = reversedBits[mask >> 8];
    }
    // x is a multiple of 16 here, so x / 8 is an exact byte offset. Of 100 pixels, 64 and twice 16
    // are done above, and the last 4 go to byte 12.
    ditherGrayRowPortable(gray + x, thresholds + x, width - x, out + x / 8);
}

void GMonoOrderedDither::ditherIndexRow(const std::uint8_t* index, const std::uint8_t* lower,
                                        const std::uint8_t* upper, std::uint32_t width,
                                        std::uint8_t* out) {
    std::uint32_t x = 0;
    for (; x + 64 <= width; x += 64) {
        // Near the row's end the address lies beyond it; a prefetch is only a hint and does not
        // fault on such an address.
        _mm_prefetch(reinterpret_cast<const char*>(index + x + kPrefetchAhead), _MM_HINT_T0);
        const std::uint64_t mask = insideMask(index, lower, upper, x) |
                                   insideMask(index, lower, upper, x + 16) << 16 |
                                   insideMask(index, lower, upper, x + 32) << 32 |
                                   insideMask(index, lower, upper, x + 48) << 48;
        const std::uint64_t bytes = reverseBitsOfBytes(mask);
        std::memcpy(out + x / 8, &bytes, sizeof bytes);
    }
    for (; x + 16 <= width; x += 16) {
        const unsigned mask = static_cast<unsigned>(insideMask(index, lower, upper, x));
        out[x / 8] = reversedBits[mask & 0xFF];
        out[x / 8 + 1] = reversedBits[mask >> 8];
    }
    // All three inputs advance together, since the range ends belong to pixel positions; fewer
    // than 16 pixels are left.
    ditherIndexRowPortable(index + x, lower + x, upper + x, width - x, out + x / 8);
}
#else
void GMonoOrderedDither::ditherGrayRow(const std::uint8_t* gray, const std::uint8_t* thresholds,
                                       std::uint32_t width, std::uint8_t* out) {
    ditherGrayRowPortable(gray, thresholds, width, out);
}

void GMonoOrderedDither::ditherIndexRow(const std::uint8_t* index, const std::uint8_t* lower,
                                        const std::uint8_t* upper, std::uint32_t width,
                                        std::uint8_t* out) {
    ditherIndexRowPortable(index, lower, upper, width, out);
}
#endif
