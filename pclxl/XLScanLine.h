// ScanLineRel writers: one line per block, or many lines collected in a caller-owned accumulator
// so that they share one BeginScan, one ScanLineRel and one data block.
//
// Block data: the byte 3, then per line x start, y and the pair count n (16-bit each), a pair
// type byte (0: every pair value fits in a byte and is written as one; 2: 16-bit values) and the
// 2n pair values (per pair: the gap from the previous run's end, then the run's length).
#pragma once

#include "language/OutputBuffer.h"

#include <cstdint>

// Accumulator words: an array of 16-bit words owned by the caller.
inline constexpr std::uint16_t kXLScanCapacity = 0;   // capacity in words; 0: holds nothing
inline constexpr std::uint16_t kXLScanNextFree = 1;   // index of the next free word
inline constexpr std::uint16_t kXLScanFirstLine = 2;  // index of the first stored line
inline constexpr std::uint16_t kXLScanByteLength = 3; // data length so far, 1 when empty
inline constexpr std::uint16_t kXLScanLineCount = 4;  // number of stored lines
inline constexpr std::uint16_t kXLScanHeaderWords = 5;
// Below this capacity the accumulator holds nothing and every line is written alone.
inline constexpr std::uint16_t kXLScanMinimumCapacity = 10;

// One block for one line of type 2; the caller then writes the 2n values with xlRawUInt16.
void xlScanLineRelHeader(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                         std::uint16_t pairCount);
// One complete block for one line; the type follows from the values.
void xlScanLineRel(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                   const std::uint16_t* pairs, std::uint16_t pairCount);

void xlScanLinesReset(OutputStreamContext* c, std::uint16_t* accumulator, std::uint16_t capacity);
// Stores a line. When it does not fit, the stored lines are flushed first; a line that does not
// fit an empty accumulator either is written alone between BeginScan and EndScan. The stored
// data length never passes 65535 bytes: the accumulator is flushed before it would.
void xlScanLineAdd(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                   const std::uint16_t* pairs, std::uint16_t pairCount, std::uint16_t* accumulator);
// Writes the stored lines as BeginScan, NumberOfScanLines (only for more than one line),
// ScanLineRel, the data, EndScan, and empties the accumulator. Nothing when no line is stored.
void xlScanLinesFlush(OutputStreamContext* c, std::uint16_t* accumulator);
