/*
 * Resizes rows from the stage below by repeating or dropping whole pixels and rows. start compares
 * the source and destination boxes, picks the buffers and builds sourceOf_, the source pixel of
 * each output pixel, with byte tables on top for 1-bit rows. nextRow asks verticalStep how many
 * source rows to pass over and how often to use the next one, fetches it and widens or narrows it
 * through scaleRow. vError_ carries the vertical remainder from row to row, and skipRows must
 * advance it exactly as the same number of delivered rows would.
 */
#include "raster/pipeline/GReplicationScale.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// repeatCount is a single byte, so longer repeats are handed out over several calls.
constexpr std::uint32_t kMaxRepeat = 255;
// More distinct byte patterns than this are gathered pixel by pixel (64 KB of tables).
constexpr std::size_t kMaxByteTables = 64;

#if defined(__SSE2__)
// Each bit of the 16 bytes at in twice, into the 32 bytes at out.
void doubleSixteenBytes(const std::uint8_t* in, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    for (int half = 0; half < 2; ++half) {
        // One source byte per 16-bit lane, its bits spread to the even places, then doubled.
        __m128i y = half == 0 ? _mm_unpacklo_epi8(bytes, zero) : _mm_unpackhi_epi8(bytes, zero);
        // Each step moves half of the remaining bits further up, leaving a gap below every bit:
        // 0xA0 ends as 0x4400 after the three masks, and doubling then gives 0xCC00.
        y = _mm_and_si128(_mm_or_si128(y, _mm_slli_epi16(y, 4)), _mm_set1_epi16(0x0F0F));
        y = _mm_and_si128(_mm_or_si128(y, _mm_slli_epi16(y, 2)), _mm_set1_epi16(0x3333));
        y = _mm_and_si128(_mm_or_si128(y, _mm_slli_epi16(y, 1)), _mm_set1_epi16(0x5555));
        y = _mm_or_si128(y, _mm_slli_epi16(y, 1));
        // The high byte of each lane goes first.
        y = _mm_or_si128(_mm_slli_epi16(y, 8), _mm_srli_epi16(y, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * half), y);
    }
}
#endif

} // namespace

std::vector<std::uint16_t> GReplicationScale::sourcePixels(std::uint16_t srcW, std::uint16_t dstW,
                                                           std::uint8_t depth) {
    std::vector<std::uint16_t> map;
    if (srcW == 0 || dstW == 0) {
        return map;
    }
    map.reserve(dstW);
    if (depth == 24) {
        // Error term: each source pixel taken moves the target t on by dstW / srcW pixels.
        std::uint32_t error = srcW;
        std::uint32_t t = 0;
        std::uint32_t j = 0;
        // Both limits are needed: the map never grows past dstW entries, and no index reaches
        // srcW, so later reads stay within the source row.
        while (map.size() < dstW && j < srcW) {
            const auto s = static_cast<std::uint16_t>(j++);
            map.push_back(s);
            std::uint32_t copies = 0;
            if (dstW < srcW) {
                // Shrinking 6 pixels to 4, error goes 6, 4, 2, 4 from one taken pixel to the next,
                // and the map becomes 0, 1, 2, 4.
                while (error <= srcW) {
                    ++t;
                    error += dstW;
                }
                error -= srcW;
                copies = 1;
            } else {
                const std::uint32_t before = t;
                // Counts how many output pixels fall to this source pixel. From 2 to 4 pixels,
                // each runs the loop twice before t moves, giving 0, 0, 1, 1.
                do {
                    if (error >= dstW) {
                        ++t;
                        error -= dstW;
                    }
                    error += srcW;
                    ++copies;
                } while (t == before);
            }
            for (std::uint32_t c = 1; c < copies && map.size() < dstW; ++c) {
                map.push_back(s);
            }
            // t is the lowest source index the next round may take, so this is where pixels are
            // dropped when shrinking.
            while (j < t && j < srcW) {
                ++j;
            }
        }
        return map;
    }
    // 16.16 fixed point: A(s) = s * step, step = dstW / srcW rounded up.
    const std::uint64_t step = (std::uint64_t(dstW) * 65536 + srcW - 1) / srcW;
    const auto at = [step](std::uint32_t s) {
        return static_cast<std::uint32_t>((s * step) >> 16);
    };
    for (std::uint32_t s = 0; s < srcW && map.size() < dstW; ++s) {
        // A source pixel that lands on the same output position as the one before is dropped: 6 to
        // 4 pixels keeps 0, 2, 3 and 5.
        if (s != 0 && at(s) <= at(s - 1)) {
            continue;
        }
        const std::uint32_t copies = std::max<std::uint32_t>(1, at(s + 1) - at(s));
        for (std::uint32_t c = 0; c < copies && map.size() < dstW; ++c) {
            map.push_back(static_cast<std::uint16_t>(s));
        }
    }
    return map;
}

