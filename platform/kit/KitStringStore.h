// The kit's string store, the one stored form of a string everywhere.
// Binary file: the length as 16 bits, then the bytes (no terminator).
// Virtual stream: the length through the unsigned 16-bit output, then the stream's string
// output, which is the length again and the bytes; on the portable kind the same sequence of
// values in its text form (two numbers, then the bytes as characters).
// A string longer than 65535 bytes is stored as its first 65535 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class KitBinaryFile;
class KitVIStream;
class KitVOStream;

void kitStoreString(KitBinaryFile& file, std::string_view text);
void kitStoreString(KitVOStream& stream, std::string_view text);
// False (and the file or stream failed) when the stored form is cut or inconsistent; the
// string is then empty.
bool kitRestoreString(KitBinaryFile& file, std::string& text);
bool kitRestoreString(KitVIStream& stream, std::string& text);
// Bytes that kitStoreString writes on a binary file.
std::uint32_t kitStringStoreSize(std::string_view text);
