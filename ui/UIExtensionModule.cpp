/*
 * Loads one UI module, or makes the built-in bridge, and passes the host's calls on to it. A load
 * first drops what was held, then opens the module, resolves its entries and keeps it only if the
 * four working entries were found. The calls go to the bridge if there is one, else through the
 * stored entry pointers, and give 0 when the pointer is null. The pointers are valid only while
 * the module stays loaded, so unloading clears them together with the handle.
 */
#include "ui/UIExtensionModule.h"

#include "driver/GOSServicesFactory.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "ui/ExtensionPageBridge.h"

namespace {

// The plain export under the name as the entry type, null when there is none.
template <class Entry> Entry entryOf(HANDLE16 module, const char* name) {
    const platform::ModuleExport* found = platform::GetProcAddress(module, name);
    return found != nullptr ? reinterpret_cast<Entry>(found->entry) : nullptr;
}

} // namespace

UIExtensionModule::UIExtensionModule() = default;

UIExtensionModule::~UIExtensionModule() {
    unload();
}

bool UIExtensionModule::load(const std::string& name) {
    unload();
    // The name stays after a failed load and after unload, so name() alone does not tell that a
    // module is there.
    name_ = name;
    // The bridge name is decided before any file is looked for, so a module file of that name is
    // not opened.
    if (name == kBridgeName) {
        bridge_ = std::make_unique<ExtensionPageBridge>();
        return isUsable();
    }
    module_ = open(name);
    if (module_ == 0) {
        if (const std::string inDirectory = inDriverDirectory(name); !inDirectory.empty()) {
            module_ = open(inDirectory);
        }
    }
    if (module_ != 0) {
        resolveEntries();
    }
    // A module of another interface version ends here too, since resolveEntries leaves these four
    // pointers null for it. The unload also puts the version back to 0.
    if (initializeEntry_ == nullptr || destroyEntry_ == nullptr ||
        configToSettingsEntry_ == nullptr || settingsToConfigEntry_ == nullptr) {
        unload();
    }
    return isUsable();
}

void UIExtensionModule::resolveEntries() {
    // The version is asked first, because the other entries are taken only from a module that
    // speaks this interface.
    interfaceVersionEntry_ = entryOf<InterfaceVersionEntry>(module_, kInterfaceVersionName);
    version_ = interfaceVersionEntry_ != nullptr ? interfaceVersionEntry_() : 0;
    if (version_ != kInterfaceVersion) {
        return;
    }
    initializeEntry_ = entryOf<InitializeEntry>(module_, kInitializeName);
    destroyEntry_ = entryOf<HostEntry>(module_, kDestroyName);
    configToSettingsEntry_ = entryOf<HostEntry>(module_, kConfigToSettingsName);
    settingsToConfigEntry_ = entryOf<HostEntry>(module_, kSettingsToConfigName);
}

void UIExtensionModule::unload() {
    if (module_ != 0) {
        platform::FreeLibrary(module_);
        module_ = 0;
    }
    bridge_.reset();
    version_ = 0;
    interfaceVersionEntry_ = nullptr;
    initializeEntry_ = nullptr;
    destroyEntry_ = nullptr;
    configToSettingsEntry_ = nullptr;
    settingsToConfigEntry_ = nullptr;
}

HANDLE16 UIExtensionModule::open(const std::string& fileName) {
    platform::OFSTRUCT info;
    // The existence test comes first, so a missing file never reaches LoadLibrary.
    if (platform::OpenFile(fileName, info, platform::OF_EXIST) == platform::HFILE_ERROR) {
        return 0;
    }
    const HANDLE16 module = platform::LoadLibrary(fileName);
    // LoadLibrary reports failure as a small number below HINSTANCE_ERROR, which must not be kept
    // as a handle; it becomes 0 here.
    return module >= platform::HINSTANCE_ERROR ? module : 0;
}

std::string UIExtensionModule::inDriverDirectory(const std::string& name) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return {};
    }
    // The buffer keeps its last character for the terminator.
    const std::string driver =
        platform::GetModuleFileName(static_cast<HANDLE16>(factory->instanceHandle() & 0xFFFF))
            .substr(0, kModuleNameBuffer - 1);
    // The cut keeps the backslash: "C:\DRV\A.DRV" and "X.DLL" give "C:\DRV\X.DLL".
    const std::size_t cut = driver.rfind('\\');
    return cut != std::string::npos ? driver.substr(0, cut + 1) + name : std::string();
}

INT16 UIExtensionModule::initialize(FARREF host, WORD index) {
    if (bridge_ != nullptr) {
        return bridge_->initialize(host, index);
    }
    return initializeEntry_ != nullptr ? initializeEntry_(host, index) : 0;
}

INT16 UIExtensionModule::destroy(FARREF host) {
    if (bridge_ != nullptr) {
        return bridge_->destroy(host);
    }
    return destroyEntry_ != nullptr ? destroyEntry_(host) : 0;
}

INT16 UIExtensionModule::configToSettings(FARREF host) {
    // With the bridge in use no entry was resolved, so the pointer is null and the answer 0.
    return configToSettingsEntry_ != nullptr ? configToSettingsEntry_(host) : 0;
}

INT16 UIExtensionModule::settingsToConfig(FARREF host) {
    return settingsToConfigEntry_ != nullptr ? settingsToConfigEntry_(host) : 0;
}
