#include "driver/ExtensionStoredLists.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"

namespace extension {

std::optional<std::size_t> entryIndex(const MPersistent& entry) {
    const std::optional<std::int16_t> index = plainSettingValue(&entry, kIndexId);
    if (!index || *index < 0 || *index >= static_cast<std::int16_t>(kSlots)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*index);
}

std::string entryText(const MPersistent& entry, std::int32_t id) {
    const std::string* text = settingText(&entry, id);
    return text != nullptr ? *text : std::string();
}

bool isPlaceholder(const MPersistent& list) {
    const auto* composite = dynamic_cast<const GAttributeComposite*>(&list);
    return composite != nullptr && composite->entries() == 1 &&
           plainSettingValue(composite, kIndexId) == kPlaceholderIndex;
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
    if (!holder->replaceById(list.objectId(), &list)) {
        holder->insert(list.deepCopy());
    }
    return true;
}

MPersistent* makeRegistrationEntry(const ExtensionInfo& info, std::int16_t index) {
    auto* entry = new GAttributeComposite(0);
    entry->insert(new GStringAttribute(fieldText(info.owner), kOwnerId));
    entry->insert(new GStringAttribute(fieldText(info.name), kNameId));
    entry->insert(new GStringAttribute(fieldText(info.subtitle), kSubtitleId));
    entry->insert(new GValueAttribute(static_cast<std::int16_t>(info.flags & 0xFFFF), kFlagsId));
    entry->insert(new GStringAttribute(fieldText(info.detail), kDetailId));
    entry->insert(new GStringAttribute(fieldText(info.jobModule), kJobModuleId));
    entry->insert(new GStringAttribute(fieldText(info.support), kSupportId));
    entry->insert(new GStringAttribute(fieldText(info.note), kNoteId));
    entry->insert(new GValueAttribute(index, kIndexId));
    return entry;
}

void fillInfo(ExtensionInfo& info, const MPersistent& entry) {
    info = ExtensionInfo{};
    setField(info.owner, entryText(entry, kOwnerId));
    setField(info.name, entryText(entry, kNameId));
    setField(info.subtitle, entryText(entry, kSubtitleId));
    info.flags = static_cast<std::uint16_t>(plainSettingValue(&entry, kFlagsId).value_or(0));
    setField(info.detail, entryText(entry, kDetailId));
    if (const std::string module = entryText(entry, kJobModuleId);
        module.size() <= sizeof info.jobModule) {
        setField(info.jobModule, module);
    }
    setField(info.support, entryText(entry, kSupportId));
    setField(info.note, entryText(entry, kNoteId));
}

} // namespace extension
