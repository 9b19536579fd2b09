#include "raster/compress/GCompressZLIB.h"

#include <zlib.h>

#include <memory>
#include <new>

namespace {

// The input's length (seek to its end, tell, back to the start); -1 when it cannot seek.
std::streamoff inputLength(std::istream& input) {
    input.seekg(0, std::ios_base::end);
    const std::streamoff length = input.tellg();
    input.seekg(0, std::ios_base::beg);
    return input.fail() ? -1 : length;
}

// The output's size the same way: the room of a stream over a fixed buffer.
std::streamoff outputRoom(std::ostream& output) {
    output.seekp(0, std::ios_base::end);
    const std::streamoff room = output.tellp();
    output.seekp(0, std::ios_base::beg);
    return output.fail() ? -1 : room;
}

// A buffer of at least one byte, so that zlib never sees a null pointer.
std::unique_ptr<Bytef[]> allocate(std::streamoff size) {
    return std::unique_ptr<Bytef[]>(new (std::nothrow) Bytef[size > 0 ? size : 1]);
}

// The input read whole into a new buffer: its length, or -1 when the length cannot be told, is
// past zlib's 32 bits, or the read comes short.
std::streamoff readInput(std::istream& input, std::unique_ptr<Bytef[]>& source) {
    const std::streamoff length = inputLength(input);
    if (length < 0 || static_cast<std::uint64_t>(length) > UINT32_MAX) {
        return -1;
    }
    source = allocate(length);
    if (source == nullptr) {
        return -1;
    }
    input.read(reinterpret_cast<char*>(source.get()), length);
    return input.gcount() == length ? length : -1;
}

// False when the output stream could not take every byte.
bool writeOutput(std::ostream& output, const Bytef* bytes, uLongf length) {
    output.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    return !output.fail();
}

} // namespace

GCompressZLIB::GCompressZLIB() = default;

GCompressZLIB::~GCompressZLIB() = default;

bool GCompressZLIB::compress(std::istream& input, std::ostream& output) {
    std::unique_ptr<Bytef[]> source;
    const std::streamoff length = readInput(input, source);
    if (length < 0) {
        return false;
    }
    // At most the input's own length: data that does not shrink fails in zlib.
    const auto destination = allocate(length);
    uLongf compressedLength = static_cast<uLongf>(length);
    if (destination == nullptr ||
        ::compress(destination.get(), &compressedLength, source.get(),
                   static_cast<uLong>(length)) != Z_OK ||
        outputRoom(output) < static_cast<std::streamoff>(compressedLength)) {
        return false;
    }
    return writeOutput(output, destination.get(), compressedLength);
}

bool GCompressZLIB::uncompress(std::istream& input, std::ostream& output) {
    std::unique_ptr<Bytef[]> source;
    const std::streamoff length = readInput(input, source);
    if (length < 0) {
        return false;
    }
    const auto destination = allocate(kUncompressCapacity);
    uLongf expandedLength = kUncompressCapacity;
    if (destination == nullptr || ::uncompress(destination.get(), &expandedLength, source.get(),
                                               static_cast<uLong>(length)) != Z_OK) {
        return false;
    }
    return writeOutput(output, destination.get(), expandedLength);
}
