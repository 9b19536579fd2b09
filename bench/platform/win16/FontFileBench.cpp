// The font engine's load of a TrueType file from disk (DejaVu Sans, as the catalogue finds
// it): one sized read into memory of the file's own and the table directory, beside reading
// the same file into a zero-filled vector, as a file was read before.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win16/FontEngine.h"

namespace {

const std::string kPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_LoadFontFile(benchmark::State& state) {
    if (platform::EngineFontFile::loadFile(kPath) == nullptr) {
        state.SkipWithError("no DejaVu Sans (fonts-dejavu-core)");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::EngineFontFile::loadFile(kPath));
    }
}
BENCHMARK(BM_LoadFontFile)->Unit(benchmark::kMicrosecond);

void BM_ReadFontFileIntoZeroedVector(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(kPath, std::ios::binary | std::ios::ate);
        const std::streamoff length = in.tellg();
        in.seekg(0);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
        in.read(reinterpret_cast<char*>(bytes.data()), length);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFontFileIntoZeroedVector)->Unit(benchmark::kMicrosecond);

} // namespace
