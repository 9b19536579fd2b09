// The Unicode mapper of Windows 9x: conversions through the companion module's code-page
// services, with the Western European range 0x7F to 0x9F and three Central European codes
// from fixed tables.
#pragma once

#include "fonts/GUnicodeMapper.h"

class GUnicodeMapper95 : public GUnicodeMapper {
public:
    std::int32_t stringToUnicode(const std::uint8_t* source, std::uint16_t* destination,
                                 ETextEncoding encoding, std::uint32_t count) override;
    std::int32_t reserved() override { return 0; }
    std::int32_t stringFromUnicode(const std::uint16_t* source, std::uint8_t* destination,
                                   ETextEncoding encoding, std::uint32_t count) override;
    std::uint16_t toUnicode(std::uint16_t code, ETextEncoding encoding) override;
    std::uint16_t fromUnicode(std::uint16_t code, ETextEncoding encoding) override;
};
