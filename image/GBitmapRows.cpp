// Row reading and depth reduction of GBitmap.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "image/HugeMemory.h"

namespace {

// The stored formats that rows can be delivered from.
enum class StoredFormat {
    Mono,
    Planar1,
    Nibble,
    Index8,
    Planar8,
    Triple24,
    Masked16,
    Masked32,
    Unknown
};

StoredFormat formatOf(std::uint8_t bitsPerPixel, std::uint8_t planes) {
    switch (bitsPerPixel) {
    case 1:
        return planes == 1   ? StoredFormat::Mono
               : planes == 3 ? StoredFormat::Planar1
                             : StoredFormat::Unknown;
    case 4:
        return planes == 1 ? StoredFormat::Nibble : StoredFormat::Unknown;
    case 8:
        return planes == 1   ? StoredFormat::Index8
               : planes == 3 ? StoredFormat::Planar8
                             : StoredFormat::Unknown;
    case 16:
        return StoredFormat::Masked16;
    case 24:
        return planes == 1 ? StoredFormat::Triple24 : StoredFormat::Unknown;
    case 32:
        return StoredFormat::Masked32;
    default:
        return StoredFormat::Unknown;
    }
}

constexpr std::array<std::uint8_t, 256> makeBitReversal() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned i = 0; i < 8; ++i) {
            r |= ((b >> i) & 1u) << (7 - i);
        }
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> kBitReversal = makeBitReversal();

// For a byte of eight 1-bit pixels: four bytes of two nibbles each, pixel k in nibble k (high
// nibble first) as bit value 1. Shifting by 1 or 2 moves the bit within its nibble.
std::array<std::uint32_t, 256> makeNibbleSpread() {
    std::array<std::uint32_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint8_t bytes[4] = {};
        for (unsigned k = 0; k < 8; ++k) {
            if (b & (0x80u >> k)) {
                bytes[k / 2] |= (k & 1) ? 0x01 : 0x10;
            }
        }
        std::memcpy(&table[b], bytes, 4);
    }
    return table;
}
const std::array<std::uint32_t, 256> kNibbleSpread = makeNibbleSpread();

// Byte i of the bit stream that starts `shift` bits into src, which holds `available` bytes;
// the byte after the last available one reads as 0.
std::uint8_t shiftedByte(const std::uint8_t* src, std::size_t i, std::size_t available,
                         unsigned shift) {
    if (shift == 0) {
        return src[i];
    }
    const unsigned next = i + 1 < available ? src[i + 1] >> (8 - shift) : 0;
    return static_cast<std::uint8_t>((src[i] << shift) | next);
}

// The hottest loops get an AVX2 variant besides the baseline one where the compiler can make
// both (the byte shuffles of three-byte pixels need it to vectorise).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PD_VECTOR_VARIANTS __attribute__((target_clones("avx2", "default")))
#else
#define PD_VECTOR_VARIANTS
#endif

// 32 bytes at a time, as sixteen 16-bit lanes for the shifts (the compiler's vector types).
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

// `count` (at most `available`) output bytes of shiftedByte.
PD_VECTOR_VARIANTS void shiftedCopy(std::uint8_t* __restrict out,
                                    const std::uint8_t* __restrict src, std::size_t count,
                                    std::size_t available, unsigned shift) {
    if (shift == 0) {
        std::memcpy(out, src, count);
        return;
    }
    // The masks are made in registers from one shifted constant (low byte 0xFF << shift, high
    // byte 0xFF >> (8 - shift)): built in memory they stall the first loads on failed
    // store-to-load forwarding.
    const Words16 both = (Words16{} + 0x00FF) << shift;
    const auto keepHigh = reinterpret_cast<Bytes32>((both & 0x00FF) | (both << 8));
    const auto keepLow = reinterpret_cast<Bytes32>((both >> 8) | (both & 0xFF00));
    // 32 bytes a[k] << shift | b[k] >> (8 - shift), shifting 16-bit lanes and masking off the
    // bits that cross into the neighbouring byte; n of them are stored.
    const auto shifted = [&](std::uint8_t* to, const std::uint8_t* a, std::size_t n) {
        Bytes32 left, right;
        std::memcpy(&left, a, 32);
        std::memcpy(&right, a + 1, 32);
        const Bytes32 r =
            (reinterpret_cast<Bytes32>(reinterpret_cast<Words16>(left) << shift) & keepHigh) |
            (reinterpret_cast<Bytes32>(reinterpret_cast<Words16>(right) >> (8 - shift)) & keepLow);
        std::memcpy(to, &r, n);
    };
    std::size_t i = 0;
    for (; i + 32 <= count && i + 33 <= available; i += 32) {
        shifted(out + i, src + i, 32);
    }
    for (; i + 8 <= count && i + 9 <= available; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, src + i, 8);
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        word = (word << shift) | (src[i + 8] >> (8 - shift));
        if constexpr (std::endian::native == std::endian::little) {
            word = __builtin_bswap64(word);
        }
        std::memcpy(out + i, &word, 8);
    }
    for (; i < count; ++i) {
        out[i] = shiftedByte(src, i, available, shift);
    }
}

