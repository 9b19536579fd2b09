/*
 * Answers whether the current paper has media at a given angle, and exchanges the two duplex
 * binding edges when the page is turned.
 */
#include "ui/GOrientationFeature.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

GOrientationFeature::GOrientationFeature(GGuardian& owner) : GValueFeature(owner, kOrientationId) {}

bool GOrientationFeature::supportsAngle(std::int16_t angle) {
    std::int32_t paper = 0;
    owner().settingsAccessor().getInt(kPaperSizeId, paper);
    const auto resolution = static_cast<std::uint16_t>(owner().lowestSquareResolution());
    // A missing medium is the "no"; the pointer itself is not kept.
    return owner().deviceDataAccessor().mediaSize(static_cast<std::int16_t>(paper), angle,
                                                  resolution) != nullptr;
}

void GOrientationFeature::swapDuplexBinding() {
    GSettingsAccessor settings = owner().settingsAccessor();
    std::int32_t duplex = 0;
    settings.getInt(kDuplexId, duplex);
    if (duplex == 1 || duplex == 2) {
        // 3 - 1 = 2 and 3 - 2 = 1; a duplex value of 0 fails the test above and is not written.
        settings.setInt(kDuplexId, 3 - duplex);
    }
}
