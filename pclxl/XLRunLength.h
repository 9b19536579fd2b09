// Run-length (PackBits) encoding of one raster row, as the protocol's run-length compression
// reads it. A literal run of n bytes is the count n - 1 and the bytes; a repeat run of n equal
// bytes is 1 - n as a signed byte and the byte; no run is longer than 127 bytes. A row whose
// length is not a multiple of 4 is padded with zero bytes by one more run. An empty row gives
// nothing.
#pragma once

#include "language/OutputBuffer.h"

#include <cstdint>

// The encoded size of the row (0 for an empty row or a null row).
void xlRLESize(const std::uint8_t* row, std::uint32_t length, std::uint32_t* size);

// Writes the encoded row and gives its size. With a non-zero size limit a row whose encoded size
// reaches the limit is not written at all, and the size given is 0.
void xlWriteRLE(OutputStreamContext* c, std::uint32_t sizeLimit, const std::uint8_t* row,
                std::uint32_t length, std::uint32_t* size);
