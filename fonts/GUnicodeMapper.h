// Conversion of character codes between the encodings of ETextEncoding and UTF-16, one code or
// a whole string at a time. One mapper serves the whole library (instance).
#pragma once

#include <cstdint>
#include <forward_list>

#include "fonts/TextEncoding.h"

class GMappingTable;

class GUnicodeMapper {
public:
    GUnicodeMapper() = default;
    GUnicodeMapper(const GUnicodeMapper&) = delete;
    GUnicodeMapper& operator=(const GUnicodeMapper&) = delete;

    // The count bytes of the encoding into at most count UTF-16 units; answers the units
    // written, 0 on failure.
    virtual std::int32_t stringToUnicode(const std::uint8_t* source, std::uint16_t* destination,
                                         ETextEncoding encoding, std::uint32_t count) = 0;
    // Kept for its place among the operations; it has no role.
    virtual std::int32_t reserved() = 0;
    // The count UTF-16 units into at most twice count bytes of the encoding; answers the bytes
    // written, 0 on failure.
    virtual std::int32_t stringFromUnicode(const std::uint16_t* source, std::uint8_t* destination,
                                           ETextEncoding encoding, std::uint32_t count) = 0;
    // The UTF-16 value of the code, 0 when there is none.
    virtual std::uint16_t toUnicode(std::uint16_t code, ETextEncoding encoding) = 0;
    // The code of the character in the encoding (a two-byte character lead byte high), 0 when
    // there is none.
    virtual std::uint16_t fromUnicode(std::uint16_t code, ETextEncoding encoding) = 0;
    // Empties the list of mapping tables, its links only: the tables are their makers'.
    virtual ~GUnicodeMapper() = default;

    // The mapping tables of encodings, searched by key (GMappingTable::hasKey); created empty.
    // Nothing adds a table yet, so every conversion goes to the companion module.
    std::forward_list<GMappingTable*>& tables() { return tables_; }

    // The library's mapper, made on first use by the current font services; null while there
    // are none or they make none.
    static GUnicodeMapper* instance();
    // Deletes the library's mapper (library unload, and tests starting afresh).
    static void releaseInstance();

private:
    std::forward_list<GMappingTable*> tables_;
};
