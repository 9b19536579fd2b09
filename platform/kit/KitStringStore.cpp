/*
 * Stores strings as a 16-bit length and their bytes, on binary files and on virtual streams, and
 * reads them back. Both restore functions empty the string first, read the length and leave the
 * bytes to one shared helper, so a failure at any step ends with an empty string.
 */
#include "platform/kit/KitStringStore.h"

#include <new>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

namespace {
// Clamps before the cast: 70000 bytes give 65535, where the cast alone would wrap to 4464.
std::uint16_t storedLength(std::string_view text) {
    return static_cast<std::uint16_t>(text.size() > 0xFFFF ? 0xFFFF : text.size());
}

// Reads length bytes into text through read; false when allocation or reading fails.
template <class Read> bool readText(std::string& text, std::uint16_t length, Read read) {
    try {
        text.resize(length);
    } catch (const std::bad_alloc&) {
        text.clear();
        return false;
    }
    if (!read(text.data(), length)) {
        text.clear();
        return false;
    }
    return true;
}
} // namespace

void kitStoreString(KitBinaryFile& file, std::string_view text) {
    std::uint16_t length = storedLength(text);
    file.writeU16(length);
    file.writeBytes(text.data(), length);
}

void kitStoreString(KitVOStream& stream, std::string_view text) {
    std::uint16_t length = storedLength(text);
    stream.putU16(length);
    stream.putU16(length);
    stream.putBytes(text.data(), length);
}

bool kitRestoreString(KitBinaryFile& file, std::string& text) {
    text.clear();
    std::uint16_t length;
    if (!file.readU16(length)) {
        return false;
    }
    if (!readText(text, length, [&](char* p, std::size_t n) { return file.readBytes(p, n); })) {
        // Needed when the allocation failed: the bytes were then never asked for, so the file has
        // seen no error itself.
        file.setFailed();
        return false;
    }
    return true;
}

bool kitRestoreString(KitVIStream& stream, std::string& text) {
    text.clear();
    std::uint16_t length, again;
    if (!stream.getU16(length) || !stream.getU16(again)) {
        return false;
    }
    // The two lengths must agree before any memory is taken or any byte is read.
    if (again != length ||
        !readText(text, length, [&](char* p, std::size_t n) { return stream.getBytes(p, n); })) {
        stream.setFailed();
        return false;
    }
    return true;
}

std::uint32_t kitStringStoreSize(std::string_view text) {
    // "abc" takes 5 bytes; a string of 70000 takes 65537.
    return 2u + storedLength(text);
}
