#include "raster/compress/ByteMasks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytemask {

namespace {

// The equality bits of 64 bytes.
std::uint64_t equal64(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
    std::uint64_t word = 0;
    for (unsigned part = 0; part < 4; ++part) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + part * 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + part * 16));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        word |= std::uint64_t(bits) << (part * 16);
    }
    return word;
#else
    std::uint64_t word = 0;
    for (unsigned k = 0; k < 64; ++k) {
        word |= std::uint64_t(a[k] == b[k]) << k;
    }
    return word;
#endif
}

} // namespace

void equalBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::uint64_t* words) {
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        *words++ = equal64(a + i, b + i);
    }
    if (i == n) {
        return;
    }
    if (n >= 64) {
        // The last 64 bytes again, their first bits dropped.
        *words = equal64(a + n - 64, b + n - 64) >> (64 - (n - i));
        return;
    }
    // A short row is compared in copies, which keeps the loads inside both rows.
    std::uint8_t tailA[64] = {}, tailB[64] = {};
    std::memcpy(tailA, a, n);
    std::memcpy(tailB, b, n);
    *words = equal64(tailA, tailB) & ((std::uint64_t(1) << n) - 1);
}

} // namespace bytemask
