// The DOCINFO block that an application may hand to STARTDOC: its size (16 bits at 0), then
// far references to the document name (at 2) and to the output name (at 6), each resolving to
// a block of characters that ends at its first zero or at its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace docinfo {

inline constexpr std::size_t kSize = 10;
inline constexpr std::size_t kDocumentName = 2;
inline constexpr std::size_t kOutput = 6;
// Kind of the far references to the strings of a DOCINFO.
inline constexpr std::uint16_t kStringKind = 0x5354;

} // namespace docinfo
