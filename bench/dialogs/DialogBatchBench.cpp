// One change batch on a page of 20 wrappers: the command reaches the wrapper owning the
// control, which reports a change, so the constraints run and every wrapper refreshes.
#include "dialogs/GUIPropertyPage.h"

#include "platform/win16/Dialogs.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/SheetFixture.h"
#include "ui/GFeature.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"
#include "ui/UiPageRecord.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace platform;

namespace {

// Answers every message with a change and counts its refreshes.
class ChangingWrapper : public GWrapper {
public:
    using GWrapper::GWrapper;
    // Every wrapper keeps its own count, but only the one added last is read for the counter at
    // the end.
    std::int16_t refresh(std::int16_t) override {
        ++refreshes;
        return 0;
    }
    std::int16_t onMessage(UINT, WORD, LONG) override { return 1; }
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override {}
    long refreshes = 0;
};

// Controls of the page "Papier", one wrapper each.
constexpr std::array<std::int32_t, 20> kControls = {11555, 11586, 11553, 2064, 11554, 11585, 2013,
                                                    2015,  2014,  2024,  2016, 11581, 11582, 11583,
                                                    11584, 12138, 2021,  2025, 11525, 1070};

void PageChangeBatch(benchmark::State& state) {
    registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    // Loaded by the name registered just above, so the registration comes first;
    // freeResourceModule ends the load after the page is gone.
    loadResourceModule("PRINTRES.DLL");
    SheetFixture sheet;
    GFeature feature(sheet.guardian());
    const FARREF array = uipage::newPageArray(1, 0);
    std::size_t count = 0;
    std::uint8_t* entry = uipage::pageEntries(array, count);
    auto page =
        std::make_unique<GUIPropertyPage>(entry, resourceInstance(), 2000, sheet.guardian(), 0, 0);
    // The wrappers get bare pointers into these rows, so the table is declared outside the loop
    // and outlives the page. No length is passed: the {0, 0} entry closes each list.
    std::array<std::array<GWrapper::ControlEntry, 2>, kControls.size()> tables;
    ChangingWrapper* last = nullptr;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        tables[i] = {GWrapper::ControlEntry{kControls[i], 0}, GWrapper::ControlEntry{0, 0}};
        // After the loop this points to the wrapper of control 1070, the final entry of kControls
        // and the control that the timed command names.
        last = new ChangingWrapper(&feature, tables[i].data());
        page->addWrapper(last);
    }
    // A dialog's init parameter is a LONG, too narrow for a host pointer, so pageProc receives the
    // page record as a far reference.
    const FARREF reference =
        FarReferenceTable::global().add(entry, kPropertySheetPageKind, kPropertySheetPageSize);
    const HWND window =
        CreateDialogParam(resourceInstance(), 2000, 0, GUIPropertyPage::pageProc, LONG(reference));
    const HWND control = GetDlgItem(window, 1070);
    for (auto _ : state) {
        // In the 16-bit message layout wParam carries the control id, and lParam the control's
        // window in its low word and the notification code, here 0, in its high word.
        SendMessage(window, WM_COMMAND, 1070, makeLong(control, 0));
    }
    // Read before page.reset(), while the wrapper is still there. With no iterations the divisor
    // is 1, which avoids dividing by zero.
    state.counters["refreshes per batch"] =
        double(last->refreshes) / double(state.iterations() == 0 ? 1 : state.iterations());
    // The window goes first, because destroying it still sends messages to pageProc. The page and
    // the reference both rest on the record, so the array is deleted after them.
    DestroyWindow(window);
    page.reset();
    FarReferenceTable::global().remove(reference);
    uipage::deletePageArray(array);
    freeResourceModule();
}
BENCHMARK(PageChangeBatch);

} // namespace
