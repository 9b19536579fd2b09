// Codes of an LZW stream, bit by bit: most significant bit first, packed into bytes from bit 7
// down to bit 0; the last byte written is completed with zero bits. A bit stream either reads or
// writes one byte stream (not owned) and is closed by its destructor.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

class GBitStream {
public:
    GBitStream() = default;
    explicit GBitStream(std::istream& input);
    explicit GBitStream(std::ostream& output);
    virtual ~GBitStream();

    GBitStream(const GBitStream&) = delete;
    GBitStream& operator=(const GBitStream&) = delete;

    // Start reading or writing afresh; the other stream is forgotten. Both answer true.
    bool openInput(std::istream& input);
    bool openOutput(std::ostream& output);

    // Writing and reading answer ok: false at once without the stream of that direction or
    // after an earlier end of input or stream error.
    bool writeBit(unsigned bit);
    // The low `count` bits of value, highest first.
    bool writeBits(std::uint32_t value, unsigned count);
    bool readBit(unsigned& bit);
    bool readBits(std::uint32_t& value, unsigned count);

    // Writes a pending byte, flushes and forgets the output stream; false when that stream
    // reports an error. A reading stream is left as it is.
    bool close();

private:
    bool open(std::istream* input, std::ostream* output);
    // Puts the rack byte; ok becomes false when the stream then shows fail or bad.
    void putRack();

    std::istream* input_ = nullptr;
    std::ostream* output_ = nullptr;
    std::uint8_t mask_ = 0x80; // the next bit position; 0x80 when a byte is to be started
    std::uint8_t rack_ = 0;    // the byte being assembled or taken apart
    bool ok_ = false;          // true until an end of input or a stream error
};
