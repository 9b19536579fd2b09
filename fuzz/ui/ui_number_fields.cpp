// The copies field over any text and any copies range: a sheet of the sample model whose
// device data hold the range from the input, the page "Podstawy" of the driver's resources,
// the edit holding the input's text, then the wrapper's read, the field's focus loss and steps
// of both signs. Checked here: after each call the stored number is the one from
// before the call or, for a range whose minimum is not above its maximum, within the range.
// The same text and range then go to the watermark size (its range 391) and the watermark angle
// of the details dialog: the size read is the one from before or within the range, the angle
// from before or within 0 to 360.
// Input: minimum, maximum, step, the range's own value and the stored number (signed 16-bit
// each), then the text (code page 1250, at most 64 bytes).
#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "dialogs/GWMFontSizeWrapper.h"
#include "dialogs/GWMLocationWrapper.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GCopiesFeature.h"
#include "ui/GCopiesWrapper.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr char kModule[] = "PRINTRES.DLL";
constexpr INT16 kEdit = 1021;

SampleModelDriver* sampleDriver = nullptr;
HANDLE16 resourceModule = 0;

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

BOOL pageProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), commandClassRows(), rasterClassRows(), mediaClassRows()});
    addStateNodeType(GAttributeTreeNodeTable::shared());
    addColorNodeTypes(GAttributeTreeNodeTable::shared());
    fuzz::useScratchDataDirectory();
    sampleDriver = new SampleModelDriver(0);
    resourceModule = registerModule(kModule, resources::resourceModuleImage());
    loadResourceModule(kModule);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 74) {
        return 0;
    }
    fuzz::FuzzInput input(data, size);
    const std::int16_t minimum = input.signedWord();
    const std::int16_t maximum = input.signedWord();
    const std::int16_t step = input.signedWord();
    const std::int16_t own = input.signedWord();
    const std::int16_t stored = input.signedWord();
    const std::string text(reinterpret_cast<const char*>(input.rest()), input.remaining());

    std::unique_ptr<MPersistent> settings(sampleDriver->createBaseSettings());
    std::unique_ptr<MPersistent> deviceTree(sampleDriver->deviceTree()->deepCopy());
    MPersistent* deviceData = GDriver::printerConfigurationOf(deviceTree.get());
    auto* count = dynamic_cast<GValueAttribute*>(findSetting(settings.get(), kCopyCountId));
    auto* range = dynamic_cast<GRangeAttribute*>(findSetting(deviceData, kCopyRangeId));
    if (count == nullptr || range == nullptr) {
        return 0;
    }
    count->setValue(stored);
    *range = GRangeAttribute(minimum, maximum, step, own, kCopyRangeId);
    {
        SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, 1000, 0, pageProcedure, 0);
        GCopiesWrapper wrapper(new GCopiesFeature(guardian), GCopiesWrapper::kControls);
        wrapper.setDialog(page);
        const auto copies = [&] {
            std::int32_t value = 0;
            check(guardian.settingsAccessor().getInt(kCopyCountId, value));
            return value;
        };
        // The call leaves the number or stores one within the range.
        const auto holds = [&](auto call) {
            const std::int32_t before = copies();
            call();
            const std::int32_t now = copies();
            check(now == before || minimum > maximum || (now >= minimum && now <= maximum));
        };
        SetDlgItemText(page, kEdit, text.c_str());
        holds([&] { wrapper.readControls(); });
        SetDlgItemText(page, kEdit, text.c_str());
        holds([&] {
            wrapper.onMessage(WM_COMMAND, static_cast<WORD>(kEdit),
                              static_cast<LONG>(std::uint32_t(EN_KILLFOCUS) << 16));
        });
        SetDlgItemText(page, kEdit, text.c_str());
        for (const std::int16_t delta :
             {step, static_cast<std::int16_t>(-step), std::int16_t(1), std::int16_t(-1)}) {
            holds([&] { wrapper.stepBy(delta); });
        }
        DestroyWindow(page);
    }
    deviceData->insert(new GRangeAttribute(minimum, maximum, step, own, kWatermarkSizeRangeId));
    {
        SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
        GGuardian guardian(host.block());
        const HWND details = CreateDialogParam(resourceModule, 5000, 0, pageProcedure, 0);
        GWMFontSizeWrapper size(guardian);
        size.watermarks().beginEditing();
        size.setDialog(details);
        SetDlgItemText(details, GWMFontSizeWrapper::kEditId, text.c_str());
        const std::int16_t before = size.watermarks().size();
        size.readControls();
        const std::int16_t now = size.watermarks().size();
        check(now == before || (now >= minimum && now <= std::max(minimum, maximum)));
        GWMLocationWrapper location(guardian, nullptr);
        location.setDialog(details);
        CheckRadioButton(details, GWMLocationWrapper::kDiagonalId, GWMLocationWrapper::kAngledId,
                         GWMLocationWrapper::kAngledId);
        SetDlgItemText(details, GWMLocationWrapper::kAngleEditId, text.c_str());
        const std::int16_t angle = location.watermarks().angle();
        location.readControls();
        const std::int16_t read = location.watermarks().angle();
        check(read == angle || (read >= 0 && read <= 360));
        DestroyWindow(details);
    }
    return 0;
}
