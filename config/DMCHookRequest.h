// The request record handed to the hook module, 18 bytes little-endian: 0 u32 setting id,
// 4 u32 converter, 8 u16 direction (0 import, 1 export), 10 u32 extra argument, 14 u32
// translator. The converter and the translator are far references of the shared table.
#pragma once

#include <array>
#include <cstdint>

class DMCHookRequest {
public:
    static constexpr std::size_t kSize = 18;
    // Reference kinds of the converter and the translator in the far-reference table.
    static constexpr std::uint16_t kConverterReferenceKind = 0x444D;
    static constexpr std::uint16_t kTranslatorReferenceKind = 0x4454;

    explicit DMCHookRequest(std::uint32_t converter);

    void fill(std::uint32_t settingId, std::uint16_t direction, std::uint32_t extra,
              std::uint32_t translator);
    const std::uint8_t* bytes() const { return bytes_.data(); }

    // The fields of a record's bytes.
    static std::uint32_t settingId(const std::uint8_t* record) { return read32(record, 0); }
    static std::uint32_t converter(const std::uint8_t* record) { return read32(record, 4); }
    static std::uint16_t direction(const std::uint8_t* record) {
        return std::uint16_t(record[8] | record[9] << 8);
    }
    static std::uint32_t extra(const std::uint8_t* record) { return read32(record, 10); }
    static std::uint32_t translator(const std::uint8_t* record) { return read32(record, 14); }

private:
    static std::uint32_t read32(const std::uint8_t* record, std::size_t at) {
        return std::uint32_t(record[at]) | std::uint32_t(record[at + 1]) << 8 |
               std::uint32_t(record[at + 2]) << 16 | std::uint32_t(record[at + 3]) << 24;
    }
    void write32(std::size_t at, std::uint32_t value);

    std::array<std::uint8_t, kSize> bytes_{};
};
