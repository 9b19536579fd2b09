// A fuzzed LZW code stream expanded into a bounded buffer, as a stored settings area is read.
// Whatever expands must compress again into a stream that expands to the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GCompressLZW15.h"

namespace {
constexpr std::size_t kRoom = 65536;
std::array<char, kRoom> expanded;
std::array<char, kRoom> again;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GCompressLZW15 lzw;
    KitFixedBufferStream input(static_cast<const void*>(data), size);
    KitFixedBufferStream output(expanded.data(), expanded.size());
    if (!lzw.expand(input, output)) {
        return 0;
    }
    const std::size_t length = static_cast<std::size_t>(output.tellp());

    KitFixedBufferStream bytes(static_cast<const void*>(expanded.data()), length);
    std::ostringstream codes;
    if (!lzw.compress(bytes, codes)) {
        std::abort();
    }
    const std::string stream = codes.str();
    KitFixedBufferStream recompressed(static_cast<const void*>(stream.data()), stream.size());
    KitFixedBufferStream back(again.data(), again.size());
    if (!lzw.expand(recompressed, back) || static_cast<std::size_t>(back.tellp()) != length ||
        std::memcmp(expanded.data(), again.data(), length) != 0) {
        std::abort();
    }
    return 0;
}
