// The JPEG row encoder over the read stage (and a scale stage): one call compresses the whole
// image into the output buffer, checked by the library's own decompressor; failures and
// overflows end the image with nothing past the buffer; the destination's sink rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "raster/compress/GJPEGCompress.h"
#include "raster/compress/JpegDestination.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GReplicationScale.h"
#include "tests/raster/pipeline/PipelineTestSupport.h"
#include "tests/support/RecordingRowStage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Collects what one nextRow call reports. byteCount has 16 bits and rowsPerUse 8, so larger values
// show up here cut to their low bits.
struct Call {
    std::uint16_t status = 0;
    std::uint16_t rowIndex = 0;
    std::uint16_t byteCount = 0;
    std::uint8_t repeatCount = 0;
    std::uint8_t rowsPerUse = 0;
};

Call callOnce(GBitmapStrategy& top, Bytes& output) {
    Call call;
    call.status =
        top.nextRow(output, call.rowIndex, call.byteCount, call.repeatCount, call.rowsPerUse);
    return call;
}

// A 24-bit bitmap's bytes: a smooth gradient, or noise.
Bytes gradient(int width, int height) {
    // Rows follow one another without padding. The widths passed in, 40, 64 and 16, give rows of
    // 120, 192 and 48 bytes, multiples of four, so alignment to four bytes would add nothing.
    Bytes bytes(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            // At 40 by 32 this runs from 97 to 167, so the cast does not wrap. A wrap would put a
            // hard edge in the image and spoil the small error bound checked after decoding.
            p[2] = static_cast<std::uint8_t>(128 + (x - y));
        }
    }
    return bytes;
}

Bytes noise(int width, int height) {
    // The fixed seed keeps the stream sizes repeatable. Noise compresses badly, which the tests
    // for long streams and for overflow rely on.
    std::mt19937 random(7);
    Bytes bytes(std::size_t(width) * height * 3);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// The red-first rows the read stage delivers from the bitmap, one after another.
Bytes deliveredRows(const GBitmap& bitmap) {
    const GBox box = bitmap.bounds();
    // A second, independent read stage with the same kind as the chain's gives the reference
    // pixels, so the comparison covers the channel order and row order the encoder was really fed.
    GBitmapRead read(GBitmap::kReadRedFirst, box.left, box.top, box.right, box.bottom, bitmap);
    RecordingRowStage recorder(&read);
    recorder.pullAll();
    Bytes all;
    for (const RecordedRow& row : recorder.rows) {
        all.insert(all.end(), row.bytes.begin(), row.bytes.end());
    }
    return all;
}

struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes pixels;
};

// The library's decompressor over the stream.
Decoded decode(const Bytes& stream) {
    jpeg_decompress_struct decompressor{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before the decompressor is created, since creation can
    // already report errors. The library's standard handler exits the process on a fatal error, so
    // a badly broken stream ends the whole test program instead of failing one test.
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    jpeg_mem_src(&decompressor, stream.data(), static_cast<unsigned long>(stream.size()));
    Decoded out;
    if (jpeg_read_header(&decompressor, TRUE) == JPEG_HEADER_OK) {
        // output_width, output_height and output_components are settled by this call, so the pixel
        // buffer is sized after it. For a three-component JPEG the default output is RGB, which
        // matches the red-first reference rows.
        jpeg_start_decompress(&decompressor);
        out.width = static_cast<int>(decompressor.output_width);
        out.height = static_cast<int>(decompressor.output_height);
        out.components = decompressor.output_components;
        out.pixels.resize(std::size_t(out.width) * out.height * out.components);
        // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out anew on
        // each pass. All lines have to be read before jpeg_finish_decompress, which otherwise
        // raises an error.
        while (decompressor.output_scanline < decompressor.output_height) {
            JSAMPROW row =
                &out.pixels[std::size_t(decompressor.output_scanline) * out.width * out.components];
            jpeg_read_scanlines(&decompressor, &row, 1);
        }
        jpeg_finish_decompress(&decompressor);
    }
    jpeg_destroy_decompress(&decompressor);
    return out;
}

// Where the start-of-frame marker's height, width and components lie in the stream.
struct Frame {
    // The -1 values remain when no marker is found, so a missing frame cannot match an expected
    // size.
    int height = -1;
    int width = -1;
    int components = -1;
};

Frame baselineFrame(const Bytes& stream) {
    // Starts after the two-byte start-of-image marker and takes the first FF C0 pair. Two length
    // bytes and one precision byte follow the marker, so height sits at i + 5, width at i + 7 and
    // the component count at i + 9. For 40 by 32 the bytes 00 20 00 28 03 read as 32, 40 and 3.
    // The loop bound keeps i + 9 inside the stream.
    for (std::size_t i = 2; i + 9 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] == 0xC0) {
            return {stream[i + 5] << 8 | stream[i + 6], stream[i + 7] << 8 | stream[i + 8],
                    stream[i + 9]};
        }
    }
    return {};
}

