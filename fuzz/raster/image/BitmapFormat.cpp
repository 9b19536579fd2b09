// A bitmap made from fuzzed format fields over fuzzed bits (run-length kinds included):
// every row is read with every read kind, mirrored or not, then its depth is reduced.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/raster/image/ReadAllRows.h"
#include "raster/image/GrayConversion.h"

namespace {

// Takes fixed-width values off the front of the input, zeros once it is used up.
class Fields {
public:
    Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <class T> T take() {
        T value{};
        const std::size_t n = std::min(sizeof(T), size_ - pos_);
        std::memcpy(&value, data_ + pos_, n);
        pos_ += n;
        return value;
    }
    const std::uint8_t* rest() const { return data_ + pos_; }
    std::size_t restSize() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fields f(data, size);
    const auto bitsPerPixel = f.take<std::uint8_t>();
    const auto planes = f.take<std::uint8_t>();
    const auto alignment = f.take<std::uint8_t>();
    const auto flags = f.take<std::uint8_t>(); // rgbOrder, bottomUp, mirrored, masksGiven, gray
    const auto compression = static_cast<std::uint16_t>(f.take<std::uint8_t>() % 4);
    // Bounds small enough to keep the decoded rows small; negative extents included.
    const auto width = static_cast<std::int16_t>(f.take<std::uint16_t>() % 600 - 8);
    const auto height = static_cast<std::int16_t>(f.take<std::uint8_t>() % 200 - 4);
    const auto top = static_cast<std::int16_t>(f.take<std::int8_t>());
    const auto masks =
        std::array{f.take<std::uint32_t>(), f.take<std::uint32_t>(), f.take<std::uint32_t>()};
    const auto segmentStep = f.take<std::uint16_t>();
    const auto scansPerSegment = f.take<std::uint16_t>();
    const auto claimedSize = f.take<std::uint32_t>();
    // The bits are exactly the rest of the input; the body may claim fewer bytes.
    std::vector<std::uint8_t> bits(f.rest(), f.rest() + f.restSize());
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
