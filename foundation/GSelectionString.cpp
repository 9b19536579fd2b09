/*
 * Stores, restores and compares a text with a 16-bit value. One pair of templates, saveFields and
 * restoreFields, serves both the binary file and the virtual stream, so the two keep one field
 * order. Each public overload handles the MPersistent part before calling them, and
 * binaryStoreSize has to count the same fields.
 */
#include "foundation/GSelectionString.h"

#include <new>

#include "foundation/StoredValue.h"

GSelectionString::GSelectionString(const char* text, std::int16_t value, std::int32_t objectId)
    : MPersistent(objectId), value_(value), text_(text != nullptr ? text : "") {}

GSelectionString* GSelectionString::newSpecies() const {
    return new (std::nothrow) GSelectionString;
}

GSelectionString* GSelectionString::copy() const {
    return new (std::nothrow) GSelectionString(*this);
}

std::uint32_t GSelectionString::binaryStoreSize() const {
    // The version takes 4 bytes, the text what the string store needs for it, and the value 2.
    return MPersistent::binaryStoreSize() + 4 + kitStringStoreSize(text_) + 2;
}

template <class Out> void GSelectionString::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putString(out, text_);
    stored::putI16(out, value_);
}

template <class In> bool GSelectionString::restoreFields(In& in) {
    std::string text;
    std::int16_t value;
    if (!restoreVersion(in) || !stored::getString(in, text) || !stored::getI16(in, value)) {
        return false;
    }
    // Both fields change together, after the last read has succeeded; a failure earlier leaves the
    // old text and value in place.
    text_ = std::move(text);
    value_ = value;
    return true;
}

bool GSelectionString::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GSelectionString::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GSelectionString::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GSelectionString::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GSelectionString::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GSelectionString::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    // The equal class ids tested above are what this static_cast relies on.
    const auto& selection = static_cast<const GSelectionString&>(other);
    return value_ == selection.value_ && text_ == selection.text_;
}
