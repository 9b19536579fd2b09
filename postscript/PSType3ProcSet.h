// The Type 3 download procedure set and the code page 1252 table of whole-font downloads.
#pragma once

#include <cstdint>
#include <string_view>

// The PostScript text, CR LF line ends.
std::string_view psType3ProcSet();
// The Unicode value of a code page 1252 code; 0 for the control codes, 127, 129, 141 to 144,
// 157, 158 and 160.
std::uint16_t codePage1252ToUnicode(std::uint8_t code);