std::uint16_t GReplicationScale::start() {
    // Cleared first, so that each early return below leaves the stage not ready.
    ready_ = 0;
    if (next_ == nullptr) {
        return 0;
    }
    outputRow_ = 0;
    pending_ = 0;
    sourceBox_ = next_->bounds();
    const std::int32_t srcW = std::int32_t(sourceBox_.right) - sourceBox_.left;
    const std::int32_t dstW = std::int32_t(destination_.right) - destination_.left;
    const std::int32_t srcH = std::int32_t(sourceBox_.bottom) - sourceBox_.top;
    const std::int32_t dstH = std::int32_t(destination_.bottom) - destination_.top;
    if (srcW <= 0 || dstW <= 0 || srcH <= 0 || dstH <= 0) {
        return 0;
    }
    srcW_ = static_cast<std::uint16_t>(srcW);
    dstW_ = static_cast<std::uint16_t>(dstW);
    srcH_ = static_cast<std::uint16_t>(srcH);
    dstH_ = static_cast<std::uint16_t>(dstH);
    hScale_ = dstW_ != srcW_;
    vScale_ = dstH_ != srcH_;
    vShrink_ = dstH_ < srcH_;
    // The starting values differ because verticalStep uses the term differently: shrinking from
    // srcH_ makes the first step take one row without skipping.
    vError_ = vShrink_ ? srcH_ : 0;
    depth_ = next_->bitsPerPixel();
    srcRowBytes_ = next_->maxRowBytes();
    std::uint32_t rowBytes = (std::uint32_t(dstW_) * depth_ + 7) / 8;
    if (!hScale_) {
        // Rows pass through the caller's buffer, which must hold what the stage below writes.
        rowBytes = std::max<std::uint32_t>(rowBytes, srcRowBytes_);
    }
    // Row sizes are reported in 16 bits, so a longer row is refused rather than cut.
    if (rowBytes > 0xFFFF) {
        return 0;
    }
    maxRowBytes_ = static_cast<std::uint16_t>(rowBytes);
    const bool scalable = depth_ == 1 || depth_ == 4 || depth_ == 8 || depth_ == 24;
    if (hScale_ && scalable && srcRowBytes_ < (std::uint32_t(srcW_) * depth_ + 7) / 8) {
        return 0; // the rows below are too short for the pixels they claim
    }
    // The longest repeat of one source row is dstH_ / srcH_ rounded up. From 10 to 2560 rows it is
    // 256, one more than a single call can report, so the row must be kept for a second call.
    const bool tallRepeats =
        vScale_ && !vShrink_ && std::uint32_t(dstH_ + srcH_ - 1) / srcH_ > kMaxRepeat;
    // Left empty when neither case applies; nextRow takes that as the sign to let the stage below
    // write straight into the caller's buffer.
    rowBuffer_.assign(hScale_ || tallRepeats ? srcRowBytes_ : 0, 0);
    sourceOf_.clear();
    byteRefs_.clear();
    alignedBytes_ = 0;
    alignedWidth_ = 0;
    doubles_ = false;
    byteTables_.clear();
    // For other depths sourceOf_ stays empty and scaleRow falls to its default case.
    if (hScale_ && scalable) {
        sourceOf_ = sourcePixels(srcW_, dstW_, depth_);
        if (depth_ == 1) {
            buildByteTables();
        }
    }
    ready_ = 1;
    return 1;
}

