// The typed values of a stored form, written and read under one name on the binary file and
// on the virtual streams, so that one template holds a class's fields for both. Each getter
// answers false when the value could not be read (the file or stream is failed then).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitStringStore.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

namespace stored {

inline void putByte(KitBinaryFile& file, std::uint8_t value) {
    file.writeU8(value);
}
inline void putByte(KitVOStream& stream, std::uint8_t value) {
    stream.putChar(static_cast<char>(value));
}
inline void putU16(KitBinaryFile& file, std::uint16_t value) {
    file.writeU16(value);
}
inline void putU16(KitVOStream& stream, std::uint16_t value) {
    stream.putU16(value);
}
inline void putI16(KitBinaryFile& file, std::int16_t value) {
    file.writeI16(value);
}
inline void putI16(KitVOStream& stream, std::int16_t value) {
    stream.putI16(value);
}
inline void putU32(KitBinaryFile& file, std::uint32_t value) {
    file.writeU32(value);
}
inline void putU32(KitVOStream& stream, std::uint32_t value) {
    stream.putU32(value);
}
inline void putI32(KitBinaryFile& file, std::int32_t value) {
    file.writeI32(value);
}
inline void putI32(KitVOStream& stream, std::int32_t value) {
    stream.putI32(value);
}
// A 32-bit float: its IEEE bits, least significant byte first, on the file.
inline void putFloat(KitBinaryFile& file, float value) {
    file.writeU32(std::bit_cast<std::uint32_t>(value));
}
inline void putFloat(KitVOStream& stream, float value) {
    stream.putFloat(value);
}
// A run of bytes in one write: the same bytes as putByte for each, one call to the file.
inline void putRun(KitBinaryFile& file, const std::uint8_t* bytes, std::size_t count) {
    file.writeBytes(bytes, count);
}
inline void putRun(KitVOStream& stream, const std::uint8_t* bytes, std::size_t count) {
    stream.putBytes(bytes, count);
}
inline void putString(KitBinaryFile& file, std::string_view text) {
    kitStoreString(file, text);
}
inline void putString(KitVOStream& stream, std::string_view text) {
    kitStoreString(stream, text);
}

inline bool getByte(KitBinaryFile& file, std::uint8_t& value) {
    return file.readU8(value);
}
inline bool getByte(KitVIStream& stream, std::uint8_t& value) {
    char c = 0;
    bool ok = stream.getChar(c);
    value = static_cast<std::uint8_t>(c);
    return ok;
}
// A run of bytes as putRun wrote it, in one read; false (the bytes zeroed) when it ends first.
inline bool getRun(KitBinaryFile& file, std::uint8_t* bytes, std::size_t count) {
    return file.readBytes(bytes, count);
}
inline bool getRun(KitVIStream& stream, std::uint8_t* bytes, std::size_t count) {
    return stream.getBytes(bytes, count);
}
inline bool getU16(KitBinaryFile& file, std::uint16_t& value) {
    return file.readU16(value);
}
inline bool getU16(KitVIStream& stream, std::uint16_t& value) {
    return stream.getU16(value);
}
inline bool getI16(KitBinaryFile& file, std::int16_t& value) {
    return file.readI16(value);
}
inline bool getI16(KitVIStream& stream, std::int16_t& value) {
    return stream.getI16(value);
}
inline bool getU32(KitBinaryFile& file, std::uint32_t& value) {
    return file.readU32(value);
}
inline bool getU32(KitVIStream& stream, std::uint32_t& value) {
    return stream.getU32(value);
}
inline bool getI32(KitBinaryFile& file, std::int32_t& value) {
    return file.readI32(value);
}
inline bool getI32(KitVIStream& stream, std::int32_t& value) {
    return stream.getI32(value);
}
inline bool getFloat(KitBinaryFile& file, float& value) {
    std::uint32_t bits = 0;
    bool ok = file.readU32(bits);
    value = std::bit_cast<float>(bits);
    return ok;
}
inline bool getFloat(KitVIStream& stream, float& value) {
    return stream.getFloat(value);
}
inline bool getString(KitBinaryFile& file, std::string& text) {
    return kitRestoreString(file, text);
}
inline bool getString(KitVIStream& stream, std::string& text) {
    return kitRestoreString(stream, text);
}

// Reads a 32-bit value whatever it holds.
template <class In> bool skipU32(In& in) {
    std::uint32_t ignored = 0;
    return getU32(in, ignored);
}

} // namespace stored
