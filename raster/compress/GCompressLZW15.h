// LZW compression of a whole byte stream into codes of 9 to 15 bits, and expansion back. The
// code stream has no header: codes 0-255 are bytes, 256 ends the stream, 257 widens the
// following codes by one bit, 258 empties the dictionary (width back to 9), and strings take the
// codes from 259 on, in order. Special codes go at the current width.
//
// The expander reads stored settings, which come from outside: it refuses (answers false) any
// stream that would reach outside the dictionary or the decode stack, without a bad read or write.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

class GCompressLZW15 {
public:
    static constexpr std::uint16_t kEndCode = 256;
    static constexpr std::uint16_t kWidthUpCode = 257;
    static constexpr std::uint16_t kResetCode = 258;
    static constexpr std::uint16_t kFirstStringCode = 259;
    static constexpr std::uint16_t kFirstWidth = 9;
    static constexpr std::uint16_t kMaxWidth = 15;
    // The compressor empties the dictionary when the next code reaches this.
    static constexpr std::uint16_t kResetLimit = 32768;
    // A prime above the 32768 codes of 15 bits, for the open addressing of the compressor.
    static constexpr std::uint16_t kTableSize = 35023;

    GCompressLZW15();
    virtual ~GCompressLZW15();

    GCompressLZW15(const GCompressLZW15&) = delete;
    GCompressLZW15& operator=(const GCompressLZW15&) = delete;

    // True when all the input was read and every code written.
    bool compress(std::istream& input, std::ostream& output);
    // True when the end code was reached and every byte written.
    bool expand(std::istream& input, std::ostream& output);

private:
    struct DictionaryEntry {
        std::int16_t codeValue; // -1: free
        std::uint16_t parentCode;
        std::uint8_t character;
    };
    // 137 pages of 256 entries, so that no allocation is large.
    static constexpr unsigned kPageEntries = 256;
    static constexpr unsigned kPageCount = (kTableSize + kPageEntries - 1) / kPageEntries;

    // Makes all the pages afresh, zero-filled; on a failure frees those made so far.
    bool allocateDictionary();
    void freeDictionary();
    // Every entry free, next code 259, width 9, next width-up limit 511; false without pages.
    bool initializeDictionary();
    // The entry of parent's string followed by character, or the free entry where it goes.
    std::uint16_t findChildNode(std::uint16_t parent, std::uint8_t character) const;
    // Pushes the string of code, last byte first, from stack position count on; the new count,
    // or 0 when the string would not fit on the stack.
    std::uint32_t decodeString(std::uint32_t count, std::uint16_t code);

    DictionaryEntry& entry(unsigned index) const {
        return pages_[index / kPageEntries][index % kPageEntries];
    }

    std::unique_ptr<std::unique_ptr<DictionaryEntry[]>[]> pages_;
    std::unique_ptr<std::uint8_t[]> decodeStack_;
    std::uint16_t nextCode_ = 0;
    std::uint16_t codeWidth_ = 0;
    std::uint16_t widthUpLimit_ = 0;
};
