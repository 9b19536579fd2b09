// Two property pages of the dialogs library over a sheet's guardian, as a UI module gives them
// to the host: the page array (two entries, each naming its page record), the pages "Podstawy"
// (1000) and "Papier" (2000) of the resource module, each with a recording wrapper, and the
// common controls' sheet shown over them with a script.
#pragma once

#include "dialogs/GUIPropertyPage.h"
#include "tests/support/RecordingWrapper.h"
#include "tests/support/ScriptedSheet.h"
#include "ui/UiPageRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TwoPageSheet {
public:
    static constexpr std::uint16_t kTemplates[2] = {1000, 2000};

    // The wrapper of each page owns the control of `controls` (terminated tables).
    TwoPageSheet(GGuardian& guardian, GFeature* feature, HANDLE16 resourceModule,
                 const std::array<const GWrapper::ControlEntry*, 2>& controls)
        : array_(uipage::newPageArray(2, 0)) {
        std::size_t count = 0;
        std::uint8_t* entries = uipage::pageEntries(array_, count);
        for (std::size_t i = 0; i < 2; ++i) {
            pages_[i] = std::make_unique<GUIPropertyPage>(
                entries + i * platform::kPropertySheetPageSize, resourceModule, kTemplates[i],
                guardian, 1, std::uint16_t(100 + i));
            wrappers_[i] = new RecordingWrapper(feature, controls[i]);
            pages_[i]->addWrapper(wrappers_[i]);
        }
    }
    TwoPageSheet(const TwoPageSheet&) = delete;
    TwoPageSheet& operator=(const TwoPageSheet&) = delete;
    ~TwoPageSheet() {
        for (auto& page : pages_) {
            page.reset();
        }
        uipage::deletePageArray(array_);
    }

    GUIPropertyPage& page(std::size_t index) { return *pages_[index]; }
    RecordingWrapper& wrapper(std::size_t index) { return *wrappers_[index]; }
    FARREF pageArray() const { return array_; }

    // The sheet over both pages after the script: 1 OK, 0 Cancel, -1.
    INT16 show(const std::vector<std::string>& script) { return showScriptedSheet(array_, script); }

private:
    FARREF array_;
    std::array<std::unique_ptr<GUIPropertyPage>, 2> pages_;
    std::array<RecordingWrapper*, 2> wrappers_{};
};
