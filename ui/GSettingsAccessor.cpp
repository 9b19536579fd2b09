/*
 * Finds, reads and replaces attributes in a settings tree by numeric key. The typed reads search
 * the tree, check the exact class id and only then cast. Changing an existing value follows a
 * fixed path: find the old attribute, stop early when the value is equal, report the old one to
 * the guardian, then replace it. Media lookups join two sources, the media list in this accessor's
 * tree and the orientation and resolution from the guardian's settings, so the list can be asked
 * from a tree that does not hold the current choices itself.
 */
#include "ui/GSettingsAccessor.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GPoint.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "ui/GGuardian.h"

#include <memory>

namespace {

// The paper a custom size id falls back to when the guardian cannot resolve it.
constexpr std::int16_t kFallbackPaperSize = 1;
// The largest paper box: no limit.
constexpr std::int16_t kNoLimit = 0x7FFF;

// Selects what rangeField reads; the value is also its answer for a number outside this list.
enum RangeField : std::int16_t { kMaximumField, kMinimumField, kStepField, kValueField };

// Both ends of the range count as custom sizes.
bool isCustomPaperSize(std::int16_t id) {
    return id >= kFirstUserPaperSize && id <= kLastUserPaperSize;
}

// Appends the object (adopted) to the composite; a leaf holds no members, so the object is
// deleted there.
void appendMember(MPersistent& composite, MPersistent* object) {
    std::unique_ptr<MPersistent> member(object);
    if (composite.isComposite()) {
        composite.insert(member.release());
    }
}

} // namespace

// True for an attribute of any kind, so getInt can still fail on a key that is contained.
bool GSettingsAccessor::contains(std::int32_t key) const {
    return findSetting(composite_, key) != nullptr;
}

// The exact class test is what allows the readers to use static_cast on the result. Only the first
// match of the key is looked at: if it has another class, the search does not go on to a later
// one.
MPersistent* GSettingsAccessor::findOfClass(std::int32_t key, std::uint16_t classId) const {
    MPersistent* found = findSetting(composite_, key);
    return found != nullptr && found->isA() == classId ? found : nullptr;
}

MPersistent* GSettingsAccessor::findValue(std::int32_t key) const {
    return findOfClass(key, GValueAttribute::kClassId);
}

MPersistent* GSettingsAccessor::findRange(std::int32_t key) const {
    return findOfClass(key, GRangeAttribute::kClassId);
}

MPersistent* GSettingsAccessor::findString(std::int32_t key) const {
    return findOfClass(key, GStringAttribute::kClassId);
}

MPersistent* GSettingsAccessor::findEnum(std::int32_t key) const {
    return findOfClass(key, GEnumAttribute::kClassId);
}

// Two ids are accepted because isA is compared for equality, so a choice list would not pass as an
// attribute composite.
MPersistent* GSettingsAccessor::findComposite(std::int32_t key) const {
    MPersistent* found = findSetting(composite_, key);
    return found != nullptr && (found->isA() == GAttributeComposite::kClassId ||
                                found->isA() == GEnumAttribute::kClassId)
               ? found
               : nullptr;
}

MPersistent* GSettingsAccessor::customSizeList() const {
    return findEnum(kCustomSizesId);
}

MPersistent* GSettingsAccessor::findAttribute375() const {
    return findSetting(composite_, kTemplateEntryId);
}

MPersistent* GSettingsAccessor::copyOf(std::int32_t key) const {
    const MPersistent* found = findSetting(composite_, key);
    return found != nullptr ? found->deepCopy() : nullptr;
}

// Later searches see only the child's subtree, and there is no way back to the parent. Use it on a
// copy of the accessor when the wider tree is still needed, as printState does.
bool GSettingsAccessor::enterChild(std::int32_t key) {
    MPersistent* child = findComposite(key);
    if (child == nullptr) {
        return false;
    }
    composite_ = child;
    return true;
}

std::int32_t GSettingsAccessor::getIntOr(std::int32_t key, std::int32_t fallback) const {
    std::int32_t value = 0;
    return getInt(key, value) ? value : fallback;
}

// The output is overwritten with 0 on failure, so a default preset by the caller is lost; getIntOr
// is the way to get another default.
bool GSettingsAccessor::getInt(std::int32_t key, std::int32_t& value) const {
    const auto* found = static_cast<const GValueAttribute*>(findValue(key));
    value = found != nullptr ? found->value() : 0;
    return found != nullptr;
}

// Shared by the four range getters; a missing range sets the output to 0.
bool GSettingsAccessor::rangeField(std::int32_t key, std::int16_t& value,
                                   std::int16_t field) const {
    const auto* range = static_cast<const GRangeAttribute*>(findRange(key));
    if (range == nullptr) {
        value = 0;
        return false;
    }
    switch (field) {
    case kMaximumField:
        value = range->maximum();
        break;
    case kMinimumField:
        value = range->minimum();
        break;
    case kStepField:
        value = range->step();
        break;
    default:
        value = range->value();
        break;
    }
    return true;
}

