// The PCL XL writer's delivery of filled buffers: 256 MiB written through the writer's stream
// into a channel in memory, with spooler page breaks on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "foundation/SettingIds.h"
#include "pclxl/GSaltor.h"

namespace {
// A channel in memory: the bytes go into a ring of 64 KiB; it counts bytes and page breaks.
struct MemoryChannel {
    // A write has to fit in the ring whole. rawWrite takes a 16-bit count, at most 65535, so a
    // write that starts at position 0 fits.
    std::vector<std::uint8_t> ring = std::vector<std::uint8_t>(65536);
    std::size_t position = 0;
    std::uint32_t bytes = 0;
    std::uint32_t pageBreaks = 0;
};

// The layer holds no state of its own: the counts live in the MemoryChannel behind the channel
// reference, so a new channel starts again from zero.
class MemoryLayer : public GDriverLayer {
public:
    std::uint32_t driverKey(const MJobServices*) const override { return 0; }
    MJobServices* findPrintDriver(std::uint32_t) const override { return nullptr; }
    void deleteChannel(GPrintChannel*) const override {}
    std::uint16_t rawWrite(GPrintChannel& channel, const std::uint8_t* data,
                           std::uint16_t count) const override {
        MemoryChannel& memory = of(channel);
        // A write is not split at the end of the ring. At position 60000 a count of 8000 would end
        // at 68000, past 65536, so it goes to the front and leaves the position at 8000.
        if (memory.position + count > memory.ring.size()) {
            memory.position = 0;
        }
        std::memcpy(memory.ring.data() + memory.position, data, count);
        memory.position += count;
        memory.bytes += count;
        return 0;
    }
    std::uint16_t pageBreak(GPrintChannel& channel) const override {
        ++of(channel).pageBreaks;
        return 0;
    }
    std::uint32_t bytesWritten(const GPrintChannel& channel) const override {
        return of(const_cast<GPrintChannel&>(channel)).bytes;
    }
    bool isUsable(const GPrintChannel&) const override { return true; }

    // Undoes the cast made in XLFlush, so the reference must come from a MemoryChannel; a real
    // GPrintChannel must not reach this layer.
    static MemoryChannel& of(GPrintChannel& channel) {
        return *reinterpret_cast<MemoryChannel*>(&channel);
    }
};

// The page breaks the writer must ask for when n buffers of `size` bytes follow `start` bytes.
std::uint32_t expectedPageBreaks(std::uint32_t start, std::uint32_t size, std::uint32_t n) {
    std::uint32_t count = start;
    std::uint32_t last = 0;
    std::uint32_t breaks = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        count += size;
        // With a limit of 100000, start 0, size 40000 and n 6, the counts 40000 and 80000 break
        // because they are below the limit, 120000 and 160000 do not, 200000 breaks as 120000 past
        // the last break, and 240000 does not: 3 in all.
        if (count < GPrintingLanguage::kPageBreakBytes ||
            count - last > GPrintingLanguage::kPageBreakBytes) {
            ++breaks;
            last = count;
        }
    }
    return breaks;
}

void XLFlush(benchmark::State& state) {
    constexpr std::uint32_t kTotal = 256u << 20;
    constexpr std::uint32_t kBlock = 1u << 20;
    MemoryLayer layer;
    GDriverLayer* previous = GDriverLayer::installed();
    GDriverLayer::install(&layer);
    const std::vector<std::uint8_t> block(kBlock, 0x5A);
    std::uint64_t delivered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the writer and the document start, so it is destroyed after both.
        MemoryChannel channel;
        GSaltor writer("XL", nullptr, nullptr, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                       GPeripheral::kNoAddOns);
        GDocumentStart start("Bench", "LPT1:", nullptr, 0);
        start.setOutputChannel(reinterpret_cast<GPrintChannel*>(&channel));
        writer.visitDocumentStart(start);
        // Empties the stream before timing, so that the document's opening bytes do not share a
        // buffer with the measured blocks and startBytes is the count from which
        // expectedPageBreaks goes on.
        outputBufferFlush(writer.stream());
        const std::uint32_t startBytes = channel.bytes;
        const std::uint32_t startBreaks = channel.pageBreaks;
        state.ResumeTiming();
        for (std::uint32_t written = 0; written < kTotal; written += kBlock) {
            outputBufferWrite(writer.stream(), block.data(), kBlock);
        }
        state.PauseTiming();
        const std::uint32_t buffers = kTotal / GSaltor::kStreamBufferSize;
        if (channel.pageBreaks - startBreaks !=
            expectedPageBreaks(startBytes, GSaltor::kStreamBufferSize, buffers)) {
            state.SkipWithError("page breaks do not follow the 100000-byte rule");
        }
        // The sum is 64 bits wide because 16 iterations of 256 MiB already reach 4 GiB.
        delivered += channel.bytes - startBytes;
        start.takeOutputChannel();
        state.ResumeTiming();
    }
    // The installed layer is a local of this function, so the earlier one goes back before it
    // ends.
    GDriverLayer::install(previous);
    state.SetBytesProcessed(static_cast<std::int64_t>(delivered));
}
BENCHMARK(XLFlush)->Unit(benchmark::kMillisecond);
} // namespace
