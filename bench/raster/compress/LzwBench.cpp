// LZW compression and expansion of a 64 KB settings-like buffer (informational), in MB/s of
// the settings.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GCompressLZW15.h"
#include "tests/support/SettingsLikeBytes.h"

namespace {

// Both benchmarks pass a GCompressLZW15 member function to measure, which runs it once per
// iteration from one memory buffer into another. The expanding benchmark first has to make its own
// input by compressing the settings.
constexpr std::size_t kInputSize = 64 * 1024;
using Step = bool (GCompressLZW15::*)(std::istream&, std::ostream&);

// Runs the step over input into a fixed buffer, counting the settings' bytes.
void measure(benchmark::State& state, Step step, const std::vector<char>& input) {
    // The coder and the output room outlive the loop, so their setup is not timed. The streams are
    // rebuilt in each pass, so that reading and writing start again at the first byte.
    GCompressLZW15 lzw;
    std::vector<char> room(kInputSize * 2);
    for (auto _ : state) {
        KitFixedBufferStream in(static_cast<const void*>(input.data()), input.size());
        KitFixedBufferStream out(room.data(), room.size());
        if (!(lzw.*step)(in, out)) {
            state.SkipWithError("the step failed");
        }
        benchmark::DoNotOptimize(room.data());
    }
    // Uses kInputSize, not input.size(), because expansion reads codes: 10 iterations count 655360
    // bytes in either direction.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kInputSize));
}

std::vector<char> settings() {
    const auto bytes = settingsLikeBytes(kInputSize, 1);
    return std::vector<char>(bytes.begin(), bytes.end());
}

void LzwCompress(benchmark::State& state) {
    measure(state, &GCompressLZW15::compress, settings());
}
BENCHMARK(LzwCompress);

// Compression runs before measure starts its loop, so its time is not counted.
void LzwExpand(benchmark::State& state) {
    const std::vector<char> input = settings();
    KitFixedBufferStream in(static_cast<const void*>(input.data()), input.size());
    std::ostringstream codes;
    GCompressLZW15().compress(in, codes);
    const std::string stream = codes.str();
    measure(state, &GCompressLZW15::expand, std::vector<char>(stream.begin(), stream.end()));
}
BENCHMARK(LzwExpand);

} // namespace
