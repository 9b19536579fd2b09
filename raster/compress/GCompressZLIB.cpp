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

// The whole input in a new buffer of `length` bytes; null on a short read.
std::unique_ptr<Bytef[]> readAll(std::istream& input, std::streamoff length) {
    auto bytes = allocate(length);
    if (bytes != nullptr && length > 0) {
        input.read(reinterpret_cast<char*>(bytes.get()), length);
        if (input.gcount() != length) {
            bytes.reset();
        }
    }
    return bytes;
}

} // namespace

GCompressZLIB::GCompressZLIB() = default;

GCompressZLIB::~GCompressZLIB() = default;

bool GCompressZLIB::compress(std::istream& input, std::ostream& output) {
    const std::streamoff length = inputLength(input);
    if (length < 0 || static_cast<std::uint64_t>(length) > UINT32_MAX) {
        return false;
    }
    const auto source = readAll(input, length);
    const auto destination = allocate(length);
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    uLongf compressedLength = static_cast<uLongf>(length);
    if (::compress(destination.get(), &compressedLength, source.get(),
                   static_cast<uLong>(length)) != Z_OK) {
        return false;
    }
    const std::streamoff room = outputRoom(output);
    if (room < static_cast<std::streamoff>(compressedLength)) {
        return false;
    }
    output.write(reinterpret_cast<const char*>(destination.get()),
                 static_cast<std::streamsize>(compressedLength));
    return !output.fail();
}

bool GCompressZLIB::uncompress(std::istream& input, std::ostream& output) {
    const std::streamoff length = inputLength(input);
    if (length < 0 || static_cast<std::uint64_t>(length) > UINT32_MAX) {
        return false;
    }
    const auto source = readAll(input, length);
    const auto destination = allocate(kUncompressCapacity);
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    uLongf expandedLength = kUncompressCapacity;
    if (::uncompress(destination.get(), &expandedLength, source.get(),
                     static_cast<uLong>(length)) != Z_OK) {
        return false;
    }
    output.write(reinterpret_cast<const char*>(destination.get()),
                 static_cast<std::streamsize>(expandedLength));
    return !output.fail();
}
