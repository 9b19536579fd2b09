// The data of an image or raster pattern: the rows of a pipeline gathered into ReadImage or
// ReadRastPattern blocks, each followed by its embedded data. The block is 16 KiB or the
// smallest power of two holding the largest row; rows are appended while the block's bytes plus
// the largest row stay below the block size (a block always takes at least one row). A row
// delivered repeatCount times is appended once per use, each use counting rowsPerUse lines;
// lines past the image's height are dropped. A fetch that asks for a larger buffer grows the
// row buffer, and the block too (sent first) when the row no longer fits it.
#pragma once

#include <cstdint>

class GBitmapStrategy;
struct OutputStreamContext;

// The smallest power of two that is at least 16384 and at least rowBytes.
std::uint32_t xlImageBlockSize(std::uint32_t rowBytes);

// Sends every row of the source; false when a buffer could not be had (blocks already sent
// stay sent).
bool xlSendImageBlocks(OutputStreamContext* c, GBitmapStrategy& source, bool pattern,
                       std::uint16_t compressMode);
