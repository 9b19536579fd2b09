// Binary data writers of the PostScript library: hexadecimal, ASCII85 and protocol-quoted
// binary, and the framing of an image or pattern data block in the job's encoding.
#pragma once

#include <cstdint>

#include "postscript/PSLibContext.h"

// "<", two upper-case digits per byte, ">", no line breaks.
std::uint16_t psLibWriteHexBytes(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count);
// Two upper-case digits per byte, nothing else.
std::uint16_t psLibWriteHexRaw(PSLibContext* context, const std::uint8_t* bytes,
                               std::uint32_t count);
// "<", digits in lines of 78 (39 bytes) each ended by CR LF, the last line without one, "> ".
std::uint16_t psLibWriteHexString(PSLibContext* context, const std::uint8_t* bytes,
                                  std::uint32_t count);
// The digits and line ends of psLibWriteHexString alone.
std::uint16_t psLibWriteHexLines(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count);
// As psLibWriteHexLines, but the column carries over in hexColumn, so that
// consecutive calls fill whole lines.
std::uint16_t psLibWriteHexContinued(PSLibContext* context, const std::uint8_t* bytes,
                                     std::uint32_t count);
// "<", four digits per value (most significant first) in lines of 19 values ended by CR LF,
// then "> ".
std::uint16_t psLibWriteHexWords(PSLibContext* context, const std::uint16_t* values,
                                 std::uint32_t count);
// Base-85 groups of four bytes ("z" for a zero group), the incomplete group kept in the context
// between calls; final writes the incomplete group as count + 1 characters. A line is ended by
// CR LF after the group that takes it past 64 characters; the rest is written without one.
// Returns the number of bytes consumed (fewer only when a write failed).
std::uint32_t psLibEncodeAscii85(PSLibContext* context, const std::uint8_t* bytes,
                                 std::uint32_t count, bool final);
// Binary bytes with 01 03 04 05 11 13 14 1B 1C written as 01 and (byte XOR 40); the buffer is
// flushed while fewer than two bytes are free, so a pair never straddles a flush.
std::uint16_t psLibWriteQuotedBytes(PSLibContext* context, const std::uint8_t* bytes,
                                    std::uint32_t count);
// Quoted in binary mode, else plain bytes.
std::uint16_t psLibWritePassThrough(PSLibContext* context, const std::uint8_t* bytes,
                                    std::uint32_t count);

// A data block: psLibBeginDataBlock (opening), psLibWriteDataBlock any number of times,
// psLibEndDataBlock (closing), encoded by binaryMode, then ascii85:
//   binary: nothing | quoted bytes | 80 for run-length data, CR LF
//   ASCII85: CR LF "<~" | base 85 | the partial group, "~>" CR LF
//   hexadecimal: CR LF "<" | digits, no line breaks | ">" CR LF
inline constexpr std::uint16_t kPSLibRunLengthCompression = 1;
std::uint16_t psLibBeginDataBlock(PSLibContext* context, std::uint16_t unused, bool opening);
std::uint16_t psLibWriteDataBlock(PSLibContext* context, const std::uint8_t* bytes,
                                  std::uint32_t count);
std::uint16_t psLibEndDataBlock(PSLibContext* context, std::uint16_t compression, bool closing);
