// The copies field, the scale, the printer memory and the driver work space over any text and
// any range: a sheet of the sample model whose device data hold the range from the input (the
// memory and the work space: construction records made of the same words, the decimal
// separator the low byte of the step), the page "Podstawy" (the scale: "Efekty", the memory
// and the work space: "Więcej opcji konfiguracji") of the driver's resources, the edit holding
// the input's text, then the wrapper's read, the field's focus loss and steps of both signs
// (the scale: every scroll code, the thumb at the range's own value). Checked here: after each
// read the stored number is the one from before the call or, for a range whose minimum is not
// above its maximum, within the range; the work space's is within its limits or 600.
// Then the custom paper width over the same text: the system's decimal character, the unit and
// the smallest and largest paper (the limits) from the input, the dialog "Niestandardowy
// rozmiar papieru", the field's read and steps of both signs; after each the working width is
// the one from before or within the limits. The same text and range then go to the watermark
// size (its range 391) and the watermark angle of the details dialog: the size read is the one
// from before or within the range, the angle from before or within 0 to 360.
// Input: minimum, maximum, step, the range's own value and the stored number (signed 16-bit
// each), the decimal character, the unit (bit 0: millimetres), the smallest and the largest
// paper's width (16-bit, dots at 600 dpi), then the text (code page 1250, at most 64 bytes).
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
#include "ui/GDWSFeature.h"
#include "ui/GDWSWrapper.h"
#include "ui/GGuardian.h"
#include "ui/GScaleFeature.h"
#include "ui/GScaleWrapper.h"
#include "ui/GTervikTotalMemoryFeature.h"
#include "ui/GTervikTotalMemoryWrapper.h"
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
constexpr INT16 kScaleEdit = 6021;
constexpr INT16 kMemoryEdit = 7067;
constexpr INT16 kWorkSpaceEdit = 7041;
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

// The value attribute under the key, made a member of the tree when missing.
GValueAttribute* valueOf(MPersistent& tree, std::int32_t key, std::int16_t initial) {
    auto* found = dynamic_cast<GValueAttribute*>(findSetting(&tree, key));
    if (found == nullptr) {
        found = new GValueAttribute(initial, key);
        tree.insert(found);
    }
    return found;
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
    valueOf(*settings, kScaleId, stored)->setValue(stored);
    delete deviceData->removeById(kScaleRangeId);
    deviceData->insert(new GRangeAttribute(minimum, maximum, step, own, kScaleRangeId));
    {
        SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
        GGuardian guardian(host.block());
        const HWND page = CreateDialogParam(resourceModule, 6000, 0, pageProcedure, 0);
        GScaleWrapper wrapper(new GScaleFeature(guardian), GScaleWrapper::kControls);
        wrapper.setDialog(page);
        const auto scale = [&] {
            std::int32_t value = 0;
            check(guardian.settingsAccessor().getInt(kScaleId, value));
            return value;
        };
        const auto holds = [&](auto call) {
            const std::int32_t before = scale();
            call();
            const std::int32_t now = scale();
            check(now == before || minimum > maximum || (now >= minimum && now <= maximum));
        };
        SetDlgItemText(page, kScaleEdit, text.c_str());
        holds([&] { wrapper.readControls(); });
        SetDlgItemText(page, kScaleEdit, text.c_str());
        holds([&] {
            wrapper.onMessage(WM_COMMAND, static_cast<WORD>(kScaleEdit),
                              static_cast<LONG>(std::uint32_t(EN_KILLFOCUS) << 16));
        });
        for (WORD code = SB_LINEUP; code <= SB_ENDSCROLL; ++code) {
            holds([&] { wrapper.onMessage(WM_HSCROLL, code, static_cast<std::uint16_t>(own)); });
        }
        DestroyWindow(page);
    }
    valueOf(*settings, kInstalledMemoryId, stored)->setValue(stored);
    valueOf(*settings, kWorkSpaceInstalledId, own)->setValue(own);
    const char separator[2] = {static_cast<char>(step & 0xFF), '\0'};
    WriteProfileString("intl", "sDecimal", separator);
    {
        SheetHostBlock host(sampleDriver, settings.get(), deviceTree.get());
        GGuardian guardian(host.block());
        const HWND dialog = CreateDialogParam(resourceModule, 7500, 0, pageProcedure, 0);
        const std::int16_t memoryRecord[] = {
            static_cast<std::int16_t>(own & 3), minimum, maximum, step, own, stored};
        GTervikTotalMemoryWrapper memory(new GTervikTotalMemoryFeature(guardian),
                                         GTervikTotalMemoryWrapper::kControls, memoryRecord);
        const std::int16_t workSpaceRecord[] = {0, minimum, maximum, step};
        GDWSWrapper workSpace(new GDWSFeature(guardian), GDWSWrapper::kControls, workSpaceRecord);
        memory.setDialog(dialog);
        workSpace.setDialog(dialog);
        const auto current = [&](std::int32_t key) {
            std::int32_t value = 0;
            check(guardian.settingsAccessor().getInt(key, value));
            return value;
        };
        // The memory: unchanged, within the limits, or one of a list in any order.
        const auto memoryHolds = [&](auto call) {
            const std::int32_t before = current(kInstalledMemoryId);
            call();
            const std::int32_t now = current(kInstalledMemoryId);
            check(now == before || memory.minimum() > memory.maximum() ||
                  (now >= memory.minimum() && now <= memory.maximum()) ||
                  (memory.listMode() && (now == memoryRecord[2] || now == memoryRecord[3] ||
                                         now == memoryRecord[4] || now == memoryRecord[5])));
        };
        const auto workSpaceHolds = [&](auto call) {
            const std::int32_t before = current(kWorkSpaceInstalledId);
            call();
            const std::int32_t now = current(kWorkSpaceInstalledId);
            check(now == before || now == GDWSWrapper::kFallbackWorkSpace ||
                  (now >= workSpace.minimum() && now <= workSpace.maximum()));
        };
        memory.refresh(1);
        workSpace.refresh(1);
        for (const INT16 edit : {kMemoryEdit, kWorkSpaceEdit}) {
            SetDlgItemText(dialog, edit, text.c_str());
        }
        memoryHolds([&] { memory.readControls(); });
        workSpaceHolds([&] { workSpace.readControls(); });
        SetDlgItemText(dialog, kWorkSpaceEdit, text.c_str());
        workSpaceHolds([&] {
            workSpace.onMessage(WM_COMMAND, static_cast<WORD>(kWorkSpaceEdit),
                                static_cast<LONG>(std::uint32_t(EN_KILLFOCUS) << 16));
        });
        for (const std::int16_t delta : {std::int16_t(1), std::int16_t(-1)}) {
            memoryHolds([&] { memory.step(delta); });
            workSpace.step(delta);
            workSpace.refresh(0);
        }
        DestroyWindow(dialog);
    }
    checkWidth(text, decimal, millimetres, smallest, largest);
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
