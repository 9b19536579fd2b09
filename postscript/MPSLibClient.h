// The owner of a PostScript library context: it empties the context's buffer and knows the
// dither matrix of the job. The library calls it only from psLibFlush.
#pragma once

#include <cstdint>

class GDitherMatrix;

class MPSLibClient {
public:
    virtual ~MPSLibClient() = default;
    // The dither matrix chosen for the job's resolution (used by the writer, not the library).
    virtual GDitherMatrix* ditherMatrix() = 0;
    // Every full or flushed buffer, in order; count may be 0.
    virtual void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) = 0;
};
