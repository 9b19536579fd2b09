// UI modules for tests, registered in process under a file name with the five UI plug-in
// exports (plain shape), and an empty file of that name in a Windows directory for the
// existence test. Each answers the counts set for the counting pass (no page array in the host
// block) and the building pass, writing a title into every entry without one that it says it
// built and that lies in the array; every call is logged as "<file name>:<entry>[ <code>]". Up to
// kMaxLive live at a time.
#pragma once

#include "driver/UiHostBlock.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "ui/UIExtensionModule.h"
#include "ui/UiPageRecord.h"

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class UiModuleStandIn {
public:
    static constexpr std::size_t kMaxLive = 4;

    // `lacking` names one export left out; `directory` where the file is made.
    UiModuleStandIn(const std::string& fileName, INT16 counting, INT16 building,
                    const std::string& lacking = {},
                    const std::string& directory = platform::GetWindowsDirectory())
        : fileName(fileName), countingAnswer(counting), buildingAnswer(building) {
        for (std::size_t i = 0; i < kMaxLive; ++i) {
            if (live()[i] == nullptr) {
                live()[i] = this;
                slot_ = i;
                break;
            }
        }
        if (const auto path = platform::hostPath(directory + "\\" + fileName)) {
            std::filesystem::create_directories(path->parent_path());
            std::ofstream(*path).put('M');
        }
        static const std::array<Exports, kMaxLive> kExports = {exports<0>(), exports<1>(),
                                                               exports<2>(), exports<3>()};
        const Exports& e = kExports[slot_];
        platform::ModuleImage image;
        const std::pair<const char*, platform::ModuleExport> all[] = {
            {UIExtensionModule::kInterfaceVersionName, platform::plainExport(e.version)},
            {UIExtensionModule::kInitializeName, platform::plainExport(e.initialize)},
            {UIExtensionModule::kDestroyName, platform::plainExport(e.destroy)},
            {UIExtensionModule::kConfigToSettingsName, platform::plainExport(e.configToSettings)},
            {UIExtensionModule::kSettingsToConfigName, platform::plainExport(e.settingsToConfig)}};
        for (const auto& [name, entry] : all) {
            if (lacking != name) {
                image.exports[name] = entry;
            }
        }
        platform::registerModule(fileName, std::move(image));
    }
    ~UiModuleStandIn() { live()[slot_] = nullptr; }
    UiModuleStandIn(const UiModuleStandIn&) = delete;
    UiModuleStandIn& operator=(const UiModuleStandIn&) = delete;

    // The calls of every stand-in, in order.
    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }

    std::string fileName;
    DWORD version = 2;
    INT16 countingAnswer = 0;
    INT16 buildingAnswer = 0;
    INT16 configAnswer = 0;
    INT16 settingsAnswer = 0;

private:
    struct Exports {
        UIExtensionModule::InterfaceVersionEntry version;
        UIExtensionModule::InitializeEntry initialize;
        UIExtensionModule::HostEntry destroy;
        UIExtensionModule::HostEntry configToSettings;
        UIExtensionModule::HostEntry settingsToConfig;
    };
    template <std::size_t N> static Exports exports() {
        return {&versionOf<N>, &initialize<N>, &destroy<N>, &configToSettings<N>,
                &settingsToConfig<N>};
    }
    static std::array<UiModuleStandIn*, kMaxLive>& live() {
        static std::array<UiModuleStandIn*, kMaxLive> modules{};
        return modules;
    }
    template <std::size_t N> static UiModuleStandIn& self() { return *live()[N]; }
    void note(const std::string& entry) { log().push_back(fileName + ":" + entry); }

    template <std::size_t N> static DWORD versionOf() {
        self<N>().note("version");
        return self<N>().version;
    }
    template <std::size_t N> static INT16 initialize(FARREF host, WORD code) {
        UiModuleStandIn& m = self<N>();
        m.note("initialize " + std::to_string(code));
        std::size_t entries = 0;
        std::uint8_t* array =
            uipage::pageEntries(uihost::UiHostBlock::fromReference(host).pageArray(), entries);
        if (array == nullptr) {
            return m.countingAnswer;
        }
        for (std::size_t i = code;
             i < std::size_t(code) + std::max<INT16>(m.buildingAnswer, 0) && i < entries; ++i) {
            std::uint8_t* at = array + i * platform::kPropertySheetPageSize;
            platform::PropertySheetPage entry = uipage::pageEntry(at);
            if (entry.title == 0) {
                entry.title = uipage::newPageTitle(m.fileName);
                uipage::setPageEntry(at, entry);
            }
        }
        return m.buildingAnswer;
    }
    template <std::size_t N> static INT16 destroy(FARREF) {
        self<N>().note("destroy");
        return 0;
    }
    template <std::size_t N> static INT16 configToSettings(FARREF) {
        self<N>().note("config");
        return self<N>().configAnswer;
    }
    template <std::size_t N> static INT16 settingsToConfig(FARREF) {
        self<N>().note("settings");
        return self<N>().settingsAnswer;
    }

    std::size_t slot_ = 0;
};
