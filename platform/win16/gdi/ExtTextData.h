// The EXTTEXTDATA block that the font escapes take: its size (16 bits at 0), then far
// references to the escape's data (at 2; an ALLJUSTREC for SETALLJUSTVALUES), the physical
// font (at 6, a FONTINFO), the text transform (at 10) and the draw mode (at 14). A reference
// resolves to a block with its size; a block of another kind, or too short, counts as absent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace exttextdata {

inline constexpr std::size_t kSize = 18;
inline constexpr std::size_t kData = 2;
inline constexpr std::size_t kFont = 6;
inline constexpr std::size_t kTextTransform = 10;
inline constexpr std::size_t kDrawMode = 14;
// Kinds of the far references to the data, the text transform and the draw mode (the font's
// is the FONTINFO's own).
inline constexpr std::uint16_t kDataKind = 0x4544;
inline constexpr std::uint16_t kTextTransformKind = 0x5458;
inline constexpr std::uint16_t kDrawModeKind = 0x444D;

// ALLJUSTREC: nCharExtra, nCharCount, nBreakExtra, nBreakCount (16 bits each).
inline constexpr std::size_t kAllJustSize = 8;
inline constexpr std::size_t kCharExtra = 0;
inline constexpr std::size_t kCharCount = 2;
inline constexpr std::size_t kBreakExtra = 4;
inline constexpr std::size_t kBreakCount = 6;

} // namespace exttextdata
