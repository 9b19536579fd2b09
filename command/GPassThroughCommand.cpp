/*
 * Carries raw bytes that are either borrowed or owned, with ownsData_ telling which. copyData and
 * a restore that reads bytes set that flag, and freeBytes deletes the buffer only when it is set,
 * so a borrowed buffer is left to its maker. Copying and assignment go through takeBytesOf, which
 * shares a borrowed pointer but duplicates owned bytes.
 */
#include "command/GPassThroughCommand.h"

#include <algorithm>
#include <new>
#include <utility>

#include "command/GPeripheral.h"
#include "foundation/StoredValue.h"

GPassThroughCommand::GPassThroughCommand(const std::uint8_t* data, std::uint16_t length,
                                         std::int16_t flags, std::int32_t objectId)
    : GCommand(objectId), data_(data), length_(data == nullptr ? 0 : length), flags_(flags) {}

GPassThroughCommand::GPassThroughCommand(const GPassThroughCommand& other) : GCommand(other) {
    takeBytesOf(other);
}

GPassThroughCommand& GPassThroughCommand::operator=(const GPassThroughCommand& other) {
    // Without this test, self-assignment would free the bytes before copying them.
    if (this != &other) {
        GCommand::operator=(other);
        freeBytes();
        takeBytesOf(other);
    }
    return *this;
}

GPassThroughCommand::~GPassThroughCommand() {
    freeBytes();
}

// Must start with ownsData_ at 0, as in a new object or after freeBytes. Otherwise copyData would
// return at once and two commands would delete the same buffer.
void GPassThroughCommand::takeBytesOf(const GPassThroughCommand& other) {
    data_ = other.data_;
    length_ = other.length_;
    flags_ = other.flags_;
    if (other.ownsData_ != 0 && !copyData()) {
        data_ = nullptr; // the source's bytes go with the source: no bytes rather than theirs
        length_ = 0;
    }
}

void GPassThroughCommand::freeBytes() {
    if (ownsData_ != 0) {
        delete[] data_;
    }
    data_ = nullptr;
    length_ = 0;
    ownsData_ = 0;
}

bool GPassThroughCommand::copyData() {
    if (ownsData_ != 0) {
        return true;
    }
    if (length_ == 0) {
        data_ = nullptr; // nothing to copy, and a borrowed pointer must never be freed
        ownsData_ = 1;
        return true;
    }
    // A failed allocation changes no field, so the command goes on borrowing.
    auto* copy = new (std::nothrow) std::uint8_t[length_];
    if (copy == nullptr) {
        return false;
    }
    std::copy(data_, data_ + length_, copy);
    data_ = copy;
    ownsData_ = 1;
    return true;
}

GPassThroughCommand* GPassThroughCommand::newSpecies() const {
    return new (std::nothrow) GPassThroughCommand;
}

GPassThroughCommand* GPassThroughCommand::copy() const {
    return new (std::nothrow) GPassThroughCommand(*this);
}

std::uint32_t GPassThroughCommand::binaryStoreSize() const {
    // The 8 is version 4, length 2 and flag 2; ten bytes of data add 18 to the command part.
    return GCommand::binaryStoreSize() + 8 + length_;
}

// The bytes are read into a buffer of their own first; a record that ends before them fails.
template <class In> bool GPassThroughCommand::restorePart(In& in) {
    if (!GCommand::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    // Earlier bytes are dropped once the version is accepted, so any later failure leaves the
    // command without bytes.
    freeBytes();
    std::uint16_t length = 0;
    if (!stored::getU16(in, length) || !stored::getI16(in, flags_)) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    auto* bytes = new (std::nothrow) std::uint8_t[length];
    if (bytes == nullptr) {
        // The reads so far succeeded, so the lack of memory has to be marked on the input
        // explicitly.
        in.setFailed();
        return false;
    }
    for (std::uint16_t i = 0; i < length; ++i) {
        if (!stored::getByte(in, bytes[i])) {
            delete[] bytes;
            return false;
        }
    }
    // Reached only when every byte was read, so a short record never leaves a partly filled buffer
    // here.
    data_ = bytes;
    length_ = length;
    ownsData_ = 1;
    return true;
}

template <class Out> void GPassThroughCommand::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, length_);
    stored::putI16(out, flags_);
    for (std::uint16_t i = 0; i < length_; ++i) {
        stored::putByte(out, data_[i]);
    }
}

bool GPassThroughCommand::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPassThroughCommand::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPassThroughCommand::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPassThroughCommand::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPassThroughCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GPassThroughCommand::isEqualTo(const MPersistent& other) const {
    // The class must match before the cast below.
    if (other.isA() != isA() || !GCommand::isEqualTo(other)) {
        return false;
    }
    const auto& command = static_cast<const GPassThroughCommand&>(other);
    if (length_ != command.length_ || flags_ != command.flags_ || ownsData_ != command.ownsData_) {
        return false;
    }
    // Also settles two null pointers, so the comparison below may insist that both are non-null.
    if (data_ == command.data_) {
        return true;
    }
    return data_ != nullptr && command.data_ != nullptr &&
           std::equal(data_, data_ + length_, command.data_);
}

std::uint16_t GPassThroughCommand::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPassThroughCommand(*this);
}
