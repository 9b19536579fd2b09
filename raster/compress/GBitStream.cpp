/*
 * Packs single bits into bytes and takes them apart again, through one rack byte and a mask that
 * marks the next bit. The mask at 0x80 means a byte boundary: a reader then fetches a byte, and a
 * writer has nothing pending. The first failure clears ok_, after which reads and writes are
 * refused until a stream is opened again.
 */
#include "raster/compress/GBitStream.h"

GBitStream::GBitStream(std::istream& input) {
    openInput(input);
}

GBitStream::GBitStream(std::ostream& output) {
    openOutput(output);
}

// The result of close is lost here, so a writer that must know whether the last byte went out
// calls close itself first.
GBitStream::~GBitStream() {
    close();
}

bool GBitStream::openInput(std::istream& input) {
    return open(&input, nullptr);
}

bool GBitStream::openOutput(std::ostream& output) {
    return open(nullptr, &output);
}

// Bits still pending for an earlier output are dropped, so close has to come before reopening.
bool GBitStream::open(std::istream* input, std::ostream* output) {
    input_ = input;
    output_ = output;
    mask_ = 0x80;
    rack_ = 0;
    ok_ = true;
    return true;
}

void GBitStream::putRack() {
    // A refused put sets the stream's bad bit itself.
    output_->put(static_cast<char>(rack_));
    if (output_->fail()) {
        ok_ = false;
    }
}

bool GBitStream::writeBit(unsigned bit) {
    if (output_ == nullptr || !ok_) {
        return false;
    }
    if (bit != 0) {
        rack_ |= mask_;
    }
    mask_ >>= 1;
    if (mask_ == 0) {
        putRack();
        rack_ = 0;
        mask_ = 0x80;
    }
    return ok_;
}

// Writing value 5 with count 3 to a fresh stream sets the rack to 0xA0 and leaves the mask at
// 0x10.
bool GBitStream::writeBits(std::uint32_t value, unsigned count) {
    while (count > 0) {
        --count;
        // Bits above the 32 of value are 0.
        if (!writeBit(count < 32 ? (value >> count) & 1u : 0u)) {
            return false;
        }
    }
    return output_ != nullptr && ok_;
}

bool GBitStream::readBit(unsigned& bit) {
    bit = 0;
    if (input_ == nullptr || !ok_) {
        return false;
    }
    if (mask_ == 0x80) {
        const auto next = input_->get();
        if (next == std::istream::traits_type::eof()) {
            ok_ = false;
            return false;
        }
        rack_ = static_cast<std::uint8_t>(next);
    }
    bit = (rack_ & mask_) != 0 ? 1 : 0;
    mask_ >>= 1;
    if (mask_ == 0) {
        mask_ = 0x80;
    }
    return true;
}

bool GBitStream::readBits(std::uint32_t& value, unsigned count) {
    value = 0;
    if (input_ == nullptr || !ok_) {
        return false;
    }
    // If the input ends midway, value keeps the bits read so far and the answer is false.
    for (; count > 0; --count) {
        unsigned bit = 0;
        if (!readBit(bit)) {
            return false;
        }
        value = (value << 1) | bit;
    }
    return true;
}

bool GBitStream::close() {
    if (output_ == nullptr) {
        return true;
    }
    // A full byte has already been put by writeBit, so only a partly filled rack is written.
    if (mask_ != 0x80 && ok_) {
        putRack();
    }
    output_->flush();
    const bool result = !output_->fail();
    output_ = nullptr;
    ok_ = false;
    mask_ = 0x80;
    rack_ = 0;
    return result;
}