bool GSettingsAccessor::getRangeMaximum(std::int32_t key, std::int16_t& value) const {
    return rangeField(key, value, kMaximumField);
}

bool GSettingsAccessor::getRangeMinimum(std::int32_t key, std::int16_t& value) const {
    return rangeField(key, value, kMinimumField);
}

bool GSettingsAccessor::getRangeStep(std::int32_t key, std::int16_t& value) const {
    return rangeField(key, value, kStepField);
}

bool GSettingsAccessor::getRangeValue(std::int32_t key, std::int16_t& value) const {
    return rangeField(key, value, kValueField);
}

bool GSettingsAccessor::getString(std::int32_t key, std::string& text) const {
    const auto* found = static_cast<const GStringAttribute*>(findString(key));
    text = found != nullptr ? found->value() : std::string();
    return found != nullptr;
}

bool GSettingsAccessor::getStringValue(std::int32_t key, std::string& text) const {
    std::string stored;
    if (!getString(key, stored)) {
        text.clear();
        return false;
    }
    toSystemString(stored, text);
    return true;
}

// The output is cleared only once a list is found. Members 1, 2, a string and 3 give 1 and 2 with
// the answer false, so the output may be partly filled on failure.
bool GSettingsAccessor::getValueList(std::int32_t key, std::vector<std::int16_t>& values) const {
    if (key == kMediaPoolId) {
        return supportedPaperSizes(values);
    }
    const MPersistent* list = findComposite(key);
    if (list == nullptr) {
        return false;
    }
    values.clear();
    bool complete = true;
    forEachMemberWhile(list, [&](const MPersistent& member) {
        if (member.isA() != GValueAttribute::kClassId) {
            // Returning false from the callback ends the walk, so the outcome is carried out in
            // the captured flag.
            complete = false;
            return false;
        }
        values.push_back(static_cast<const GValueAttribute&>(member).value());
        return true;
    });
    return complete;
}

// Without a guardian the accessor's own tree has to supply the state.
GSettingsAccessor GSettingsAccessor::stateSource() const {
    return owner_ != nullptr ? owner_->settingsAccessor() : *this;
}

// The orientation is read before enterChild, which narrows this local accessor to the resolution
// group. A missing orientation reads as 0. An x of 1200 without a y gives 1200 by 600, while a
// missing x leaves both at 600 even if a y is stored.
GSettingsAccessor::PrintState GSettingsAccessor::printState() const {
    GSettingsAccessor settings = stateSource();
    PrintState state;
    std::int32_t value = 0;
    settings.getInt(kOrientationId, value);
    state.orientation = static_cast<std::int16_t>(value);
    // The resolution feature's plain read: a missing key keeps 600 and ends the reading.
    if (settings.enterChild(kResolutionId) && settings.getInt(kXResolutionId, value)) {
        state.xResolution = static_cast<std::uint16_t>(value);
        if (settings.getInt(kYResolutionId, value)) {
            state.yResolution = static_cast<std::uint16_t>(value);
        }
    }
    return state;
}

// Unlike getValueList, this clears the output before anything can fail, so a missing media list
// leaves it empty.
bool GSettingsAccessor::supportedPaperSizes(std::vector<std::int16_t>& sizes) const {
    sizes.clear();
    const auto* pool =
        static_cast<const GMediaPool*>(findOfClass(kMediaPoolId, GMediaPool::kClassId));
    if (pool == nullptr) {
        return false;
    }
    const PrintState state = printState();
    // Starts as an open box, so a missing smallest or largest entry leaves only that side without
    // a limit.
    GPoint minimum{0, 0};
    GPoint maximum{kNoLimit, kNoLimit};
    // Stays 0 when the setting is absent, so the limits apply by default.
    std::int32_t fitToLetter = 0;
    stateSource().getInt(kFitToSizeId, fitToLetter);
    if (fitToLetter == 0) {
        // The limits are entries of the same media list under reserved size ids, taken at the same
        // orientation and resolution as the papers they are compared with.
        if (const GMedia* smallest = pool->findBySizeId(kSmallestMediaSize, state.orientation,
                                                        state.xResolution, state.yResolution)) {
            minimum = smallest->paperSize();
        }
        if (const GMedia* largest = pool->findBySizeId(kLargestMediaSize, state.orientation,
                                                       state.xResolution, state.yResolution)) {
            maximum = largest->paperSize();
        }
    }
    std::unique_ptr<GMediaPoolIterator> media =
        pool->select(state.orientation, state.xResolution, state.yResolution, minimum, maximum);
    if (media == nullptr) {
        return false;
    }
    bool complete = true;
    while (media->advance()) {
        const MPersistent* current = media->current();
        if (current == nullptr || current->isA() != GMedia::kClassId) {
            // An entry of another kind makes the answer false, but the papers after it are still
            // collected.
            complete = false;
            continue;
        }
        sizes.push_back(static_cast<const GMedia*>(current)->sizeId());
    }
    return complete;
}

