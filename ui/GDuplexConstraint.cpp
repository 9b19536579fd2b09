/*
 * Each pass of check() sets the page order, decides which two-sided and straight-path controls to
 * restrict, then tests paper and media. Those tests may put up a box whose answer changes the same
 * settings they read. Restrictions and message numbers go to the UI state. In this class only
 * reset() clears the restrictions and the straight-path message, so one that no longer holds stays
 * until reset() has run.
 */
#include "ui/GDuplexConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"
#include "ui/GManlDuplexFeature.h"
#include "ui/WorkList.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::int32_t, 5> kMediaKeys = {kMediaTypeNameId, kOtherMediaTypeId,
                                                    kLastPageMediaTypeId, kBackCoverMediaTypeId,
                                                    kFrontCoverMediaTypeId};

// While fitting to another size, the second paper size is the one tested, not the page's own.
std::int16_t jobPaper(const GSettingsAccessor& settings) {
    return settingValue16(settings, settings.getIntOr(kFitToSizeId, 0) != 0 ? kSecondPaperSizeId
                                                                            : kPaperSizeId);
}

} // namespace

GDuplexConstraint::GDuplexConstraint(GGuardian& owner) : GConstraint(owner) {
    GSettingsAccessor settings = owner.settingsAccessor();
    const bool manual = settings.getIntOr(kManualDuplexEnabledId, 0) != 0;
    // Printing by hand waives the paper test here but not the media test, and only the first media
    // type is looked at.
    if ((!manual && !paperCanBeDuplexed(jobPaper(settings), true)) ||
        !mediaCanBeDuplexed(settings, settingText(settings, kMediaTypeNameId))) {
        settings.setInt(kDuplexId, 0);
    }
}

void GDuplexConstraint::reset() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.setInt(kDuplexMessageId, 0);
    state.setInt(kStraightPathMessageId, 0);
    clearKey(kDuplexStateId);
    clearKey(kTwoSidedBoxesStateId);
    clearKey(kStraightPathStateId);
}

void GDuplexConstraint::markDuplexControls() {
    raiseTo(kDuplexStateId, 1);
    raiseTo(kTwoSidedBoxesStateId, 1);
}

void GDuplexConstraint::markStraightPath() {
    owner().uiStateAccessor().setInt(kStraightPathMessageId, kStraightPathMessage);
    raiseTo(kStraightPathStateId, 1);
}

void GDuplexConstraint::askToSwitchOff(std::int16_t message) {
    if (conflictBox(*this, message, true) == platform::IDCANCEL) {
        owner().revertChanges();
    } else {
        owner().settingsAccessor().setInt(kDuplexId, 0);
    }
}

bool GDuplexConstraint::paperProblem(bool automaticList) {
    const GSettingsAccessor settings = owner().settingsAccessor();
    // The box appears only while two-sided printing is on, but the result does not depend on that.
    // The paper is tested again afterwards because Cancel may have brought back another one; after
    // OK the same paper still counts as a problem.
    if (settings.getIntOr(kDuplexId, 0) != 0 &&
        !paperCanBeDuplexed(jobPaper(settings), automaticList)) {
        askToSwitchOff(kPaperBoxMessage);
    }
    return !paperCanBeDuplexed(jobPaper(settings), automaticList);
}

bool GDuplexConstraint::mediaProblem(const std::vector<std::int32_t>& changedKeys,
                                     std::int16_t flag) {
    const GSettingsAccessor settings = owner().settingsAccessor();
    for (const std::int32_t key : kMediaKeys) {
        // With flag 0 a media type is asked about only if it or the two-sided setting changed; any
        // other flag tests all five.
        if (flag == 0 && !workListHas(changedKeys, kDuplexId) && !workListHas(changedKeys, key)) {
            continue;
        }
        // The setting is read afresh for each key, so once OK has stored 0 the remaining keys
        // raise no further box.
        if (settings.getIntOr(kDuplexId, 0) != 0 &&
            !mediaCanBeDuplexed(settings, settingText(settings, key))) {
            askToSwitchOff(kMediaBoxMessage);
        }
    }
    // All five media types count here, changed or not, so the controls stay restricted on passes
    // that show no box.
    return std::any_of(kMediaKeys.begin(), kMediaKeys.end(), [&settings](std::int32_t key) {
        return !mediaCanBeDuplexed(settings, settingText(settings, key));
    });
}

void GDuplexConstraint::check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) {
    GSettingsAccessor settings = owner().settingsAccessor();
    const bool straightPath = settings.getIntOr(kStraightPaperPathId, 0) == 1;
    // The order is 1 only for one-sided printing on the straight path. It is written before the
    // early return below, so it is kept up to date even when no two-sided printing is possible.
    settings.setInt(kOutputOrderId, straightPath && settings.getIntOr(kDuplexId, 0) == 0 ? 1 : 0);
    const bool unit = settings.getIntOr(kDuplexUnitInstalledId, 0) != 0;
    const bool manual = settings.getIntOr(kManualDuplexEnabledId, 0) != 0;
    if (!unit && !manual) {
        markDuplexControls();
        return;
    }
    std::int16_t message = 0;
    const bool duplex = settings.getIntOr(kDuplexId, 0) != 0;
    // With the unit alone, whichever of the two is on restricts the other: two-sided printing
    // marks the straight path, and the straight path marks the two-sided controls.
    if (unit && !manual) {
        if (duplex) {
            markStraightPath();
        } else if (straightPath) {
            markDuplexControls();
            message = kStraightPathOnMessage;
        }
    } else if (unit && duplex && GManlDuplexFeature(owner()).needsManualDuplex() == 0) {
        // The unit prints both sides.
        markStraightPath();
    }
    // The first problem found replaces the message; the later tests do not run.
    if (manual && paperProblem(false)) {
        // Printing by hand tests the paper first, against the other list (false); without it the
        // media come first and the paper follows with true.
        markDuplexControls();
        message = kPaperMessage;
    } else if (mediaProblem(changedKeys, flag)) {
        markDuplexControls();
        message = kMediaMessage;
    } else if (!manual && paperProblem(true)) {
        markDuplexControls();
        message = kPaperMessage;
    }
    owner().uiStateAccessor().setInt(kDuplexMessageId, message);
}
