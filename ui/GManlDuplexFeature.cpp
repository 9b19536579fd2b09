/*
 * Joins three settings into the two-sided choice the page shows: the binding from the base
 * feature, the straight paper path and the output bin. Reading adds the path to the binding and
 * writing takes it off again, so the path itself changes only through setStraightPath(). A
 * separate test works out whether the sheets must be turned by hand.
 */
#include "ui/GManlDuplexFeature.h"

#include "driver/GDriver.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

#include <string>

namespace {

// Output bins of the two paper paths.
constexpr std::int16_t kTopBin = 1;
constexpr std::int16_t kRearBin = 2;

// The media types of the job's parts, in the order they are asked about.
constexpr std::int32_t kJobMediaTypes[] = {kMediaTypeNameId, kFrontCoverMediaTypeId,
                                           kBackCoverMediaTypeId, kLastPageMediaTypeId,
                                           kOtherMediaTypeId};

} // namespace

std::int16_t GManlDuplexFeature::uiState() {
    // Either way of printing two-sided is enough; the unit counts only with the value 1, manual
    // printing with any value but 0.
    if (settingValue(kManualDuplexEnabledId) != 0 || settingValue(kDuplexUnitInstalledId) == 1) {
        return settingValue(kTwoSidedBoxesStateId);
    }
    return 2;
}

std::int16_t GManlDuplexFeature::value() {
    const std::int16_t shown = GDuplexFeature::value();
    // On the straight path 1 becomes 3 and 2 becomes 4; one-sided stays 0 on either path.
    return (shown == 1 || shown == 2) && straightPath() != 0 ? static_cast<std::int16_t>(shown + 2)
                                                             : shown;
}

bool GManlDuplexFeature::setValue(std::int16_t value) {
    // Undoes the shift of value(): 4 is stored as 2. The straight path setting is not written
    // here.
    return GDuplexFeature::setValue(value == 3 || value == 4 ? static_cast<std::int16_t>(value - 2)
                                                             : value);
}

bool GManlDuplexFeature::wasChanged() {
    return GDuplexFeature::wasChanged() ||
           owner().settingsAccessor().wasSelected(kStraightPaperPathId);
}

std::int16_t GManlDuplexFeature::straightPath() const {
    return settingValue(kStraightPaperPathId);
}

void GManlDuplexFeature::setStraightPath(std::int16_t on) {
    GSettingsAccessor settings = owner().settingsAccessor();
    settings.setInt(kStraightPaperPathId, on);
    // The bin is written with the path so that the two cannot disagree after this call.
    settings.setInt(kBinId, on != 0 ? kRearBin : kTopBin);
}

std::int16_t GManlDuplexFeature::straightPathState() const {
    return settingValue(kStraightPathStateId);
}

// The tests run in order and the first one that calls for turning by hand ends the search; the
// paper is looked at last, once a unit is known to be present.
std::int16_t GManlDuplexFeature::needsManualDuplex() {
    if (settingValue(kManualDuplexEnabledId) == 0) {
        return 0;
    }
    GDriver* host = owner().hostInterface();
    const GSettingsAccessor settings = owner().settingsAccessor();
    for (const std::int32_t key : kJobMediaTypes) {
        std::string name;
        settings.getString(key, name);
        // Every part's media type is asked about, whether or not the part is in use. Without a
        // host the media types do not decide.
        if (host != nullptr && !host->isMediaTypeAllowed(name)) {
            return 1;
        }
    }
    if (straightPath() != 0 || settingValue(kDuplexUnitInstalledId) != 1) {
        return 1;
    }
    return unitTakesPaper() ? 0 : 1;
}

bool GManlDuplexFeature::unitTakesPaper() {
    // With fit-to-size on, the second paper size is the one printed on.
    const std::int16_t paper = settingValue(kFitToSizeId) != 0 ? settingValue(kSecondPaperSizeId)
                                                               : settingValue(kPaperSizeId);
    // A paper of the user's own size: the unit's size limits decide.
    if (paper >= kFirstUserPaperSize) {
        GDriver* host = owner().hostInterface();
        // Without a host the limits cannot be checked, and the paper counts as not taken.
        return host != nullptr && host->paperSizeWithinLimits(paper);
    }
    bool listed = false;
    forEachMemberWhile(owner().deviceDataAccessor().findComposite(kDuplexSizesId),
                       [&](const MPersistent& member) {
                           // The class is tested first because the cast is valid only for a
                           // GValueAttribute.
                           listed = member.isA() == GValueAttribute::kClassId &&
                                    static_cast<const GValueAttribute&>(member).value() == paper;
                           // The walk must stop at a match, or the next member would set listed
                           // back to false.
                           return !listed;
                       });
    return listed;
}
