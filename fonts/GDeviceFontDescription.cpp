/*
 * Keeps a font's values in one Fields struct and moves them to and from the stored form, by file
 * or by stream. Both go through the same two templates, restorePart and savePart, so one layout
 * serves both. The reads in restorePart must mirror the writes in savePart, and binaryStoreSize
 * must add up the same parts. A change of layout therefore touches all three and needs a new
 * version number.
 */
#include "fonts/GDeviceFontDescription.h"

#include <new>

#include "foundation/StoredValue.h"
#include "platform/kit/KitStringStore.h"

namespace {
constexpr std::uint32_t kVersion = 2;
// The version whose form ends before the table key and the storage type.
constexpr std::uint32_t kVersionWithoutStorage = 1;
} // namespace

GDeviceFontDescription* GDeviceFontDescription::newSpecies() const {
    return new (std::nothrow) GDeviceFontDescription;
}

// Nothrow covers the object's own memory, where failure answers null; copying the strings and the
// encodings can still throw.
GDeviceFontDescription* GDeviceFontDescription::copy() const {
    return new (std::nothrow) GDeviceFontDescription(*this);
}

// Beyond the root part and the strings: 4 bytes of version, 4 for primary encoding and count, 2
// per encoding and 16 for the last eight fields. Two encodings give 4 + 4 + 4 + 16 = 28.
std::uint32_t GDeviceFontDescription::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 4 + kitStringStoreSize(fields_.faceName) +
           kitStringStoreSize(fields_.selectionString) + 4 +
           2 * static_cast<std::uint32_t>(fields_.encodings.entries()) + 16;
}

template <class In> bool GDeviceFontDescription::restorePart(In& in) {
    std::uint32_t version = 0;
    if (!MPersistent::restoreGuts(in) || !stored::getU32(in, version)) {
        return false;
    }
    if (version == 0) {
        return true;
    }
    // Read into a local first, so that a read that fails partway leaves fields_ untouched, though
    // the root part may already have changed.
    Fields read;
    std::int16_t primary = 0;
    std::uint16_t count = 0;
    if (!stored::getString(in, read.faceName) || !stored::getString(in, read.selectionString) ||
        !stored::getI16(in, primary) || !stored::getU16(in, count)) {
        return false;
    }
    read.primaryEncoding = static_cast<ETextEncoding>(primary);
    // One at a time: a count beyond the data ends the read before it can allocate much.
    for (std::uint16_t i = 0; i < count; ++i) {
        std::int16_t encoding = 0;
        if (!stored::getI16(in, encoding)) {
            return false;
        }
        read.encodings.append(static_cast<ETextEncoding>(encoding));
    }
    // The order here is the stored order and matches the first six fields savePart writes after
    // the encodings.
    for (std::uint16_t* field : {&read.weight, &read.italic, &read.style, &read.attributeFlag,
                                 &read.scalableType, &read.height}) {
        if (!stored::getU16(in, *field)) {
            return false;
        }
    }
    if (version > kVersionWithoutStorage &&
        (!stored::getU16(in, read.tableKey) || !stored::getU16(in, read.storageType))) {
        return false;
    }
    fields_ = std::move(read);
    return true;
}

template <class Out> void GDeviceFontDescription::savePart(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, kVersion);
    stored::putString(out, fields_.faceName);
    stored::putString(out, fields_.selectionString);
    stored::putI16(out, fields_.primaryEncoding);
    stored::putU16(out, static_cast<std::uint16_t>(fields_.encodings.entries()));
    for (ETextEncoding encoding : fields_.encodings) {
        stored::putI16(out, encoding);
    }
    for (std::uint16_t field :
         {fields_.weight, fields_.italic, fields_.style, fields_.attributeFlag,
          fields_.scalableType, fields_.height, fields_.tableKey, fields_.storageType}) {
        stored::putU16(out, field);
    }
}

bool GDeviceFontDescription::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDeviceFontDescription::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDeviceFontDescription::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDeviceFontDescription::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDeviceFontDescription::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDeviceFontDescription::isEqualTo(const MPersistent& other) const {
    // The class ids are compared first because the static_cast below relies on them.
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    return fields_ == static_cast<const GDeviceFontDescription&>(other).fields_;
}
