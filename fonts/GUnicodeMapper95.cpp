/*
 * Converts between the codes of an encoding and UTF-16 through the companion module, once
 * text_encoding::codePage has turned the encoding into a Windows code page. The string methods
 * hand over a whole run, whose lengths must fit in 16 bits. The single-code methods send one
 * character through small local buffers, and toUnicode answers some codes from fixed values before
 * it asks the module. No state is kept between calls.
 */
#include "fonts/GUnicodeMapper95.h"

#include "platform/win16/CompanionModules.h"

namespace {
// Encoding 4 from 0x7F to 0x9F: code page 1252, its five undefined codes as spaces and 0x7F
// as the shade block.
constexpr std::uint16_t kWesternHigh[33] = {
    0x2592, 0x20AC, 0x0020, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
    0x0160, 0x2039, 0x0152, 0x0020, 0x017D, 0x0020, 0x0020, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0020, 0x017E, 0x0178,
};

// The longest source a 16-bit length of the module can describe.
constexpr std::uint32_t kMaxLength = 0xFFFF;
} // namespace

std::int32_t GUnicodeMapper95::stringToUnicode(const std::uint8_t* source,
                                               std::uint16_t* destination, ETextEncoding encoding,
                                               std::uint32_t count) {
    const std::uint16_t codePage = text_encoding::codePage(encoding);
    if (codePage == 0 || count > kMaxLength) {
        return 0;
    }
    const auto length = static_cast<std::uint16_t>(count);
    return platform::DeviceService3(codePage, 0, source, length, destination, length);
}

std::int32_t GUnicodeMapper95::stringFromUnicode(const std::uint16_t* source,
                                                 std::uint8_t* destination, ETextEncoding encoding,
                                                 std::uint32_t count) {
    const std::uint16_t codePage = text_encoding::codePage(encoding);
    // The limit is 32767 units, because the destination length is twice the count: 32768 doubled
    // is 65536, which would become 0 in 16 bits.
    if (codePage == 0 || count > kMaxLength / 2) {
        return 0;
    }
    // The flag is not looked at here, whereas fromUnicode answers 0 when it is 1.
    std::uint16_t usedDefault = 0;
    return platform::DeviceService4(codePage, 0, source, static_cast<std::uint16_t>(count),
                                    destination, static_cast<std::uint16_t>(2 * count), nullptr,
                                    &usedDefault);
}

std::uint16_t GUnicodeMapper95::toUnicode(std::uint16_t code, ETextEncoding encoding) {
    if (encoding == kWesternEncoding) {
        // Code 0x80 takes entry 1, 0x20AC; a code outside the range is answered unchanged.
        return code >= 0x7F && code <= 0x9F ? kWesternHigh[code - 0x7F] : code;
    }
    if (encoding == kCentralEuropeanEncoding) {
        switch (code) {
        case 0x83:
            return 0x0192;
        case 0x88:
            return 0x02C6;
        case 0x98:
            return 0x02DC;
        default:
            break;
        }
    }
    const std::uint16_t codePage = text_encoding::codePage(encoding);
    if (codePage == 0) {
        return 0;
    }
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(code >> 8),
                                   static_cast<std::uint8_t>(code & 0xFF)};
    // A code below 256 is sent as its low byte alone: 0x41 goes as one byte, 0x8140 as 0x81 and
    // 0x40.
    const bool oneByte = code < 256;
    std::uint16_t unit = 0;
    const std::uint16_t units = platform::DeviceService3(codePage, 0, oneByte ? bytes + 1 : bytes,
                                                         oneByte ? 1 : 2, &unit, 1);
    return units == 1 ? unit : 0;
}

// The lead-byte test is asked for the encoding's own code page: the system's code page would
// accept no lead byte on a single-byte system and cut every two-byte character to its first
// byte.
std::uint16_t GUnicodeMapper95::fromUnicode(std::uint16_t code, ETextEncoding encoding) {
    const std::uint16_t codePage = text_encoding::codePage(encoding);
    if (codePage == 0) {
        // Without a code page the low byte is the answer, so 0xF041 gives 0x41; toUnicode answers
        // 0 for such an encoding.
        return code & 0xFF;
    }
    std::uint8_t bytes[2] = {};
    std::uint16_t usedDefault = 0;
    const short written =
        platform::DeviceService4(codePage, 0, &code, 1, bytes, 2, nullptr, &usedDefault);
    if (usedDefault == 1 || written <= 0) {
        return 0;
    }
    // A double-byte encoding also has one-byte characters, so the second byte counts only after a
    // lead byte: 0x81 and 0x40 give 0x8140, while 0x41 stays 0x41.
    if (text_encoding::isDoubleByte(encoding) && platform::IsDBCSLeadByteEx(codePage, bytes[0])) {
        return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    }
    return bytes[0];
}
