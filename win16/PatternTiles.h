// The 8 x 8 pattern tiles of pattern brushes: the top-left 8 x 8 pixels of a device bitmap or
// of a packed device-independent bitmap, read through the row pipeline into a bitmap that owns
// them. A bitmap smaller than 8 x 8, or one that cannot be read, gives the empty bitmap.
#pragma once

#include "image/GBitmap.h"
#include "image/GPaletteTable.h"
#include "image/GrayConversion.h"

#include <cstdint>

// A palette of the colour references (red in the low byte), opaque; new.
GPaletteTable* colourReferencePalette(const std::uint32_t* colours, std::uint32_t count);

// A device bitmap: its 32-byte header in a block of `size` bytes, its bits the block its bits
// reference names. Rows of the tile are not padded; one bit in three planes reads as 4-bit
// values coloured with the band's eight colours, other tiles keep white and black.
GBitmap devicePatternTile(const std::uint8_t* header, std::uint32_t size,
                          GGrayConverter grayConverter);

// A packed device-independent bitmap in a block of `size` bytes: header, colour table, rows.
// Rows of the tile are padded to 4 bytes and keep the table's colours; a top-down bitmap gives
// no tile.
GBitmap dibPatternTile(const std::uint8_t* packed, std::uint32_t size,
                       GGrayConverter grayConverter);
