/*
 * Gives constraints their shared tools; each call fetches a fresh accessor from the guardian, so
 * no settings state is kept here.
 */
#include "ui/GConstraint.h"

#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

void GConstraint::raiseTo(std::int32_t key, std::int16_t level) {
    GSettingsAccessor state = owner_.uiStateAccessor();
    std::int32_t value = 0;
    if (!state.getInt(key, value) || value < level) {
        state.setInt(key, level);
    }
}

void GConstraint::clearKey(std::int32_t key) {
    owner_.uiStateAccessor().setInt(key, 0);
}

bool GConstraint::listHasValue(std::int32_t value) {
    const MPersistent* list = owner_.settingsAccessor().findComposite(kLockListId);
    bool found = false;
    // The walk stops at the first match; going on would let a later member overwrite the result.
    // The class is tested before the cast, so other kinds are never read as value attributes.
    forEachMemberWhile(list, [&](const MPersistent& member) {
        found = member.isA() == GValueAttribute::kClassId &&
                static_cast<const GValueAttribute&>(member).value() == value;
        return !found;
    });
    return found;
}

std::int16_t GConstraint::messageBox(const char* text, const char* caption, UINT type) const {
    return uiMessageBox(owner_.batchWindow(), text, caption, type);
}
