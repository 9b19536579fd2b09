// A device-independent bitmap stretched onto a 1-bit page held as one band: an 8-bit gray
// 600-dpi Letter image (5100 x 6600, 33.7 MB) read, dithered and laid down row by row with
// SRCCOPY, beside memcpy of the image's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/RasterOperations.h"
#include "raster/engine/WorkBitmap.h"
#include "win16/DibTransferSeam.h"

namespace {

constexpr std::int16_t kWidth = 5100;
constexpr std::int16_t kHeight = 6600;

// The image: a gray ramp across, shifted from row to row; its 256-entry gray palette.
struct GrayImage {
    GrayImage() : info(40 + 4 * 256, 0), bits(std::size_t{kWidth} * kHeight) {
        kitEncodeU32(info.data(), 40);
        kitEncodeU32(info.data() + 4, kWidth);
        kitEncodeU32(info.data() + 8, kHeight);
        kitEncodeU16(info.data() + 12, 1);
        kitEncodeU16(info.data() + 14, 8);
        for (std::uint32_t i = 0; i < 256; ++i) {
            kitEncodeU32(info.data() + 40 + 4 * i, i * 0x010101u);
        }
        for (std::size_t y = 0; y < kHeight; ++y) {
            for (std::size_t x = 0; x < kWidth; ++x) {
                bits[y * kWidth + x] = static_cast<std::uint8_t>((x + y) / 23);
            }
        }
    }
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> bits;
};

const GrayImage& image() {
    static const GrayImage made;
    return made;
}

void BM_Memcpy8BitImage(benchmark::State& state) {
    const GrayImage& source = image();
    std::vector<std::uint8_t> copy(source.bits.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.bits.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copy.size()));
}
BENCHMARK(BM_Memcpy8BitImage)->Unit(benchmark::kMillisecond);

void BM_StretchDibOntoOneBitBand(benchmark::State& state) {
    const GrayImage& source = image();
    std::uint8_t* band = rasterengine::createWorkBitmap(kWidth, kHeight, 1, 1, 0);
    for (auto _ : state) {
        const INT16 rows =
            stretchDIBits(nullptr, band, 0, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight,
                          source.bits.data(), static_cast<DWORD>(source.bits.size()),
                          source.info.data(), static_cast<DWORD>(source.info.size()), nullptr,
                          gdi::rop::kSourceCopy, nullptr, nullptr, nullptr, 0);
        if (rows != kHeight) {
            state.SkipWithError("not every row was laid down");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.bits.size()));
    rasterengine::deleteWorkBitmap(band);
}
BENCHMARK(BM_StretchDibOntoOneBitBand)->Unit(benchmark::kMillisecond);

} // namespace
