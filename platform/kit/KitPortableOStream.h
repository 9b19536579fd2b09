// Portable (text) virtual output. A number is its decimal text and a line feed. A character is
// itself when printable and not a space; else, and for the characters that the text form
// uses, an escape: \b \t \n \f \r \\ \" , '{' as \[ , '}' as \] , any other as \x%02x. A line
// feed goes before a character that would make the line longer than 80 columns.
#pragma once

#include "platform/kit/KitVOStream.h"

class KitPortableOStream : public KitVOStream {
public:
    explicit KitPortableOStream(KitByteSink& sink) : KitVOStream(sink) {}

    void putChar(char c) override;
    void putI16(std::int16_t value) override;
    void putU16(std::uint16_t value) override;
    void putI32(std::int32_t value) override;
    void putU32(std::uint32_t value) override;
    void putFloat(float value) override;
    void putBytes(const void* data, std::size_t count) override;

private:
    void putLine(const char* text, int length);
    int column_ = 0;
};
