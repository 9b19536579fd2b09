// The paper page's option models and their wrappers over settings and device data of any
// content: a sheet of the sample model whose settings are an attribute-tree stream (full mode,
// read against the sample's defaults) and whose device data hold a copy of them (so the
// stream brings the device lists, the tray order and the form-to-tray table), the paper page
// of the driver's resources, then each pair made, attached, refreshed with force 0 and 1, fed
// the messages of its controls, read and destroyed, on page parts taken from the input's last
// bytes; the question mark and the logo among them, the logo's click running the driver
// information dialog.
#include "foundation/SettingIds.h"
#include "fuzz/support/SampleSettingsInput.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"
#include "ui/GKVWAboutFeature.h"
#include "ui/GKVWQXLogoWrapper.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GMarbonisPaperTrayWrapper.h"
#include "ui/GMediaTypeWrapper.h"
#include "ui/GQMarkFeature.h"
#include "ui/GQMarkWrapper.h"
#include "ui/UIHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kPaperPage = 2000;
constexpr char kModule[] = "PRINTRES.DLL";

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// The messages a pair's controls send: a command of any notification from its first control,
// the owner-drawing questions with records of the script's items, and a stale record.
void feedMessages(GWrapper& wrapper, HWND page, fuzz::FuzzInput& script) {
    const WORD id = static_cast<WORD>(wrapper.controlId(0));
    wrapper.onMessage(WM_COMMAND, id, static_cast<LONG>(DWORD(script.word()) << 16));
    wrapper.onMessage(WM_COMMAND, id, static_cast<LONG>(DWORD(1) << 16));
    std::array<BYTE, kMeasureItemSize> question = measureItemBytes(MeasureItem{ODT_LISTBOX, id});
    {
        ScopedFarReference reference(question.data(), kMeasureItemKind, question.size());
        wrapper.onMessage(WM_MEASUREITEM, id, reference.lParam());
    }
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP canvas = CreateCompatibleBitmap(dc, 64, 16);
    const HGDIOBJ old = SelectObject(dc, canvas);
    for (int i = 0; i < 3; ++i) {
        DrawItem item;
        item.controlType = ODT_LISTBOX;
        item.controlId = id;
        item.itemId = script.word();
        item.itemAction = script.byte() % 4;
        item.itemState = script.byte();
        item.item = GetDlgItem(page, static_cast<INT16>(id));
        item.dc = dc;
        item.rectangle = RECT{0, 0, 64, static_cast<INT16>(script.byte() % 32)};
        item.itemData = script.dword();
        std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
        ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
        wrapper.onMessage(WM_DRAWITEM, id, reference.lParam());
    }
    wrapper.onMessage(WM_DRAWITEM, id, static_cast<LONG>(script.dword()));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

using WrapperMaker = std::unique_ptr<GWrapper> (*)(GGuardian& guardian);

template <class Wrapper> std::unique_ptr<GWrapper> madeOver(GGuardian& guardian) {
    return std::make_unique<Wrapper>(guardian);
}

// The question mark of the media type list (the second kind of picture) and the logo, whose
// click opens the driver information dialog over settings of any content.
const GWrapper::ControlEntry kQuestionMark[] = {{11585, -1}, {0, 0}};
std::unique_ptr<GWrapper> questionMark(GGuardian& guardian) {
    return std::make_unique<GQMarkWrapper>(
        new GQMarkFeature(guardian, kMediaTypeListStateId, kMediaTypeListMessageId), kQuestionMark,
        1);
}
std::unique_ptr<GWrapper> logo(GGuardian& guardian) {
    return std::make_unique<GKVWQXLogoWrapper>(new GKVWAboutFeature(guardian));
}

// Made, attached, refreshed, fed, read and destroyed on each part of the script.
void runPair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script, WrapperMaker make) {
    for (int part = 0; part < 2; ++part) {
        guardian.uiStateAccessor().setInt(kPagePartChoiceId, script.signedWord());
        guardian.uiStateAccessor().setInt(kMediaTypeListMessageId, script.signedWord());
        const std::unique_ptr<GWrapper> wrapper = make(guardian);
        wrapper->setDialog(page);
        wrapper->refresh(0);
        wrapper->refresh(1);
        feedMessages(*wrapper, page, script);
        wrapper->readControls();
        wrapper->refresh(0);
    }
}

HANDLE16 resourceModule = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::sampleSheetDriver();
    resourceModule = registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    setDriverInstance(resourceModule);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<fuzz::SampleSettingsInput> input = fuzz::readSampleSettings(data, size);
    if (!input) {
        return 0;
    }
    const std::unique_ptr<MPersistent>& settings = input->settings;
    fuzz::FuzzInput& script = input->script;
    SampleModelDriver* sampleDriver = &fuzz::sampleSheetDriver();
    MPersistent* configuration = sampleDriver->printerConfiguration();
    MPersistent* copy = settings->deepCopy();
    configuration->insert(copy);
    {
        SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, kPaperPage, 0, pageProcedure, 0);
        runPair(guardian, page, script, madeOver<GMarbonisFirstOtherAndCoverPagesWrapper>);
        runPair(guardian, page, script, madeOver<GMarbonisPaperTrayWrapper>);
        runPair(guardian, page, script, madeOver<GMediaTypeWrapper>);
        runPair(guardian, page, script, questionMark);
        runPair(guardian, page, script, logo);
        DestroyWindow(page);
    }
    delete configuration->remove(copy);
    return 0;
}
