// Portable (text) virtual input: parses what KitPortableOStream writes. Line feeds and other
// white space between values are skipped; a malformed number or escape fails the stream.
#pragma once

#include <string>

#include "platform/kit/KitVIStream.h"

class KitPortableIStream : public KitVIStream {
public:
    explicit KitPortableIStream(KitByteSource& source) : KitVIStream(source) {}

    bool getChar(char& c) override;
    bool getI16(std::int16_t& value) override;
    bool getU16(std::uint16_t& value) override;
    bool getI32(std::int32_t& value) override;
    bool getU32(std::uint32_t& value) override;
    bool getFloat(float& value) override;
    bool getBytes(void* data, std::size_t count) override;

private:
    // The next run of characters up to white space (which is consumed), at most 32 long.
    bool token(std::string& text);
    // A whole decimal number within [low, high].
    bool number(long long low, long long high, long long& value);
};
