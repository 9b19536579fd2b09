// Conversion of 8-bit text in a character set into UTF-16. The font library brings the mapper
// of every character set; until then the global mapper knows one, the Central European code
// page 1250, whatever character set is asked for.
#pragma once

#include <cstdint>

class GUnicodeMapper {
public:
    GUnicodeMapper() = default;
    GUnicodeMapper(const GUnicodeMapper&) = delete;
    GUnicodeMapper& operator=(const GUnicodeMapper&) = delete;
    virtual ~GUnicodeMapper() = default;

    // Converts up to count characters, and at most capacity units, into the units; answers the
    // number of units produced.
    virtual std::uint16_t toUnicode(const char* text, std::uint16_t count,
                                    std::uint16_t characterSet, std::uint16_t* units,
                                    std::uint16_t capacity) const;

    // The global mapper.
    static const GUnicodeMapper& instance();
};
