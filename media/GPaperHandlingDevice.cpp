/*
 * Keeps a device's name, its optional and installed state, and a table of variants under 16-bit
 * keys, one key being the default. The table is split into buckets by key; put, take and
 * clearMembers change it and keep count_ in step, and the other methods build on them. Sizes, key
 * lists, storing and the choice of a new default walk it through forEachMember. createIterator and
 * defaultMemberSize look only at the default variant. Records are written in version 2, while
 * version 1 can still be read.
 */
#include "media/GPaperHandlingDevice.h"

#include <algorithm>
#include <new>
#include <utility>

#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// The version that saveFields writes and the highest that restoreFields accepts; a higher number
// needs its own reading branch there.
constexpr std::uint32_t kStoredVersion = 2;
} // namespace

// A device that is not optional counts as installed whatever the caller passes: optional 0 with
// installed 0 gives installed 1.
GPaperHandlingDevice::GPaperHandlingDevice(std::string name, std::int16_t id, std::int16_t optional,
                                           std::int16_t installed, std::int16_t modelMatchRule,
                                           std::int16_t optionDetect, std::int32_t attributeId)
    : GAttribute(attributeId), name_(std::move(name)), id_(id), optional_(optional),
      installed_(optional == 0 ? 1 : installed), modelMatchRule_(modelMatchRule),
      optionDetect_(optionDetect) {}

GPaperHandlingDevice::GPaperHandlingDevice(std::int16_t displayResourceId, std::string name,
                                           std::int16_t id, std::int16_t optional,
                                           std::int16_t installed, std::int16_t modelMatchRule,
                                           std::int16_t optionDetect, const char* text,
                                           const char* moduleName, std::int32_t attributeId)
    : GPaperHandlingDevice(std::move(name), id, optional, installed, modelMatchRule, optionDetect,
                           attributeId) {
    // Set in the body because a constructor that delegates to another cannot initialize members
    // itself.
    displayString_ = GDisplayString(displayResourceId, text, moduleName);
}

GPaperHandlingDevice* GPaperHandlingDevice::newSpecies() const {
    return new (std::nothrow) GPaperHandlingDevice;
}

GPaperHandlingDevice* GPaperHandlingDevice::copy() const {
    return new (std::nothrow) GPaperHandlingDevice(*this);
}

// Visits bucket by bucket and, within one, in the order of insertion, so the overall order depends
// on the keys and not just on when they were added. The visitor also gets members whose variant is
// null and must test for that. It must not add or remove members, which would upset the running
// loops.
template <class Visit> void GPaperHandlingDevice::forEachMember(Visit visit) const {
    for (const Bucket& bucket : buckets_) {
        for (const Member& member : bucket) {
            visit(member);
        }
    }
}

std::uint32_t GPaperHandlingDevice::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 4 is the version; the 12 are id, optional, installed and default key at 2 bytes each and
    // the 32-bit member count.
    std::uint32_t size = GAttribute::binaryStoreSize() + 4 + kitStringStoreSize(name_) + 12;
    forEachMember([&](const Member& member) {
        if (member.variant) {
            // The 2 bytes are the key. Members without a variant are left out here just as in
            // saveFields, and the two must agree.
            size += 2 + query.member(member.variant.get());
        }
    });
    // The 4 bytes are the model match rule and the option detect flag.
    return size + 4 + query.member(&displayString_);
}

