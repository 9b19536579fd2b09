#include "raster/compress/GDeltaRowCompress.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t kMostChanged = 8;
constexpr std::size_t kLongOffset = 31;

// The first i in from ... n - 1 where a and b differ, else n.
std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                            std::size_t n) {
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The first i in from ... n - 1 where a and b are equal, else n.
std::size_t firstMatch(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                       std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::size_t i = from;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // The lowest zero byte of x ^ y is flagged exactly.
        const std::uint64_t v = x ^ y;
        const std::uint64_t zero = (v - kOnes) & ~v & (kOnes << 7);
        if (zero != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
        }
    }
    while (i < n && a[i] != b[i]) {
        ++i;
    }
    return i;
}

} // namespace

GDeltaRowCompress::GDeltaRowCompress(std::uint16_t padMultiple, std::uint16_t invert,
                                     std::uint16_t sizePrefix)
    : GBitmapCompress(padMultiple, invert), sizePrefix_(sizePrefix) {}

GDeltaRowCompress::~GDeltaRowCompress() = default;

std::uint16_t GDeltaRowCompress::start() {
    if (!computeRowSize()) {
        return refuseStart();
    }
    // The pad is not this encoder's: rows are encoded as they are.
    padBytes_ = 0;
    allocateRowBuffer();
    seedRow_.resize(rowBytes_);
    resetSeedRow();
    return finishStart(rowBytes_ + (rowBytes_ + 7u) / 8u + (sizePrefix_ != 0 ? 2u : 0u));
}

void GDeltaRowCompress::resetSeedRow() {
    std::fill(seedRow_.begin(), seedRow_.end(), invert_ != 0 ? 0xFF : 0);
}

std::uint16_t GDeltaRowCompress::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                         std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                         std::uint8_t& rowsPerUse) {
    std::uint16_t status = kRowDone;
    if (!pullRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse, status)) {
        return status;
    }
    if (sizePrefix_ == 0) {
        byteCount = encodeRow(rowBuffer_.data(), buffer.data());
        return status;
    }
    const std::uint16_t length = encodeRow(rowBuffer_.data(), buffer.data() + 2);
    buffer[0] = static_cast<std::uint8_t>(length);
    buffer[1] = static_cast<std::uint8_t>(length >> 8);
    byteCount = static_cast<std::uint16_t>(length + 2);
    return status;
}

std::uint16_t GDeltaRowCompress::encodeRow(const std::uint8_t* row, std::uint8_t* out) {
    std::uint8_t* w = out;
    std::uint8_t* seed = seedRow_.data();
    const std::size_t n = rowBytes_;
    std::size_t lastEnd = 0;
    for (std::size_t i = firstDifference(row, seed, 0, n); i < n;
         i = firstDifference(row, seed, i, n)) {
        const std::size_t end = firstMatch(row, seed, i + 1, n);
        std::size_t offset = i - lastEnd;
        for (std::size_t at = i; at < end; at += kMostChanged) {
            const std::size_t count = std::min(kMostChanged, end - at);
            const std::size_t head = (count - 1) * 32;
            if (offset < kLongOffset) {
                *w++ = static_cast<std::uint8_t>(head + offset);
            } else {
                *w++ = static_cast<std::uint8_t>(head + kLongOffset);
                std::size_t rest = offset - kLongOffset;
                for (; rest >= 255; rest -= 255) {
                    *w++ = 255;
                }
                *w++ = static_cast<std::uint8_t>(rest);
            }
            if (invert_ != 0) {
                copyData(row + at, count, w);
            } else if (count == kMostChanged) {
                std::memcpy(w, row + at, kMostChanged);
            } else {
                for (std::size_t k = 0; k < count; ++k) {
                    w[k] = row[at + k];
                }
            }
            w += count;
            offset = 0;
        }
        lastEnd = end;
        i = end;
    }
    // The bytes left alone equal the row's already.
    std::memcpy(seed, row, n);
    return static_cast<std::uint16_t>(w - out);
}
