// Delta rows: each row as commands that replace the bytes where it differs from the seed row,
// the previous row as the printer holds it (all zero at the start). A command covers 1 to 8
// changed bytes: a command byte (count - 1) x 32 + offset, the unchanged bytes since the last
// command, with offsets of 31 and more as 31 followed by bytes of 255 and a last byte with the
// rest (0 ... 254); then the replacement bytes, inverted when set. The comparison is on the
// bytes as delivered, so with invert set the seed row starts as all ones, the delivered form
// of the printer's zero row. With sizePrefix the row starts with its command length as 16 bits,
// little-endian. Rows are not padded.
#pragma once

#include "raster/compress/GBitmapCompress.h"

class GDeltaRowCompress : public GBitmapCompress {
public:
    GDeltaRowCompress(std::uint16_t padMultiple, std::uint16_t invert, std::uint16_t sizePrefix);
    ~GDeltaRowCompress() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    std::uint16_t start() override;

    // The commands (no prefix) that turn the seed row into the rowBytes bytes of row, into
    // out, which holds maxRowBytes bytes; the seed row becomes the row. Answers the encoded
    // size.
    std::uint16_t encodeRow(const std::uint8_t* row, std::uint8_t* out);
    // rowBytes bytes as delivered, the printer's zero row after start.
    std::uint8_t* seedRow() { return seedRow_.data(); }
    void resetSeedRow();

private:
    std::uint16_t sizePrefix_;
    std::vector<std::uint8_t> seedRow_;
    // Where the runs of bytes that differ from the seed row start and end, a bit a byte.
    std::vector<std::uint64_t> starts_;
    std::vector<std::uint64_t> ends_;
};
