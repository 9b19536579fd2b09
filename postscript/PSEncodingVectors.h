// The six encoding vectors with which printer-resident fonts are reencoded on the printer:
// entries 0 to 5 of the standard procedure set's mappings array (code pages 1252, 1250, 1254
// and 1257, the symbol set, and an empty vector under which a font keeps its own encoding).
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::uint16_t kPSEncodingVectorCount = 6;

// "mappings n [" the 256 glyph names, sixteen to a line, "] put ", or "mappings 5 [] put ";
// empty for an entry past the last.
std::string_view psEncodingVector(std::uint16_t entry);