// read (kind 3) -> [scale to the size] -> the encoder, over the bitmap's bytes.
struct JpegChain {
    JpegChain(Bytes& bits, std::int16_t width, std::int16_t height, std::uint8_t depth,
              std::int16_t outWidth = 0, std::int16_t outHeight = 0)
        : encoder(new GJPEGCompress(4, 0)),
          processor(new GBitmapRead(GBitmap::kReadRedFirst, 0, 0, width, height,
                                    bitmapOver(bits, width, height, depth)),
                    outHeight != 0
                        ? new GReplicationScale(GPoint{0, 0}, GPoint{outWidth, outHeight})
                        : nullptr,
                    nullptr, nullptr, nullptr, encoder) {}
    // Has to stay declared before processor: members are initialised in declaration order, and the
    // processor's constructor is handed this pointer. It is kept so the tests can set the output
    // buffer and read the total.
    GJPEGCompress* encoder;
    GBitmapProcessor processor;
};

TEST(GJPEGCompress, CompressesTheWholeImageInOneCall) {
    Bytes bits = gradient(40, 32);
    JpegChain chain(bits, 40, 32, 24);
    // As large as the uncompressed pixels, 3840 bytes, so the total also fits the 16-bit byteCount
    // and the two can be compared directly.
    Bytes output(40 * 32 * 3);
    setJpegOutputBuffer(chain.encoder, output);
    const Call call = callOnce(chain.processor, output);
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(call.rowsPerUse, 32) << "scanlines written";
    EXPECT_EQ(call.rowIndex, 32);
    EXPECT_EQ(call.repeatCount, 1);
    const std::uint32_t total = jpegOutputByteCount(chain.encoder);
    // Stops the test here on a failed encode, because the checks below index total - 2 and total -
    // 1.
    ASSERT_GT(total, 4u);
    EXPECT_EQ(call.byteCount, total);
    EXPECT_EQ(chain.encoder->palette(), nullptr);
    EXPECT_EQ(chain.encoder->maxRowBytes(), 0);

    const Bytes stream(output.begin(), output.begin() + total);
    EXPECT_EQ(stream[0], 0xFF);
    EXPECT_EQ(stream[1], 0xD8);
    EXPECT_EQ(stream[total - 2], 0xFF);
    EXPECT_EQ(stream[total - 1], 0xD9);
    const Frame frame = baselineFrame(stream);
    EXPECT_EQ(frame.height, 32);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.components, 3);

    const Decoded decoded = decode(stream);
    ASSERT_EQ(decoded.width, 40);
    ASSERT_EQ(decoded.height, 32);
    const Bytes expected = deliveredRows(bitmapOver(bits, 40, 32, 24));
    ASSERT_EQ(decoded.pixels.size(), expected.size());
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(int(decoded.pixels[i]) - int(expected[i])));
    }
    EXPECT_LE(worst, 12) << "quality 95 stays close to the rows";

    const Call again = callOnce(chain.processor, output);
    EXPECT_EQ(again.byteCount, 0) << "the image is finished";
}

TEST(GJPEGCompress, StreamsPast64KBKeepTheFullTotal) {
    Bytes bits = noise(300, 300);
    JpegChain chain(bits, 300, 300, 24);
    Bytes output(300 * 300 * 3);
    setJpegOutputBuffer(chain.encoder, output);
    const Call call = callOnce(chain.processor, output);
    const std::uint32_t total = jpegOutputByteCount(chain.encoder);
    ASSERT_GT(total, 0xFFFFu);
    // byteCount keeps the low 16 bits: a total of 70000 would be reported as 4464. The real length
    // has to come from jpegOutputByteCount, as the decode below shows. In the same way 300 rows
    // are reported as 44.
    EXPECT_EQ(call.byteCount, total & 0xFFFF);
    EXPECT_EQ(call.rowsPerUse, 300 & 0xFF) << "8 bits";
    EXPECT_EQ(decode(Bytes(output.begin(), output.begin() + total)).height, 300);
}

TEST(GJPEGCompress, WritesEachRowAsOftenAsItIsUsed) {
    Bytes bits = gradient(64, 24);
    // Scales 24 rows to 48 at an unchanged width, so each source row is used twice. The encoder
    // has to write it twice, and the counts are in output scanlines.
    JpegChain chain(bits, 64, 24, 24, 64, 48);
    Bytes output(64 * 48 * 3);
    setJpegOutputBuffer(chain.encoder, output);
    const Call call = callOnce(chain.processor, output);
    EXPECT_EQ(call.rowsPerUse, 48);
    EXPECT_EQ(call.rowIndex, 48);
    const std::uint32_t total = jpegOutputByteCount(chain.encoder);
    ASSERT_GT(total, 0u);
    const Decoded decoded = decode(Bytes(output.begin(), output.begin() + total));
    EXPECT_EQ(decoded.width, 64);
    EXPECT_EQ(decoded.height, 48);
}

