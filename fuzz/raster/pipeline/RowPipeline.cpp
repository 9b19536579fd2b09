// A row pipeline read -> scale -> clip -> depth stage -> recording stage over a bitmap of fuzzed
// format, with a fuzzed source rectangle, destination box, region box and selector, read kind,
// depth stage (ordered dither with a fuzzed matrix, 24-bit or 8-bit gray conversion), pulled to
// the end; or the same description assembled by the pipeline processor with a fuzzed dither
// mode. Stages whose start fails are left out, as when a chain is assembled.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/GRGBColor.h"
#include "raster/pipeline/GBitmapClip.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "raster/pipeline/GBitmapRead.h"
#include "raster/pipeline/GConvertTo24BPP.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/GMono8Conv.h"
#include "raster/pipeline/GMonoOrderedDither.h"
#include "raster/pipeline/GReplicationScale.h"
#include "tests/support/RecordingRowStage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

namespace {

// A box near the bitmap: small signed corners, extents that may be empty, inverted or large.
GBox fuzzedBox(fuzz::FuzzInput& f, std::uint16_t widthRange, std::uint16_t heightRange) {
    const auto left = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()));
    const auto top = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()));
    const auto width = static_cast<std::int16_t>(f.word() % widthRange - 16);
    const auto height = static_cast<std::int16_t>(f.word() % heightRange - 16);
    return GBox{left, top, static_cast<std::int16_t>(left + width),
                static_cast<std::int16_t>(top + height)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    const auto bitsPerPixel = f.byte();
    const auto planes = f.byte();
    const auto alignment = f.byte();
    const auto flags = f.byte(); // rgbOrder, bottomUp, mirrored, palette, region kind
    const auto width = static_cast<std::int16_t>(f.word() % 600 - 8);
    const auto height = static_cast<std::int16_t>(f.byte() % 200 - 4);
    const GBox source = fuzzedBox(f, 700, 260);
    const GBox destination = fuzzedBox(f, 3000, 1200);
    const GBox regionBox = fuzzedBox(f, 3000, 1200);
    const auto selector = static_cast<std::int16_t>(f.byte() % 3);
    const auto readKind = static_cast<std::uint16_t>(f.byte() % 5);
    const auto depthStage = f.byte(); // 0 none, 1 dither, 2 to 24 bits, 3 to gray, 4+ processor
    const auto ditherMode = static_cast<std::uint16_t>(f.byte() % 4);
    const auto matrixWidth = f.byte();
    const auto matrixHeight = f.byte();
    std::vector<std::uint8_t> cells(std::size_t(matrixWidth) * matrixHeight);
    for (std::uint8_t& cell : cells) {
        cell = f.byte();
    }
    const GDitherMatrix matrix(matrixWidth, matrixHeight, cells.data(), 600);
    GPaletteTable* palette = nullptr;
    if ((flags >> 3) & 1) {
        palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
        for (std::uint8_t n = f.byte() % 5; n > 0; --n) {
            palette->append(new GRGBColor(f.byte(), f.byte(), f.byte(), f.byte()));
        }
    }
    std::vector<std::uint8_t> bits(f.rest(), f.rest() + f.remaining());
    const GBitmap bitmap(0, bits.empty() ? nullptr : bits.data(),
                         static_cast<std::uint32_t>(bits.size()), alignment,
                         GBox{0, 0, width, height}, bitsPerPixel, planes, flags & 1, 0, palette,
                         (flags >> 1) & 1, (flags >> 2) & 1, 0, 0, 0, 0, 0, 0, 0);
    if (bitmap.isNull()) {
        return 0; // the palette went with the body that could not be made
    }

    const GClipToSingleRectangle single(regionBox, selector, GClippingRegion::kWinding, 0);
    const GClipToRectangle none(std::vector<GBox>{}, selector, GClippingRegion::kWinding, 0);
    const GClippingRegion* region =
        (flags >> 4) & 1 ? static_cast<const GClippingRegion*>(&none) : &single;
    const GDitherMatrix* usedMatrix = (flags >> 5) & 1 ? nullptr : &matrix;

    if (depthStage % 8 >= 4) {
        GBox box = destination;
        auto* recorder = new RecordingRowStage(nullptr);
        GBitmapProcessor processor(source.left, source.top, source.right, source.bottom, &box,
                                   (flags >> 6) & 1 ? nullptr : region, bitmap, readKind,
                                   ditherMode, usedMatrix, recorder, flags >> 7, nullptr);
        // The final stage is gone when the processor has nothing to deliver.
        auto* top = dynamic_cast<RecordingRowStage*>(processor.next());
        if (top == nullptr) {
            return 0;
        }
        top->pullAll();
        for (const RecordedRow& row : top->rows) {
            if (row.byteCount > processor.maxRowBytes()) {
                __builtin_trap();
            }
        }
        return 0;
    }

    GBitmapRead read(readKind, source.left, source.top, source.right, source.bottom, bitmap);
    read.start();
    GBitmapStrategy* top = &read;
    GReplicationScale scale(GPoint{destination.left, destination.top},
                            GPoint{destination.right, destination.bottom});
    scale.setNext(top);
    if (scale.start() != 0) {
        top = &scale;
    }
    GBitmapClip clip(region);
    clip.setNext(top);
    if (clip.start() != 0) {
        top = &clip;
    }
    GMonoOrderedDither dither(destination, usedMatrix, nullptr);
    GConvertTo24BPP to24(destination);
    GMono8Conv toGray(destination, nullptr);
    GBitmapStrategy* const depthStages[] = {nullptr, &dither, &to24, &toGray};
    if (GBitmapStrategy* stage = depthStages[depthStage % 4]) {
        stage->setNext(top);
        if (stage->start() != 0) {
            top = stage;
        }
    }
    RecordingRowStage recorder(top);
    recorder.pullAll();
    for (const RecordedRow& row : recorder.rows) {
        if (row.byteCount > top->maxRowBytes()) {
            __builtin_trap(); // a stage claimed more than the buffer it was given
        }
    }
    return 0;
}
