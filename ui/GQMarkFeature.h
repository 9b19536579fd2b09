// The model of a question-mark button beside an option that a rule can restrict: it reads the
// UI-state pair the rules write for the option (a restriction state: 0 normal, 1 disabled, 2
// hidden; and the string id of the message that explains it) and shows the button while the
// option is restricted with a message, or while a hint of the range 5300 to 5399 is posted.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GQMarkFeature : public GFeature {
public:
    // Messages posted with a disabled option that need no button.
    static constexpr std::int16_t kSilentMessageId = 11902;
    // Hints shown beside an option that is not restricted.
    static constexpr std::int16_t kFirstHintId = 5300;
    static constexpr std::int16_t kLastHintId = 5399;

    GQMarkFeature(GGuardian& owner, std::int32_t stateKey, std::int32_t messageKey)
        : GFeature(owner), stateKey_(stateKey), messageKey_(messageKey) {}

    // 2 (hidden) on a read-only sheet; else shown (0) for a disabled option whose message is
    // not the silent one, and for any other option while a hint is posted; hidden otherwise.
    std::int16_t uiState() override;
    // The message key's UI-state value; 0 when it is absent.
    std::int32_t messageId();

    std::int32_t stateKey() const { return stateKey_; }
    std::int32_t messageKey() const { return messageKey_; }

private:
    std::int32_t stateKey_;
    std::int32_t messageKey_;
};
