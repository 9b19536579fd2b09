// The PostScript writer into a channel that discards its bytes: a whole 1-bit Letter page at
// 600 dpi through writeImage (ASCII85 with run-length, and binary), beside the row pipeline
// and encoder alone and a memcpy of the encoded bytes; and rectangles and long polylines.
// `ninja ps-images` and `ninja ps-vectors` run them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/DiscardingChannel.h"
#include "bench/support/DiscardingPSLibClient.h"
#include "bench/support/RowPages.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "command/GPolyLineGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GState.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "image/GrayConversion.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "raster/pipeline/GBitmapProcessor.h"
#include "tests/support/ChannelDriverLayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sections are timed by hand with this because one iteration holds several measurements, while the
// library's own timer gives a single figure. The steady clock does not jump when the system time
// is set.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A writer of the settings inside a Letter page at 600 dpi, writing into a discarding channel.
class Job {
public:
    // Puts the writer into the state drawing needs: document start with the settings and channel,
    // then page start with the medium. The setting pointers go into the document's set and are not
    // deleted here.
    explicit Job(std::vector<MPersistent*> settings) {
        channel_.open("bench");
        writer_ = std::make_unique<GPostScript>("PS", nullptr, new GConfiguration(kConfigurationId),
                                                kLanguageWriterId, kAddOnSettingId,
                                                GPeripheral::kAddOnKind, GPeripheral::kNoAddOns);
        auto* set = new GState(kDocumentSetId);
        for (MPersistent* setting : settings) {
            set->insert(setting);
        }
        auto* start = new GDocumentStart("bench", "job", "LPT1:", nullptr, set, 0);
        // The channel must be attached before the command is handed over, since the writer meets
        // it while processing the document start.
        start->setOutputChannel(&channel_);
        writer_->processCommand(GCommandPtr(start));
        auto* page = new GState(kPageSetId);
        // 5100 x 6600 dots is 8.5 x 11 inches at 600 dpi. The 4800 x 6400 area set in by 150 and
        // 100 leaves equal margins: 150 + 4800 + 150 = 5100 and 100 + 6400 + 100 = 6600.
        page->insert(new GMedia("Letter", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
        writer_->processCommand(GCommandPtr(new GPageStart(page, 0)));
    }
    // Ends the document while the channel is still alive, as members are destroyed only after this
    // body.
    ~Job() { writer_->processCommand(GCommandPtr(new GDocumentEnd())); }

    GPostScript& writer() { return *writer_; }
    // A running total for the whole job; callers subtract two readings to get the bytes of one
    // step.
    std::uint32_t bytes() const { return channel_.bytesWritten(); }

private:
    // The order matters: members are destroyed in reverse, so the writer goes before the channel
    // it writes to, and the layer goes last.
    ChannelDriverLayer layer_;
    DiscardingChannel channel_;
    std::unique_ptr<GPostScript> writer_;
};

// The pipeline and the data encoder alone: each row from the pipeline straight into a data
// block of a context with the writer's encoding.
template <class Encoder> double pipelineAndEncoder(const GBitmap& page, const PSLibContext& like) {
    DiscardingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    // Both flags come from the writer's own context, so the same encoding is measured on both
    // sides of the comparison.
    context.binaryMode = like.binaryMode;
    context.ascii85 = like.ascii85;
    const auto start = Clock::now();
    GBox box{0, 0, kPageWidth, kPageHeight};
    GBitmapProcessor pipeline(0, 0, kPageWidth, kPageHeight, &box, nullptr, page, 0, 2, nullptr,
                              new Encoder(1, 0), 0, &defaultGray);
    std::vector<std::uint8_t> row(pipeline.maxRowBytes());
    for (std::int32_t rows = 0; rows < kPageHeight;) {
        std::uint16_t rowIndex, byteCount;
        std::uint8_t repeatCount, rowsPerUse;
        pipeline.nextRow(row, rowIndex, byteCount, repeatCount, rowsPerUse);
        // One result from the pipeline can stand for several uses, each covering several rows.
        // With repeatCount 3 and rowsPerUse 2 the bytes are written three times and the page
        // advances by 6 rows.
        for (std::uint8_t use = 0; use < repeatCount; ++use) {
            psLibWriteDataBlock(&context, row.data(), byteCount);
        }
        rows += repeatCount * rowsPerUse;
    }
    // Flushed inside the timed stretch, as the writer's side is in imagePage, so text still
    // buffered is counted in both.
    psLibFlush(&context);
    return secondsSince(start);
}

// The page through writeImage. Counters: the pipeline and data encoder alone, a memcpy of the
// bytes the writer sent, and the writer's time beyond the pipeline and encoder in such memcpys
// ("beyond_x_memcpy").
template <class Encoder>
void imagePage(benchmark::State& state, std::vector<MPersistent*> settings) {
    const GBitmap page = letterPage(1);
    const GBox whole{0, 0, kPageWidth, kPageHeight};
    Job job(std::move(settings));
    // Filling the source and zeroing the target touch the memory beforehand, so the first memcpy
    // is not charged for its first use.
    std::vector<std::uint8_t> from(8u << 20, 0x5A);
    std::vector<std::uint8_t> to(from.size());
    double writerSeconds = 0;
    double aloneSeconds = 0;
    double copySeconds = 0;
    std::uint64_t encoded = 0;
    for (auto _ : state) {
        const std::uint32_t before = job.bytes();
        auto start = Clock::now();
        job.writer().writeImage(page, whole, whole, false, 0);
        // Without the flush, part of the page could still sit in the library's buffer when the
        // channel's byte count is read below.
        psLibFlush(job.writer().library());
        writerSeconds += secondsSince(start);
        // Capped at the 8,388,608 bytes of the copy buffers, so the memcpy stays inside them. The
        // "bytes" counter adds up the capped figure.
        const std::uint32_t sent = std::min<std::uint32_t>(job.bytes() - before, from.size());
        encoded += sent;

        // The library's timer covers writeImage and the flush only. The two comparisons run in the
        // same iteration, so all three meet similar machine conditions, and are timed by hand.
        state.PauseTiming();
        aloneSeconds += pipelineAndEncoder<Encoder>(page, *job.writer().library());
        start = Clock::now();
        std::memcpy(to.data(), from.data(), sent);
        benchmark::DoNotOptimize(to.data());
        copySeconds += secondsSince(start);
        state.ResumeTiming();
    }
    // Divides a sum by the number of iterations, turning the totals into figures for one page.
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["alone_ms"] = benchmark::Counter(aloneSeconds * 1000, average);
    state.counters["memcpy_ms"] = benchmark::Counter(copySeconds * 1000, average);
    // A ratio of totals, so the iteration count cancels out. If the writer took 12 ms, the
    // pipeline and encoder 9 ms and the memcpy 0.5 ms, the result is (12 - 9) / 0.5 = 6.
    state.counters["beyond_x_memcpy"] = (writerSeconds - aloneSeconds) / copySeconds;
    state.counters["bytes"] = benchmark::Counter(double(encoded), average);
}

void PSImagePageAscii85RunLength(benchmark::State& state) {
    // The template argument has to match the compression the writer uses under these settings;
    // otherwise the subtraction in imagePage would compare different work.
    imagePage<GRLECompress>(state, {new GValueAttribute(1, kAscii85Id)});
}
void PSImagePageBinary(benchmark::State& state) {
    imagePage<GNoCompress>(
        state, {new GValueAttribute(0, kAsciiOnlyId), new GValueAttribute(0, kAscii85Id)});
}
BENCHMARK(PSImagePageAscii85RunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(PSImagePageBinary)->Unit(benchmark::kMillisecond);

// 100,000 rectangles per iteration.
void PSVectorRectangles(benchmark::State& state) {
    constexpr int kRectangles = 100000;
    Job job({});
    std::vector<std::unique_ptr<GRectangleGraphic>> shapes;
    for (int i = 0; i < 1000; ++i) {
        // The last shape starts at 3996, 5994 and ends at 4296, 6194, so each one lies within the
        // 4800 x 6400 area. The shapes are built before the loop, which keeps their construction
        // out of the timing.
        const auto x = static_cast<std::int16_t>(i * 4 % 4000);
        const auto y = static_cast<std::int16_t>(i * 6 % 6000);
        shapes.push_back(std::make_unique<GRectangleGraphic>(
            GBox{x, y, static_cast<std::int16_t>(x + 300), static_cast<std::int16_t>(y + 200)},
            nullptr, 0));
    }
    for (auto _ : state) {
        for (int i = 0; i < kRectangles; ++i) {
            // The 1,000 shapes are gone through 100 times in each iteration.
            benchmark::DoNotOptimize(job.writer().visitRectangleGraphic(*shapes[i % 1000]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kRectangles);
}
BENCHMARK(PSVectorRectangles)->Unit(benchmark::kMillisecond);

// 1,000,000 points per iteration in 16 polylines of 62,500 (a command holds at most 65,535).
void PSVectorPolyLine(benchmark::State& state) {
    constexpr std::uint16_t kPerShape = 62500;
    constexpr int kShapes = 16;
    std::vector<GPoint> points(kPerShape);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The coordinates wrap separately and stay within 0 to 4799 and 0 to 6399, which fits 16
        // bits. Point 4800, for example, is (0, 1600), since 33,600 % 6400 = 1600.
        points[i] = {static_cast<std::int16_t>(i % 4800), static_cast<std::int16_t>(i * 7 % 6400)};
    }
    // A single command is visited 16 times per iteration, so the points are copied into it only
    // once, before timing.
    GPolyLineGraphic line(GPointArray(points.data(), kPerShape, false, 0), nullptr, 0);
    Job job({});
    for (auto _ : state) {
        for (int i = 0; i < kShapes; ++i) {
            benchmark::DoNotOptimize(job.writer().visitPolyLineGraphic(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kPerShape);
}
BENCHMARK(PSVectorPolyLine)->Unit(benchmark::kMillisecond);

} // namespace
