// Sends a fuzzed bitmap through the PCL 5e writer's raster output on one letter page: a raster
// command with fuzzed rectangles and clip, or a raster paint as a pattern, in a fuzzed raster
// colour mode. The strict PCL 5 reader and its raster layer must accept what was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GBrush.h"
#include "command/GClipToRectangle.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "command/GState.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GConfiguration.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "image/ImageClasses.h"
#include "media/GMedia.h"
#include "media/MediaClasses.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/Pcl5Classes.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/Pcl5RasterReader.h"

namespace {
// Each input is consumed as a fixed sequence of fields: pixel format, flags, colour mode, extents,
// two rectangles, up to three clips, a scale and an optional palette, with the remaining bytes as
// pixels. These become a bitmap and the state of one document, whose page is started through the
// writer, given any clips and one drawing visit, then ended. The output gathers in a memory
// channel and is parsed first as a job, then as rasters; an error in either aborts.
GBox fuzzedBox(fuzz::FuzzInput& f) {
    // Braces evaluate their elements left to right, so the four words are taken in a fixed order.
    return {f.signedWord(), f.signedWord(), f.signedWord(), f.signedWord()};
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows(),
                 pcl5ClassRows(), mediaClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    const auto bitsPerPixel = f.byte();
    const auto flags = f.byte(); // palette, pattern, pre-scaled, 277, clip list, transparent
    const auto colorSpace = static_cast<std::int16_t>(f.byte() % 5);
    // Widths run from -8 to 691 and heights from -4 to 95, so empty and negative extents occur
    // too: a word of 5 gives width -3.
    const auto width = static_cast<std::int16_t>(f.word() % 700 - 8);
    const auto height = static_cast<std::int16_t>(f.byte() % 100 - 4);
    const GBox source = fuzzedBox(f);
    const GBox destination = fuzzedBox(f);
    std::vector<GBox> clips(f.byte() % 4);
    for (GBox& box : clips) {
        box = fuzzedBox(f);
    }
    // The signed byte counts sixteenths, giving -8 to 7.9375: 24 becomes 1.5 and 0xF0 becomes -1.
    const float scale = static_cast<float>(static_cast<std::int8_t>(f.byte())) / 16.0f;
    GPaletteTable* palette = nullptr;
    if ((flags & 1) != 0) {
        palette = new GPaletteTable(KitPtrOrderedVector<GColor>{});
        // The count is read once, before any colour, and is at most 299.
        for (std::uint16_t n = f.word() % 300; n > 0; --n) {
            palette->append(new GRGBColor(f.byte(), f.byte(), f.byte(), 255));
        }
    }
    // The pixels must be taken last, since they are whatever the fields above left over.
    std::vector<std::uint8_t> bits(f.rest(), f.rest() + f.remaining());
    const GBitmap bitmap(0, bits.empty() ? nullptr : bits.data(),
                         static_cast<std::uint32_t>(bits.size()), 4, GBox{0, 0, width, height},
                         bitsPerPixel, 1, 0, 0, palette, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    // Declared ahead of the writer, so it is destroyed after the writer that prints into it.
    MemoryPrintChannel channel;
    GPcl5e writer("PCL", nullptr, new GConfiguration(kConfigurationId), kLanguageWriterId,
                  kAddOnSettingId, GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
    auto* document = new GState(kDocumentSetId);
    document->insert(new GValueAttribute(colorSpace, kColorSpaceId));
    document->insert(new GValueAttribute((flags >> 3) & 1, kScaledResolutionId));
    auto* start = new GDocumentStart("fuzz", "job", "LPT1:", nullptr, document, 0);
    start->setOutputChannel(&channel);
    writer.processCommand(GCommandPtr(start));
    auto* page = new GState(kPageSetId);
    page->insert(new GMedia("paper", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                            kDefaultMediaId, 0, nullptr, nullptr));
    page->insert(new GTransformAttribute(0, {150, 100}, {scale, scale}));
    writer.processCommand(GCommandPtr(new GPageStart(page, 0)));
    if (!clips.empty()) {
        GClipToRectangle clip(clips, 0, 0, 0);
        writer.visitClipToRectangle(clip);
    }
    // The pattern bit wins over the pre-scaled bit: flags of 6 paint a pattern, and the two
    // rectangles go unused.
    if ((flags & 2) != 0) {
        GBrush brush(new GRasterPaint(bitmap, (flags >> 5) & 1, (flags >> 6) & 1), 0);
        writer.visitBrush(brush);
    } else if ((flags & 4) != 0) {
        GPreScaledRasterGraphic graphic(bitmap, nullptr, source, destination, GBitmap());
        writer.visitRasterGraphic(graphic);
    } else {
        GRasterGraphic graphic(bitmap, nullptr, source, destination, GBitmap());
        writer.visitRasterGraphic(graphic);
    }
    // Page and document are closed before the channel is read, so the reader gets the finished
    // job.
    writer.processCommand(GCommandPtr(new GPageEnd()));
    writer.processCommand(GCommandPtr(new GDocumentEnd()));
    const Pcl5Job job = readPcl5(
        {reinterpret_cast<const std::uint8_t*>(channel.bytes.data()), channel.bytes.size()});
    const Pcl5Rasters rasters = readPcl5Rasters(job);
    if (!job.ok() || !rasters.ok()) {
        std::fprintf(stderr, "%s%s at %zu\n", job.error.c_str(), rasters.error.c_str(),
                     job.errorOffset);
        std::abort();
    }
    return 0;
}
