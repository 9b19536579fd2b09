/*
 * Looks up the notice's setting through the feature's guardian and runs the timed dialog modally,
 * so the caller waits for its answer.
 */
#include "dialogs/TrayNotice.h"

#include "dialogs/GTimedModalDialog.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GPaperTrayFeature.h"

namespace {

constexpr std::uint16_t kTrayNoticeTemplate = 11535;
constexpr std::int16_t kTrayNoticeSeconds = 10;

} // namespace

std::int16_t showTrayNotice(GPaperTrayFeature& feature, platform::HWND parent) {
    GGuardian& owner = feature.owner();
    std::int32_t show = 0;
    // A missing setting counts like any value but 1: no dialog is built.
    if (!owner.settingsAccessor().getInt(kTrayNoticeId, show) || show != 1) {
        return 0;
    }
    GTimedModalDialog notice(kTrayNoticeTemplate, owner, kTrayNoticeSeconds, kTrayNoticeId, 0, 0);
    return notice.doModal(parent, 0);
}
