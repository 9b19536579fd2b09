/*
 * Keeps a pointer, a length and an owns flag in step, and stores or reads the bytes behind them.
 * One template writes and one reads the fields for both the file and the virtual stream, each
 * after the root part. Every change of contents passes through clear() or release(), so that owned
 * bytes are freed once and borrowed ones are left to their owner.
 */
#include "foundation/GBinaryData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/StoredValue.h"

namespace {
// Bytes left to read after the current position of a file; -1 when it cannot be told.
std::int64_t remainingBytes(KitBinaryFile& file) {
    std::int32_t position = file.position();
    std::int32_t size = file.size();
    if (position < 0 || size < 0) {
        return -1;
    }
    // A file of 100 bytes read up to offset 90 gives 10, so a stored length of 11 is refused. The
    // 64-bit type holds both this difference and the -1.
    return static_cast<std::int64_t>(size) - position;
}
// A virtual stream gives no size here, so for it the length is checked against kMaxLength alone
// and a short input shows up while the bytes are read.
std::int64_t remainingBytes(KitVIStream&) {
    return -1;
}
} // namespace

GBinaryData::GBinaryData(std::uint8_t* data, std::uint32_t length, bool owns, std::int32_t objectId)
    : MPersistent(objectId), data_(data), length_(length), owns_(owns ? 1 : 0) {}

GBinaryData::GBinaryData(const GBinaryData& other) : MPersistent() {
    if (other.length_ == 0) {
        return;
    }
    data_ = new (std::nothrow) std::uint8_t[other.length_];
    if (data_ != nullptr) {
        std::memcpy(data_, other.data_, other.length_);
        // Length and flag are set after the allocation has succeeded; otherwise the copy stays a
        // consistent empty block.
        length_ = other.length_;
        owns_ = 1;
    }
}

GBinaryData::~GBinaryData() {
    clear();
}

GBinaryData* GBinaryData::newSpecies() const {
    return new (std::nothrow) GBinaryData;
}

GBinaryData* GBinaryData::copy() const {
    return new (std::nothrow) GBinaryData(*this);
}

std::uint32_t GBinaryData::binaryStoreSize() const {
    // The 10 bytes are the version (4), the length (4) and the owns flag (2), as saveFields writes
    // them; a change to one must be made in the other.
    return MPersistent::binaryStoreSize() + 10 + length_;
}

template <class Out> void GBinaryData::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putU32(out, length_);
    stored::putI16(out, static_cast<std::int16_t>(owns_));
    for (std::uint32_t i = 0; i < length_; ++i) {
        stored::putByte(out, data_[i]);
    }
}

// A length that no buffer holds, or that the input cannot hold, fails the read before
// anything is allocated. When the buffer cannot be had, the bytes are skipped.
template <class In> bool GBinaryData::restoreFields(In& in) {
    // A failed version read leaves the old bytes in place; after clear() below, any failure leaves
    // the object empty.
    if (!restoreVersion(in)) {
        return false;
    }
    clear();
    std::uint32_t length;
    std::int16_t owns;
    // The stored owns flag is read to keep the input in step but is not used: restored bytes live
    // in a new buffer, which this object owns.
    if (!stored::getU32(in, length) || !stored::getI16(in, owns)) {
        return false;
    }
    std::int64_t remaining = remainingBytes(in);
    if (length > kMaxLength || (remaining >= 0 && length > remaining)) {
        in.setFailed();
        return false;
    }
    if (length == 0) {
        return true;
    }
    auto* buffer = new (std::nothrow) std::uint8_t[length];
    // The loop runs even without a buffer, so that the next object is read from the right place.
    // The read then succeeds with an empty block.
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint8_t byte;
        if (!stored::getByte(in, byte)) {
            delete[] buffer;
            return false;
        }
        if (buffer != nullptr) {
            buffer[i] = byte;
        }
    }
    if (buffer != nullptr) {
        setData(buffer, length, true);
    }
    return true;
}

bool GBinaryData::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GBinaryData::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GBinaryData::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GBinaryData::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GBinaryData::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GBinaryData::isEqualTo(const MPersistent& other) const {
    // The class ids must match before the cast below. Ownership is not compared, so a borrowed
    // block can equal an owned one.
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& block = static_cast<const GBinaryData&>(other);
    return length_ == block.length_ && (data_ == block.data_ || length_ == 0 ||
                                        std::equal(data_, data_ + length_, block.data_));
}

void GBinaryData::setData(std::uint8_t* data, std::uint32_t length, bool owns) {
    // Owned bytes are freed first, so the new pointer must not point into the block this object
    // already owns.
    clear();
    data_ = data;
    length_ = length;
    owns_ = owns ? 1 : 0;
}

std::uint8_t* GBinaryData::release() {
    // The flag is reset here, so a caller who must know whether the bytes were owned has to ask
    // ownsData() first.
    std::uint8_t* data = std::exchange(data_, nullptr);
    length_ = 0;
    owns_ = 0;
    return data;
}

void GBinaryData::clear() {
    if (owns_ != 0) {
        delete[] data_;
    }
    data_ = nullptr;
    length_ = 0;
    owns_ = 0;
}
