// The paper and finishing pages' option models and their wrappers over settings and device
// data of any content: a sheet of the sample model whose settings are an attribute-tree stream
// (full mode, read against the sample's defaults) and whose device data hold a copy of them
// (so the stream brings the device lists, the tray order, the form-to-tray table and the
// print-quality profiles), the pages of the driver's resources, then each pair made, attached,
// refreshed with force 0 and 1, fed the messages of its controls, read and destroyed, on page
// parts taken from the input's last bytes. The node types of the sample's settings are plugged in,
// as at start-up. Input: byte 0 the number of script bytes at the end (at most 64), then the
// stream, then the script.
#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"
#include "ui/GKVWPrintQualityFeature.h"
#include "ui/GKVWPrintQualityWrapper.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GMarbonisPaperTrayWrapper.h"
#include "ui/GMediaTypeWrapper.h"
#include "ui/GPQDetailsWrapper.h"
#include "ui/GPQLabelWrapper.h"
#include "ui/PrintQualityOptions.h"
#include "ui/UIHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kPaperPage = 2000;
constexpr UINT kFinishingPage = 3000;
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

// Made, attached, refreshed, fed, read and destroyed on each part of the script.
template <class Wrapper> void runPair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script) {
    for (int part = 0; part < 2; ++part) {
        guardian.uiStateAccessor().setInt(kPagePartChoiceId, script.signedWord());
        Wrapper wrapper(guardian);
        wrapper.setDialog(page);
        wrapper.refresh(0);
        wrapper.refresh(1);
        feedMessages(wrapper, page, script);
        wrapper.readControls();
        wrapper.refresh(0);
    }
}

// A pair as the page builder makes it: the wrapper over a new feature of the sheet and its
// control table; the details buttons without their dialog.
template <class Wrapper, class Feature> struct Made : Wrapper {
    explicit Made(GGuardian& guardian) : Wrapper(new Feature(guardian), Wrapper::kControls) {}
};
template <class Wrapper, class Feature> struct Details : Wrapper {
    explicit Details(GGuardian& guardian)
        : Wrapper(new Feature(guardian), nullptr, Wrapper::kControls) {}
};

SampleModelDriver* sampleDriver = nullptr;
HANDLE16 resourceModule = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), commandClassRows(), rasterClassRows(), mediaClassRows()});
    addStateNodeType(GAttributeTreeNodeTable::shared());
    addColorNodeTypes(GAttributeTreeNodeTable::shared());
    sampleDriver = new SampleModelDriver(0);
    resourceModule = registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    setDriverInstance(resourceModule);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4097) {
        return 0;
    }
    const std::size_t scriptSize = std::min<std::size_t>(data[0] % 65, size - 1);
    const std::size_t streamSize = size - 1 - scriptSize;
    static GAttributeTreeCodec codec;
    GBasicIStreamManager in(reinterpret_cast<const char*>(data + 1),
                            static_cast<std::uint32_t>(streamSize), kKitBinaryStream);
    std::unique_ptr<MPersistent> settings(
        codec.read(*in.stream(), in, *sampleDriver, GAttributeTreeCodec::kFullMode));
    if (settings == nullptr) {
        return 0;
    }
    fuzz::FuzzInput script(data + 1 + streamSize, scriptSize);
    MPersistent* configuration = sampleDriver->printerConfiguration();
    MPersistent* copy = settings->deepCopy();
    configuration->insert(copy);
    {
        SheetHostBlock host(sampleDriver, settings.get(), sampleDriver->deviceTree());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, kPaperPage, 0, pageProcedure, 0);
        runPair<GMarbonisFirstOtherAndCoverPagesWrapper>(guardian, page, script);
        runPair<GMarbonisPaperTrayWrapper>(guardian, page, script);
        runPair<GMediaTypeWrapper>(guardian, page, script);
        DestroyWindow(page);
        const HWND finishing =
            CreateDialogParam(resourceModule, kFinishingPage, 0, pageProcedure, 0);
        runPair<Made<GKVWPrintQualityWrapper, GKVWPrintQualityFeature>>(guardian, finishing,
                                                                        script);
        runPair<Made<GKVWPQWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing,
                                                                         script);
        runPair<Made<GPQLabelWrapper, GKVWPrintQualityFeature>>(guardian, finishing, script);
        runPair<Made<GPQLabelWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing,
                                                                           script);
        runPair<Details<GPQDetailsWrapperXL, GKVWPrintQualityFeature>>(guardian, finishing, script);
        runPair<Details<GPQDetailsWrapperPCL5, GKVWDefCustPrintQualityFeature>>(guardian, finishing,
                                                                                script);
        runPair<Made<GTrueTypeWrapper, GTrueTypeFeature>>(guardian, finishing, script);
        runPair<Made<GPatternWrapper, GPatternFeature>>(guardian, finishing, script);
        DestroyWindow(finishing);
    }
    delete configuration->remove(copy);
    return 0;
}
