/*
 * Encodes scan-line runs as ScanLineRel blocks, either one line at a time or from lines gathered
 * in a caller-owned word array. The block length goes out ahead of the data, so the pair type of a
 * line is settled first and its size worked out from that. Stored lines keep the field order of
 * the stream and the type chosen when they were added, so a flush can walk the array and write
 * each line as it stands. The array needs xlScanLinesReset before the first add, and a last
 * xlScanLinesFlush to bring out the lines still held.
 */
#include "pclxl/XLScanLine.h"

#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "pclxl/XLProtocol.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kScanLineData = 3; // leading byte of every block's data
constexpr std::uint8_t kPairsAsBytes = 0;
constexpr std::uint8_t kPairsAsWords = 2;
constexpr std::uint32_t kLineFieldBytes = 7;  // x start, y, n and the type byte
constexpr std::uint32_t kLineHeaderWords = 4; // stored x start, y, n and type
constexpr std::uint32_t kMaximumDataLength = 0xFFFF;

std::uint8_t pairType(const std::uint16_t* values, std::uint32_t count) {
    const bool bytes =
        std::all_of(values, values + count, [](std::uint16_t v) { return v <= 0xFF; });
    return bytes ? kPairsAsBytes : kPairsAsWords;
}

// A pair is two values, so three pairs take 6 bytes as type 0 and 12 as type 2.
std::uint32_t valueBytes(std::uint8_t type, std::uint32_t pairCount) {
    return (type == kPairsAsBytes ? 2 : 4) * pairCount;
}

// Fields in stream order: x start before y.
void writeLineFields(OutputStreamContext* c, std::uint16_t xStart, std::uint16_t y,
                     std::uint16_t pairCount, std::uint8_t type) {
    xlRawUInt16(c, xStart);
    xlRawUInt16(c, y);
    xlRawUInt16(c, pairCount);
    outputBufferPutByte(c, type);
}

// The type must come from pairType over these same values, because type 0 sends each 16-bit word
// as a single byte.
void writeLine(OutputStreamContext* c, std::uint16_t xStart, std::uint16_t y,
               std::uint16_t pairCount, std::uint8_t type, const std::uint16_t* values) {
    writeLineFields(c, xStart, y, pairCount, type);
    if (type == kPairsAsBytes) {
        xlRawBytesFrom16(c, values, 2u * pairCount);
    } else {
        xlRawUInt16Array(c, values, 2u * pairCount);
    }
}

bool pairsValid(OutputStreamContext* c, const std::uint16_t* pairs, std::uint16_t pairCount) {
    return outputdetail::runArgumentsValid(c, pairs, pairCount);
}

} // namespace

void xlScanLineRelHeader(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                         std::uint16_t pairCount) {
    xlOperator(c, kXLOpScanLineRel);
    // The 1 counts the leading byte. Three pairs give 1 + 7 + 12 = 20; the 12 value bytes are part
    // of this length although the caller writes them afterwards.
    xlDataLength(c, 1 + kLineFieldBytes + valueBytes(kPairsAsWords, pairCount));
    outputBufferPutByte(c, kScanLineData);
    writeLineFields(c, static_cast<std::uint16_t>(xStart), static_cast<std::uint16_t>(y), pairCount,
                    kPairsAsWords);
}

void xlScanLineRel(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                   const std::uint16_t* pairs, std::uint16_t pairCount) {
    if (!pairsValid(c, pairs, pairCount)) {
        return;
    }
    const std::uint8_t type = pairType(pairs, 2u * pairCount);
    xlOperator(c, kXLOpScanLineRel);
    xlDataLength(c, 1 + kLineFieldBytes + valueBytes(type, pairCount));
    outputBufferPutByte(c, kScanLineData);
    writeLine(c, static_cast<std::uint16_t>(xStart), static_cast<std::uint16_t>(y), pairCount, type,
              pairs);
}

// A capacity that is too small touches word 0 alone, so such an accumulator may be an array of one
// word.
void xlScanLinesReset(OutputStreamContext*, std::uint16_t* accumulator, std::uint16_t capacity) {
    if (capacity < kXLScanMinimumCapacity) {
        accumulator[kXLScanCapacity] = 0;
        return;
    }
    accumulator[kXLScanCapacity] = capacity;
    accumulator[kXLScanNextFree] = kXLScanHeaderWords;
    accumulator[kXLScanFirstLine] = kXLScanHeaderWords;
    // The leading data byte is counted from the start, so adds sum only their own line's bytes.
    accumulator[kXLScanByteLength] = 1;
    accumulator[kXLScanLineCount] = 0;
}

