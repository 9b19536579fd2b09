// The foundation's version numbers and build stamp.
#pragma once

#include <cstdint>

// The core's version 4.2.1.8 as (high word, low word) pairs: 0x40002 and 0x10008.
void getVersionNumbers(std::uint32_t& high, std::uint32_t& low);
// "Jun 29 2001" and "20:21:10".
const char* getBuildDate();
const char* getBuildTime();