TEST(GJPEGCompress, AnOverflowEndsTheImageWithNothingPastTheBuffer) {
    Bytes bits = noise(8, 8);
    JpegChain chain(bits, 8, 8, 24);
    Bytes output(192 + 64, 0xEE);
    // The encoder is given 192 of the 256 bytes, while nextRow below receives the full vector. The
    // limit therefore has to come from the buffer set here. The remaining 64 bytes stay in the
    // same allocation as a guard, so an overrun shows as a changed 0xEE.
    setJpegOutputBuffer(chain.encoder, std::span(output).first(192));
    const Call call = callOnce(chain.processor, output);
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(call.byteCount, 0);
    EXPECT_EQ(call.repeatCount, 1);
    EXPECT_EQ(call.rowsPerUse, 1);
    EXPECT_EQ(jpegOutputByteCount(chain.encoder), 0u);
    EXPECT_EQ(Bytes(output.begin() + 192, output.end()), Bytes(64, 0xEE));
    EXPECT_EQ(callOnce(chain.processor, output).byteCount, 0) << "the encoder is idle";
}

TEST(GJPEGCompress, RowsOtherThan24BitFailCleanly) {
    Bytes bits(16 * 8, 0x80);
    JpegChain chain(bits, 16, 8, 8);
    Bytes output(4096);
    setJpegOutputBuffer(chain.encoder, output);
    const Call call = callOnce(chain.processor, output);
    EXPECT_EQ(call.byteCount, 0);
    EXPECT_EQ(call.repeatCount, 1);
    EXPECT_EQ(jpegOutputByteCount(chain.encoder), 0u);
    EXPECT_EQ(callOnce(chain.processor, output).byteCount, 0);
}

TEST(GJPEGCompress, WithoutAnOutputBufferNothingIsWritten) {
    Bytes bits = gradient(16, 16);
    JpegChain chain(bits, 16, 16, 24);
    Bytes output(4096);
    // setJpegOutputBuffer is left out on purpose: the buffer passed to nextRow does not stand in
    // for it. A null encoder is also accepted and counts 0 bytes.
    EXPECT_EQ(callOnce(chain.processor, output).byteCount, 0);
    EXPECT_EQ(jpegOutputByteCount(chain.encoder), 0u);
    EXPECT_EQ(jpegOutputByteCount(nullptr), 0u);
}

TEST(GJPEGCompress, StartFailsWithoutAStageBelow) {
    GJPEGCompress encoder(4, 0);
    EXPECT_EQ(encoder.start(), 0);
    Bytes output(16);
    // The encoder must still answer a pull after a failed start, with an empty row.
    EXPECT_EQ(callOnce(encoder, output).byteCount, 0);
}

// The sink's calls for a stream of size bytes, written the way the library writes.
std::vector<std::size_t> sinkCalls(std::size_t size) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    std::vector<std::size_t> calls;
    installJpegDestination(
        &compressor,
        [](void* context, const JOCTET*, std::size_t count) {
            static_cast<std::vector<std::size_t>*>(context)->push_back(count);
            return true;
        },
        &calls);
    jpeg_destination_mgr& destination = *compressor.dest;
    // Has to run before the loop, which writes through next_output_byte and counts free_in_buffer
    // down. The loop then keeps libjpeg's contract: empty_output_buffer is called just when no
    // space is left, and has to leave a fresh buffer behind.
    destination.init_destination(&compressor);
    for (std::size_t i = 0; i < size; ++i) {
        *destination.next_output_byte++ = static_cast<JOCTET>(i);
        if (--destination.free_in_buffer == 0) {
            destination.empty_output_buffer(&compressor);
        }
    }
    destination.term_destination(&compressor);
    jpeg_destroy_compress(&compressor);
    return calls;
}

TEST(JpegDestination, SendsFullStagingBuffersThenTheRest) {
    // With an exact multiple of 4096 the last byte already triggers a flush, so termination finds
    // nothing left and must not send an empty fourth piece. Five extra bytes go out at
    // termination, and an empty stream makes no call at all.
    EXPECT_EQ(sinkCalls(3 * 4096), (std::vector<std::size_t>{4096, 4096, 4096}))
        << "no termination call";
    EXPECT_EQ(sinkCalls(4096 + 5), (std::vector<std::size_t>{4096, 5}));
    EXPECT_EQ(sinkCalls(0), std::vector<std::size_t>{});
}

} // namespace
