/*
 * Turns the rows of a bitmap pipeline into a run of PCL XL read operators, each followed by its
 * embedded bytes. xlSendImageBlocks pulls rows straight into one buffer and repeats them there,
 * while BlockWriter counts the lines gathered so far and emits operator and data when the next row
 * might not fit. A block's start line is the sum of the lines sent before it, so bytes and line
 * counts must advance together. The begin and end operators are left to the caller.
 */
#include "pclxl/XLImageBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "raster/pipeline/GBitmapStrategy.h"

namespace {
constexpr std::uint32_t kMinimumBlock = 16384;

using Buffer = std::unique_ptr<std::uint8_t[]>;

Buffer allocate(std::uint32_t size) {
    return Buffer(new (std::nothrow) std::uint8_t[size]);
}

// The block being filled: its bytes, its lines and the line it starts at.
class BlockWriter {
public:
    BlockWriter(OutputStreamContext* c, bool pattern, std::uint16_t compressMode)
        : c_(c), pattern_(pattern), compressMode_(compressMode) {}

    void send(const std::uint8_t* bytes, std::uint32_t count) {
        // Nothing gathered means no operator, so flushing an empty block writes nothing.
        if (lines_ == 0) {
            return;
        }
        (pattern_ ? xlReadRastPattern : xlReadImage)(c_, startLine_, lines_, compressMode_);
        xlEmbeddedBytes(c_, bytes, count);
        startLine_ = static_cast<std::uint16_t>(startLine_ + lines_);
        lines_ = 0;
    }
    void addLines(std::uint16_t lines) { lines_ = static_cast<std::uint16_t>(lines_ + lines); }

private:
    OutputStreamContext* c_;
    bool pattern_;
    std::uint16_t compressMode_;
    std::uint16_t startLine_ = 0;
    std::uint16_t lines_ = 0;
};
} // namespace

std::uint32_t xlImageBlockSize(std::uint32_t rowBytes) {
    std::uint32_t size = kMinimumBlock;
    // 20000 bytes give 32768; exactly 16384 stays at 16384.
    while (size < rowBytes) {
        size <<= 1;
    }
    return size;
}

bool xlSendImageBlocks(OutputStreamContext* c, GBitmapStrategy& source, bool pattern,
                       std::uint16_t compressMode) {
    const GBox bounds = source.bounds();
    const std::int32_t height = bounds.bottom - bounds.top;
    if (height <= 0) {
        return true;
    }
    std::uint32_t largest = std::max<std::uint32_t>(source.maxRowBytes(), 1);
    std::uint32_t blockSize = xlImageBlockSize(largest);
    Buffer block = allocate(blockSize);
    if (!block) {
        return false;
    }
    BlockWriter writer(c, pattern, compressMode);
    // Rows are fetched straight into the block, which always has room for the largest row.
    std::uint32_t used = 0;
    std::int32_t lines = 0;
    while (lines < height) {
        // Reaching the block size already counts as full, so 4096-byte rows go three to a block:
        // 12288 + 4096 is 16384.
        if (used != 0 && used + largest >= blockSize) {
            writer.send(block.get(), used);
            used = 0;
        }
        std::uint16_t rowIndex = 0;
        std::uint16_t byteCount = 0;
        std::uint8_t repeatCount = 0;
        std::uint8_t rowsPerUse = 0;
        const std::uint16_t status = source.nextRow(std::span(block.get() + used, blockSize - used),
                                                    rowIndex, byteCount, repeatCount, rowsPerUse);
        if (status == GBitmapStrategy::kCallAgain) {
            const std::uint32_t wanted = source.maxRowBytes();
            // Without this exit a source that repeats the same request would be asked again
            // forever.
            if (wanted <= blockSize - used) {
                return false; // the buffer already held what the source asks for
            }
            largest = wanted;
            // Gathered rows go out before the buffer is replaced, since the old bytes are freed
            // with it.
            writer.send(block.get(), used);
            used = 0;
            if (largest > blockSize) {
                blockSize = xlImageBlockSize(largest);
                block = allocate(blockSize);
                if (!block) {
                    return false;
                }
            }
            continue;
        }
        if (byteCount == 0 || repeatCount == 0) {
            break;
        }
        const std::uint32_t rowBytes = std::min<std::uint32_t>(byteCount, blockSize - used);
        const std::int32_t perUse = std::max<std::uint8_t>(rowsPerUse, 1);
        std::uint32_t rowAt = used;
        for (std::uint8_t use = 0; use < repeatCount && lines < height; ++use) {
            if (use != 0) {
                if (used + largest >= blockSize) {
                    writer.send(block.get(), used);
                    // memmove, because the row may overlap its new place: one of 5000 bytes at
                    // offset 3000 does.
                    std::memmove(block.get(), block.get() + rowAt, rowBytes);
                    rowAt = 0;
                    used = 0;
                } else {
                    std::memcpy(block.get() + used, block.get() + rowAt, rowBytes);
                }
            }
            used += rowBytes;
            // With height 10, 8 lines done and 4 lines per use, 2 are counted.
            const std::int32_t counted = std::min(perUse, height - lines);
            writer.addLines(static_cast<std::uint16_t>(counted));
            lines += counted;
        }
    }
    // The last block is still waiting here, as the loop sends one only to make room.
    writer.send(block.get(), used);
    return true;
}
