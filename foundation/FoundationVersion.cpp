/*
 * Answers fixed constants; each version word packs two 16-bit halves, 0x40002 being 4 and 2.
 */
#include "foundation/FoundationVersion.h"

void getVersionNumbers(std::uint32_t& high, std::uint32_t& low) {
    high = 0x40002;
    low = 0x10008;
}

const char* getBuildDate() {
    return "Jun 29 2001";
}

const char* getBuildTime() {
    return "20:21:10";
}
