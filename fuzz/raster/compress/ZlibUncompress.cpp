// Fuzzed zlib data decompressed into a settings buffer, as a stored settings area is read.
// Whenever that buffer compresses again, it must decompress to the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GCompressZLIB.h"

namespace {
constexpr std::size_t kSettingsBuffer = 4096;
std::array<char, kSettingsBuffer> settings;
std::array<char, kSettingsBuffer> stored;
std::array<char, kSettingsBuffer> again;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GCompressZLIB zlib;
    KitFixedBufferStream input(static_cast<const void*>(data), size);
    settings.fill(0);
    KitFixedBufferStream output(settings.data(), settings.size());
    if (!zlib.uncompress(input, output)) {
        return 0;
    }
    // The whole buffer, as the device mode stores it.
    KitFixedBufferStream bytes(static_cast<const void*>(settings.data()), settings.size());
    stored.fill(0);
    KitFixedBufferStream area(stored.data(), stored.size());
    if (!zlib.compress(bytes, area)) {
        return 0;
    }
    KitFixedBufferStream storedInput(static_cast<const void*>(stored.data()), stored.size());
    KitFixedBufferStream back(again.data(), again.size());
    if (!zlib.uncompress(storedInput, back) ||
        std::memcmp(settings.data(), again.data(), settings.size()) != 0) {
        std::abort();
    }
    return 0;
}
