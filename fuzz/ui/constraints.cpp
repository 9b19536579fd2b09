// The sheet's rules over settings of any content: a sheet of the sample model whose settings
// are an attribute-tree stream (full mode, read against the sample's defaults) and whose sheet
// flags come from the input, with the rules registered in the sheet's order; one forced
// propagation, then one over the keys the script writes.
// Script: four bytes of sheet flags, then pairs of a key's index and a 16-bit value.
#include "foundation/SettingIds.h"
#include "fuzz/support/SampleSettingsInput.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GBiDiConstraint.h"
#include "ui/GBundleConstraint.h"
#include "ui/GDiskConstraint.h"
#include "ui/GGuardian.h"
#include "ui/GREtConstraint.h"
#include "ui/GRasterConstraint.h"
#include "ui/GTTConstraint.h"
#include "ui/GWatermarkFontConstraint.h"
#include "ui/GWriteAccessConstraint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The keys the rules read and write, and the page part the access rule reads.
constexpr std::array<std::int32_t, 26> kKeys = {kXResolutionId,         kYResolutionId,
                                                kEnhancementId,         kRasterModeId,
                                                kScaledResolutionId,    kTrueTypeAsBitmapId,
                                                kTextAsBlackId,         kDeviceTrueTypeAsBitmapId,
                                                kPagesPerSheetId,       kScaleId,
                                                kFitToSizeId,           kBookletId,
                                                kAgentUpdateStatusId,   kHardDiskInstalledId,
                                                kJobStorageAvailableId, kRetentionModeId,
                                                kModelBundleId,         kManualDuplexEnabledId,
                                                kDuplexUnitInstalledId, kWorkSpaceInstalledId,
                                                kInstalledMemoryId,     kScaleFromLargePaperId,
                                                kDimmMassStorageId,     kFormsAsBinsId,
                                                kWatermarkFlagId,       kPagePartChoiceId};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::sampleSheetDriver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<fuzz::SampleSettingsInput> input = fuzz::readSampleSettings(data, size);
    if (!input) {
        return 0;
    }
    fuzz::FuzzInput& script = input->script;
    const DWORD sheetFlags = script.dword();
    SampleModelDriver& driver = fuzz::sampleSheetDriver();
    SheetHostBlock host(&driver, input->settings.get(), driver.deviceTree(), sheetFlags);
    GGuardian guardian(host.block());
    guardian.addConstraint(new GREtConstraint(guardian));
    guardian.addConstraint(new GWriteAccessConstraint(guardian));
    guardian.addConstraint(new GDiskConstraint(guardian));
    guardian.addConstraint(new GBiDiConstraint(guardian));
    guardian.addConstraint(new GTTConstraint(guardian));
    guardian.addConstraint(new GWatermarkFontConstraint(guardian));
    guardian.addConstraint(new GBundleConstraint(guardian));
    guardian.addConstraint(new GRasterConstraint(guardian));
    guardian.propagate(1);
    while (!script.done()) {
        const std::int32_t key = kKeys[script.byte() % kKeys.size()];
        const auto value = static_cast<std::int16_t>(script.word());
        if (key == kPagePartChoiceId) {
            guardian.uiStateAccessor().setInt(key, value);
        } else {
            guardian.settingsAccessor().setInt(key, value);
        }
    }
    guardian.propagate(0);
    return 0;
}
