// Physical brushes and pens on memory bitmaps: the pattern already expanded into the
// destination's format in whole 32-bit words per row, tagged "HBMB".
//
// Stored form, little-endian: serial (32 bits), size (16), tag, bits per pixel (16), planes
// (8), solid kind (8), rows, width, repeat, expanded width, words per row (16 each), style (8),
// monochrome-pattern flag (8), background and foreground as 0x00RRGGBB (32 each); the pattern
// from byte 36, rows x planes rows of words-per-row words, plane by plane; the mask copy of the
// same length one word after its end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rasterengine {

namespace physbrush {
inline constexpr std::size_t kSerial = 0;
inline constexpr std::size_t kSize = 4;
inline constexpr std::size_t kTag = 6;
inline constexpr std::size_t kBitsPixel = 10;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kSolidKind = 13;
inline constexpr std::size_t kRows = 14;
inline constexpr std::size_t kWidth = 16;
inline constexpr std::size_t kRepeat = 18;
inline constexpr std::size_t kExpandedWidth = 20;
inline constexpr std::size_t kWordsPerRow = 22;
inline constexpr std::size_t kStyle = 24;
inline constexpr std::size_t kMonochrome = 25;
inline constexpr std::size_t kBackground = 26;
inline constexpr std::size_t kForeground = 30;
inline constexpr std::size_t kPattern = 36;
// Bytes beyond the pattern and its mask copy.
inline constexpr std::uint32_t kOverhead = 42;

inline constexpr std::uint8_t kSolidWhite = 1;
inline constexpr std::uint8_t kSolidBlack = 2;

inline constexpr std::uint8_t kStyleSolid = 0;
inline constexpr std::uint8_t kStyleHollow = 1;
inline constexpr std::uint8_t kStyleHatched = 2;
inline constexpr std::uint8_t kStylePattern = 3;
} // namespace physbrush

// Object kinds of REALIZEOBJECT.
inline constexpr std::int16_t kObjectPen = 1;
inline constexpr std::int16_t kObjectBrush = 2;

// REALIZEOBJECT on a memory bitmap. A pen (kind 1) is realized as a solid brush of its colour
// without a scale; a brush (kind 2) as given, its pattern at least width x height and 8 x
// scale. Without a buffer the answer is the size to reserve; with one it is 1 once the object
// is written there. 0 for other kinds, a header or object that cannot be realized, a size past
// 65535 bytes, or no physical-object buffer.
std::uint32_t realizeObjectOnBitmap(const std::uint8_t* destination, std::int16_t patternWidth,
                                    std::int16_t patternHeight, std::int16_t scale,
                                    std::int16_t kind, const std::uint8_t* object,
                                    std::uint8_t* physical);

// Drawing-time colours: the background positions of a hatched brush take `background`; a
// monochrome pattern's black positions take `text`, the others `background`. 1-bit brushes
// show them dithered with the 8 x 8 matrix. A buffer that is not such a brush is left alone.
void recolorHatch(std::uint8_t* brush, std::uint32_t background);
void recolorMonoPattern(std::uint8_t* brush, std::uint32_t text, std::uint32_t background);

// Whether a block of `blockSize` bytes that the graphics interface hands back holds a brush of
// the engine's: the tag, a size field within the block, a format of physical objects, and rows,
// words per row and planes whose pattern (with its mask copy for hollow, hatched and monochrome
// pattern brushes) lies inside that size.
bool brushFits(const std::uint8_t* brush, std::size_t blockSize);
// The engine's own copy of a brush that fits, which drawing reads and re-colours: the
// physical-object buffer as it is while it holds the brush's serial, else the brush copied
// into it. Null when the buffer cannot be had.
std::uint8_t* bufferedBrush(const std::uint8_t* brush);

} // namespace rasterengine