template <class In> bool GPaperHandlingDevice::restoreFields(In& in) {
    std::uint32_t version, count;
    std::string name;
    std::int16_t id, optional, installed;
    std::uint16_t defaultMember;
    // Tested before anything is cleared, so a record of an unknown version leaves the members in
    // place.
    if (!stored::getU32(in, version) || version < 1 || version > kStoredVersion) {
        return false;
    }
    clearMembers();
    if (!stored::getString(in, name) || !stored::getI16(in, id) || !stored::getI16(in, optional) ||
        !stored::getI16(in, installed) || !stored::getU16(in, defaultMember) ||
        !stored::getU32(in, count)) {
        return false;
    }
    // From here on the device takes the new values. If a member fails to read later, the device
    // keeps these fields and the members read so far.
    name_ = std::move(name);
    id_ = id;
    optional_ = optional;
    installed_ = installed;
    defaultMember_ = defaultMember;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t key;
        if (!stored::getU16(in, key)) {
            return false;
        }
        // A key stored twice would release a variant that later references may still name.
        if (containsMember(key)) {
            in.setFailed();
            return false;
        }
        // Set by restorePersistent when the object is new; it stays false for a reference to one
        // read earlier, which the test below needs to know.
        bool created = false;
        MPersistent* variant = restorePersistent(in, &created);
        if (in.failed()) {
            return false;
        }
        // A reference to an object read before may only be shared when counted pointers hold
        // it; one that its reader owns outright cannot be held a second time.
        if (variant != nullptr && !created && variant->countWord() < 0) {
            in.setFailed();
            return false;
        }
        // Uses put and not insertMember, since the default key came with the record and must not
        // be replaced by the first key read.
        put(key, GCountedSmrtPtr<MPersistent>(variant));
    }
    // Version 1 ends after the members, so the rule and the flag are derived: the rule is 1, and
    // the flag is 1 from two members up, 0 for one or none. This has to follow the loop because it
    // uses count_. The display string stays as it was.
    if (version == 1) {
        modelMatchRule_ = 1;
        optionDetect_ = count_ >= 2 ? 1 : 0;
        return true;
    }
    std::int16_t rule, optionDetect;
    // Read into locals first, so a record cut here leaves rule, flag and display string unchanged.
    GDisplayString displayString(displayString_);
    if (!stored::getI16(in, rule) || !stored::getI16(in, optionDetect) ||
        !kitRestoreInto(in, displayString)) {
        return false;
    }
    modelMatchRule_ = rule;
    optionDetect_ = optionDetect;
    displayString_ = displayString;
    return true;
}

template <class Out> void GPaperHandlingDevice::saveFields(Out& out) const {
    stored::putU32(out, kStoredVersion);
    stored::putString(out, name_);
    stored::putI16(out, id_);
    stored::putI16(out, optional_);
    stored::putI16(out, installed_);
    stored::putU16(out, defaultMember_);
    // The number must stand before the members, so they are walked twice. count_ would not do, as
    // it includes keys with a null variant, which are not written: three keys, one of them empty,
    // store 2.
    std::uint32_t held = 0;
    forEachMember([&](const Member& member) { held += member.variant ? 1 : 0; });
    stored::putU32(out, held);
    forEachMember([&](const Member& member) {
        if (member.variant) {
            stored::putU16(out, member.key);
            kitStore(out, member.variant.get());
        }
    });
    // These follow the members because version 1 ended there; restoreFields reads them in the same
    // order.
    stored::putI16(out, modelMatchRule_);
    stored::putI16(out, optionDetect_);
    kitStore(out, &displayString_);
}

bool GPaperHandlingDevice::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GPaperHandlingDevice::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GPaperHandlingDevice::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GPaperHandlingDevice::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GPaperHandlingDevice::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GPaperHandlingDevice::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    const auto& device = static_cast<const GPaperHandlingDevice&>(other);
    // Of the members only their number is compared, not the keys or the variants.
    return name_ == device.name_ && id_ == device.id_ && optional_ == device.optional_ &&
           installed_ == device.installed_ && defaultMember_ == device.defaultMember_ &&
           modelMatchRule_ == device.modelMatchRule_ && optionDetect_ == device.optionDetect_ &&
           displayString_.isEqualTo(device.displayString_) && count_ == device.count_;
}

std::unique_ptr<MPersistentIterator> GPaperHandlingDevice::createIterator() const {
    // Iterating over the device means iterating over its default variant. When the default key is
    // absent or has no variant, the caller gets an iterator over nothing and not a null pointer,
    // unless memory runs out.
    const MPersistent* variant = findMember(defaultMember_);
    if (variant != nullptr) {
        return variant->createIterator();
    }
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) MPersistentNullIterator);
}

void GPaperHandlingDevice::setOptional(std::int16_t optional) {
    optional_ = optional;
    // The same rule as in the constructor. Making the device optional again leaves installed_ as
    // it is.
    if (optional == 0) {
        installed_ = 1;
    }
}

int GPaperHandlingDevice::setInstalled(std::int16_t installed) {
    // Only the value 1 makes the state changeable; with any other, the call answers 0 and changes
    // nothing.
    if (optional_ != 1) {
        return 0;
    }
    installed_ = installed;
    return 1;
}

int GPaperHandlingDevice::setDefaultMember(std::uint16_t key) {
    // A key that is not in the table is refused with 0, and the old default stays.
    if (!containsMember(key)) {
        return 0;
    }
    defaultMember_ = key;
    return 1;
}

std::int16_t GPaperHandlingDevice::setModelMatchRule(std::int16_t rule) {
    // Answers the previous rule, so a caller can put it back later.
    return std::exchange(modelMatchRule_, rule);
}