void GReplicationScale::buildByteTables() {
    // Output pixels come from source bytes in order, so each source byte gives one run of
    // them: one pattern of its bit positions (3 bits each, at most 32, packed into a key),
    // whose table is shared by every source byte with the same pattern.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t> tables;
    std::vector<std::uint32_t> refs;
    const std::size_t sourceBytes = (std::size_t(srcW_) + 7) / 8;
    refs.reserve(sourceBytes);
    std::size_t x = 0;
    for (std::size_t k = 0; k < sourceBytes; ++k) {
        const std::size_t first = x;
        std::pair<std::uint64_t, std::uint64_t> key{0, 0};
        while (x < sourceOf_.size() && sourceOf_[x] / 8 == k) {
            const std::size_t i = x - first;
            // A table entry has 32 bits, so a source byte that yields more pixels cannot use one.
            // byteRefs_ is still empty at this return, which sends scaleOneBit to its
            // pixel-by-pixel path.
            if (i == 32) {
                byteTables_.clear();
                return;
            }
            const std::uint64_t bit = sourceOf_[x++] % 8;
            (i < 21 ? key.first : key.second) |= bit << (i % 21 * 3);
        }
        const auto length = static_cast<std::uint32_t>(x - first);
        // The length belongs in the key: one pixel from bit 0 and two pixels from bit 0 both pack
        // to zeros and would otherwise share a table.
        key.second |= std::uint64_t(length) << 40;
        // The new number is the count before insertion, which matches the order in which tables
        // are appended, so table n starts at n * 256.
        const auto [found, added] =
            tables.try_emplace(key, static_cast<std::uint32_t>(tables.size()));
        if (added) {
            if (tables.size() > kMaxByteTables) {
                byteTables_.clear();
                return;
            }
            for (std::uint32_t v = 0; v < 256; ++v) {
                std::uint32_t word = 0;
                for (std::uint32_t i = 0; i < length; ++i) {
                    // Output pixel i goes to bit 31 - i and the bits past length stay 0, so
                    // entries can be joined by OR without disturbing their neighbours.
                    word |= ((v >> (7 - sourceOf_[first + i] % 8)) & 1u) << (31 - i);
                }
                byteTables_.push_back(word);
            }
        }
        // Table number above, pixel count in the low 8 bits. A source byte that gives no pixels
        // has length 0 and adds nothing to the row.
        refs.push_back(found->second << 8 | length);
    }
    byteRefs_ = std::move(refs);
    // The leading run of source bytes with the first one's table and a whole-byte output.
    const std::uint32_t first = byteRefs_.empty() ? 0 : byteRefs_[0];
    // Enlarging three times gives 24 pixels per source byte and a width of 3; a length of 12 or 0
    // gives 0 and no aligned run.
    alignedWidth_ = (first & 0xFF) % 8 == 0 ? (first & 0xFF) / 8 : 0;
    alignedBytes_ = 0;
    while (alignedWidth_ != 0 && alignedBytes_ < byteRefs_.size() &&
           byteRefs_[alignedBytes_] == first) {
        ++alignedBytes_;
    }
    doubles_ = alignedWidth_ == 2;
    for (std::size_t i = 0; doubles_ && i < 16; ++i) {
        // Two output bytes per source byte do not yet mean that each bit appears exactly twice, so
        // the positions are checked. Width 2 ensures that the first 16 entries exist.
        doubles_ = sourceOf_[i] == i / 2;
    }
}

// Advances the vertical error by one source row used and returns how many output rows that row
// fills. When shrinking it first skips the source rows to be dropped, so it must run before
// next_->nextRow.
std::uint32_t GReplicationScale::verticalStep() {
    if (vShrink_) {
        // From 6 to 4 rows, vError_ goes 6, 4, 2, 4, 2 and the steps are 1, 1, 2, 1, so source
        // rows 0, 1, 3 and 4 are used. vError_ stays between 1 and srcH_.
        const std::int32_t a =
            std::max<std::int32_t>(1, (std::int32_t(srcH_) + dstH_ - vError_) / dstH_);
        vError_ += a * dstH_ - srcH_;
        if (a > 1) {
            next_->skipRows(static_cast<std::uint16_t>(a - 1));
        }
        return 1;
    }
    // From 4 to 6 rows, the first call gives 2 and leaves vError_ at 2, the second gives 1 and
    // leaves 0, and the pattern repeats.
    const std::uint32_t a = static_cast<std::uint32_t>(std::max<std::int32_t>(1, dstH_ - vError_));
    if (a % srcH_ == 0) {
        vError_ = 0;
        return a / srcH_;
    }
    vError_ = srcH_ - std::int32_t(a % srcH_);
    return a / srcH_ + 1;
}

