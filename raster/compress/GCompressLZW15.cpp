/*
 * Compresses a byte stream with LZW and expands it again, using one paged table in two ways. The
 * compressor treats it as a hash table, searched by parent code and next byte, with the code
 * stored in the entry. The expander indexes it by the code itself and follows parent codes back to
 * a single byte. Width changes and resets travel in the stream as codes, so the expander obeys
 * them instead of working out the limits. Each run allocates the pages afresh, and they stay until
 * the next run or the destructor.
 */
#include "raster/compress/GCompressLZW15.h"

#include <new>

#include "raster/compress/GBitStream.h"

namespace {

// Puts one expanded byte; false when the output stream then shows fail or bad.
bool putByte(std::ostream& output, std::uint8_t byte) {
    output.put(static_cast<char>(byte));
    return !output.fail();
}

} // namespace

// A failed allocation leaves a null pointer here, which allocateDictionary turns into a false
// answer from compress or expand.
GCompressLZW15::GCompressLZW15()
    : pages_(new(std::nothrow) std::unique_ptr<DictionaryEntry[]>[kPageCount]),
      decodeStack_(new(std::nothrow) std::uint8_t[kTableSize]()) {}

GCompressLZW15::~GCompressLZW15() = default;

bool GCompressLZW15::allocateDictionary() {
    freeDictionary();
    if (pages_ == nullptr || decodeStack_ == nullptr) {
        return false;
    }
    for (unsigned page = 0; page < kPageCount; ++page) {
        pages_[page].reset(new (std::nothrow) DictionaryEntry[kPageEntries]());
        if (pages_[page] == nullptr) {
            freeDictionary();
            return false;
        }
    }
    return true;
}

void GCompressLZW15::freeDictionary() {
    if (pages_ == nullptr) {
        return;
    }
    for (unsigned page = 0; page < kPageCount; ++page) {
        pages_[page].reset();
    }
}

bool GCompressLZW15::initializeDictionary() {
    // Testing the last page is enough: pages are made in order, and a failure frees them all.
    if (pages_ == nullptr || pages_[kPageCount - 1] == nullptr) {
        return false;
    }
    // Page by page; the slots of the last page past the table are marked too.
    for (unsigned page = 0; page < kPageCount; ++page) {
        DictionaryEntry* entries = pages_[page].get();
        for (unsigned i = 0; i < kPageEntries; ++i) {
            entries[i].codeValue = -1;
        }
    }
    nextCode_ = kFirstStringCode;
    codeWidth_ = kFirstWidth;
    widthUpLimit_ = 511;
    return true;
}

std::uint16_t GCompressLZW15::findChildNode(std::uint16_t parent, std::uint8_t character) const {
    // Both operands stay below 32768, so the first slot lies inside the table. Parent 97 with
    // character 98 gives 97 ^ 12544 = 12641.
    int index = parent ^ (character << 7);
    // The step is below the prime table size, so probing can reach every slot; from 12641 it is
    // 22382, leading to 25282. Index 0 needs its own step, because a step of 35023 would return to
    // slot 0 forever. The search ends because the compressor resets before the table is full.
    const int offset = index == 0 ? 1 : kTableSize - index;
    for (;;) {
        const DictionaryEntry& candidate = entry(static_cast<unsigned>(index));
        if (candidate.codeValue == -1 ||
            (candidate.parentCode == parent && candidate.character == character)) {
            return static_cast<std::uint16_t>(index);
        }
        index -= offset;
        if (index < 0) {
            index += kTableSize;
        }
    }
}

