#include "ui/GREtConstraint.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kHighResolution = 1200;

} // namespace

void GREtConstraint::reset() {
    owner().uiStateAccessor().setInt(kEnhancementMessageId, 0);
    clearKey(kEnhancementStateId);
}

void GREtConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    // A fresh accessor: entering the composite leaves the guardian's own unbound. The two
    // resolutions are read only inside it: elsewhere in the settings (a print-quality profile,
    // a resolution list) they say nothing of the job's resolution.
    GSettingsAccessor resolution = owner().settingsAccessor();
    const bool found = resolution.hasClass(kResolutionId, GAttributeComposite::kClassId) &&
                       resolution.enterChild(kResolutionId);
    if (found && resolution.getIntOr(kXResolutionId, 0) == kHighResolution &&
        resolution.getIntOr(kYResolutionId, 0) == kHighResolution) {
        raiseTo(kEnhancementStateId, 1);
        owner().uiStateAccessor().setInt(kEnhancementMessageId, kMessage);
    } else {
        owner().uiStateAccessor().setInt(kEnhancementMessageId, 0);
    }
}