std::uint16_t GReplicationScale::nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                                         std::uint16_t& byteCount, std::uint8_t& repeatCount,
                                         std::uint8_t& rowsPerUse) {
    if (std::uint16_t status; refusesRow(buffer, byteCount, repeatCount, status)) {
        return status;
    }
    std::uint16_t status = kRowDone;
    std::uint32_t repeat = 1;
    if (pending_ != 0) {
        // A further use of the row held from the last call.
        repeat = std::min(pending_, kMaxRepeat);
        pending_ -= repeat;
        byteCount = heldBytes_;
        rowsPerUse = heldRowsPerUse_;
    } else {
        if (vScale_) {
            repeat = verticalStep();
        }
        if (repeat > kMaxRepeat) {
            pending_ = repeat - kMaxRepeat;
            repeat = kMaxRepeat;
        }
        const std::span<std::uint8_t> target = rowBuffer_.empty() ? buffer : std::span(rowBuffer_);
        status = next_->nextRow(target, rowIndex, byteCount, repeatCount, rowsPerUse);
        if (byteCount == 0) {
            byteCount = srcRowBytes_; // the buffer keeps the last row
        }
        // Kept for the calls that reuse this row without asking the stage below; scaleRow also
        // reads heldBytes_ for depths without a rule.
        heldBytes_ = byteCount;
        heldRowsPerUse_ = rowsPerUse;
    }
    repeatCount = static_cast<std::uint8_t>(repeat);
    // Replaces the index from the stage below, which counts source rows, with the position in the
    // output.
    rowIndex = outputRow_;
    outputRow_ = static_cast<std::uint16_t>(outputRow_ + repeat);
    if (hScale_) {
        // Scaled anew on each use, since rowBuffer_ holds the unscaled row and the caller's buffer
        // is not relied on between calls.
        byteCount = scaleRow(rowBuffer_.data(), buffer.data());
    } else if (!rowBuffer_.empty()) {
        std::memcpy(buffer.data(), rowBuffer_.data(),
                    std::min<std::size_t>(byteCount, rowBuffer_.size()));
    }
    return status;
}

// Counts output rows: first the uses left of a held row, then the rest turned into source rows for
// the stage below, with vError_ moved on to match.
void GReplicationScale::skipRows(std::uint16_t count) {
    if (count == 0) {
        return;
    }
    outputRow_ = static_cast<std::uint16_t>(outputRow_ + count);
    std::uint32_t n = count;
    const std::uint32_t fromHeld = std::min(n, pending_);
    pending_ -= fromHeld;
    n -= fromHeld;
    if (n == 0 || next_ == nullptr) {
        return;
    }
    if (vScale_ && dstH_ != 0 && srcH_ != 0) {
        if (vShrink_) {
            // Does n shrinking steps at once: from 6 to 4 rows, skipping 3 at the start gives c =
            // 4 and vError_ = 4, the same as steps of 1, 1 and 2.
            const std::int64_t c = (std::int64_t(n) * srcH_ + dstH_ - vError_) / dstH_;
            vError_ += static_cast<std::int32_t>(c * dstH_ - std::int64_t(n) * srcH_);
            n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(c, 0, 0xFFFF));
        } else {
            // A skip may end amid the repeats of a source row. From 4 to 6 rows, skipping 1 gives
            // c = 4, so no source row is passed and vError_ = 4; the next verticalStep then
            // returns the one use that remains. The largest c fits in 32 bits.
            const std::uint32_t c = n * srcH_ + static_cast<std::uint32_t>(vError_);
            vError_ = static_cast<std::int32_t>(c % dstH_);
            n = c / dstH_;
        }
    }
    next_->skipRows(static_cast<std::uint16_t>(std::min<std::uint32_t>(n, 0xFFFF)));
}

std::uint16_t GReplicationScale::scaleRow(const std::uint8_t* in, std::uint8_t* out) const {
    const std::size_t pixels = sourceOf_.size();
    switch (depth_) {
    case 1:
        scaleOneBit(in, out);
        return static_cast<std::uint16_t>((pixels + 7) / 8);
    case 4:
        for (std::size_t x = 0; x < pixels; x += 2) {
            const auto nibble = [in](std::uint16_t s) {
                // The even pixel sits in the high half of its byte.
                return (s & 1) != 0 ? in[s / 2] & 0x0F : in[s / 2] >> 4;
            };
            // With an odd number of pixels the last byte's low half is 0.
            const unsigned low = x + 1 < pixels ? nibble(sourceOf_[x + 1]) : 0;
            out[x / 2] = static_cast<std::uint8_t>(nibble(sourceOf_[x]) << 4 | low);
        }
        return static_cast<std::uint16_t>((pixels + 1) / 2);
    case 8:
        for (std::size_t x = 0; x < pixels; ++x) {
            out[x] = in[sourceOf_[x]];
        }
        return static_cast<std::uint16_t>(pixels);
    case 24:
        for (std::size_t x = 0; x < pixels; ++x) {
            const std::uint8_t* p = in + std::size_t(sourceOf_[x]) * 3;
            out[x * 3] = p[0];
            out[x * 3 + 1] = p[1];
            out[x * 3 + 2] = p[2];
        }
        return static_cast<std::uint16_t>(pixels * 3);
    default: {
        // Depths without a rule pass unscaled, cut to the output row.
        const auto n = std::min<std::size_t>({heldBytes_, maxRowBytes_, rowBuffer_.size()});
        if (n != 0) {
            std::memcpy(out, in, n);
        }
        return static_cast<std::uint16_t>(n);
    }
    }
}

