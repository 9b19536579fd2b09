/*
 * Settles which brush block an operation draws with, matches its colours to the drawing mode and
 * serves its rows as runs of 32-bit words. chooseBrush comes first, recolorBrush then changes the
 * chosen block in place, and PatternRows reads the result. Brushes realised anew share one static
 * buffer, so each one overwrites the last.
 */
#include "raster/engine/BrushInUse.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "raster/engine/ColorModel.h"
#include "raster/engine/PhysicalBrush.h"
#include "raster/engine/WorkBitmap.h"

#include <algorithm>
#include <cstring>

namespace rasterengine {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// The brush realised anew when the one given cannot be drawn with.
GrowingBlock& reRealizationBuffer() {
    static GrowingBlock block;
    return block;
}

// A solid brush of the colour realised for the destination, or null.
std::uint8_t* realizeSolid(const std::uint8_t* destination, std::uint32_t colour) {
    std::array<std::uint8_t, platform::kLogBrushSize> logical{};
    kitEncodeU16(logical.data() + platform::kLogBrushStyle, platform::kBrushSolid);
    kitEncodeU32(logical.data() + platform::kLogBrushColor, colour);
    // The first call has no output block and yields the size needed; the second fills the block
    // and must answer 1.
    const std::uint32_t size =
        realizeObjectOnBitmap(destination, 0, 0, 0, kObjectBrush, logical.data(), nullptr);
    if (size == 0) {
        return nullptr;
    }
    std::uint8_t* block = reRealizationBuffer().reserve(size);
    if (block == nullptr) {
        return nullptr;
    }
    // A reused block still holds an earlier brush's bytes.
    std::memset(block, 0, size);
    return realizeObjectOnBitmap(destination, 0, 0, 0, kObjectBrush, logical.data(), block) == 1
               ? block
               : nullptr;
}

} // namespace

std::uint8_t* GrowingBlock::reserve(std::uint32_t size) {
    if (size > size_) {
        // The new block is obtained before the old one is freed, so a failed growth leaves the old
        // block usable. Growing does not carry the contents over and ends the life of pointers
        // handed out earlier.
        std::uint8_t* block = allocateEngineBlock(size);
        if (block == nullptr) {
            return nullptr;
        }
        freeEngineBlock(block_);
        block_ = block;
        size_ = size;
    }
    return block_;
}

bool chooseBrush(const std::uint8_t* destination, const EngineBitmap& target,
                 const std::uint8_t* brush, std::size_t blockSize, std::uint8_t*& chosen,
                 bool* copied) {
    chosen = nullptr;
    if (copied != nullptr) {
        *copied = false;
    }
    // No brush counts as success with chosen null, so callers must test chosen as well as the
    // result.
    if (brush == nullptr) {
        return true;
    }
    if (!brushFits(brush, blockSize)) {
        chosen = realizeSolid(destination, 0);
        return chosen != nullptr;
    }
    std::uint8_t* copy = bufferedBrush(brush);
    if (copy == nullptr) {
        return false;
    }
    // Planes go in the high byte and bits per pixel in the low: one plane of 24 bits gives 256 +
    // 24 = 280.
    const auto format = static_cast<std::uint16_t>(copy[physbrush::kPlanes] * 256 +
                                                   kitDecodeU16(copy + physbrush::kBitsPixel));
    const std::uint8_t solid = copy[physbrush::kSolidKind];
    // Only solid white or black is realised anew for another format; other brushes go on as
    // copied, even when the formats differ.
    if (format != target.format() &&
        (solid == physbrush::kSolidWhite || solid == physbrush::kSolidBlack)) {
        chosen = realizeSolid(destination, solid == physbrush::kSolidWhite ? kWhite : 0);
        return chosen != nullptr;
    }
    chosen = copy;
    if (copied != nullptr) {
        *copied = true;
    }
    return true;
}

void recolorBrush(std::uint8_t* brush, const DrawingMode& mode) {
    const std::uint32_t background = pixelOrder(mode.background);
    // The brush stores its colours in pixel order, so the mode's colours are converted before
    // comparing. Brushes that already match skip the recolouring.
    if (brush[physbrush::kStyle] == physbrush::kStyleHatched &&
        kitDecodeU32(brush + physbrush::kBackground) != background) {
        recolorHatch(brush, mode.background);
    }
    if (brush[physbrush::kMonochrome] == 1 &&
        (kitDecodeU32(brush + physbrush::kBackground) != background ||
         kitDecodeU32(brush + physbrush::kForeground) != pixelOrder(mode.text))) {
        recolorMonoPattern(brush, mode.text, mode.background);
    }
}

PatternRun PatternRows::run(int plane, std::int32_t y, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t brushPlane = plane < planes_ ? std::uint32_t(plane) : 0;
    // Rows repeat down the page, plane after plane. With 2 words a row and 8 rows, plane 1 at y =
    // 10 starts at (8 + 2) * 2 * 4 = 80 bytes.
    const std::uint8_t* row =
        rows0_ + (std::size_t{brushPlane} * rows_ + std::uint32_t(y) % rows_) * words_ * 4;
    const std::uint32_t start = first % words_;
    // A row that is long enough, or a run that does not wrap, is served straight from the brush
    // without copying.
    if (words_ >= kRunWords || count <= words_ - start) {
        return {row, words_, start};
    }
    // Whole periods from the start word: one period rotated to it, then doubled.
    const std::uint32_t length = words_ * ((std::min(count, kRunWords) + words_ - 1) / words_);
    // With 3 words a row, start 1 and count 8, if kRunWords is no smaller, length is 9 and the
    // period is words 1, 2, 0. Whole periods keep the pattern in phase when a reader wraps at
    // length.
    std::uint8_t* bytes = run_->bytes.data();
    const std::size_t tail = std::size_t{words_ - start} * 4;
    const std::size_t head = std::size_t{start} * 4;
    // The geometry alone cannot tell one row from another or show that the brush changed, so the
    // first period is compared too. The rest is copies of it. The next rebuild overwrites these
    // bytes, so a run must be used before then.
    if (run_->words == words_ && run_->start == start && run_->length == length &&
        std::memcmp(bytes, row + head, tail) == 0 && std::memcmp(bytes + tail, row, head) == 0) {
        return {bytes, length, 0};
    }
    std::memcpy(bytes, row + head, tail);
    std::memcpy(bytes + tail, row, head);
    for (std::uint32_t filled = words_; filled < length;) {
        // The filled part doubles until the remainder is smaller: 3 words, then 6, then 9.
        const std::uint32_t more = std::min(filled, length - filled);
        std::memcpy(bytes + std::size_t{filled} * 4, bytes, std::size_t{more} * 4);
        filled += more;
    }
    run_->words = words_;
    run_->start = start;
    run_->length = length;
    return {bytes, length, 0};
}

} // namespace rasterengine
