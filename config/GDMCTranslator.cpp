/*
 * Supplies the helpers that translators share: preparing text buffers, finding a value setting
 * below a composite, and recording locks. A lock goes from the library's attribute text through
 * recordLock to addDMCLockEntry, which appends it to the driver settings.
 */
#include "config/GDMCTranslator.h"

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <algorithm>

void DMCValueBuffer::refill() {
    std::fill(units_.begin(), units_.end(), char16_t(0x2020));
    // Calling back() on an empty vector is undefined, so a buffer of zero units skips the
    // terminator.
    if (!units_.empty()) {
        units_.back() = 0;
    }
}

GValueAttribute* GDMCTranslator::findValue(const MPersistent* root, std::int32_t compositeId,
                                           std::int32_t settingId, bool inRoot) {
    const auto* composite = findSettingAs<GAttributeComposite>(root, compositeId);
    if (composite == nullptr) {
        return nullptr;
    }
    return findSettingAs<GValueAttribute>(inRoot ? root : composite, settingId);
}

std::int16_t GDMCTranslator::recordLock(MPersistent* root, const char16_t* path,
                                        std::int16_t settingId, DMCValueBuffer& buffer,
                                        bool anyAnswer) {
    // The buffer may still hold an earlier text; without the refill a leftover "TRUE" could pass
    // for a lock.
    buffer.refill();
    const std::int32_t answer =
        library_->getNamedFeatureAttribute(path, u"lock", buffer.data(), buffer.capacity());
    if ((answer == 1 || (anyAnswer && answer != 0)) &&
        (wideEquals(buffer.data(), u"TRUE") || wideEquals(buffer.data(), u"true"))) {
        addDMCLockEntry(root, settingId);
        return 1;
    }
    return 0;
}

void addDMCLockEntry(MPersistent* root, std::int16_t settingId) {
    auto* internal = findSettingAs<GAttributeComposite>(root, kDriverSettingsId);
    auto* locks =
        internal != nullptr ? findSettingAs<GAttributeComposite>(internal, kLockListId) : nullptr;
    if (locks != nullptr) {
        // The setting id travels as the attribute's value, while the attribute's own id is 0.
        locks->insert(new GValueAttribute(settingId, 0));
    }
}
