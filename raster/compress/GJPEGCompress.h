// The final stage that sends a whole 24-bit image as one baseline JPEG stream (quality 95,
// all tables): one nextRow call pulls every row of the stage below into the JPEG library and
// leaves the stream in the output buffer given beforehand. It answers byteCount = the low 16
// bits of the stream's size (jpegOutputByteCount has all 32), repeatCount 1, rowsPerUse = the
// scanlines written (8 bits) and rowIndex = the next row index. A row the stage below uses
// repeatCount times is written as that many scanlines, never past the image height.
//
// A library error, rows other than 24-bit, too few rows or a stream that does not fit the
// output buffer end the image: byteCount 0, repeatCount and rowsPerUse 1, a stream size of 0,
// and the encoder idle. A call after the image is finished answers byteCount 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "raster/compress/GBitmapCompress.h"

class GJPEGCompress : public GBitmapCompress {
public:
    // padMultiple and invert are not used.
    GJPEGCompress(std::uint16_t padMultiple, std::uint16_t invert);
    ~GJPEGCompress() override;

    std::uint16_t nextRow(std::span<std::uint8_t> buffer, std::uint16_t& rowIndex,
                          std::uint16_t& byteCount, std::uint8_t& repeatCount,
                          std::uint8_t& rowsPerUse) override;
    // Fails without a stage below. maxRowBytes stays 0: the caller sizes the output buffer.
    std::uint16_t start() override;
    const GPaletteTable* palette() const override { return nullptr; }

    // Where the stream goes: the sink never writes past the buffer.
    void setOutputBuffer(std::span<std::uint8_t> buffer);
    // The stream's size, 0 until an image is finished whole.
    std::uint32_t outputByteCount() const { return total_; }

private:
    struct Library;

    // Compresses the image; false when it ended at the catch point.
    bool compressImage();
    // Steps from the library's creation to the start of compression.
    void setUpCompressor();
    static bool sinkBytes(void* encoder, const std::uint8_t* bytes, std::size_t count);

    std::uint16_t done_ = 0;
    std::uint16_t nextRowIndex_ = 0;
    std::uint16_t rowIndex_ = 0;
    std::uint8_t repeatCount_ = 0;
    std::uint8_t rowsPerUse_ = 0;
    std::uint16_t byteCount_ = 0;
    std::uint16_t started_ = 0;
    std::uint8_t scanlinesWritten_ = 0;
    std::uint8_t usesLeft_ = 0;
    std::unique_ptr<Library> library_;
    // The sink: the caller's buffer, its capacity and the bytes written.
    std::uint8_t* output_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t total_ = 0;
};

// The calling protocol's names for the two sink calls.
void setJpegOutputBuffer(GJPEGCompress* encoder, std::span<std::uint8_t> buffer);
std::uint32_t jpegOutputByteCount(const GJPEGCompress* encoder);
