/*
 * Encodes each row of the stage below as one block, choosing its mode from two byte counts taken
 * on that row. After start, nextRow pulls a row into the row buffer, and encodeBlock scores it,
 * writes the payload three bytes in and then fills the header in front of it. PackBits and delta
 * rows are made by two member encoders that are handed the row directly. The seed row is the delta
 * encoder's, yet it is also written here, so that it follows rows sent in the other modes.
 */
#include "raster/compress/GAdaptiveCompress.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How many of the n bytes of a equal those of b at the same place.
std::uint32_t countEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::uint32_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Byte counters take up to 255 steps before they are summed.
    while (i + 16 <= n) {
        // Each byte lane gains at most 1 per step, so 255 steps just fit. With n = 100, one batch
        // of 6 steps covers 96 bytes and the plain loop counts the last 4.
        const std::size_t steps = std::min<std::size_t>((n - i) / 16, 255);
        __m128i counters = _mm_setzero_si128();
        for (std::size_t k = 0; k < steps; ++k, i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            // Equal bytes compare as 0xFF, which is -1, so the subtraction adds 1.
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(x, y));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) +
                                            _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < n; ++i) {
        count += a[i] == b[i];
    }
    return count;
}

} // namespace

GAdaptiveCompress::GAdaptiveCompress(std::uint16_t padMultiple, std::uint16_t invert)
    : GBitmapCompress(padMultiple, invert), rleEncoder_(padMultiple, invert),
      deltaEncoder_(padMultiple, invert, 0) {}

GAdaptiveCompress::~GAdaptiveCompress() = default;

std::uint16_t GAdaptiveCompress::start() {
    rleEncoder_.setNext(next_);
    deltaEncoder_.setNext(next_);
    // The size check comes first because it also rejects a missing stage below, before either
    // encoder is started.
    if (!computeRowSize() || rleEncoder_.start() == 0 || deltaEncoder_.start() == 0) {
        return refuseStart();
    }
    allocateRowBuffer();
    seedRow_ = deltaEncoder_.seedRow();
    seedValid_ = 0;
    // A row of 1 or 2 bytes gets threshold 0; no count is below that, so such a row never goes
    // unencoded.
    threshold_ = static_cast<std::uint16_t>(rowBytes_ / 3);
    // A block header, the largest payload, and the duplicate-row block.
    const std::uint32_t payload =
        std::max({std::uint32_t(rowBytes_) + padBytes_, std::uint32_t(rleEncoder_.maxRowBytes()),
                  std::uint32_t(deltaEncoder_.maxRowBytes())});
    return finishStart(payload + 6);
}

// Both steps belong together: without clearing the flag, a blank row could score matches against
// the cleared seed.
void GAdaptiveCompress::resetSeedRow() {
    deltaEncoder_.resetSeedRow();
    seedValid_ = 0;
}

std::uint16_t GAdaptiveCompress::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                         std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                         std::uint8_t& rowsPerUse) {
    std::uint16_t status = kRowDone;
    if (!pullRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse, status)) {
        return status;
    }
    byteCount = encodeBlock(buffer.data());
    // A row with repeatCount 4 and rowsPerUse 1 gains the bytes 05 00 03 and leaves with
    // repeatCount 1 and rowsPerUse 4, so its copies are not counted twice.
    if (repeatCount > 1 && rowsPerUse == 1) {
        std::uint8_t* duplicate = buffer.data() + byteCount;
        duplicate[0] = kDuplicateRow;
        duplicate[1] = 0;
        duplicate[2] = static_cast<std::uint8_t>(repeatCount - 1);
        byteCount = static_cast<std::uint16_t>(byteCount + 3);
        rowsPerUse = repeatCount;
        repeatCount = 1;
    }
    return status;
}

std::uint16_t GAdaptiveCompress::encodeBlock(std::uint8_t* out) {
    std::uint8_t* row = rowBuffer_.data();
    const std::size_t n = rowBytes_;
    std::uint32_t seedMatches = countEqual(row, seedRow_, n);
    const std::uint32_t repeats = n > 1 ? countEqual(row + 1, row, n - 1) : 0;
    if (seedValid_ == 0) {
        seedValid_ = 1;
        seedMatches = 0;
    }
    std::uint8_t mode;
    std::uint16_t length;
    if (repeats < threshold_ && seedMatches < threshold_) {
        mode = kUnencoded;
        copyData(row, n, out + 3);
        std::memset(out + 3 + n, 0, padBytes_);
        length = static_cast<std::uint16_t>(n + padBytes_);
        // The seed takes the row as delivered, not the inverted output, because the next row is
        // compared before inversion.
        std::memcpy(seedRow_, row, n);
    } else if (repeats > seedMatches) {
        mode = kPackBits;
        length = rleEncoder_.encodeRow(row, out + 3);
        std::memcpy(seedRow_, row, n);
    } else {
        // A tie at or above the threshold lands here.
        mode = kDeltaRow;
        length = deltaEncoder_.encodeRow(row, out + 3);
    }
    out[0] = mode;
    out[1] = static_cast<std::uint8_t>(length >> 8);
    out[2] = static_cast<std::uint8_t>(length);
    return static_cast<std::uint16_t>(length + 3);
}
