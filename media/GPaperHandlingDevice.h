// One part of the printer's paper path as the user installs it: the input side with its trays
// (id 0), an optional tray unit, the output side with its bins (id 1), an optional output
// accessory. Its variants are attribute composites of trays or bins, kept under 16-bit keys in
// a dictionary of 16 buckets (bucket = key mod 16, new entries at the end of their bucket);
// the dictionary's order, bucket 0 to 15 and each bucket from its head, is the order of
// memberKeys and of the stored form. Copies share the variants.
//
// Stored form after the attribute part: version 2, the name, id, optional, installed (signed
// 16-bit each), default member (unsigned 16-bit), the number n of variants holding an object
// (unsigned 32-bit), n times the key (unsigned 16-bit) and the variant through the object
// store, the model-match rule, option detect (signed 16-bit each), the display string in place.
// A version-1 record ends after the variants: it comes back with rule 1 and option detect set
// when it has two or more variants, and keeps its display string.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GAttribute.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GDisplayString.h"

class GPaperHandlingDevice : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 1010;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::size_t kBuckets = 16;
    static constexpr std::int16_t kInputDevice = 0;
    static constexpr std::int16_t kOutputDevice = 1;

    // Attribute id 0, optional and not installed, no variants.
    GPaperHandlingDevice() = default;
    // A device that is not optional is installed whatever is given.
    GPaperHandlingDevice(std::string name, std::int16_t id, std::int16_t optional,
                         std::int16_t installed, std::int16_t modelMatchRule,
                         std::int16_t optionDetect, std::int32_t attributeId);
    GPaperHandlingDevice(std::int16_t displayResourceId, std::string name, std::int16_t id,
                         std::int16_t optional, std::int16_t installed, std::int16_t modelMatchRule,
                         std::int16_t optionDetect, const char* text, const char* moduleName,
                         std::int32_t attributeId);
    GPaperHandlingDevice(const GPaperHandlingDevice&) = default;
    GPaperHandlingDevice& operator=(const GPaperHandlingDevice&) = default;

    GPaperHandlingDevice* newSpecies() const override;
    GPaperHandlingDevice* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The fields, the display strings and the number of variants; not the variants.
    bool isEqualTo(const MPersistent& other) const override;
    // The default variant's iterator; a null iterator when there is no default variant.
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    // Nothing is sent; answers 1.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 1; }

    const std::string& name() const { return name_; }
    std::int16_t id() const { return id_; }
    std::int16_t isOptional() const { return optional_; }
    // Setting 0 also makes the device installed.
    void setOptional(std::int16_t optional);
    std::int16_t isInstalled() const { return installed_; }
    // Refused (0) unless the device is optional.
    int setInstalled(std::int16_t installed);
    std::uint16_t defaultMember() const { return defaultMember_; }
    // Refused (0) when no variant has the key.
    int setDefaultMember(std::uint16_t key);
    std::int16_t modelMatchRule() const { return modelMatchRule_; }
    // Both setters answer the previous value.
    std::int16_t setModelMatchRule(std::int16_t rule);
    std::int16_t optionDetectFlag() const { return optionDetect_; }
    std::int16_t setOptionDetectFlag(std::int16_t flag);
    const GDisplayString& displayString() const { return displayString_; }
    void setDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

    std::uint32_t memberCount() const { return count_; }
    bool containsMember(std::uint16_t key) const { return locate(key) != nullptr; }
    // The variant, still held by the device, or null.
    MPersistent* findMember(std::uint16_t key) const;
    // Empties the list and appends every key in the dictionary's order.
    void memberKeys(std::vector<std::uint16_t>& keys) const;
    // Takes out an entry with this key first, so the entry moves to the end of its bucket. The
    // key becomes the default when the default is 0.
    void insertMember(std::uint16_t key, const GCountedSmrtPtr<MPersistent>& variant);
    // The variant for the caller to own (a copy when others hold it too), or null. Removing the
    // default makes the first key, in the dictionary's order, that holds an object the default.
    std::unique_ptr<MPersistent> removeMember(std::uint16_t key);
    // Member counts of the variants: the smallest non-zero one, the largest one, the default's.
    std::uint16_t smallestMemberSize() const;
    std::uint16_t largestMemberSize() const;
    std::uint16_t defaultMemberSize() const;

private:
    struct Member {
        std::uint16_t key;
        GCountedSmrtPtr<MPersistent> variant;
    };
    using Bucket = std::vector<Member>;

    static std::size_t bucketOf(std::uint16_t key) { return key % kBuckets; }
    const Member* locate(std::uint16_t key) const;
    // Takes out the entry with this key and answers its counted pointer (null when absent).
    GCountedSmrtPtr<MPersistent> take(std::uint16_t key);
    void put(std::uint16_t key, const GCountedSmrtPtr<MPersistent>& variant);
    void clearMembers();
    template <class Visit> void forEachMember(Visit visit) const;
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::string name_;
    std::int16_t id_ = 0;
    std::int16_t optional_ = 1;
    std::int16_t installed_ = 0;
    std::uint16_t defaultMember_ = 0;
    std::array<Bucket, kBuckets> buckets_;
    std::uint32_t count_ = 0;
    std::int16_t modelMatchRule_ = 0;
    std::int16_t optionDetect_ = 0;
    GDisplayString displayString_;
};
