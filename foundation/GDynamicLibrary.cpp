/*
 * Loads a module by file name on first use, calls its procedures by name and frees it again. The
 * loaded_ flag steers this: load() asks the platform only while it is 0 and unload() frees only
 * while it is 1, so a successful load is matched by one free. Both call methods go through load()
 * first; assignment, restoring and destruction go through unload().
 */
#include "foundation/GDynamicLibrary.h"

#include "foundation/StoredValue.h"
#include "platform/win16/Modules.h"

#include <new>

// loaded_ and handle_ start at 0 instead of being copied; a shared handle would be freed by both
// destructors for a single load.
GDynamicLibrary::GDynamicLibrary(const GDynamicLibrary& other)
    : MPersistent(), fileName_(other.fileName_) {}

GDynamicLibrary& GDynamicLibrary::operator=(const GDynamicLibrary& other) {
    if (this != &other) {
        unload();
        MPersistent::operator=(other);
        fileName_ = other.fileName_;
        // unload() resets the handle only after a successful load, so an error value left by a
        // failed one is cleared here.
        handle_ = 0;
    }
    return *this;
}

GDynamicLibrary::~GDynamicLibrary() {
    unload();
}

GDynamicLibrary* GDynamicLibrary::newSpecies() const {
    return new (std::nothrow) GDynamicLibrary;
}

GDynamicLibrary* GDynamicLibrary::copy() const {
    return new (std::nothrow) GDynamicLibrary(*this);
}

std::uint32_t GDynamicLibrary::binaryStoreSize() const {
    return MPersistent::binaryStoreSize() + 4 + kitStringStoreSize(fileName_);
}

template <class In> bool GDynamicLibrary::restoreFields(In& in) {
    std::string fileName;
    if (!restoreVersion(in) || !stored::getString(in, fileName)) {
        return false;
    }
    fileName_ = std::move(fileName);
    // Runs only once both reads have succeeded: a failed read keeps the old name together with the
    // module loaded under it.
    unload();
    return true;
}

template <class Out> void GDynamicLibrary::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putString(out, fileName_);
}

bool GDynamicLibrary::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreFields(file);
}

bool GDynamicLibrary::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreFields(stream);
}

void GDynamicLibrary::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveFields(file);
}

void GDynamicLibrary::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveFields(stream);
}

bool GDynamicLibrary::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool GDynamicLibrary::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& library = static_cast<const GDynamicLibrary&>(other);
    // A loaded object and its fresh copy are unequal, since loaded_ is 1 in one and 0 in the
    // other.
    return fileName_ == library.fileName_ && loaded_ == library.loaded_ &&
           handle_ == library.handle_;
}

bool GDynamicLibrary::load() {
    if (loaded_ == 0) {
        // The result is kept even on failure: a return value of 2 leaves handle_ at 2 and loaded_
        // at 0, so the next call tries again.
        handle_ = platform::LoadLibrary(fileName_);
        loaded_ = handle_ >= platform::HINSTANCE_ERROR ? 1 : 0;
    }
    return loaded_ != 0;
}

void GDynamicLibrary::unload() {
    if (loaded_ == 1) {
        platform::FreeLibrary(handle_);
        handle_ = 0;
        loaded_ = 0;
    }
}

std::uint32_t GDynamicLibrary::callProcedure(const std::string& name, const void* arguments) {
    if (!load()) {
        return 0;
    }
    const platform::ModuleExport* found = platform::GetProcAddress(handle_, name);
    // An export can be found without a procedure of this shape; that gives 0 too, which a caller
    // cannot tell from a procedure that returned 0.
    return found != nullptr && found->procedure != nullptr ? found->procedure(arguments) : 0;
}

std::uint16_t GDynamicLibrary::callApiProcedure(const std::string& name, std::uint16_t value,
                                                void* pointer) {
    if (!load()) {
        return 0;
    }
    const platform::ModuleExport* found = platform::GetProcAddress(handle_, name);
    return found != nullptr && found->apiProcedure != nullptr ? found->apiProcedure(value, pointer)
                                                              : 0;
}
