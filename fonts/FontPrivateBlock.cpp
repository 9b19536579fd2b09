#include "fonts/FontPrivateBlock.h"

#include <algorithm>
#include <cstring>

#include "platform/win16/FarReferenceTable.h"

std::optional<FontPrivateBlock> FontPrivateBlock::find(const platform::FontInfo& font) {
    const std::uint32_t bits = font.bitsOffset();
    if (bits == 0) {
        return std::nullopt;
    }
    if (font.type() & kFarAddressType) {
        std::size_t size = 0;
        const std::uint8_t* block =
            platform::FarReferenceTable::global().resolveBlock(bits, kReferenceKind, size);
        if (block == nullptr) {
            return std::nullopt;
        }
        return FontPrivateBlock(block, std::min(size, kSize));
    }
    // An offset in the FONTINFO's segment: its high word is 0.
    const std::size_t offset = bits & 0xFFFF;
    if (offset >= font.size()) {
        return std::nullopt;
    }
    return FontPrivateBlock(font.bytes() + offset, std::min(font.size() - offset, kSize));
}

std::string_view FontPrivateBlock::faceName() const {
    if (size_ <= kFaceName) {
        return {};
    }
    const std::size_t room = std::min(size_ - kFaceName, kFaceNameSize);
    const auto* start = reinterpret_cast<const char*>(bytes_ + kFaceName);
    const void* end = std::memchr(start, 0, room);
    if (end != nullptr) {
        return {start, static_cast<std::size_t>(static_cast<const char*>(end) - start)};
    }
    // A name filling all 32 bytes ends with them; one cut by the end of the bytes is lost.
    return room == kFaceNameSize ? std::string_view(start, room) : std::string_view();
}