namespace {

// Whether a line of `needed` words and `bytes` data bytes can still be stored.
bool lineFits(const std::uint16_t* accumulator, std::uint32_t needed, std::uint32_t bytes) {
    const std::uint32_t capacity = accumulator[kXLScanCapacity];
    // Capacity is tested first because the other header words may not exist when it is 0.
    if (capacity == 0 || accumulator[kXLScanNextFree] >= capacity) {
        return false;
    }
    const std::uint32_t freeWords = capacity - accumulator[kXLScanNextFree];
    // The comparison is strict, so one word stays free and the next-free index remains below the
    // capacity. With capacity 20 an empty accumulator has 15 free words: a line of 5 pairs needs
    // 14 and fits, one of 6 pairs needs 16 and does not.
    return needed < freeWords && accumulator[kXLScanByteLength] + bytes <= kMaximumDataLength;
}

} // namespace

void xlScanLineAdd(OutputStreamContext* c, std::int16_t y, std::int16_t xStart,
                   const std::uint16_t* pairs, std::uint16_t pairCount,
                   std::uint16_t* accumulator) {
    if (!pairsValid(c, pairs, pairCount)) {
        return;
    }
    const std::uint32_t valueCount = 2u * pairCount;
    const std::uint32_t needed = valueCount + kLineHeaderWords;
    const std::uint8_t type = pairType(pairs, valueCount);
    const std::uint32_t bytes = kLineFieldBytes + valueBytes(type, pairCount);
    if (!lineFits(accumulator, needed, bytes)) {
        xlScanLinesFlush(c, accumulator);
        // The flush has emptied the accumulator, so failing again means the line can never be
        // stored. With capacity 0 the flush does nothing and this path takes every line.
        if (!lineFits(accumulator, needed, bytes)) {
            xlBeginScan(c);
            xlScanLineRel(c, y, xStart, pairs, pairCount);
            xlEndScan(c);
            return;
        }
    }
    std::uint16_t* line = accumulator + accumulator[kXLScanNextFree];
    line[0] = static_cast<std::uint16_t>(xStart);
    line[1] = static_cast<std::uint16_t>(y);
    line[2] = pairCount;
    line[3] = type;
    std::copy(pairs, pairs + valueCount, line + kLineHeaderWords);
    accumulator[kXLScanNextFree] =
        static_cast<std::uint16_t>(accumulator[kXLScanNextFree] + needed);
    // Words and stream bytes are counted apart: three byte-sized pairs occupy 10 words here but
    // add 7 + 6 = 13 bytes to the block.
    accumulator[kXLScanByteLength] =
        static_cast<std::uint16_t>(accumulator[kXLScanByteLength] + bytes);
    ++accumulator[kXLScanLineCount];
}

void xlScanLinesFlush(OutputStreamContext* c, std::uint16_t* accumulator) {
    // An accumulator that holds nothing may be a single word: read no further.
    if (accumulator[kXLScanCapacity] == 0 || accumulator[kXLScanLineCount] == 0) {
        return;
    }
    const std::uint16_t lines = accumulator[kXLScanLineCount];
    xlBeginScan(c);
    if (lines > 1) {
        outputdetail::uint16Attr(c, lines, kXLAttrNumberOfScanLines);
    }
    xlOperator(c, kXLOpScanLineRel);
    // This sum matches what writeLine sends, since each add counted its line with the same type
    // that is stored in the line.
    xlDataLength(c, accumulator[kXLScanByteLength]);
    outputBufferPutByte(c, kScanLineData);
    const std::uint32_t end = accumulator[kXLScanNextFree];
    std::uint32_t at = accumulator[kXLScanFirstLine];
    for (std::uint16_t i = 0; i < lines && at + kLineHeaderWords <= end; ++i) {
        const std::uint16_t* line = accumulator + at;
        // Lines vary in length, so the step to the next one comes from the stored pair count; both
        // bounds tests keep the walk inside the used words.
        const std::uint32_t words = kLineHeaderWords + 2u * line[2];
        if (at + words > end) {
            break;
        }
        writeLine(c, line[0], line[1], line[2], static_cast<std::uint8_t>(line[3]),
                  line + kLineHeaderWords);
        at += words;
    }
    xlScanLinesReset(c, accumulator, accumulator[kXLScanCapacity]);
    xlEndScan(c);
}
