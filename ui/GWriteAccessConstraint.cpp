/*
 * Turns the guardian's two sheet modes into access states and messages in the UI state. A pass of
 * check both raises and clears the states, but the messages go back to 0 only in reset.
 */
#include "ui/GWriteAccessConstraint.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"

void GWriteAccessConstraint::reset() {
    GSettingsAccessor state = owner().uiStateAccessor();
    state.setInt(kWriteAccessMessageId, 0);
    clearKey(kCustomSizeButtonStateId);
    state.setInt(kQuicksetAccessMessageId, 0);
    clearKey(kQuicksetAccessStateId);
    clearKey(kFirstPartAccessStateId);
}

void GWriteAccessConstraint::check(const std::vector<std::int32_t>&, std::int16_t) {
    GSettingsAccessor state = owner().uiStateAccessor();
    // The paper page's pair; its state also restricts the custom paper and watermark options.
    if (owner().sheetMode() != 0) {
        raiseTo(kCustomSizeButtonStateId, 1);
        state.setInt(kWriteAccessMessageId, kMessage);
        // A missing choice counts as 0. With any other choice the first part's state is cleared
        // while the paper page stays restricted.
        if (state.getIntOr(kPagePartChoiceId, 0) == 0) {
            raiseTo(kFirstPartAccessStateId, 1);
        } else {
            clearKey(kFirstPartAccessStateId);
        }
    } else {
        clearKey(kCustomSizeButtonStateId);
        clearKey(kFirstPartAccessStateId);
    }
    // Decided apart from the sheet mode above, so either restriction can hold without the other.
    if (owner().effectiveSheetMode() != 0) {
        raiseTo(kQuicksetAccessStateId, 1);
        state.setInt(kQuicksetAccessMessageId, kMessage);
    } else {
        clearKey(kQuicksetAccessStateId);
    }
}
