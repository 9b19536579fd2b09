/*
 * Blocks the cover choice while the back cover is selected together with booklet printing, and
 * lifts the block when a pass finds either condition gone.
 */
#include "ui/GCoversConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/ConstraintRules.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int32_t kBackCoverPart = 2;

} // namespace

void GCoversConstraint::reset() {
    resetRestriction(*this, kCoversStateId, kCoversMessageId);
    owner().uiStateAccessor().setInt(kCoversMessageId, 0);
}

void GCoversConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    // The part comes from the UI state, booklet from the settings; a missing entry reads as 0 and
    // so means no conflict.
    if (owner().uiStateAccessor().getIntOr(kPagePartChoiceId, 0) == kBackCoverPart &&
        owner().settingsAccessor().getIntOr(kBookletId, 0) != 0) {
        postRestriction(*this, kCoversStateId, kCoversMessageId, kBookletMessage);
    } else {
        clearKey(kCoversStateId);
        owner().uiStateAccessor().setInt(kCoversMessageId, 0);
    }
}