// A 16- or 32-bit pixel component scaled to 8 bits: w < 8 multiplies by 255 / (2^w - 1), w > 8
// divides by (2^w - 1) / 255, each keeping the low 8 bits; width 0 gives 0.
class ComponentScale {
public:
    explicit ComponentScale(const GColorMask& m)
        : mask_(m.mask), shift_(m.shift), width_(std::min<unsigned>(m.bits, 32)) {
        if (width_ > 0 && width_ < 8) {
            factor_ = 255u / ((1u << width_) - 1);
        } else if (width_ > 8) {
            divisor_ = ((std::uint64_t(1) << width_) - 1) / 255;
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const {
        if (width_ == 0 || shift_ >= 32) {
            return 0;
        }
        const std::uint32_t v = (pixel & mask_) >> shift_;
        if (width_ < 8) {
            return static_cast<std::uint8_t>(v * factor_);
        }
        if (width_ == 8) {
            return static_cast<std::uint8_t>(v);
        }
        return static_cast<std::uint8_t>(v / divisor_);
    }

private:
    std::uint32_t mask_;
    unsigned shift_;
    unsigned width_;
    std::uint32_t factor_ = 0;
    std::uint64_t divisor_ = 1;
};

// The gray byte of a pixel: the fixed formula for the default routine, else the routine.
struct GrayOf {
    GGrayConverter converter;
    bool fixed;

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
        return fixed ? fixedFormulaGray(r, g, b) : static_cast<std::uint8_t>(converter(r, g, b));
    }
};

template <bool RedFirst>
PD_VECTOR_VARIANTS void triplesToGrayFixed(std::uint8_t* __restrict out,
                                           const std::uint8_t* __restrict src, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = src + 3 * i;
        out[i] = RedFirst ? fixedFormulaGray(p[0], p[1], p[2]) : fixedFormulaGray(p[2], p[1], p[0]);
    }
}

void reverseTriples(std::uint8_t* row, std::size_t count) {
    for (std::size_t i = 0, j = count - 1; i < j; ++i, --j) {
        std::swap_ranges(row + 3 * i, row + 3 * i + 3, row + 3 * j);
    }
}

// Reverses `count` pixels of `bitsPerPixel` (1 or 4) bits in place; the bits after the last
// pixel end as 0.
void reversePackedPixels(std::uint8_t* row, std::size_t count, unsigned bitsPerPixel,
                         std::vector<std::uint8_t>& temp) {
    const std::size_t bytes = (count * bitsPerPixel + 7) / 8;
    temp.resize(bytes);
    for (std::size_t j = 0; j < bytes; ++j) {
        const std::uint8_t b = row[bytes - 1 - j];
        temp[j] =
            bitsPerPixel == 1 ? kBitReversal[b] : static_cast<std::uint8_t>((b << 4) | (b >> 4));
    }
    shiftedCopy(row, temp.data(), bytes, bytes,
                static_cast<unsigned>(bytes * 8 - count * bitsPerPixel));
}

} // namespace

