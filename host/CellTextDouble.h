// The host's device-independent text routine (DMEXTTEXTOUT) and colour routine (DMCOLORINFO)
// for memory bitmaps, until a font engine draws real glyphs: every character is the same 8 x 16
// cell, black in columns 1 to 6 of rows 2 to 13, and a string measures count x 8 by 16.
#pragma once

#include "platform/win16/Win16Types.h"

namespace celltext {

inline constexpr INT16 kCellWidth = 8;
inline constexpr INT16 kCellHeight = 16;

// Whether the cell's pixel is drawn in the text colour.
bool cellPixel(int column, int row);

// With a negative count only measures; else draws each cell at x + 8 i, y in the drawing mode's
// physical text colour. Answers the extent: width (at most 0xFFFF) low, 16 high.
DWORD extTextOut(BYTE* device, INT16 x, INT16 y, const void* clip, const char* string, INT16 count,
                 const BYTE* font, const BYTE* drawMode, const BYTE* textTransform,
                 const INT16* widths, const void* opaque, UINT16 options);
// The colour with its top byte cleared, stored where given.
DWORD colorInfo(BYTE* device, DWORD colour, DWORD* physical);

} // namespace celltext
