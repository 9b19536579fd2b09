// The host's device-independent text routine (DMEXTTEXTOUT) for memory bitmaps: a font the
// font engine realised is drawn with its glyphs, each at the pen position on the baseline
// (y + dfAscent), advancing by the widths given or the glyphs' own; a text transform's
// escapement turns the run and its glyphs about (x, y). The extent is the upright run's width
// by dfPixHeight. Any other font draws the cells of celltext.
#pragma once

#include "platform/win16/Win16Types.h"

namespace enginetext {

// With a negative count only measures; else draws in the drawing mode's physical text colour.
// Answers the extent: width (at most 0xFFFF) low, height high.
DWORD extTextOut(BYTE* device, INT16 x, INT16 y, const void* clip, const char* string, INT16 count,
                 const BYTE* font, const BYTE* drawMode, const BYTE* textTransform,
                 const INT16* widths, const void* opaque, UINT16 options);

} // namespace enginetext
