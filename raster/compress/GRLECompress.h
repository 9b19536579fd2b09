// PackBits runs of each row and its zero pad bytes: control 0 ... 127 is a literal of
// control + 1 bytes that follow, control 255 ... 129 one byte that follows repeated
// 257 - control times (2 to 128). 128 is never written (the run-length decoders of the page
// languages read it as the end), and no end marker follows the last run. Two equal bytes at
// the start of a run become a repeat; inside a literal two equal bytes stay literal and a third
// turns them into a repeat of 3 taken out of the literal; no run crosses 128 bytes.
#pragma once

#include "raster/compress/GBitmapCompress.h"

class GRLECompress : public GBitmapCompress {
public:
    GRLECompress(std::uint16_t padMultiple, std::uint16_t invert);
    ~GRLECompress() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    std::uint16_t start() override;

    // Encodes the rowBytes bytes of row (inverted when set) and padBytes zero bytes into out,
    // which holds maxRowBytes bytes; row must have room for the pad after its bytes. Answers
    // the encoded size.
    std::uint16_t encodeRow(std::uint8_t* row, std::uint8_t* out);
    // The PackBits runs of n bytes, as above, into out; answers the encoded size. out holds
    // capacity bytes, at least the encoded size: bytes past that size may be overwritten.
    static std::size_t packBits(const std::uint8_t* in, std::size_t n, std::uint8_t* out,
                                std::size_t capacity);
    // The most packBits writes for n bytes.
    static std::size_t packBitsBound(std::size_t n) { return n + (n + 126) / 127; }

private:
    // No row encoded since start.
    static constexpr std::uint32_t kNoLastRow = 0x10000;

    // The inverted row with its pad, when invert is set.
    std::vector<std::uint8_t> inverted_;
    // The last row encoded (inverted and padded) and its runs.
    std::vector<std::uint8_t> lastInput_;
    std::vector<std::uint8_t> lastOutput_;
    std::uint32_t lastLength_ = kNoLastRow;
};
