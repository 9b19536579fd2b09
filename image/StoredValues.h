// Fixed-width values of the image classes' stored forms, read and written alike on the
// binary file and on the virtual streams (8-bit values as characters there).
#pragma once

#include <cstdint>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

// The static type of the variable selects the overload and with it the stored width, so changing
// the type of a stored field changes the stored form.
inline bool readValue(KitBinaryFile& file, std::uint8_t& value) {
    return file.readU8(value);
}
inline bool readValue(KitBinaryFile& file, std::uint16_t& value) {
    return file.readU16(value);
}
inline bool readValue(KitBinaryFile& file, std::uint32_t& value) {
    return file.readU32(value);
}
inline bool readValue(KitBinaryFile& file, std::int16_t& value) {
    return file.readI16(value);
}

// Where char is signed, a stored 200 arrives as -56, and the cast turns it back into 200. Unlike a
// direct read, value is assigned even when the read fails, so callers must look at the result.
inline bool readValue(KitVIStream& stream, std::uint8_t& value) {
    char c = 0;
    const bool ok = stream.getChar(c);
    value = static_cast<std::uint8_t>(c);
    return ok;
}
inline bool readValue(KitVIStream& stream, std::uint16_t& value) {
    return stream.getU16(value);
}
inline bool readValue(KitVIStream& stream, std::uint32_t& value) {
    return stream.getU32(value);
}
inline bool readValue(KitVIStream& stream, std::int16_t& value) {
    return stream.getI16(value);
}

// The write overloads return nothing, so a failed write is not reported through them.
inline void writeValue(KitBinaryFile& file, std::uint8_t value) {
    file.writeU8(value);
}
inline void writeValue(KitBinaryFile& file, std::uint16_t value) {
    file.writeU16(value);
}
inline void writeValue(KitBinaryFile& file, std::uint32_t value) {
    file.writeU32(value);
}
inline void writeValue(KitBinaryFile& file, std::int16_t value) {
    file.writeI16(value);
}

inline void writeValue(KitVOStream& stream, std::uint8_t value) {
    stream.putChar(static_cast<char>(value));
}
inline void writeValue(KitVOStream& stream, std::uint16_t value) {
    stream.putU16(value);
}
inline void writeValue(KitVOStream& stream, std::uint32_t value) {
    stream.putU32(value);
}
inline void writeValue(KitVOStream& stream, std::int16_t value) {
    stream.putI16(value);
}

// Reads several values in order; false at the first that fails.
template <class In, class... Values> bool readValues(In& in, Values&... values) {
    // The fold runs left to right and stops at the first failure, leaving later values untouched.
    return (readValue(in, values) && ...);
}
// The comma fold writes strictly in argument order; the matching readValues call must list the
// same types in the same order.
template <class Out, class... Values> void writeValues(Out& out, const Values&... values) {
    (writeValue(out, values), ...);
}
