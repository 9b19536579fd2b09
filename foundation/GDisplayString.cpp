/*
 * Stores, restores, sizes and compares a persistent text made of a resource id, a literal text and
 * a module name. Each restoreGuts and saveGuts overload handles the MPersistent part first and
 * then hands over to one template, so file and stream share a single field order. saveFields,
 * restoreFields and binaryStoreSize describe the same layout and have to change together.
 */
#include "foundation/GDisplayString.h"

#include <new>

#include "foundation/StoredValue.h"

GDisplayString::GDisplayString(std::int16_t resourceId, const char* text, const char* moduleName)
    : resourceId_(resourceId), text_(text != nullptr ? text : ""),
      moduleName_(moduleName != nullptr ? moduleName : "") {}

GDisplayString* GDisplayString::newSpecies() const {
    return new (std::nothrow) GDisplayString;
}

GDisplayString* GDisplayString::copy() const {
    return new (std::nothrow) GDisplayString(*this);
}

std::uint32_t GDisplayString::binaryStoreSize() const {
    // 4 bytes are for the version and the final 2 for the resource id.
    return MPersistent::binaryStoreSize() + 4 + kitStringStoreSize(moduleName_) +
           kitStringStoreSize(text_) + 2;
}

template <class In> bool GDisplayString::restoreFields(In& in) {
    // The fields are read into locals and assigned only after the last read succeeds, so a record
    // that breaks off after the module name leaves all three members as they were.
    std::string moduleName, text;
    std::int16_t resourceId;
    if (!restoreVersion(in) || !stored::getString(in, moduleName) || !stored::getString(in, text) ||
        !stored::getI16(in, resourceId)) {
        return false;
    }
    moduleName_ = std::move(moduleName);
    text_ = std::move(text);
    resourceId_ = resourceId;
    return true;
}

template <class Out> void GDisplayString::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putString(out, moduleName_);
    stored::putString(out, text_);
    stored::putI16(out, resourceId_);
}

bool GDisplayString::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GDisplayString::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GDisplayString::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GDisplayString::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GDisplayString::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDisplayString::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Exact class ids are compared before the cast below, so a subclass with its own id is unequal
    // even when the three fields match.
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& display = static_cast<const GDisplayString&>(other);
    return resourceId_ == display.resourceId_ && text_ == display.text_ &&
           moduleName_ == display.moduleName_;
}
