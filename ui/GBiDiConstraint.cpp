/*
 * Turns the configuration mode held in the settings into message ids and state levels in the UI
 * state. check() writes only the messages that fit the mode, so one written on an earlier pass
 * stays until reset() puts it back to 0.
 */
#include "ui/GBiDiConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

namespace {

constexpr std::int16_t kNotReported = 0;
constexpr std::int16_t kReported = 2;

} // namespace

void GBiDiConstraint::reset() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.setInt(kConfigurationMessageId, 0);
    state.setInt(kBidiMessageId, 0);
    clearKey(kConfigurationStateId);
    clearKey(kBidiStateId);
}

void GBiDiConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    const std::int32_t mode = owner().settingsAccessor().getIntOr(kAgentUpdateStatusId, 0);
    GSettingsAccessor state = owner().uiStateAccessor();
    // Raising to 0 only makes an entry present.
    raiseTo(kConfigurationStateId, 0);
    // A missing mode also reads as 0 and takes this branch.
    if (mode == kNotReported) {
        raiseTo(kBidiStateId, 1);
        state.setInt(kBidiMessageId, kNoChannelMessage);
    } else if (mode == kReported) {
        state.setInt(kConfigurationMessageId, kReportedMessage);
        raiseTo(kBidiStateId, 0);
    } else {
        raiseTo(kBidiStateId, 0);
    }
}
