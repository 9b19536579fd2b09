// A 3900 x 1500 24-bit photo through read (red first) -> GJPEGCompress, beside the JPEG library
// called directly on the same rows with the same settings (quality 95, baseline, RGB input).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "image/GBitmap.h"
#include "image/HugeMemory.h"
#include "raster/compress/GJPEGCompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"

namespace {

// Both benchmarks compress one generated photo and report the compressed size and a rate in raw
// bytes. The first wraps the pixels in a bitmap and builds a new read stage, encoder and processor
// for each image, and one request for a row yields the complete JPEG. The second swaps the colour
// order once beforehand and then drives the library by hand, row by row. Its loop therefore leaves
// out the swap that the first pays for in each iteration.
constexpr std::int16_t kWidth = 3900;
constexpr std::int16_t kHeight = 1500;
// 11,700 bytes, already a multiple of 4, so rows follow each other without padding.
constexpr std::size_t kRowBytes = std::size_t(kWidth) * 3;

// Smooth colour fields with a little noise, stored blue first as a bitmap holds them.
const std::vector<std::uint8_t>& photoBytes() {
    // Built on the first call and kept, and both benchmarks call it before their loops, so
    // generating the photo is not timed.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out(kRowBytes * kHeight);
        std::uint32_t seed = 99;
        for (std::size_t y = 0; y < std::size_t(kHeight); ++y) {
            for (std::size_t x = 0; x < std::size_t(kWidth); ++x) {
                seed = seed * 1103515245u + 12345u;
                // The top four bits give a grain of 0 to 15. The fixed seed makes the noise the
                // same in every run.
                const unsigned grain = seed >> 28;
                std::uint8_t* p = &out[y * kRowBytes + x * 3];
                p[0] = static_cast<std::uint8_t>((x / 16 + y / 9) % 200 + grain);
                p[1] = static_cast<std::uint8_t>((x * y / 4000) % 180 + grain);
                p[2] = static_cast<std::uint8_t>(255 - (x / 16) % 240 + grain / 2);
            }
        }
        return out;
    }();
    return bytes;
}

void JpegThroughChain(benchmark::State& state) {
    std::vector<std::uint8_t> bits = photoBytes();
    const GBitmap bitmap(0, bits.data(), std::uint32_t(bits.size()), 1, GBox{0, 0, kWidth, kHeight},
                         24, 1, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<std::uint8_t> output(kRowBytes * kHeight);
    std::uint32_t total = 0;
    for (auto _ : state) {
        auto* encoder = new GJPEGCompress(4, 0);
        GBitmapProcessor processor(
            new GBitmapRead(GBitmap::kReadRedFirst, 0, 0, kWidth, kHeight, bitmap), nullptr,
            nullptr, nullptr, nullptr, encoder);
        // The encoder needs its destination before nextRow runs, because that single call produces
        // the whole image.
        setJpegOutputBuffer(encoder, output);
        std::uint16_t rowIndex = 0, byteCount = 0;
        std::uint8_t repeatCount = 0, rowsPerUse = 0;
        processor.nextRow(output, rowIndex, byteCount, repeatCount, rowsPerUse);
        // Read inside the loop body, while the processor that was given the encoder still exists.
        total = jpegOutputByteCount(encoder);
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["bytes"] = double(total);
    state.SetBytesProcessed(std::int64_t(state.iterations() * kRowBytes * kHeight));
}

void JpegLibraryDirect(benchmark::State& state) {
    // The rows red first, as the read stage delivers them.
    std::vector<std::uint8_t> rows = photoBytes();
    // Exchanges the first and third byte of each pixel: blue, green, red becomes red, green, blue.
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        std::swap(rows[i], rows[i + 2]);
    }
    std::vector<std::uint8_t> output(kRowBytes * kHeight);
    unsigned long size = 0;
    for (auto _ : state) {
        jpeg_compress_struct compressor{};
        jpeg_error_mgr errors{};
        compressor.err = jpeg_std_error(&errors);
        jpeg_create_compress(&compressor);
        unsigned char* out = output.data();
        // Reset for each image because the library overwrites it with the compressed length. On
        // entry it tells the library how much room the buffer has, here as much as the raw photo.
        size = output.size();
        jpeg_mem_dest(&compressor, &out, &size);
        // Must be set before jpeg_set_defaults, which chooses its parameters from the input colour
        // space.
        compressor.in_color_space = JCS_RGB;
        jpeg_set_defaults(&compressor);
        compressor.image_width = kWidth;
        compressor.image_height = kHeight;
        compressor.input_components = 3;
        jpeg_default_colorspace(&compressor);
        // Comes after the defaults, which would otherwise put back their own quality. TRUE limits
        // the quantisation values to the baseline range.
        jpeg_set_quality(&compressor, 95, TRUE);
        jpeg_start_compress(&compressor, TRUE);
        while (compressor.next_scanline < compressor.image_height) {
            // The library advances next_scanline as it accepts rows, so it serves as both row
            // index and loop counter.
            JSAMPROW row = &rows[std::size_t(compressor.next_scanline) * kRowBytes];
            jpeg_write_scanlines(&compressor, &row, 1);
        }
        // Writes out the remaining data and stores the final length in size, so it has to come
        // before the compressor is destroyed.
        jpeg_finish_compress(&compressor);
        jpeg_destroy_compress(&compressor);
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["bytes"] = double(size);
    // Counts 17,550,000 raw bytes per image, as the other benchmark does, so the two rates compare
    // directly whatever the compressed sizes are.
    state.SetBytesProcessed(std::int64_t(state.iterations() * kRowBytes * kHeight));
}

BENCHMARK(JpegThroughChain)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLibraryDirect)->Unit(benchmark::kMillisecond);

} // namespace
