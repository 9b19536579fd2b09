// The page preview painted over settings built from the input: a 95 x 95 control over a sheet
// of the sample model at 600 dots per inch, the input giving the orientation, pages per sheet,
// page order, border, booklet and its paper, scale, fit to paper and its target, scale to fit,
// duplex, the marks, the colour switches and the paper (any id: one without media too).
// Input: fifteen signed 16-bit words in that order.
#include "dialogs/GPreviewWrapper.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace platform;

namespace {

constexpr char kModule[] = "PRINTRES.DLL";
constexpr INT16 kPreviewId = 1070;

SampleModelDriver* sampleDriver = nullptr;
HANDLE16 resourceModule = 0;

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// The value wherever the settings hold it, else a new one at the root.
void put(MPersistent& settings, std::int32_t key, std::int16_t value) {
    if (auto* found = dynamic_cast<GValueAttribute*>(findSetting(&settings, key))) {
        found->setValue(value);
    } else {
        settings.insert(new GValueAttribute(value, key));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), mediaClassRows()});
    sampleDriver = new SampleModelDriver(0);
    resourceModule = registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    std::unique_ptr<MPersistent> settings(sampleDriver->createBaseSettings());
    std::unique_ptr<MPersistent> deviceTree(sampleDriver->deviceTree()->deepCopy());
    MPersistent* deviceData = GDriver::printerConfigurationOf(deviceTree.get());
    if (settings == nullptr || deviceData == nullptr) {
        return 0;
    }
    delete deviceData->removeById(kResolutionListId);
    auto* resolutions = new GAttributeComposite(kResolutionListId);
    auto* square = new GAttributeComposite(kResolutionId);
    square->insert(new GValueAttribute(600, kXResolutionId));
    square->insert(new GValueAttribute(600, kYResolutionId));
    resolutions->insert(square);
    deviceData->insert(resolutions);
    delete settings->removeById(kNUpId);
    auto* layout = new GAttributeComposite(kNUpId);
    for (const std::int32_t key : {kPagesPerSheetId, kPageOrderId, kDrawBordersId}) {
        layout->insert(new GValueAttribute(in.signedWord(), key));
    }
    settings->insert(layout);
    for (const std::int32_t key : {kOrientationId, kBookletId, kBookletPaperSizeId, kScaleId,
                                   kFitToSizeId, kSecondPaperSizeId, kFitCompanionId, kDuplexId,
                                   kStaplingId, kBindingId, kMirrorImageId, kPaperSizeId}) {
        put(*settings, key, in.signedWord());
    }
    {
        SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, 6000, 0, pageProcedure, 0);
        const GWrapper::ControlEntry controls[] = {{kPreviewId, 901}, {0, 0}};
        GPreviewWrapper preview(new GPreviewFeature(guardian), controls);
        preview.setDialog(page);
        preview.refresh(1);
        const HDC screen = GetDC(0);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP canvas = CreateCompatibleBitmap(screen, 95, 95);
        const HGDIOBJ old = SelectObject(dc, canvas);
        DrawItem item;
        item.controlId = kPreviewId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_FOCUS;
        item.dc = dc;
        item.rectangle = RECT{0, 0, 95, 95};
        preview.paint(item);
        preview.drawFocus(item);
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        ReleaseDC(0, screen);
        DestroyWindow(page);
    }
    return 0;
}
