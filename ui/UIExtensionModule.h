// One UI module of the property sheet: a module loaded by name that exports the five UI
// plug-in entries (interface version 2), or the built-in extension page bridge under the name
// "GExtensionUIManager". Every entry takes the far reference of the UI host block.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <memory>
#include <string>

class ExtensionPageBridge;

class UIExtensionModule {
public:
    // The exports of a UI module, each a plain export of these shapes.
    static constexpr const char* kInterfaceVersionName = "UI_INTERFACEVERSION";
    static constexpr const char* kInitializeName = "UI_INITIALIZE";
    static constexpr const char* kDestroyName = "UI_DESTROY";
    static constexpr const char* kConfigToSettingsName = "UI_CONFIGTOSETTINGS";
    static constexpr const char* kSettingsToConfigName = "UI_SETTINGSTOCONFIG";
    using InterfaceVersionEntry = DWORD (*)();
    // (host block, code): the code is 0 when counting, the first free page index when
    // building, or the single-page code.
    using InitializeEntry = INT16 (*)(FARREF host, WORD code);
    using HostEntry = INT16 (*)(FARREF host);

    static constexpr DWORD kInterfaceVersion = 2;
    // The name (exact, case-sensitive) that selects the built-in bridge.
    static constexpr const char* kBridgeName = "GExtensionUIManager";
    // The driver module's file name is read into a buffer of this many characters.
    static constexpr std::size_t kModuleNameBuffer = 260;

    UIExtensionModule();
    ~UIExtensionModule();
    UIExtensionModule(const UIExtensionModule&) = delete;
    UIExtensionModule& operator=(const UIExtensionModule&) = delete;

    // Opens the module under its name, else in the driver module's directory; whether it is
    // usable (the bridge, or a module of interface version 2 with all four other entries).
    bool load(const std::string& name);
    // Frees the module or deletes the bridge; version 0, entries cleared.
    void unload();
    bool isUsable() const { return module_ != 0 || bridge_ != nullptr; }
    DWORD interfaceVersion() const { return version_; }
    HANDLE16 moduleHandle() const { return module_; }
    const std::string& name() const { return name_; }
    ExtensionPageBridge* bridge() const { return bridge_.get(); }

    // The module's entry (or the bridge) with the host block; 0 without the entry.
    INT16 initialize(FARREF host, WORD index);
    INT16 destroy(FARREF host);
    // The bridge answers both with 0.
    INT16 configToSettings(FARREF host);
    INT16 settingsToConfig(FARREF host);

private:
    // Tests the file exists, then loads it: the handle, 0 on failure.
    static HANDLE16 open(const std::string& fileName);
    // The name in the driver module's directory; empty when the driver's file name has none.
    static std::string inDriverDirectory(const std::string& name);
    void resolveEntries();

    std::string name_;
    HANDLE16 module_ = 0;
    DWORD version_ = 0;
    std::unique_ptr<ExtensionPageBridge> bridge_;
    InterfaceVersionEntry interfaceVersionEntry_ = nullptr;
    InitializeEntry initializeEntry_ = nullptr;
    HostEntry destroyEntry_ = nullptr;
    HostEntry configToSettingsEntry_ = nullptr;
    HostEntry settingsToConfigEntry_ = nullptr;
};
