/*
 * Converts between the packed extension description and composites of attributes keyed by id, and
 * finds or replaces the lists that hold such entries in the settings. A list is reached in two
 * steps, from the settings to the holder and from there to the list, and a placeholder reads as no
 * list. fillInfo reads back what makeRegistrationEntry wrote, except the slot index, which
 * entryIndex reads.
 */
#include "driver/ExtensionStoredLists.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

namespace extension {

std::optional<std::size_t> entryIndex(const MPersistent& entry) {
    const std::optional<std::int16_t> index = plainSettingValue(&entry, kExtensionIndexId);
    // The stored value is signed, so a negative one must be refused before the cast would turn it
    // into a huge index. With four slots 3 passes, while 4 and the placeholder's 100 give nothing.
    if (!index || *index < 0 || *index >= static_cast<std::int16_t>(kSlots)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*index);
}

bool isPlaceholder(const MPersistent& list) {
    const auto* composite = dynamic_cast<const GAttributeComposite*>(&list);
    // The single member must itself be the index value 100. An absent value compares unequal, so a
    // one-member list without it is an ordinary list.
    return composite != nullptr && composite->entries() == 1 &&
           plainSettingValue(composite, kExtensionIndexId) == kPlaceholderIndex;
}

const GAttributeComposite* storedList(const MPersistent* settings, std::int32_t holderId,
                                      std::int32_t listId) {
    const MPersistent* holder = findSetting(settings, holderId);
    const auto* list = dynamic_cast<const GAttributeComposite*>(findSetting(holder, listId));
    return list != nullptr && !isPlaceholder(*list) ? list : nullptr;
}

bool storeList(MPersistent& settings, std::int32_t holderId, const GAttributeComposite& list) {
    MPersistent* holder = findSetting(&settings, holderId);
    if (holder == nullptr) {
        return false;
    }
    // When there was nothing to replace, a deep copy goes in, because the list still belongs to
    // the caller.
    if (!holder->replaceById(list.objectId(), &list)) {
        holder->insert(list.deepCopy());
    }
    return true;
}

MPersistent* makeRegistrationEntry(const ExtensionInfo& info, std::int16_t index) {
    auto* entry = new GAttributeComposite(0);
    entry->insert(new GStringAttribute(fieldText(info.owner), kExtensionOwnerId));
    entry->insert(new GStringAttribute(fieldText(info.name), kExtensionNameId));
    entry->insert(new GStringAttribute(fieldText(info.subtitle), kExtensionSubtitleId));
    // The stored value has 16 bits, so flags of 0x10000 and above are not kept.
    entry->insert(
        new GValueAttribute(static_cast<std::int16_t>(info.flags & 0xFFFF), kExtensionFlagsId));
    entry->insert(new GStringAttribute(fieldText(info.detail), kExtensionDetailId));
    entry->insert(new GStringAttribute(fieldText(info.jobModule), kExtensionJobModuleId));
    entry->insert(new GStringAttribute(fieldText(info.support), kExtensionSupportId));
    entry->insert(new GStringAttribute(fieldText(info.note), kExtensionNoteId));
    entry->insert(new GValueAttribute(index, kExtensionIndexId));
    return entry;
}

void fillInfo(ExtensionInfo& info, const MPersistent& entry) {
    info = ExtensionInfo{};
    setField(info.owner, settingTextOr(&entry, kExtensionOwnerId));
    setField(info.name, settingTextOr(&entry, kExtensionNameId));
    setField(info.subtitle, settingTextOr(&entry, kExtensionSubtitleId));
    // Going through the unsigned type stops sign extension: a stored -32768 becomes 0x8000, not
    // 0xFFFF8000.
    info.flags =
        static_cast<std::uint16_t>(plainSettingValue(&entry, kExtensionFlagsId).value_or(0));
    setField(info.detail, settingTextOr(&entry, kExtensionDetailId));
    // Exactly 30 characters still fit and fill the field without a terminator; 31 leave it all
    // zeros from the reset above.
    if (const std::string module = settingTextOr(&entry, kExtensionJobModuleId);
        module.size() <= sizeof info.jobModule) {
        setField(info.jobModule, module);
    }
    setField(info.support, settingTextOr(&entry, kExtensionSupportId));
    setField(info.note, settingTextOr(&entry, kExtensionNoteId));
}

} // namespace extension
