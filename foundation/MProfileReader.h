// Reads the user's profile (section, key, default), as the system's profile functions do. The
// services factory supplies the real reader; the locale record is filled through it.
#pragma once

#include <cstdint>
#include <string>

class MProfileReader {
public:
    virtual ~MProfileReader() = default;

    // The entry as an unsigned 16-bit number; the default when the entry is missing.
    virtual std::uint16_t profileInt(const char* section, const char* key, int defaultValue) = 0;
    // The entry's text; the default when the entry is missing.
    virtual std::string profileString(const char* section, const char* key,
                                      const char* defaultValue) = 0;
};
