#include "raster/compress/GDeltaRowCompress.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "raster/compress/ByteMasks.h"

namespace {

constexpr std::size_t kMostChanged = 8;
constexpr std::size_t kLongOffset = 31;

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
    starts_.assign(bytemask::wordsFor(rowBytes_), 0);
    ends_.assign(bytemask::wordsFor(rowBytes_), 0);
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
    // Bit k of starts set where a run of changed bytes starts at byte k, of ends where one
    // ends; the bits past the row are clear. The k-th start and the k-th end bound the k-th
    // run, so the runs come from two independent bit walks, not from a search per run.
    std::uint64_t* starts = starts_.data();
    std::uint64_t* ends = ends_.data();
    const std::size_t words = bytemask::wordsFor(n);
    bytemask::equalBytes(row, seedRow_.data(), n, starts);
    // The changed bits of word k (the equal bits until it is replaced), clear past the row.
    const auto changedIn = [&](std::size_t k) {
        const std::uint64_t inRow =
            k + 1 < words || n % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << n % 64) - 1;
        return k < words ? ~starts[k] & inRow : 0;
    };
    std::uint64_t before = 0, changed = changedIn(0);
    for (std::size_t k = 0; k < words; ++k) {
        const std::uint64_t after = changedIn(k + 1);
        starts[k] = changed & ~(changed << 1 | before >> 63);
        ends[k] = changed & ~(changed >> 1 | after << 63);
        before = changed;
        changed = after;
    }
    std::uint8_t* w = out;
    std::uint8_t* const end = out + maxRowBytes_ - (sizePrefix_ != 0 ? 2 : 0);
    std::uint8_t* seed = seedRow_.data();
    const std::uint64_t flip = invert_ != 0 ? ~std::uint64_t(0) : 0;
    std::size_t lastEnd = 0;
    std::size_t startWord = 0, endWord = 0;
    std::uint64_t startBits = starts[0], endBits = ends[0];
    for (;;) {
        while (startBits == 0) {
            if (++startWord == words) {
                return static_cast<std::uint16_t>(w - out);
            }
            startBits = starts[startWord];
        }
        while (endBits == 0) {
            endBits = ends[++endWord]; // a run that starts ends in the row
        }
        const std::size_t i = startWord * 64 + std::size_t(std::countr_zero(startBits));
        const std::size_t runEnd = endWord * 64 + std::size_t(std::countr_zero(endBits)) + 1;
        startBits &= startBits - 1;
        endBits &= endBits - 1;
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
    }
}
