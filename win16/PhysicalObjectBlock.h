// The 12-byte block that the graphics interface allocates for each realised pen or brush:
// the block's own far address at 0 (the key under which the driver files the object in its
// resource manager), a far reference to the attribute object at 4, and a 4-byte tag at 8,
// "HBBP" for a pen and "HBBB" for a brush. The fields are read and written byte by byte,
// little-endian. A block with another tag counts as absent, and so does one whose attribute
// reference is stale, of another kind, or no longer names the object filed under its key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/GRGBColor.h"
#include "platform/win16/Win16Types.h"

class MPersistent;

namespace physical {

constexpr std::size_t kBlockSize = 12;
constexpr std::uint32_t kPenTag = 0x50424248;   // "HBBP"
constexpr std::uint32_t kBrushTag = 0x42424248; // "HBBB"
// Kinds of the far references: to a block itself, to a realised attribute.
constexpr std::uint16_t kBlockReferenceKind = 0x4F50;
constexpr std::uint16_t kAttributeReferenceKind = 0x4F41;

FARREF ownAddress(const std::uint8_t* block);
std::uint32_t tag(const std::uint8_t* block);

// The filed object (what the resource manager files under the block's own address) when the
// block carries the tag and its attribute reference names that object; else null.
MPersistent* attribute(const std::uint8_t* block, std::uint32_t tag, MPersistent* filed);
// Writes a new far address of the block, a new far reference to the attribute and the tag.
void fill(std::uint8_t* block, MPersistent* attribute, std::uint32_t tag);
// A colour of the graphics interface (red in the low byte, then green, then blue), opaque.
GRGBColor colour(std::uint32_t colourReference);
// Ends both references of a filled block and nulls its attribute field; the own address
// stays readable.
void release(std::uint8_t* block);

} // namespace physical