namespace {

// One row to deliver: where its source bytes are and how to convert them.
struct RowJob {
    StoredFormat format;
    const std::uint8_t* src[3]; // each plane from the byte that holds pixel x1
    std::size_t span;           // source bytes per plane
    unsigned subByte;           // bit position of pixel x1 in its first byte
    std::size_t count;          // pixels
    std::uint16_t delivered;    // output bytes
    bool gray;
    bool swap;
    bool redFirst; // rgbOrder is 1
    GrayOf grayOf;
    const GBitmapImp* body;
};

// Bytes outside the stored data read as 0: what there is of the planes' spans is gathered
// into the scratch, and the job reads from there.
__attribute__((noinline, cold)) void gatherSource(RowJob& job, const std::uint8_t* bits,
                                                  std::uint32_t byteSize,
                                                  const std::int64_t starts[3], unsigned planes,
                                                  std::vector<std::uint8_t>& scratch) {
    scratch.assign(planes * job.span, 0);
    for (unsigned p = 0; p < planes; ++p) {
        const std::int64_t from = std::max<std::int64_t>(starts[p], 0);
        const std::int64_t to =
            std::min<std::int64_t>(starts[p] + std::int64_t(job.span), std::int64_t(byteSize));
        if (bits != nullptr && from < to) {
            std::memcpy(scratch.data() + p * job.span + (from - starts[p]), bits + from,
                        static_cast<std::size_t>(to - from));
        }
        job.src[p] = scratch.data() + p * job.span;
    }
}

// Triples with their first and third bytes exchanged: five at a time in a vector (the bytes
// move two places within it; its 16th byte is written again by the next step), or four at a
// time as three 32-bit words (b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3, byte 0 lowest), then
// one by one.
void swapTriples(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i firsts = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
    const __m128i seconds = _mm_slli_si128(firsts, 1);
    const __m128i thirds = _mm_slli_si128(firsts, 2);
    // Loads and stores of 16 bytes stay inside both rows while six triples are left.
    for (; i + 6 <= count; i += 5) {
        _mm_prefetch(reinterpret_cast<const char*>(in + 3 * i + 1024), _MM_HINT_T0);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        const __m128i swapped = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_srli_si128(v, 2), firsts), _mm_and_si128(v, seconds)),
            _mm_and_si128(_mm_slli_si128(v, 2), thirds));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), swapped);
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4) {
            std::uint32_t w0, w1, w2;
            std::memcpy(&w0, in + 3 * i, 4);
            std::memcpy(&w1, in + 3 * i + 4, 4);
            std::memcpy(&w2, in + 3 * i + 8, 4);
            const std::uint32_t o0 =
                (w0 >> 16 & 0xFFu) | (w0 & 0xFF00u) | (w0 & 0xFFu) << 16 | (w1 & 0xFF00u) << 16;
            const std::uint32_t o1 =
                (w1 & 0xFFu) | (w0 >> 16 & 0xFF00u) | (w2 & 0xFFu) << 16 | (w1 & 0xFF000000u);
            const std::uint32_t o2 =
                (w1 >> 16 & 0xFFu) | (w2 >> 16 & 0xFF00u) | (w2 & 0xFF0000u) | (w2 & 0xFF00u) << 16;
            std::memcpy(out + 3 * i, &o0, 4);
            std::memcpy(out + 3 * i + 4, &o1, 4);
            std::memcpy(out + 3 * i + 8, &o2, 4);
        }
    }
    for (; i < count; ++i) {
        out[3 * i] = in[3 * i + 2];
        out[3 * i + 1] = in[3 * i + 1];
        out[3 * i + 2] = in[3 * i];
    }
}

