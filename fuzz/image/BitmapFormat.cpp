// A bitmap made from fuzzed format fields over fuzzed bits (run-length kinds included):
// every row is read with every read kind, mirrored or not, then its depth is reduced.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/image/ReadAllRows.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/GrayConversion.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    const auto bitsPerPixel = f.byte();
    const auto planes = f.byte();
    const auto alignment = f.byte();
    const auto flags = f.byte(); // rgbOrder, bottomUp, mirrored, masksGiven, gray
    const auto compression = static_cast<std::uint16_t>(f.byte() % 4);
    // Bounds small enough to keep the decoded rows small; negative extents included.
    const auto width = static_cast<std::int16_t>(f.word() % 600 - 8);
    const auto height = static_cast<std::int16_t>(f.byte() % 200 - 4);
    const auto top = static_cast<std::int16_t>(static_cast<std::int8_t>(f.byte()));
    const auto masks = std::array{f.dword(), f.dword(), f.dword()};
    const auto segmentStep = f.word();
    const auto scansPerSegment = f.word();
    const auto claimedSize = f.dword();
    // The bits are exactly the rest of the input; the body may claim fewer bytes.
    std::vector<std::uint8_t> bits(f.rest(), f.rest() + f.remaining());
    const auto byteSize =
        static_cast<std::uint32_t>(std::min<std::size_t>(claimedSize, bits.size()));
    GBitmap bitmap(0, bits.empty() ? nullptr : bits.data(), byteSize, alignment,
                   GBox{0, top, width, static_cast<std::int16_t>(top + height)}, bitsPerPixel,
                   planes, flags & 1, compression, nullptr, (flags >> 1) & 1, (flags >> 2) & 1,
                   (flags >> 3) & 1, masks[0], masks[1], masks[2], segmentStep, scansPerSegment, 0);
    const GGrayConverter converters[] = {nullptr, defaultGray, weightedGray, tableGray};
    bitmap.setGrayConverter(converters[(flags >> 4) & 3]);
    readAllRows(bitmap);
    bitmap.ownBits();
    readAllRows(bitmap);
    return 0;
}
