/*
 * Binds four entries of the common controls library at run time and forwards calls to them. The
 * constructor settles validity once, and each forwarding method tests it first, so a failed load
 * yields 0 rather than a call through null.
 */
#include "dialogs/GPropertySheetAPI.h"

#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"

using namespace platform;

namespace {

// The plain entry under the name, null when the module has none.
template <class Entry> Entry entryOf(HANDLE16 library, const std::string& name) {
    const ModuleExport* found = GetProcAddress(library, name);
    // The cast checks nothing: Entry must match the exported function's signature.
    return found != nullptr ? reinterpret_cast<Entry>(found->entry) : nullptr;
}

} // namespace

GPropertySheetAPI::GPropertySheetAPI() : library_(LoadLibrary(kCommonControlsModuleName)) {
    if (library_ < HINSTANCE_ERROR) {
        return;
    }
    propertySheet_ = entryOf<PropertySheetEntry>(library_, "PropertySheet");
    createPage_ = entryOf<CreatePageEntry>(library_, "CreatePropertySheetPage");
    destroyPage_ = entryOf<DestroyPageEntry>(library_, "DestroyPropertySheetPage");
    initialise_ = entryOf<InitialiseEntry>(library_, ordinalExportName(kCommonControlsInitOrdinal));
    if (isValid()) {
        initialise_();
    }
}

GPropertySheetAPI::~GPropertySheetAPI() {
    // Tests the handle, not isValid(), so a library that loaded but lacks an entry is still freed.
    if (library_ >= HINSTANCE_ERROR) {
        FreeLibrary(library_);
    }
}

bool GPropertySheetAPI::isValid() const {
    return library_ >= HINSTANCE_ERROR && propertySheet_ != nullptr && createPage_ != nullptr &&
           destroyPage_ != nullptr && initialise_ != nullptr;
}

INT16 GPropertySheetAPI::propertySheet(DWORD header) const {
    if (!isValid()) {
        return 0;
    }
    // Remapping keeps 0 free for failure: a cancelled sheet's 0 becomes 2, while -1 becomes 0.
    switch (propertySheet_(header)) {
    case 1:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

DWORD GPropertySheetAPI::createPage(DWORD pageEntry) const {
    return isValid() ? createPage_(pageEntry) : 0;
}

BOOL GPropertySheetAPI::destroyPage(DWORD page) const {
    return isValid() ? destroyPage_(page) : 0;
}