void convertRow(const RowJob& job, std::uint8_t* out) {
    const std::size_t n = job.count;
    const GrayOf& grayOf = job.grayOf;
    switch (job.format) {
    case StoredFormat::Mono:
    case StoredFormat::Nibble:
        shiftedCopy(out, job.src[0], job.delivered, job.span, job.subByte);
        break;
    case StoredFormat::Planar1: {
        // Bits 2, 1, 0 of a pixel's nibble are planes 0, 1, 2, or planes 2, 1, 0 when swapped.
        const std::uint8_t* high = job.swap ? job.src[2] : job.src[0];
        const std::uint8_t* middle = job.src[1];
        const std::uint8_t* low = job.swap ? job.src[0] : job.src[2];
        const std::size_t span = job.span;
        const unsigned s = job.subByte;
        for (std::size_t j = 0, o = 0; o < job.delivered; ++j, o += 4) {
            const std::uint32_t spread = (kNibbleSpread[shiftedByte(high, j, span, s)] << 2) |
                                         (kNibbleSpread[shiftedByte(middle, j, span, s)] << 1) |
                                         kNibbleSpread[shiftedByte(low, j, span, s)];
            std::memcpy(out + o, &spread, std::min<std::size_t>(4, job.delivered - o));
        }
        if (n & 1) {
            out[job.delivered - 1] = static_cast<std::uint8_t>((out[job.delivered - 1] & 0xF0) | 7);
        }
        break;
    }
    case StoredFormat::Index8:
        std::memcpy(out, job.src[0], n);
        break;
    case StoredFormat::Planar8: {
        const std::uint8_t* first = job.src[0];
        const std::uint8_t* middle = job.src[1];
        const std::uint8_t* last = job.src[2];
        if (job.gray) {
            // Like a three-byte pixel whose first byte is plane 0.
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = job.redFirst ? grayOf(first[i], middle[i], last[i])
                                      : grayOf(last[i], middle[i], first[i]);
            }
            break;
        }
        if (job.swap) {
            std::swap(first, last);
        }
        for (std::size_t i = 0; i < n; ++i) {
            out[3 * i] = first[i];
            out[3 * i + 1] = middle[i];
            out[3 * i + 2] = last[i];
        }
        break;
    }
    case StoredFormat::Triple24: {
        const std::uint8_t* s = job.src[0];
        if (job.gray && grayOf.fixed) {
            if (job.redFirst) {
                triplesToGrayFixed<true>(out, s, n);
            } else {
                triplesToGrayFixed<false>(out, s, n);
            }
        } else if (job.gray) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* p = s + 3 * i;
                out[i] = job.redFirst ? grayOf(p[0], p[1], p[2]) : grayOf(p[2], p[1], p[0]);
            }
        } else if (job.swap) {
            swapTriples(out, s, n);
        } else {
            std::memcpy(out, s, 3 * n);
        }
        break;
    }
    case StoredFormat::Masked16:
    case StoredFormat::Masked32: {
        const ComponentScale red(job.body->redMask()), green(job.body->greenMask()),
            blue(job.body->blueMask());
        const bool wide = job.format == StoredFormat::Masked32;
        const std::uint8_t* s = job.src[0];
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t pixel =
                wide ? std::uint32_t(s[4 * i]) | std::uint32_t(s[4 * i + 1]) << 8 |
                           std::uint32_t(s[4 * i + 2]) << 16 | std::uint32_t(s[4 * i + 3]) << 24
                     : std::uint32_t(s[2 * i]) | std::uint32_t(s[2 * i + 1]) << 8;
            const std::uint8_t cr = red(pixel), cg = green(pixel), cb = blue(pixel);
            if (job.gray) {
                out[i] = grayOf(cr, cg, cb);
            } else {
                out[3 * i] = job.swap ? cr : cb;
                out[3 * i + 1] = cg;
                out[3 * i + 2] = job.swap ? cb : cr;
            }
        }
        break;
    }
    case StoredFormat::Unknown:
        break;
    }
}

// Reverses the delivered pixels: gray bytes and triples move as units, packed pixels one by
// one.
void mirrorRow(const RowJob& job, std::uint16_t depth, std::uint8_t* out,
               std::vector<std::uint8_t>& temp) {
    if (job.gray || depth == 8) {
        std::reverse(out, out + job.count);
    } else if (depth == 24) {
        reverseTriples(out, job.count);
    } else {
        reversePackedPixels(out, job.count, depth == 1 ? 1 : 4, temp);
    }
}

} // namespace

GBitmap::RowPlace GBitmap::placeOf(std::int16_t x1, std::int16_t x2, std::int16_t row) const {
    const GBitmapImp& b = *imp_;
    const std::int64_t r = b.bottomUp_ != 0 ? std::int64_t(b.bounds_.bottom) - 1 - row : row;
    const std::int64_t rowStride = std::int64_t(b.paddedRowBytes_) * b.planes_;
    RowPlace place;
    place.rowStart = r * rowStride;
    if (b.segmentStep_ != 0 && b.scansPerSegment_ != 0) {
        place.rowStart = (r / b.scansPerSegment_) * 65536 + (r % b.scansPerSegment_) * rowStride;
    }
    const std::int64_t firstBit = std::int64_t(x1) * b.bitsPerPixel_;
    place.first = firstBit / 8;
    place.span =
        static_cast<std::size_t>((std::int64_t(x2) * b.bitsPerPixel_ + 7) / 8 - place.first);
    place.subByte = static_cast<unsigned>(firstBit % 8);
    return place;
}

