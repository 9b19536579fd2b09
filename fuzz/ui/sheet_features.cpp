// The option models of the paper page and the configure page and their wrappers over settings
// and device data of any content: a sheet of the sample model whose settings are an attribute-tree
// stream (full mode, read against the sample's defaults) and whose device data hold a copy of them
// (so the stream brings the device lists, the tray order and the form-to-tray table), the pages of
// the driver's resources, then each pair made, attached, refreshed with force 0 and 1, fed the
// messages of its controls, read and destroyed, on page parts taken from the input's last bytes.
// The node types of the sample's settings are plugged in, as at start-up. Input: byte 0 the number
// of script bytes at the end (at most 64), then the stream, then the script.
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
#include "ui/GBaseModelFeature.h"
#include "ui/GBaseModelWrapper.h"
#include "ui/GDWSFeature.h"
#include "ui/GDWSWrapper.h"
#include "ui/GGuardian.h"
#include "ui/GLargeInputUnitFeature.h"
#include "ui/GLargeInputUnitWrapper.h"
#include "ui/GMarbonisDuplexerUnitFeature.h"
#include "ui/GMarbonisDuplexerUnitWrapper.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesWrapper.h"
#include "ui/GMarbonisPaperTrayWrapper.h"
#include "ui/GMediaTypeWrapper.h"
#include "ui/GQuorixFeature.h"
#include "ui/GQuorixWrapper.h"
#include "ui/GTervikTotalMemoryFeature.h"
#include "ui/GTervikTotalMemoryWrapper.h"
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
constexpr UINT kConfigurePage = 7000;
constexpr UINT kMoreOptionsDialog = 7500;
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
template <class Make>
void runMadePair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script, Make make) {
    for (int part = 0; part < 2; ++part) {
        guardian.uiStateAccessor().setInt(kPagePartChoiceId, script.signedWord());
        std::unique_ptr<GWrapper> made = make();
        GWrapper& wrapper = *made;
        wrapper.setDialog(page);
        wrapper.refresh(0);
        wrapper.refresh(1);
        feedMessages(wrapper, page, script);
        wrapper.readControls();
        wrapper.refresh(0);
    }
}

template <class Wrapper> void runPair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script) {
    runMadePair(guardian, page, script, [&] { return std::make_unique<Wrapper>(guardian); });
}

// A pair of a wrapper over its own feature and the wrapper's control table.
template <class Wrapper, class Feature>
void runOwnPair(GGuardian& guardian, HWND page, fuzz::FuzzInput& script) {
    runMadePair(guardian, page, script, [&] {
        return std::make_unique<Wrapper>(new Feature(guardian), Wrapper::kControls);
    });
}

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
        const HWND configure =
            CreateDialogParam(resourceModule, kConfigurePage, 0, pageProcedure, 0);
        runOwnPair<GBaseModelWrapper, GBaseModelFeature>(guardian, configure, script);
        runOwnPair<GMarbonisDuplexerUnitWrapper, GMarbonisDuplexerUnitFeature>(guardian, configure,
                                                                               script);
        runOwnPair<GLargeInputUnitWrapper, GLargeInputUnitFeature>(guardian, configure, script);
        runOwnPair<GQuorixWrapper, GQuorixFeature>(guardian, configure, script);
        DestroyWindow(configure);
        const HWND more =
            CreateDialogParam(resourceModule, kMoreOptionsDialog, 0, pageProcedure, 0);
        runMadePair(guardian, more, script, [&] {
            return std::make_unique<GTervikTotalMemoryWrapper>(
                new GTervikTotalMemoryFeature(guardian), GTervikTotalMemoryWrapper::kControls,
                GTervikTotalMemoryWrapper::kPageRecord);
        });
        runMadePair(guardian, more, script, [&] {
            return std::make_unique<GDWSWrapper>(new GDWSFeature(guardian), GDWSWrapper::kControls,
                                                 GDWSWrapper::kPageRecord);
        });
        DestroyWindow(more);
    }
    delete configuration->remove(copy);
    return 0;
}
