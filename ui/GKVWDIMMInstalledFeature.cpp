/*
 * Holds the DIMM storage setting and keeps the driver's slot states in step with it: a changed
 * value is first applied to each DIMM slot and then stored.
 */
#include "ui/GKVWDIMMInstalledFeature.h"

#include "driver/MassStorageFonts.h"
#include "foundation/SettingIds.h"
#include "ui/ExpandableModels.h"
#include "ui/GFontDimmFeature.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kSlotUsed = 1;
constexpr std::int16_t kSlotEmpty = 0;
constexpr std::int16_t kSlotOff = 2;

} // namespace

GKVWDIMMInstalledFeature::GKVWDIMMInstalledFeature(GGuardian& owner)
    : GValueFeature(owner, kDimmMassStorageId) {}

std::int16_t GKVWDIMMInstalledFeature::isSupported() {
    return isExpandableModel(*this) &&
                   owner().deviceDataAccessor().getIntOr(kDimmSlotsPresentId, 0) == 1
               ? 1
               : 0;
}

std::int16_t GKVWDIMMInstalledFeature::uiState() {
    return isSupported() != 0 ? 0 : 2;
}

bool GKVWDIMMInstalledFeature::setValue(std::int16_t value) {
    GDriver* driver = owner().hostInterface();
    // An unchanged value leaves the slots alone; without a driver only the setting is stored.
    if (value != this->value() && driver != nullptr) {
        for (int slot = GFontDimmFeature::kFirstDimmSlot; slot <= GFontDimmFeature::kLastDimmSlot;
             ++slot) {
            // For value 1, a slot with a font data file path becomes used and one without becomes
            // empty. Any other value turns all the slots off.
            const std::int16_t state =
                value != 1 ? kSlotOff
                           : (fontDataFilePath(*driver, slot).empty() ? kSlotEmpty : kSlotUsed);
            setMassStorageDeviceState(*driver, slot, state);
        }
    }
    // Storing comes last because the comparison above needs the old value.
    return GValueFeature::setValue(value);
}
