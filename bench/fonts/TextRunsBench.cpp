// Text runs: compact codes, conversions of runs and codes, and the bit field's test.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fonts/GBitField.h"
#include "fonts/GCompactMapper.h"
#include "fonts/GTextString.h"
#include "fonts/GUnicodeMapper.h"
#include "tests/support/FontServicesDouble.h"

namespace {
// Times conversions between text encodings, by single code and by run, and bit tests on a sparse
// field. Mapper steps its next code by one, so new compact codes follow each other. The loops walk
// fixed ranges of codes and wrap around, and whatever must exist beforehand, such as assigned
// codes or set bits, is prepared before timing starts.
class Mapper : public GCompactMapper {
public:
    void advanceNextCode() override { ++nextCode_; }
};

GUnicodeMapper& mapper() {
    // Static, so the services exist before the mapper is first asked for and last beyond the call;
    // both Unicode benchmarks share them.
    static FontServicesDouble services;
    return *GUnicodeMapper::instance();
}

void CompactMapperMapAssigned(benchmark::State& state) {
    Mapper compact;
    for (std::uint16_t code = 0x4E00; code < 0x4E00 + 4096; ++code) {
        compact.map(code);
    }
    std::uint16_t code = 0x4E00;
    for (auto _ : state) {
        benchmark::DoNotOptimize(compact.map(code));
        // Wraps after 0x5DFF, the last code mapped above, so the loop never assigns a new one.
        code = code == 0x4E00 + 4095 ? 0x4E00 : static_cast<std::uint16_t>(code + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CompactMapperMapAssigned);

void RunOf40ToCompactCodes(benchmark::State& state) {
    auto* codes = new std::uint16_t[40];
    for (std::uint16_t i = 0; i < 40; ++i) {
        // Alternates two ranges: 0x4E00, 0x42, 0x4E02, 0x44 and so on, 20 codes from each.
        codes[i] = static_cast<std::uint16_t>(i % 2 == 0 ? 0x4E00 + i : 0x41 + i);
    }
    const GTextString run(GCodeArray(codes, 40, true, 0), kUnicodeEncoding);
    // Shared by all passes: the first conversion assigns the 40 codes and later ones find them
    // assigned.
    Mapper compact;
    for (auto _ : state) {
        GTextString converted(run, kCompactEncoding, &compact);
        benchmark::DoNotOptimize(converted.codes());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RunOf40ToCompactCodes);

void WesternToUnicode(benchmark::State& state) {
    GUnicodeMapper& unicode = mapper();
    std::uint16_t code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unicode.toUnicode(code, kWesternEncoding));
        code = static_cast<std::uint16_t>((code + 1) & 0xFF);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WesternToUnicode);

void CentralEuropeanToUnicodeThroughTheModule(benchmark::State& state) {
    GUnicodeMapper& unicode = mapper();
    std::uint16_t code = 0xA0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unicode.toUnicode(code, kCentralEuropeanEncoding));
        code = code == 0xFF ? 0xA0 : static_cast<std::uint16_t>(code + 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CentralEuropeanToUnicodeThroughTheModule);

void BitFieldTestOver64Chunks(benchmark::State& state) {
    GBitField field;
    for (std::uint32_t chunk = 0; chunk < 64; ++chunk) {
        field.set(chunk * 1000 + 7);
    }
    std::uint32_t bit = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.test(bit));
        // Steps of 13 reach 64012 before returning to 0. Of the 64 set bits they meet just five,
        // 7007, 20007, 33007, 46007 and 59007, so nearly all tests are misses.
        bit = bit >= 64000 ? 0 : bit + 13;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BitFieldTestOver64Chunks);
} // namespace