// An accessor without a guardian has no change set and answers false for every key.
bool GSettingsAccessor::wasSelected(std::int32_t key) const {
    return owner_ != nullptr && owner_->selectionMatches(key, nullptr);
}

bool GSettingsAccessor::setInt(std::int32_t key, std::int32_t value) {
    if (!writable()) {
        return false;
    }
    // Applies only when the accessor stands on the UI-state node itself. The attribute just added
    // then matches the value below, so the call ends with true and without a report.
    if (composite_->objectId() == kUIStateId && !contains(key)) {
        addIntIfMissing(key, static_cast<std::int16_t>(value));
    }
    const auto* old = static_cast<const GValueAttribute*>(findValue(key));
    if (old == nullptr) {
        return false;
    }
    // An equal value counts as success but is not reported, so the change set holds real changes
    // only.
    if (old->value() == value) {
        return true;
    }
    // Must come before the replacement, while old still points to the attribute in the tree.
    reportChange(old);
    // The copy keeps key, serial number and changed flag.
    std::unique_ptr<GValueAttribute> replacement(old->copy());
    replacement->setValue(static_cast<std::int16_t>(value));
    composite_->replaceById(key, replacement.get());
    return true;
}

// Null is taken as empty text. The text is converted to the stored form first, so the comparison
// with the old value is made in that form.
bool GSettingsAccessor::setString(std::int32_t key, const char* systemText) {
    std::string text;
    fromSystemString(systemText != nullptr ? systemText : "", text);
    return setString(key, text);
}

bool GSettingsAccessor::setString(std::int32_t key, const std::string& text) {
    if (!writable()) {
        return false;
    }
    const auto* old = static_cast<const GStringAttribute*>(findString(key));
    if (old == nullptr) {
        return false;
    }
    if (old->value() == text) {
        return true;
    }
    reportChange(old);
    // Built anew with the key, not copied from the old attribute as in setInt. It can live on the
    // stack because the tree takes a deep copy.
    const GStringAttribute replacement(text, key);
    composite_->replaceById(key, &replacement);
    return true;
}

// An attribute of any kind under the key counts as present and is left as it is, and the answer is
// still true.
bool GSettingsAccessor::addIntIfMissing(std::int32_t key, std::int16_t value) {
    if (!writable()) {
        return false;
    }
    if (!contains(key)) {
        appendMember(*composite_, new GValueAttribute(value, key));
    }
    return true;
}

// A null pointer adds an empty list. Adding twice leaves two lists under one key, and lookups then
// find the first.
bool GSettingsAccessor::addValueList(std::int32_t key, const std::vector<std::int16_t>* values) {
    if (!writable()) {
        return false;
    }
    auto* list = new GAttributeComposite(key);
    if (values != nullptr) {
        for (const std::int16_t value : *values) {
            list->insert(new GValueAttribute(value, 0));
        }
    }
    appendMember(*composite_, list);
    return true;
}

// Only a missing node is checked here, so this write also works through a read-only accessor.
bool GSettingsAccessor::replace(std::int32_t key, const MPersistent* attribute) {
    return composite_ != nullptr && composite_->replaceById(key, attribute);
}

bool GSettingsAccessor::reportChange(const MPersistent* attribute) {
    if (owner_ != nullptr) {
        owner_->recordChange(attribute, nullptr);
    }
    return true;
}

// A custom size is asked from the guardian first, which needs no media list in this tree. If that
// gives nothing, the id becomes the fallback size 1 and is looked up in the list like a standard
// one. Null means that the list is missing or has no such entry.
GMedia* GSettingsAccessor::mediaSizeXY(std::int16_t paperSizeId, std::int16_t orientation,
                                       std::uint16_t xResolution, std::uint16_t yResolution) const {
    const auto* pool =
        static_cast<const GMediaPool*>(findOfClass(kMediaPoolId, GMediaPool::kClassId));
    if (isCustomPaperSize(paperSizeId)) {
        if (owner_ != nullptr) {
            if (GMedia* custom = owner_->customMediaEntry(paperSizeId, xResolution, yResolution)) {
                return custom;
            }
        }
        paperSizeId = kFallbackPaperSize;
    }
    return pool != nullptr ? pool->findBySizeId(paperSizeId, orientation, xResolution, yResolution)
                           : nullptr;
}

// The state comes from the guardian's settings when there is one, but the media list is still
// searched in this accessor's own tree.
GMedia* GSettingsAccessor::mediaForPaper(std::int16_t paperSizeId) const {
    const PrintState state = printState();
    return mediaSizeXY(paperSizeId, state.orientation, state.xResolution, state.yResolution);
}
