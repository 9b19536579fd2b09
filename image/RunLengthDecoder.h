// Decoding of the 4- and 8-bit run-length data of device-independent bitmaps.
#pragma once

#include <cstdint>

// Decodes `size` bytes of run-length data into `rows` (height rows of `rowStride` bytes each,
// cleared to 0 by the caller). fourBit selects the 4-bit kind (pixels as nibbles, even x in
// the high nibble), else the 8-bit kind. Rows are written in stored order from the start.
// Pixels that fall outside width x height are dropped, decoding stops when the output passes
// the last row, and an escape or run that needs bytes past the data ends the decoding. Rows
// shorter than the width need decode nothing.
void decodeRunLength(bool fourBit, const std::uint8_t* data, std::uint32_t size,
                     std::uint32_t width, std::uint32_t height, std::uint32_t rowStride,
                     std::uint8_t* rows);
