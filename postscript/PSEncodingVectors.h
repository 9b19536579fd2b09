// The six encoding vectors with which printer-resident fonts are reencoded on the printer:
// entries 0 to 5 of the standard procedure set's mappings array (code pages 1252, 1250, 1254
// and 1257, the symbol set, and an empty vector under which a font keeps its own encoding).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t kPSEncodingVectorCount = 6;
inline constexpr std::uint16_t kPSEncodingWestern = 0;         // code page 1252
inline constexpr std::uint16_t kPSEncodingCentralEuropean = 1; // code page 1250
inline constexpr std::uint16_t kPSEncodingTurkish = 2;         // code page 1254
inline constexpr std::uint16_t kPSEncodingBaltic = 3;          // code page 1257

// "mappings n [" the 256 glyph names, sixteen to a line, "] put ", or "mappings 5 [] put ";
// empty for an entry past the last.
std::string_view psEncodingVector(std::uint16_t entry);

using PSGlyphNames = std::array<std::string, 256>;
// The glyph names by code of entries 0 to 4 (a later entry gives those of 4).
const PSGlyphNames& psEncodingGlyphNames(std::uint16_t entry);
// "/" and the name for each code, sixteen to a line, the lines joined by CR LF.
std::string psGlyphNameLines(const PSGlyphNames& names);
