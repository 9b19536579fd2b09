// The sheet's rules over settings of any content: a sheet of the sample model whose settings
// are an attribute-tree stream (full mode, read against the sample's defaults) and whose sheet
// flags come from the input, with the rules registered in the sheet's order; one forced
// propagation, then one over the keys the script writes.
// Script: four bytes of sheet flags, a byte of conflict-box answers (bit n set: the box n+1
// answers Cancel, else OK; later boxes their default), then pairs of a key's index and a 16-bit
// value.
#include "foundation/SettingIds.h"
#include "fuzz/support/SampleSettingsInput.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/MessageBoxes.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/SheetFixture.h"
#include "ui/GBiDiConstraint.h"
#include "ui/GBookletConstraint.h"
#include "ui/GBundleConstraint.h"
#include "ui/GCoversConstraint.h"
#include "ui/GDiskConstraint.h"
#include "ui/GDuplexConstraint.h"
#include "ui/GFitToLetterConstraint.h"
#include "ui/GGuardian.h"
#include "ui/GMPTrayConstraint.h"
#include "ui/GNUpConstraint.h"
#include "ui/GPaperSizeConstraint.h"
#include "ui/GREtConstraint.h"
#include "ui/GRasterConstraint.h"
#include "ui/GScaleConstraint.h"
#include "ui/GTTConstraint.h"
#include "ui/GTrayXORTypeConstraint.h"
#include "ui/GWatermarkFontConstraint.h"
#include "ui/GWriteAccessConstraint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The keys the rules read and write, and the page part the access rule reads.
constexpr std::array<std::int32_t, 41> kKeys = {kXResolutionId,
                                                kYResolutionId,
                                                kEnhancementId,
                                                kRasterModeId,
                                                kScaledResolutionId,
                                                kTrueTypeAsBitmapId,
                                                kTextAsBlackId,
                                                kDeviceTrueTypeAsBitmapId,
                                                kPagesPerSheetId,
                                                kScaleId,
                                                kFitToSizeId,
                                                kBookletId,
                                                kAgentUpdateStatusId,
                                                kHardDiskInstalledId,
                                                kJobStorageAvailableId,
                                                kRetentionModeId,
                                                kModelBundleId,
                                                kManualDuplexEnabledId,
                                                kDuplexUnitInstalledId,
                                                kWorkSpaceInstalledId,
                                                kInstalledMemoryId,
                                                kScaleFromLargePaperId,
                                                kDimmMassStorageId,
                                                kFormsAsBinsId,
                                                kWatermarkFlagId,
                                                kPagePartChoiceId,
                                                kPaperSourceId,
                                                kOtherSourceId,
                                                kBackCoverSourceId,
                                                kFrontCoverSourceId,
                                                kLastPageSourceId,
                                                kPaperSizeId,
                                                kSecondPaperSizeId,
                                                kDifferentFirstPageId,
                                                kBackCoverChoiceId,
                                                kFrontCoverOnId,
                                                kEnvelopeFeederId,
                                                kDuplexId,
                                                kStraightPaperPathId,
                                                kStaplingId,
                                                kBinId};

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
    const std::uint8_t answers = script.byte();
    for (int box = 0; box < 8; ++box) {
        platform::addMessageBoxAnswer((answers >> box & 1) != 0 ? platform::IDCANCEL
                                                                : platform::IDOK);
    }
    SampleModelDriver& driver = fuzz::sampleSheetDriver();
    SheetHostBlock host(&driver, input->settings.get(), driver.deviceTree(), sheetFlags);
    GGuardian guardian(host.block());
    guardian.addConstraint(new GNUpConstraint(guardian));
    guardian.addConstraint(new GPaperSizeConstraint(guardian));
    guardian.addConstraint(new GMPTrayConstraint(guardian));
    guardian.addConstraint(new GDuplexConstraint(guardian));
    guardian.addConstraint(new GBookletConstraint(guardian));
    guardian.addConstraint(new GREtConstraint(guardian));
    guardian.addConstraint(new GWriteAccessConstraint(guardian));
    guardian.addConstraint(new GDiskConstraint(guardian));
    guardian.addConstraint(new GScaleConstraint(guardian));
    guardian.addConstraint(new GFitToLetterConstraint(guardian));
    guardian.addConstraint(new GBiDiConstraint(guardian));
    guardian.addConstraint(new GTTConstraint(guardian));
    guardian.addConstraint(new GCoversConstraint(guardian));
    guardian.addConstraint(new GTrayXORTypeConstraint(guardian));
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
    // A Cancel answer to a box of OK alone is recorded as a script error.
    platform::resetMessageBoxes();
    platform::resetDialogScript();
    return 0;
}
