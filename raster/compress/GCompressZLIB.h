// zlib compression of the whole content of one seekable byte stream into another, in one step.
// The input's size is its length (seek to the end, tell); the room for output is the output
// stream's size the same way, so a stream over a fixed buffer offers its capacity.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

class GCompressZLIB {
public:
    // Decompressed data larger than this is refused.
    static constexpr std::uint32_t kUncompressCapacity = 16000;

    GCompressZLIB();
    virtual ~GCompressZLIB();

    // Compresses at zlib's default level into at most the input's own length, so data that does
    // not shrink (and an empty input) fails. Nothing is written unless zlib succeeded and the
    // output has room for all of it.
    bool compress(std::istream& input, std::ostream& output);
    // True when zlib succeeded and every decompressed byte was written.
    bool uncompress(std::istream& input, std::ostream& output);
};