bool GCompressLZW15::compress(std::istream& input, std::ostream& output) {
    if (!allocateDictionary() || !initializeDictionary()) {
        return false;
    }
    GBitStream bits(output);
    const auto eof = std::istream::traits_type::eof();
    auto next = input.get();
    // An empty input starts with the end code, so expand stops at once and succeeds with no
    // output.
    std::uint16_t string = next == eof ? kEndCode : static_cast<std::uint8_t>(next);
    if (next != eof) {
        while ((next = input.get()) != eof) {
            const auto character = static_cast<std::uint8_t>(next);
            DictionaryEntry& child = entry(findChildNode(string, character));
            if (child.codeValue != -1) {
                string = static_cast<std::uint16_t>(child.codeValue);
                continue;
            }
            // The new string gets its code now, but what is written is the known prefix; the
            // unmatched byte then begins the next string.
            child = {static_cast<std::int16_t>(nextCode_), string, character};
            ++nextCode_;
            if (!bits.writeBits(string, codeWidth_)) {
                return false;
            }
            string = character;
            // The reset test must precede the width test: at 32768 both hold, and widening would
            // pass 15 bits. Otherwise, once code 511 is assigned, the width-up code goes out in 9
            // bits, later codes take 10 and the limit becomes 1023.
            if (nextCode_ >= kResetLimit) {
                if (!bits.writeBits(kResetCode, codeWidth_)) {
                    return false;
                }
                initializeDictionary();
            } else if (nextCode_ > widthUpLimit_) {
                if (!bits.writeBits(kWidthUpCode, codeWidth_)) {
                    return false;
                }
                ++codeWidth_;
                widthUpLimit_ = static_cast<std::uint16_t>(widthUpLimit_ * 2 + 1);
            }
        }
    }
    // The end of input must be the end of the data, not a failing stream.
    if (input.bad() || !bits.writeBits(string, codeWidth_) ||
        !bits.writeBits(kEndCode, codeWidth_)) {
        return false;
    }
    // Closing here rather than in the destructor lets a failed final byte or flush reach the
    // caller.
    return bits.close();
}

std::uint32_t GCompressLZW15::decodeString(std::uint32_t count, std::uint16_t code) {
    while (code >= 256) {
        // One slot stays free for the byte stored after the loop. Success always returns at least
        // 1, so 0 can mean failure.
        if (count >= kTableSize - 1u) {
            return 0;
        }
        const DictionaryEntry& string = entry(code);
        decodeStack_[count++] = string.character;
        code = string.parentCode;
    }
    decodeStack_[count++] = static_cast<std::uint8_t>(code);
    return count;
}

bool GCompressLZW15::expand(std::istream& input, std::ostream& output) {
    if (!allocateDictionary()) {
        return false;
    }
    GBitStream bits(input);
    for (;;) {
        // Also puts the width back to 9 before the first code after a reset is read.
        initializeDictionary();
        std::uint32_t code = 0;
        // After the start or a reset: a byte, or the end of an empty stream.
        if (!bits.readBits(code, codeWidth_)) {
            return false;
        }
        if (code == kEndCode) {
            return true;
        }
        if (code > 255) {
            return false;
        }
        std::uint16_t old = static_cast<std::uint16_t>(code);
        std::uint8_t character = static_cast<std::uint8_t>(code);
        if (!putByte(output, character)) {
            return false;
        }
        for (;;) {
            if (!bits.readBits(code, codeWidth_)) {
                return false;
            }
            if (code == kEndCode) {
                return true;
            }
            if (code == kResetCode) {
                break;
            }
            if (code == kWidthUpCode) {
                // Staying at 15 bits keeps every code read below 32768, inside the table.
                if (codeWidth_ == kMaxWidth) {
                    return false;
                }
                ++codeWidth_;
                continue;
            }
            // Only strings already defined, or the one about to be, and only while the table
            // has room for the new entry.
            if (code > nextCode_ || nextCode_ >= kTableSize) {
                return false;
            }
            std::uint32_t count = 0;
            // The compressor can use a string right after defining it, one step before it is added
            // here. For "aaa" it sends 97, 259, 256: on reading 259 the entry is still undefined,
            // so the stack is built from old as "aa".
            if (code == nextCode_) {
                // The string of old followed by its own first byte.
                decodeStack_[0] = character;
                count = decodeString(1, old);
            } else {
                count = decodeString(0, static_cast<std::uint16_t>(code));
            }
            if (count == 0) {
                return false;
            }
            // Bytes are pushed last first, so the top of the stack is the string's first byte,
            // which completes the entry begun by the previous code.
            character = decodeStack_[count - 1];
            while (count > 0) {
                if (!putByte(output, decodeStack_[--count])) {
                    return false;
                }
            }
            // The parent is always a smaller code than the entry's own, so the walk in
            // decodeString ends. codeValue is left alone because expansion never searches by it.
            DictionaryEntry& added = entry(nextCode_);
            added.parentCode = old;
            added.character = character;
            ++nextCode_;
            old = static_cast<std::uint16_t>(code);
        }
    }
}
