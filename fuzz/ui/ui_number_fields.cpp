// The copies field over any text and any copies range: a sheet of the sample model whose
// device data hold the range from the input, the page "Podstawy" of the driver's resources,
// the edit holding the input's text, then the wrapper's read, the field's focus loss and steps
// of both signs. Checked here: after each call the stored number is the one from
// before the call or, for a range whose minimum is not above its maximum, within the range.
// Then the custom paper width over the same text: the system's decimal character, the unit and
// the smallest and largest paper (the limits) from the input, the dialog "Niestandardowy
// rozmiar papieru", the field's read and steps of both signs; after each the working width is
// the one from before or within the limits.
// Input: minimum, maximum, step, the range's own value and the stored number (signed 16-bit
// each), the decimal character, the unit (bit 0: millimetres), the smallest and the largest
// paper's width (16-bit, dots at 600 dpi), then the text (code page 1250, at most 64 bytes).
#include "command/CommandClasses.h"
#include "command/StateNodeType.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/MediaClasses.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "raster/color/ColorNodeTypes.h"
#include "raster/pipeline/RasterClasses.h"
#include "resources/ResourceModule.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GCopiesFeature.h"
#include "ui/GCopiesWrapper.h"
#include "ui/GCustomFeature.h"
#include "ui/GCustomMediaWidthWrapper.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr char kModule[] = "PRINTRES.DLL";
constexpr INT16 kEdit = 1021;
constexpr INT16 kWidthEdit = 11411;
constexpr std::int16_t kDpi = 600;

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

// A pseudo size of the media list, of the width in dots and a letter's height.
void addLimit(MPersistent& deviceData, std::int16_t id, std::int16_t width) {
    auto* pool = findSettingAs<GMediaPool>(&deviceData, kMediaPoolId);
    if (pool != nullptr) {
        pool->insert(new GMedia("limit", {width, 6600}, {width, 6600}, {0, 0}, 0, id, kDpi, kDpi,
                                kMediaId, 0, nullptr, nullptr));
    }
}

// The width field of the custom paper size dialog over the text.
void checkWidth(const std::string& text, char decimal, bool millimetres, std::int16_t smallest,
                std::int16_t largest) {
    std::unique_ptr<MPersistent> settings(sampleDriver->createBaseSettings());
    std::unique_ptr<MPersistent> deviceTree(sampleDriver->deviceTree()->deepCopy());
    MPersistent* deviceData = GDriver::printerConfigurationOf(deviceTree.get());
    if (deviceData == nullptr) {
        return;
    }
    addLimit(*deviceData, kSmallestMediaSize, smallest);
    addLimit(*deviceData, kLargestMediaSize, largest);
    const char separator[2] = {decimal, '\0'};
    WriteProfileString("intl", "sDecimal", separator);
    SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
    GGuardian guardian(host.block());
    guardian.settingsAccessor().setInt(kSizeUnitId, millimetres ? 2 : 1);
    GCustomFeature working(guardian);
    working.loadWorkingSize(1);
    const HWND dialog = CreateDialogParam(resourceModule, 8000, 0, pageProcedure, 0);
    GCustomMediaWidthWrapper wrapper(new GCustomFeature(guardian),
                                     GCustomMediaWidthWrapper::kControls);
    wrapper.setDialog(dialog);
    // The limits in the unit in use.
    GCustomFeature limits(guardian);
    limits.currentUnit();
    const auto holds = [&](auto call) {
        const std::uint32_t before = working.workingWidth();
        SetDlgItemText(dialog, kWidthEdit, text.c_str());
        call();
        const std::uint32_t now = working.workingWidth();
        check(now == before || limits.minWidth() > limits.maxWidth() ||
              (now >= limits.minWidth() && now <= limits.maxWidth()));
    };
    holds([&] { wrapper.readEdit(); });
    holds([&] { wrapper.step(1); });
    holds([&] { wrapper.step(-1); });
    DestroyWindow(dialog);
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
    if (size > 80) {
        return 0;
    }
    fuzz::FuzzInput input(data, size);
    const std::int16_t minimum = input.signedWord();
    const std::int16_t maximum = input.signedWord();
    const std::int16_t step = input.signedWord();
    const std::int16_t own = input.signedWord();
    const std::int16_t stored = input.signedWord();
    const auto decimal = static_cast<char>(input.byte());
    const bool millimetres = (input.byte() & 1) != 0;
    const std::int16_t smallest = input.signedWord();
    const std::int16_t largest = input.signedWord();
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
    checkWidth(text, decimal, millimetres, smallest, largest);
    return 0;
}
