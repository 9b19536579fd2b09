/*
 * Reads little-endian fields and the face name out of a FONTINFO's bytes, with a bounds check in
 * each read.
 */
#include "platform/win16/FontInfo.h"

#include <cstring>

namespace platform {

std::uint8_t FontInfo::byteAt(std::size_t offset) const {
    return offset < size_ ? bytes_[offset] : 0;
}

std::uint16_t FontInfo::u16At(std::size_t offset) const {
    // Subtracting only after the offset is known to be inside avoids the overflow that offset + 2
    // could have.
    if (offset >= size_ || size_ - offset < 2) {
        return 0;
    }
    return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

std::uint32_t FontInfo::u32At(std::size_t offset) const {
    if (offset >= size_ || size_ - offset < 4) {
        return 0;
    }
    // The low word comes first: bytes 78 56 34 12 read as 0x12345678.
    return static_cast<std::uint32_t>(u16At(offset)) | static_cast<std::uint32_t>(u16At(offset + 2))
                                                           << 16;
}

std::string_view FontInfo::faceName() const {
    const std::uint32_t offset = face();
    if (offset >= size_) {
        return {};
    }
    const auto* start = bytes_ + offset;
    const void* end = std::memchr(start, 0, size_ - offset);
    if (end == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(start),
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - start)};
}

} // namespace platform
