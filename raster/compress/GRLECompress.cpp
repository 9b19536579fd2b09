#include "raster/compress/GRLECompress.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kLongestRun = 128;

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// How many of the first limit bytes equal in[0] (at least 1).
std::size_t repeatLength(const std::uint8_t* in, std::size_t limit) {
    const std::uint64_t pattern = in[0] * 0x0101010101010101ull;
    std::size_t n = 1;
    for (; n + 8 <= limit; n += 8) {
        const std::uint64_t diff = load64(in + n) ^ pattern;
        if (diff != 0) {
            return n + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
        }
    }
    while (n < limit && in[n] == in[0]) {
        ++n;
    }
    return n;
}

// The first j in from ... last where in[j], in[j + 1] and in[j + 2] are equal, else last + 1;
// last + 2 must lie inside the input.
std::size_t firstTriple(const std::uint8_t* in, std::size_t from, std::size_t last) {
    std::size_t j = from;
#if defined(__SSE2__)
    for (; j + 15 <= last; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j + 2));
        const unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c))));
        if (mask != 0) {
            return j + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
#endif
    for (; j <= last; ++j) {
        if (in[j] == in[j + 1] && in[j + 1] == in[j + 2]) {
            return j;
        }
    }
    return j;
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
    std::uint32_t bound = rowBytes_ + (rowBytes_ + 126u) / 127u + (padBytes_ != 0 ? 2u : 0u);
    // Pads longer than a writer's 4 bytes can cost more than the 2 bytes counted above.
    if (padBytes_ > 3) {
        bound = std::max<std::uint32_t>(
            bound, static_cast<std::uint32_t>(packBitsBound(std::size_t(rowBytes_) + padBytes_)));
    }
    return finishStart(bound);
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
    std::memset(input + rowBytes_, 0, padBytes_);
    return static_cast<std::uint16_t>(packBits(input, std::size_t(rowBytes_) + padBytes_, out));
}

std::size_t GRLECompress::packBits(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
    std::uint8_t* w = out;
    std::size_t i = 0;
    while (i < n) {
        if (i + 1 < n && in[i + 1] == in[i]) {
            const std::size_t length = repeatLength(in + i, std::min(n - i, kLongestRun));
            *w++ = static_cast<std::uint8_t>(257 - length);
            *w++ = in[i];
            i += length;
            continue;
        }
        // A literal takes up to 128 bytes; three equal bytes that start within its first 127
        // end it and start a repeat.
        std::size_t length = std::min(n - i, kLongestRun);
        if (n - i >= 4) {
            const std::size_t last = std::min(i + kLongestRun - 2, n - 3);
            const std::size_t triple = firstTriple(in, i + 1, last);
            if (triple <= last) {
                length = triple - i;
            }
        }
        *w++ = static_cast<std::uint8_t>(length - 1);
        if (length < 16) {
            // Short literals, most of them in text, are not worth a call.
            for (std::size_t k = 0; k < length; ++k) {
                w[k] = in[i + k];
            }
        } else {
            std::memcpy(w, in + i, length);
        }
        w += length;
        i += length;
    }
    return static_cast<std::size_t>(w - out);
}
