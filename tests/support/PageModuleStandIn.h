// A UI module for tests of the property sheet, registered in process under a file name with the
// five UI plug-in exports (plain shape) and an empty file of that name in the Windows directory:
// its UI_INITIALIZE makes the sheet's guardian and one property page per built entry, from the
// templates "Podstawy" (1000) and "Papier" (2000) of a resource module in turn, each titled by
// its template's page name and holding a recording wrapper; UI_DESTROY deletes them. It
// announces more pages than it builds when told so (entries left empty), and builds one page
// for the single-page code. One lives at a time.
#pragma once

#include "dialogs/GUIPropertyPage.h"
#include "driver/PropertySheetSeam.h"
#include "driver/UiHostBlock.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/support/RecordingWrapper.h"
#include "ui/GFeature.h"
#include "ui/GGuardian.h"
#include "ui/UIExtensionModule.h"
#include "ui/UiPageRecord.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PageModuleStandIn {
public:
    static constexpr const char* kFileName = "TWOPAGES.DLL";
    static constexpr std::array<std::uint16_t, 2> kTemplates = {1000, 2000};
    static constexpr std::array<const char*, 2> kTitles = {"Podstawy", "Papier"};

    PageModuleStandIn(HANDLE16 resources, INT16 built, INT16 announced)
        : resources_(resources), built_(built), announced_(announced) {
        current() = this;
        if (const auto path =
                platform::hostPath(platform::GetWindowsDirectory() + "\\" + kFileName)) {
            std::filesystem::create_directories(path->parent_path());
            std::ofstream(*path).put('M');
        }
        platform::ModuleImage image;
        image.exports[UIExtensionModule::kInterfaceVersionName] = platform::plainExport(&version);
        image.exports[UIExtensionModule::kInitializeName] = platform::plainExport(&initialize);
        image.exports[UIExtensionModule::kDestroyName] = platform::plainExport(&destroy);
        image.exports[UIExtensionModule::kConfigToSettingsName] = platform::plainExport(&config);
        image.exports[UIExtensionModule::kSettingsToConfigName] = platform::plainExport(&config);
        platform::registerModule(kFileName, std::move(image));
    }
    ~PageModuleStandIn() {
        destroy(0);
        current() = nullptr;
    }
    PageModuleStandIn(const PageModuleStandIn&) = delete;
    PageModuleStandIn& operator=(const PageModuleStandIn&) = delete;

    // The wrappers of the pages built, in page order (gone with UI_DESTROY).
    const std::vector<RecordingWrapper*>& wrappers() const { return wrappers_; }
    // The sheet's caption as each page saw it at its last message.
    const std::vector<std::string>& captions() const { return captions_; }
    // The codes UI_INITIALIZE was called with, and UI_DESTROY's count.
    const std::vector<WORD>& codes() const { return codes_; }
    int destroys() const { return destroys_; }

private:
    static PageModuleStandIn*& current() {
        static PageModuleStandIn* module = nullptr;
        return module;
    }
    static DWORD version() { return UIExtensionModule::kInterfaceVersion; }
    static INT16 config(FARREF) { return 0; }

    static INT16 initialize(FARREF host, WORD code) {
        PageModuleStandIn& m = *current();
        m.codes_.push_back(code);
        const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(host);
        std::size_t count = 0;
        std::uint8_t* entries = uipage::pageEntries(block.pageArray(), count);
        if (entries == nullptr) {
            return m.announced_;
        }
        const bool single = code == WORD(PropertySheetLauncher::kSinglePageCode);
        const std::size_t first = single ? 0 : code;
        const std::size_t built = single ? 1 : std::size_t(m.built_);
        m.guardian_ = std::make_unique<GGuardian>(block);
        m.feature_ = std::make_unique<GFeature>(*m.guardian_);
        for (std::size_t i = 0; i < built && first + i < count; ++i) {
            std::uint8_t* entry = entries + (first + i) * platform::kPropertySheetPageSize;
            const std::size_t kind = i % 2;
            auto page = std::make_unique<GUIPropertyPage>(entry, m.resources_, kTemplates[kind],
                                                          *m.guardian_, 0, 0);
            platform::PropertySheetPage fields = uipage::pageEntry(entry);
            fields.title = uipage::newPageTitle(kTitles[kind]);
            uipage::setPageEntry(entry, fields);
            auto* wrapper = new RecordingWrapper(m.feature_.get(), kNoControls);
            GUIPropertyPage* seen = page.get();
            wrapper->onEachMessage = [&m, seen](UINT, WORD) {
                std::array<char, 128> caption{};
                platform::GetWindowText(platform::GetParent(seen->window()), caption.data(),
                                        INT16(caption.size()));
                m.captions_.push_back(caption.data());
            };
            page->addWrapper(wrapper);
            m.wrappers_.push_back(wrapper);
            m.pages_.push_back(std::move(page));
        }
        return single ? 1 : m.announced_;
    }
    static INT16 destroy(FARREF) {
        PageModuleStandIn& m = *current();
        ++m.destroys_;
        m.wrappers_.clear();
        m.pages_.clear();
        m.feature_.reset();
        m.guardian_.reset();
        return 0;
    }

    static constexpr GWrapper::ControlEntry kNoControls[] = {{0, 0}};

    HANDLE16 resources_;
    INT16 built_;
    INT16 announced_;
    std::unique_ptr<GGuardian> guardian_;
    std::unique_ptr<GFeature> feature_;
    std::vector<std::unique_ptr<GUIPropertyPage>> pages_;
    std::vector<RecordingWrapper*> wrappers_;
    std::vector<std::string> captions_;
    std::vector<WORD> codes_;
    int destroys_ = 0;
};