const std::uint8_t* GBitmap::straightSource(const RowPlace& place) const {
    const GBitmapImp& b = *imp_;
    const StoredFormat format = formatOf(b.bitsPerPixel_, b.planes_);
    const std::int64_t start = place.rowStart + place.first;
    const bool straight =
        b.mirrored_ == 0 && (format == StoredFormat::Mono || format == StoredFormat::Nibble ||
                             format == StoredFormat::Index8);
    return straight && b.bits_ != nullptr && start >= 0 &&
                   start + std::int64_t(place.span) <= std::int64_t(b.byteSize_)
               ? b.bits_ + start
               : nullptr;
}

const std::uint8_t* GBitmap::storedRow(std::int16_t x1, std::int16_t x2, std::int16_t row) const {
    if (imp_ == nullptr || x1 < 0 || x2 <= x1 ||
        (std::int64_t(x2 - x1) * bitsPerPixel() + 7) / 8 > 0xFFFF) {
        return nullptr;
    }
    const RowPlace place = placeOf(x1, x2, row);
    return place.subByte == 0 ? straightSource(place) : nullptr;
}

std::uint16_t GBitmap::readRow(std::uint8_t* buffer, std::int16_t x1, std::int16_t x2,
                               std::int16_t row, std::uint16_t readKind) const {
    if (imp_ == nullptr || buffer == nullptr || x1 < 0 || x2 <= x1) {
        return 0;
    }
    GBitmapImp& b = *imp_;
    const std::int64_t count = x2 - x1;
    const std::uint16_t depth = GBitmapImp::effectiveDepth(b.bitsPerPixel_, b.planes_);
    const std::int64_t trueBytes = (count * depth + 7) / 8;
    if (trueBytes > 0xFFFF) {
        return 0; // the 16-bit row size cannot describe this range
    }
    const StoredFormat format = formatOf(b.bitsPerPixel_, b.planes_);
    const bool gray = depth == 24 && (readKind == 0 || readKind == 1 || readKind == 4);
    const auto delivered = static_cast<std::uint16_t>(gray ? count : trueBytes);
    if (format == StoredFormat::Unknown) {
        return delivered;
    }

    const RowPlace place = placeOf(x1, x2, row);
    const std::int64_t rowStart = place.rowStart;
    const std::int64_t first = place.first;
    const std::size_t span = place.span;
    const unsigned subByte = place.subByte;
    if (const std::uint8_t* source = straightSource(place)) {
        if (subByte == 0) {
            std::memcpy(buffer, source, delivered);
        } else {
            shiftedCopy(buffer, source, delivered, span, subByte);
        }
        return delivered;
    }

    // Out of line, so that the straight copies above keep a short entry and exit.
    const auto convert = [&]() __attribute__((noinline)) {
        RowJob job;
        job.format = format;
        job.span = span;
        job.subByte = subByte;
        job.count = static_cast<std::size_t>(count);
        job.delivered = delivered;
        job.gray = gray;
        job.redFirst = b.rgbOrder_ == 1;
        job.swap = job.redFirst != (readKind == kReadRedFirst);
        job.grayOf = GrayOf{b.grayConverter_, usesFixedFormula(b.grayConverter_)};
        job.body = &b;
        const unsigned planes =
            (format == StoredFormat::Planar1 || format == StoredFormat::Planar8) ? 3 : 1;
        std::int64_t starts[3];
        bool inside = b.bits_ != nullptr;
        for (unsigned p = 0; p < planes; ++p) {
            starts[p] = rowStart + std::int64_t(p) * b.paddedRowBytes_ + first;
            inside = inside && starts[p] >= 0 &&
                     starts[p] + std::int64_t(span) <= std::int64_t(b.byteSize_);
            job.src[p] = b.bits_ + (inside ? starts[p] : 0);
        }
        if (!inside) {
            gatherSource(job, b.bits_, b.byteSize_, starts, planes, b.sourceScratch_);
        }
        convertRow(job, buffer);
        if (b.mirrored_ != 0) {
            mirrorRow(job, depth, buffer, b.rowScratch_);
        }
    };
    convert();
    return delivered;
}