void GReplicationScale::scaleOneBit(const std::uint8_t* in, std::uint8_t* out) const {
    if (byteRefs_.empty()) {
        const std::size_t pixels = sourceOf_.size();
        // The loop only sets bits, so bytes left from an earlier row have to be cleared first.
        std::memset(out, 0, (pixels + 7) / 8);
        for (std::size_t x = 0; x < pixels; ++x) {
            const std::uint16_t s = sourceOf_[x];
            if ((in[s / 8] >> (7 - s % 8) & 1) != 0) {
                out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        return;
    }
    const std::uint32_t* tables = byteTables_.data();
    const std::size_t sourceBytes = byteRefs_.size();
    std::size_t k = 0;
    // Leading source bytes that each give the same whole number of output bytes (whole-number
    // enlargements) are stored independently of each other.
    const auto storeAligned = [&]<unsigned Bytes>() {
        const std::uint32_t* table = tables + (byteRefs_[0] >> 8) * 256;
        const std::size_t end = alignedBytes_;
        std::uint8_t* to = out;
        // As many source bytes at a time as fill one 64-bit word of output.
        constexpr unsigned perWord = 8 / Bytes;
        for (; k + perWord <= end; k += perWord) {
            std::uint64_t word = 0;
            [&]<unsigned... I>(std::integer_sequence<unsigned, I...>) {
                ((word |= 32 >= 8 * Bytes * I
                              ? std::uint64_t(table[in[k + I]]) << (32 - 8 * Bytes * I)
                              : std::uint64_t(table[in[k + I]]) >> (8 * Bytes * I - 32)),
                 ...);
            }(std::make_integer_sequence<unsigned, perWord>{});
            if constexpr (std::endian::native == std::endian::little) {
                // The first output byte is the most significant one and must come first in memory.
                word = __builtin_bswap64(word);
            }
            // Three-byte entries go two to a word, so only 6 of its 8 bytes are stored.
            std::memcpy(to, &word, perWord * Bytes);
            to += perWord * Bytes;
        }
        for (; k < end; ++k) {
            std::uint32_t word = table[in[k]];
            if constexpr (std::endian::native == std::endian::little) {
                word = __builtin_bswap32(word);
            }
            std::memcpy(to, &word, Bytes);
            to += Bytes;
        }
        out = to;
    };
#if defined(__SSE2__)
    // Handles blocks of 16 source bytes and moves k and out on; storeAligned for width 2 then
    // continues with the rest of the run.
    if (doubles_) {
        for (; k + 16 <= alignedBytes_; k += 16) {
            doubleSixteenBytes(in + k, out);
            out += 32;
        }
    }
#endif
    switch (alignedWidth_) {
    case 1:
        storeAligned.template operator()<1>();
        break;
    case 2:
        storeAligned.template operator()<2>();
        break;
    case 3:
        storeAligned.template operator()<3>();
        break;
    case 4:
        storeAligned.template operator()<4>();
        break;
    default:
        break;
    }
    // The other output bits gather from bit 63 of acc down; whole 32-bit words are written out.
    std::uint64_t acc = 0;
    unsigned filled = 0;
    for (; k < sourceBytes; ++k) {
        const std::uint32_t ref = byteRefs_[k];
        // filled is below 32 here, so the shift is at least 1 and an entry of up to 32 bits fits
        // under those already gathered.
        acc |= std::uint64_t(tables[(ref >> 8) * 256 + in[k]]) << (32 - filled);
        filled += ref & 0xFF;
        if (filled >= 32) {
            const auto word = static_cast<std::uint32_t>(acc >> 32);
            out[0] = static_cast<std::uint8_t>(word >> 24);
            out[1] = static_cast<std::uint8_t>(word >> 16);
            out[2] = static_cast<std::uint8_t>(word >> 8);
            out[3] = static_cast<std::uint8_t>(word);
            out += 4;
            acc <<= 32;
            filled -= 32;
        }
    }
    // Rounds up to whole bytes: 12 bits left give two bytes, the second with its low four bits 0.
    for (unsigned i = 0; i < filled; i += 8) {
        *out++ = static_cast<std::uint8_t>(acc >> 56);
        acc <<= 8;
    }
}
