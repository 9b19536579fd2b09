/*
 * Works out the button's visibility afresh at each call from two values that others write, and
 * keeps no copy of them.
 */
#include "ui/GQMarkFeature.h"

#include "ui/GGuardian.h"

std::int16_t GQMarkFeature::uiState() {
    if ((accessFlags() & 1) != 0) {
        return 2;
    }
    const std::int16_t state = settingValue(stateKey_);
    const std::int32_t message = messageId();
    if (state == 1) {
        return message == kSilentMessageId ? 2 : 0;
    }
    // State 2 ends here as well as 0: message 5300 shows the button, 5400 hides it.
    return message >= kFirstHintId && message <= kLastHintId ? 0 : 2;
}

std::int32_t GQMarkFeature::messageId() {
    return owner().uiStateAccessor().getIntOr(messageKey_, 0);
}