namespace {

// An 8-bit bitmap of the colours of a colour bitmap in order of first appearance, or an
// empty handle when it has more than 256 colours or memory runs out.
GBitmap indexedCopy(const GBitmap& source, std::int16_t width, std::int16_t height) {
    const std::uint32_t size = std::uint32_t(width) * std::uint32_t(height);
    std::uint8_t* pixels = allocateBitmapMemory(size);
    if (pixels == nullptr) {
        return GBitmap();
    }
    std::vector<std::uint8_t> triples(3 * std::size_t(width));
    std::vector<std::uint32_t> colors; // 0xRRGGBB
    std::size_t last = 0;
    for (std::int16_t y = 0; y < height; ++y) {
        source.readRow(triples.data(), 0, width, y, GBitmap::kReadBlueFirst);
        for (std::int16_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &triples[3 * std::size_t(x)];
            const std::uint32_t color = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            if (last >= colors.size() || colors[last] != color) {
                last = std::find(colors.begin(), colors.end(), color) - colors.begin();
                if (last == colors.size()) {
                    if (colors.size() == 256) {
                        freeBitmapMemory(pixels);
                        return GBitmap();
                    }
                    colors.push_back(color);
                }
            }
            pixels[std::size_t(y) * width + x] = static_cast<std::uint8_t>(last);
        }
    }
    auto* palette = new (std::nothrow) GPaletteTable(KitPtrOrderedVector<GColor>());
    if (palette == nullptr) {
        freeBitmapMemory(pixels);
        return GBitmap();
    }
    for (std::uint32_t color : colors) {
        GRGBColor* entry = new (std::nothrow)
            GRGBColor(static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                      static_cast<std::uint8_t>(color), 255);
        if (!palette->append(entry)) {
            delete entry;
            delete palette;
            freeBitmapMemory(pixels);
            return GBitmap();
        }
    }
    return GBitmap(1, pixels, size, 1, GBox{0, 0, width, height}, 8, 1, 1, 0, palette, 0, 0, 0, 0,
                   0, 0, 0, 0, 0);
}

// A 1-bit bitmap of an 8-bit one: 1 for every index but 0, rows of (width + 7) / 8 bytes.
GBitmap monoCopy(const GBitmap& source, std::int16_t width, std::int16_t height) {
    const std::uint32_t rowBytes = (std::uint32_t(width) + 7) / 8;
    std::uint8_t* pixels = allocateBitmapMemory(rowBytes * std::uint32_t(height));
    GPaletteTable* palette = source.palette()->copy();
    if (pixels == nullptr || palette == nullptr) {
        freeBitmapMemory(pixels);
        delete palette;
        return GBitmap();
    }
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width));
    for (std::int16_t y = 0; y < height; ++y) {
        source.readRow(indices.data(), 0, width, y, GBitmap::kReadGray);
        std::uint8_t* out = pixels + std::size_t(y) * rowBytes;
        for (std::int16_t x = 0; x < width; ++x) {
            if (indices[std::size_t(x)] != 0) {
                out[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
            }
        }
    }
    return GBitmap(1, pixels, rowBytes * std::uint32_t(height), 1, GBox{0, 0, width, height}, 1, 1,
                   1, 0, palette, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

GBitmap GBitmap::reduceColorDepth() const {
    if (imp_ == nullptr || bitsPerPixel() < 8) {
        return *this;
    }
    const GBox box = bounds();
    const std::int32_t width = std::int32_t(box.right) - box.left;
    const std::int32_t height = std::int32_t(box.bottom) - box.top;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return *this;
    }
    const auto w = static_cast<std::int16_t>(width);
    const auto h = static_cast<std::int16_t>(height);
    GBitmap reduced(*this);
    if (bitsPerPixel() == 24) {
        if (width * height > 32767) {
            return *this;
        }
        reduced = indexedCopy(*this, w, h);
        if (reduced.isNull()) {
            return *this;
        }
    }
    const GPaletteTable* palette = reduced.palette();
    if (reduced.bitsPerPixel() == 8 && palette != nullptr && palette->entries() < 3) {
        GBitmap mono = monoCopy(reduced, w, h);
        if (!mono.isNull()) {
            return mono;
        }
    }
    return reduced;
}
