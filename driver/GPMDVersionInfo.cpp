/*
 * Keeps a version record and moves it to and from storage in one field order shared by the file
 * and the stream forms. Overloaded read and write helpers hide the kind of source or target, so
 * one template body saves and one restores. The base class part goes first in both directions, and
 * a restore stops at the first read that fails. The store size, the save order and the restore
 * order depend on each other: a field added to one of them must be added to the other two.
 */
#include "driver/GPMDVersionInfo.h"

#include "platform/kit/KitStringStore.h"

namespace {

// Written first by saveFields and compared first by restoreFields, so a change of the stored
// layout needs a new number here.
constexpr std::uint32_t kFormatVersion = 1;
// Capacity that the constructors reserve, not a limit on the list.
constexpr std::size_t kInitialStrings = 64;

// Typed reads of one stream kind under one name, so both restores share one body.
bool read(KitBinaryFile& file, std::uint32_t& v) {
    return file.readU32(v);
}
bool read(KitBinaryFile& file, std::int32_t& v) {
    return file.readI32(v);
}
bool read(KitBinaryFile& file, std::uint16_t& v) {
    return file.readU16(v);
}
bool read(KitVIStream& stream, std::uint32_t& v) {
    return stream.getU32(v);
}
bool read(KitVIStream& stream, std::int32_t& v) {
    return stream.getI32(v);
}
bool read(KitVIStream& stream, std::uint16_t& v) {
    return stream.getU16(v);
}

void write(KitBinaryFile& file, std::uint32_t v) {
    file.writeU32(v);
}
void write(KitBinaryFile& file, std::int32_t v) {
    file.writeI32(v);
}
void write(KitBinaryFile& file, std::uint16_t v) {
    file.writeU16(v);
}
void write(KitVOStream& stream, std::uint32_t v) {
    stream.putU32(v);
}
void write(KitVOStream& stream, std::int32_t v) {
    stream.putI32(v);
}
void write(KitVOStream& stream, std::uint16_t v) {
    stream.putU16(v);
}

template <class Out>
void saveFields(Out& out, std::uint32_t version1, std::uint32_t version2, std::uint16_t flags,
                std::int32_t value1, std::int32_t value2, const std::vector<std::string>& strings) {
    // Version 2 goes out before version 1, the reverse of the parameter order; restoreFields reads
    // them in the same reversed order.
    write(out, kFormatVersion);
    write(out, version2);
    write(out, version1);
    write(out, flags);
    write(out, value1);
    write(out, value2);
    write(out, static_cast<std::uint16_t>(strings.size()));
    for (std::size_t i = 0; i < strings.size() && i < 0xFFFF; ++i) {
        kitStoreString(out, strings[i]);
    }
}

} // namespace

GPMDVersionInfo::GPMDVersionInfo() {
    strings_.reserve(kInitialStrings);
}

GPMDVersionInfo::GPMDVersionInfo(std::uint32_t version1, std::uint32_t version2,
                                 std::uint16_t flags, std::int32_t objectId)
    : MPersistent(objectId), version1_(version1), version2_(version2), flags_(flags) {
    strings_.reserve(kInitialStrings);
}

GPMDVersionInfo& GPMDVersionInfo::operator=(const GPMDVersionInfo& other) {
    if (this != &other) {
        MPersistent::operator=(other);
        version1_ = other.version1_;
        version2_ = other.version2_;
        flags_ = other.flags_;
        value1_ = other.value1_;
        value2_ = other.value2_;
        strings_ = other.strings_;
    }
    return *this;
}

GPMDVersionInfo::~GPMDVersionInfo() = default;

GPMDVersionInfo* GPMDVersionInfo::newSpecies() const {
    // The new object has the default values (flags 1, numbers 0, no strings), whatever this one
    // holds.
    return new GPMDVersionInfo();
}

GPMDVersionInfo* GPMDVersionInfo::copy() const {
    return new GPMDVersionInfo(*this);
}

std::uint32_t GPMDVersionInfo::binaryStoreSize() const {
    // The fixed part is 24 bytes: format 4, the two versions 8, flags 2, the two values 8 and the
    // string count 2.
    std::uint32_t size = MPersistent::binaryStoreSize() + 24;
    for (const std::string& text : strings_) {
        size += kitStringStoreSize(text);
    }
    return size;
}

template <class In> bool GPMDVersionInfo::restoreFields(In& in) {
    std::uint32_t format = 0;
    // A foreign format ends here, before a field of this class is touched; the base class part has
    // been read by then.
    if (!read(in, format) || format != kFormatVersion) {
        return false;
    }
    std::uint16_t count = 0;
    if (!read(in, version2_) || !read(in, version1_) || !read(in, flags_) || !read(in, value1_) ||
        !read(in, value2_) || !read(in, count)) {
        return false;
    }
    // Old strings are dropped once the fixed fields are in. If a string fails, the ones read
    // before it stay, so a false result can leave a partly filled object.
    strings_.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string text;
        if (!kitRestoreString(in, text)) {
            return false;
        }
        strings_.push_back(std::move(text));
    }
    return true;
}

bool GPMDVersionInfo::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GPMDVersionInfo::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GPMDVersionInfo::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file, version1_, version2_, flags_, value1_, value2_, strings_);
}

void GPMDVersionInfo::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream, version1_, version2_, flags_, value1_, value2_, strings_);
}

bool GPMDVersionInfo::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GPMDVersionInfo::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    const auto* info = dynamic_cast<const GPMDVersionInfo*>(&other);
    // The cast alone would also accept an object of a derived class, so the class ids must match
    // as well.
    return info != nullptr && isA() == other.isA() && MPersistent::isEqualTo(other) &&
           version1_ == info->version1_ && version2_ == info->version2_ && flags_ == info->flags_ &&
           value1_ == info->value1_ && value2_ == info->value2_ && strings_ == info->strings_;
}

// Version 0x00020005 answers 5 and becomes 0x00020006. At 0xFFFF the step is skipped, which keeps
// a carry out of the major half.
std::uint16_t GPMDVersionInfo::nextMinor(std::uint32_t& version) {
    const auto minor = static_cast<std::uint16_t>(version & 0xFFFF);
    if (minor != 0xFFFF) {
        version = (version & 0xFFFF0000u) | static_cast<std::uint16_t>(minor + 1);
    }
    return minor;
}

// Version 0x00020005 answers 2 and becomes 0x00030000: the shift leaves the low half empty, which
// resets the minor number.
std::uint16_t GPMDVersionInfo::nextMajor(std::uint32_t& version) {
    const auto major = static_cast<std::uint16_t>(version >> 16);
    if (major != 0xFFFF) {
        version = static_cast<std::uint32_t>(major + 1) << 16;
    }
    return major;
}
