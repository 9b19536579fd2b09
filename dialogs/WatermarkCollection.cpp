/*
 * Walks the stored watermark collection afresh on each call, so the answers follow the settings as
 * they stand. Both walks pass over members for which entryName answers null, and they hand out
 * pointers to the stored members, not copies. The name tests compare with resource strings.
 */
#include "dialogs/WatermarkCollection.h"

#include "foundation/GStringAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

namespace watermarks {

namespace {

constexpr UINT kNoneText = 11060;
constexpr UINT kConfidentialText = 11074;
constexpr UINT kDraftText = 11075;
constexpr UINT kSampleText = 11076;

} // namespace

MPersistent* collection(GGuardian& owner) {
    return owner.settingsAccessor().findComposite(kWatermarkListId);
}

GSettingsAccessor selection(GGuardian& owner) {
    GSettingsAccessor group = owner.settingsAccessor();
    // Without the group the accessor is empty, so a lookup cannot land in the parent settings by
    // mistake.
    return group.enterChild(kWatermarkId) ? group : GSettingsAccessor(nullptr, &owner);
}

// The pointer leads into the entry's own string attribute; don't keep it past a change of that
// entry.
const std::string* entryName(const MPersistent& member) {
    if (!member.isComposite()) {
        return nullptr;
    }
    const GSettingsAccessor entry(const_cast<MPersistent*>(&member), nullptr, true);
    const auto* name =
        static_cast<const GStringAttribute*>(entry.findString(kWatermarkEntryNameId));
    return name != nullptr ? &name->value() : nullptr;
}

MPersistent* findByName(GGuardian& owner, const std::string& name) {
    MPersistent* found = nullptr;
    forEachMemberWhile(collection(owner), [&](MPersistent& member) {
        const std::string* candidate = entryName(member);
        if (candidate != nullptr && *candidate == name) {
            found = &member;
        }
        return found == nullptr;
    });
    return found;
}

// The position counts unlisted members too. With A, a nameless member and B, position 0 gives A
// and becomes 1, then B and 3, then null.
const MPersistent* nextEntry(GGuardian& owner, std::size_t& position) {
    std::size_t index = 0;
    const MPersistent* next = nullptr;
    forEachMemberWhile(collection(owner), [&](const MPersistent& member) {
        if (index++ >= position && entryName(member) != nullptr) {
            next = &member;
        }
        return next == nullptr;
    });
    position = index;
    return next;
}

// An entry without the mark reads as 0 and so answers 1.
std::int16_t isUnmarked(const MPersistent& entry) {
    return GSettingsAccessor(const_cast<MPersistent*>(&entry), nullptr, true)
                       .getIntOr(kWatermarkMarkId, 0) == kMarked
               ? 0
               : 1;
}

bool isNoneName(const std::string& name) {
    return name.empty() || name == resourceString(kNoneText);
}

// Only whole names match: a factory text followed by " #2" is kOtherKind.
std::int16_t factoryKind(const std::string& name) {
    if (isNoneName(name)) {
        return kNoneKind;
    }
    if (name == resourceString(kConfidentialText)) {
        return kConfidentialKind;
    }
    if (name == resourceString(kDraftText)) {
        return kDraftKind;
    }
    return name == resourceString(kSampleText) ? kSampleKind : kOtherKind;
}

} // namespace watermarks
