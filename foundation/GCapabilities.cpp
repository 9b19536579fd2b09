/*
 * Holds a numbered set of bits packed into bytes, tests them, and stores or reads them after the
 * root part. The bit count and the byte vector belong together: bytes_ has byteCount(bitCount_)
 * elements, and isSet relies on this when it indexes. Reading therefore replaces both at once, at
 * the very end.
 */
#include "foundation/GCapabilities.h"

#include <new>

#include "foundation/StoredValue.h"

GCapabilities::GCapabilities(std::int32_t objectId, std::uint16_t bitCount,
                             std::initializer_list<std::uint16_t> setBits)
    : MPersistent(objectId), bitCount_(bitCount), bytes_(byteCount(bitCount), 0) {
    for (std::uint16_t bit : setBits) {
        // Listed bits at or beyond the count are dropped, since bytes_ may have no byte for them.
        if (bit < bitCount_) {
            // Bit 10 goes to byte 1 under mask 4, because 10 / 8 is 1 and 10 % 8 is 2.
            bytes_[bit / 8u] |= static_cast<std::uint8_t>(1u << (bit % 8u));
        }
    }
}

GCapabilities* GCapabilities::newSpecies() const {
    return new (std::nothrow) GCapabilities;
}

GCapabilities* GCapabilities::copy() const {
    return new (std::nothrow) GCapabilities(*this);
}

std::uint32_t GCapabilities::binaryStoreSize() const {
    // The 6 bytes are the version (4) and the bit count (2). A set of 10 bits adds byteCount(10) =
    // 17 / 8 = 2 bytes, so 8 in all after the root part.
    return MPersistent::binaryStoreSize() + 6 + static_cast<std::uint32_t>(byteCount(bitCount_));
}

// The bytes are read into a buffer of their own (at most 8192 bytes) and replace the set only
// when all of them could be read.
template <class In> bool GCapabilities::restoreFields(In& in) {
    std::uint16_t bits;
    if (!restoreVersion(in) || !stored::getU16(in, bits)) {
        return false;
    }
    // With a count of 0 no bytes follow, and the read succeeds without touching the current set.
    if (bits == 0) {
        return true;
    }
    std::vector<std::uint8_t> bytes(byteCount(bits));
    for (std::uint8_t& byte : bytes) {
        if (!stored::getByte(in, byte)) {
            return false;
        }
    }
    // Up to here a failed read has left the old bits as they were; count and bytes now change
    // together.
    bitCount_ = bits;
    bytes_ = std::move(bytes);
    return true;
}

template <class Out> void GCapabilities::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putU16(out, bitCount_);
    for (std::uint8_t byte : bytes_) {
        stored::putByte(out, byte);
    }
}

bool GCapabilities::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GCapabilities::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GCapabilities::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GCapabilities::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GCapabilities::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GCapabilities::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& capabilities = static_cast<const GCapabilities&>(other);
    if (bitCount_ != capabilities.bitCount_) {
        return false;
    }
    // Bits are compared one by one rather than as whole bytes, because the unused high bits of the
    // last byte are kept as read. With 10 bits, bits 2 to 7 of byte 1 have no say in equality.
    for (std::uint16_t bit = 0; bit < bitCount_; ++bit) {
        if (isSet(bit) != capabilities.isSet(bit)) {
            return false;
        }
    }
    return true;
}

bool GCapabilities::isSet(std::uint16_t bit) const {
    // The range test must come first, as it guards the index into bytes_.
    return bit < bitCount_ && (bytes_[bit / 8u] & (1u << (bit % 8u))) != 0;
}
