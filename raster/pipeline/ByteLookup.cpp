#include "raster/pipeline/ByteLookup.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PD_BYTE_LOOKUP_PERMUTE 1
#endif

namespace {

void lookupBytesScalar(const std::array<std::uint8_t, 256>& table, const std::uint8_t* in,
                       std::uint8_t* out, std::uint32_t count) {
    // A local pointer, so that the byte stores cannot be taken to alias the table.
    const std::uint8_t* map = table.data();
    for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = map[in[i]];
    }
}

#ifdef PD_BYTE_LOOKUP_PERMUTE

#define PD_PERMUTE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2")))

// Two-register byte permutes look up the low and the high 128 entries of the table at once;
// bit 7 of each index chooses between them.
PD_PERMUTE_TARGET inline __m512i permuteStep(__m512i index, __m512i t0, __m512i t1, __m512i t2,
                                             __m512i t3) {
    const __m512i low = _mm512_permutex2var_epi8(t0, index, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, index, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// 64 bytes a step; the last partial step through masks, so that no byte beyond the run is read
// or written.
PD_PERMUTE_TARGET void lookupBytesPermute(const std::array<std::uint8_t, 256>& table,
                                          const std::uint8_t* in, std::uint8_t* out,
                                          std::uint32_t count) {
    const __m512i t0 = _mm512_loadu_si512(table.data());
    const __m512i t1 = _mm512_loadu_si512(table.data() + 64);
    const __m512i t2 = _mm512_loadu_si512(table.data() + 128);
    const __m512i t3 = _mm512_loadu_si512(table.data() + 192);
    std::uint32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        _mm512_storeu_si512(out + i, permuteStep(_mm512_loadu_si512(in + i), t0, t1, t2, t3));
    }
    if (i < count) {
        const __mmask64 rest = _bzhi_u64(~0ull, count - i);
        const __m512i index = _mm512_maskz_loadu_epi8(rest, in + i);
        _mm512_mask_storeu_epi8(out + i, rest, permuteStep(index, t0, t1, t2, t3));
    }
}

bool hasBytePermute() {
    static const bool has = __builtin_cpu_supports("avx512vbmi") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
    return has;
}

#endif

} // namespace

void lookupBytes(const std::array<std::uint8_t, 256>& table, const std::uint8_t* in,
                 std::uint8_t* out, std::uint32_t count) {
#ifdef PD_BYTE_LOOKUP_PERMUTE
    if (hasBytePermute()) {
        lookupBytesPermute(table, in, out, count);
        return;
    }
#endif
    lookupBytesScalar(table, in, out, count);
}