std::int16_t GPaperHandlingDevice::setOptionDetectFlag(std::int16_t flag) {
    return std::exchange(optionDetect_, flag);
}

// The pointer leads into a bucket's storage, so it must not be kept across put, take or
// clearMembers.
const GPaperHandlingDevice::Member* GPaperHandlingDevice::locate(std::uint16_t key) const {
    const Bucket& bucket = buckets_[bucketOf(key)];
    auto it = std::find_if(bucket.begin(), bucket.end(),
                           [key](const Member& member) { return member.key == key; });
    return it != bucket.end() ? &*it : nullptr;
}

// Null both for an unknown key and for a key held without a variant; locate tells the two apart.
MPersistent* GPaperHandlingDevice::findMember(std::uint16_t key) const {
    const Member* member = locate(key);
    return member != nullptr ? member->variant.get() : nullptr;
}

void GPaperHandlingDevice::memberKeys(std::vector<std::uint16_t>& keys) const {
    keys.clear();
    forEachMember([&](const Member& member) { keys.push_back(member.key); });
}

GCountedSmrtPtr<MPersistent> GPaperHandlingDevice::take(std::uint16_t key) {
    Bucket& bucket = buckets_[bucketOf(key)];
    auto it = std::find_if(bucket.begin(), bucket.end(),
                           [key](const Member& member) { return member.key == key; });
    if (it == bucket.end()) {
        return {};
    }
    // The variant is moved out before the erase, so the returned pointer still holds it when the
    // table entry is gone.
    GCountedSmrtPtr<MPersistent> variant = std::move(it->variant);
    bucket.erase(it);
    --count_;
    return variant;
}

void GPaperHandlingDevice::put(std::uint16_t key, const GCountedSmrtPtr<MPersistent>& variant) {
    // Removes an older member with this key, so each key occurs once and count_ stays right: a
    // replacement takes one off and adds one. The replaced key moves to the end of its bucket.
    take(key);
    buckets_[bucketOf(key)].push_back(Member{key, variant});
    ++count_;
}

void GPaperHandlingDevice::clearMembers() {
    for (Bucket& bucket : buckets_) {
        bucket.clear();
    }
    // defaultMember_ is not touched; restoreFields sets it afterwards from the record.
    count_ = 0;
}

void GPaperHandlingDevice::insertMember(std::uint16_t key,
                                        const GCountedSmrtPtr<MPersistent>& variant) {
    put(key, variant);
    // 0 stands for no default, so the first key inserted takes the place: after 7 and then 9 the
    // default is 7.
    if (defaultMember_ == 0) {
        defaultMember_ = key;
    }
}

std::unique_ptr<MPersistent> GPaperHandlingDevice::removeMember(std::uint16_t key) {
    if (!containsMember(key)) {
        return nullptr;
    }
    GCountedSmrtPtr<MPersistent> variant = take(key);
    // Runs after take, so the removed key cannot be chosen again. The next default is the first
    // member in visiting order that has a variant, or 0 when there is none.
    if (key == defaultMember_) {
        defaultMember_ = 0;
        bool found = false;
        forEachMember([&](const Member& member) {
            // forEachMember cannot be stopped early, so the flag keeps later members from
            // replacing the first choice. Testing defaultMember_ for 0 would not do, because 0 can
            // also be a key.
            if (!found && member.variant) {
                defaultMember_ = member.key;
                found = true;
            }
        });
    }
    return std::unique_ptr<MPersistent>(variant.takeOut());
}

std::uint16_t GPaperHandlingDevice::smallestMemberSize() const {
    std::uint16_t smallest = 0;
    forEachMember([&](const Member& member) {
        std::uint16_t size = member.variant ? member.variant->entries() : 0;
        // Empty variants do not count, and 0 in smallest means nothing found yet: sizes 0, 8 and 3
        // give 3. The answer is 0 when no variant has entries.
        if (size != 0 && (smallest == 0 || size < smallest)) {
            smallest = size;
        }
    });
    return smallest;
}

std::uint16_t GPaperHandlingDevice::largestMemberSize() const {
    std::uint16_t largest = 0;
    forEachMember([&](const Member& member) {
        if (member.variant) {
            // Empty variants need no special case here, as 0 cannot raise the maximum.
            largest = std::max(largest, member.variant->entries());
        }
    });
    return largest;
}

std::uint16_t GPaperHandlingDevice::defaultMemberSize() const {
    const MPersistent* variant = findMember(defaultMember_);
    // 0 can mean an empty default variant as well as none at all.
    return variant != nullptr ? variant->entries() : 0;
}
