#include "raster/compress/GDeltaRowCompress.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "raster/compress/ByteMasks.h"

namespace {

constexpr std::size_t kMostChanged = 8;
constexpr std::size_t kLongOffset = 31;

// The first set bit at or after bit from, else the bit past the last word.
std::size_t nextSet(const std::uint64_t* words, std::size_t count, std::size_t from) {
    std::size_t word = from / 64;
    std::uint64_t bits = words[word] & (~std::uint64_t(0) << (from % 64));
    while (bits == 0) {
        if (++word >= count) {
            return count * 64;
        }
        bits = words[word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

// The first clear bit at or after bit from; the word after the last must be 0.
std::size_t nextClear(const std::uint64_t* words, std::size_t from) {
    std::size_t word = from / 64;
    std::uint64_t bits = ~words[word] & (~std::uint64_t(0) << (from % 64));
    while (bits == 0) {
        bits = ~words[++word];
    }
    return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
}

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, sizeof v);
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
    changed_.assign(bytemask::wordsFor(rowBytes_) + 1, 0);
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
    const std::size_t n = rowBytes_;
    if (n == 0) {
        return 0;
    }
    // Bit k set where byte k changed; the bits past the row are clear, and so is the spare word.
    std::uint64_t* changed = changed_.data();
    const std::size_t words = bytemask::wordsFor(n);
    bytemask::equalBytes(row, seedRow_.data(), n, changed);
    for (std::size_t k = 0; k < words; ++k) {
        changed[k] = ~changed[k];
    }
    if (n % 64 != 0) {
        changed[words - 1] &= (std::uint64_t(1) << (n % 64)) - 1;
    }
    std::uint8_t* w = out;
    std::uint8_t* const end = out + maxRowBytes_ - (sizePrefix_ != 0 ? 2 : 0);
    std::uint8_t* seed = seedRow_.data();
    const std::uint64_t flip = invert_ != 0 ? ~std::uint64_t(0) : 0;
    std::size_t lastEnd = 0;
    for (std::size_t i = nextSet(changed, words, 0); i < n; i = nextSet(changed, words, i)) {
        const std::size_t runEnd = nextClear(changed, i + 1);
        std::size_t offset = i - lastEnd;
        if (runEnd - i <= kMostChanged && offset < kLongOffset && i + kMostChanged <= n &&
            end - w > std::ptrdiff_t(kMostChanged)) {
            // One short command, its bytes and the seed's copied 8 at a time: the bytes past
            // the run are the row's already or written again later.
            const std::uint64_t bytes = load64(row + i);
            *w = static_cast<std::uint8_t>((runEnd - i - 1) * 32 + offset);
            store64(w + 1, bytes ^ flip);
            store64(seed + i, bytes);
            w += runEnd - i + 1;
        } else {
            for (std::size_t at = i; at < runEnd; at += kMostChanged) {
                const std::size_t count = std::min(kMostChanged, runEnd - at);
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
                if (count == kMostChanged) {
                    store64(w, load64(row + at) ^ flip); // long runs: 8 bytes a command
                } else {
                    copyData(row + at, count, w);
                }
                w += count;
                offset = 0;
            }
            std::memcpy(seed + i, row + i, runEnd - i);
        }
        lastEnd = runEnd;
        i = runEnd;
    }
    return static_cast<std::uint16_t>(w - out);
}
