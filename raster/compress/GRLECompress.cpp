#include "raster/compress/GRLECompress.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "raster/compress/ByteMasks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kLongestRun = 128;
// Bytes scanned per mask window, and the lookahead of one run: a literal looks at the pairs of
// its 128 bytes.
constexpr std::size_t kWindowWords = 64;
constexpr std::size_t kWindowBytes = kWindowWords * 64;
constexpr std::size_t kLookahead = 192;

void copy16(std::uint8_t* to, const std::uint8_t* from) {
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#else
    std::memcpy(to, from, 16);
#endif
}

} // namespace

GRLECompress::GRLECompress(std::uint16_t padMultiple, std::uint16_t invert)
    : GBitmapCompress(padMultiple, invert) {}

GRLECompress::~GRLECompress() = default;

std::uint16_t GRLECompress::start() {
    if (!computeRowSize()) {
        return refuseStart();
    }
    allocateRowBuffer();
    inverted_.assign(invert_ != 0 ? std::size_t(rowBytes_) + padBytes_ : 0, 0);
    lastInput_.assign(std::size_t(rowBytes_) + padBytes_, 0);
    lastLength_ = kNoLastRow;
    std::uint32_t bound = rowBytes_ + (rowBytes_ + 126u) / 127u + (padBytes_ != 0 ? 2u : 0u);
    // Pads longer than a writer's 4 bytes can cost more than the 2 bytes counted above.
    if (padBytes_ > 3) {
        bound = std::max<std::uint32_t>(
            bound, static_cast<std::uint32_t>(packBitsBound(std::size_t(rowBytes_) + padBytes_)));
    }
    const std::uint16_t started = finishStart(bound);
    lastOutput_.assign(maxRowBytes_, 0);
    return started;
}

std::uint16_t GRLECompress::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                    std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                    std::uint8_t& rowsPerUse) {
    std::uint16_t status = kRowDone;
    if (pullRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse, status)) {
        byteCount = encodeRow(rowBuffer_.data(), buffer.data());
    }
    return status;
}

std::uint16_t GRLECompress::encodeRow(std::uint8_t* row, std::uint8_t* out) {
    std::uint8_t* input = row;
    if (invert_ != 0) {
        copyData(row, rowBytes_, inverted_.data());
        input = inverted_.data();
    }
    const std::size_t n = std::size_t(rowBytes_) + padBytes_;
    std::memset(input + rowBytes_, 0, padBytes_);
    // Rows often repeat the one before (blank rows, the stems of text): its runs are reused.
    if (lastLength_ != kNoLastRow && std::memcmp(input, lastInput_.data(), n) == 0) {
        std::memcpy(out, lastOutput_.data(), lastLength_);
        return static_cast<std::uint16_t>(lastLength_);
    }
    lastLength_ = static_cast<std::uint16_t>(packBits(input, n, out, maxRowBytes_));
    std::memcpy(lastInput_.data(), input, n);
    std::memcpy(lastOutput_.data(), out, lastLength_);
    return static_cast<std::uint16_t>(lastLength_);
}

std::size_t GRLECompress::packBits(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                   std::size_t capacity) {
    // Pair bit k: byte k equals byte k + 1. The state machine's runs follow from the pairs: a
    // repeat where the pair bit is set, else a literal up to three equal bytes (two pair bits).
    std::uint64_t pairs[kWindowWords + 3];
    std::uint8_t* w = out;
    std::uint8_t* const end = out + capacity;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t base = i;
        const std::size_t span = std::min(n - base, kWindowBytes);
        const std::size_t count = std::min(span, n - base - 1);
        const std::size_t words = bytemask::wordsFor(count);
        bytemask::equalBytes(in + base, in + base + 1, count, pairs);
        // bitsFrom reads up to two words past the pairs.
        std::fill(pairs + words, pairs + words + 3, 0);
        const std::size_t stop = base + span == n ? n : base + span - kLookahead;
        // A 128-bit cursor over the pairs, the bits of words word and word + 1 from bit shift
        // of the first: a run moves it by its length instead of loading the pairs again.
        std::size_t word = 0;
        unsigned shift = 0;
        std::uint64_t low = pairs[0], high = pairs[1];
        while (i < stop) {
            // Two shifts so that a shift of 0 takes nothing of the high word.
            const std::uint64_t bits = low >> shift | (high << 1) << (63 - shift);
            const bool repeat = (bits & 1) != 0;
            // Triples that start at k + 1 ... k + 62 (the bits hold the pairs up to k + 63).
            const std::uint64_t triples = bits >> 1 & bits >> 2 & ~(std::uint64_t(3) << 62);
            // A repeat ends at the first unequal pair, a literal before the first triple.
            std::size_t length = std::size_t(std::countr_zero(repeat ? ~bits : triples)) + 1;
            if (length == 65) [[unlikely]] {
                // A run longer than one word of bits.
                const std::size_t k = i - base;
                if (repeat) {
                    length = std::min<std::size_t>(
                        65 + std::countr_one(bytemask::bitsFrom(pairs, k + 64)), kLongestRun);
                } else {
                    // A triple that starts within the literal's first 127 bytes ends it.
                    const std::uint64_t later =
                        bytemask::bitsFrom(pairs, k + 63) & bytemask::bitsFrom(pairs, k + 64);
                    length = later != 0 ? 63 + std::size_t(std::countr_zero(later))
                                        : std::min(n - i, kLongestRun);
                }
                word = (k + length) / 64;
                shift = unsigned((k + length) % 64);
                low = pairs[word];
                high = pairs[word + 1];
            } else {
                shift += unsigned(length);
                const std::uint64_t next = pairs[word + 2];
                if (shift >= 64) {
                    shift -= 64;
                    ++word;
                    low = high;
                    high = next;
                }
            }
            *w = static_cast<std::uint8_t>(repeat ? 257 - length : length - 1);
            // The data in blocks of 16 bytes where the blocks fit: a repeat needs the first.
            const std::size_t blocks = repeat ? 16 : (length + 15) & ~std::size_t(15);
            if (i + blocks <= n && std::size_t(end - w) > blocks) [[likely]] {
                copy16(w + 1, in + i);
                for (std::size_t b = 16; b < blocks; b += 16) {
                    copy16(w + 1 + b, in + i + b);
                }
            } else {
                std::memcpy(w + 1, in + i, repeat ? 1 : length);
            }
            w += repeat ? 2 : length + 1;
            i += length;
        }
    }
    return static_cast<std::size_t>(w - out);
}
