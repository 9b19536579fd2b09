// What a paper input (GTray) and a paper output (GBin) share: name, 16-bit id, two carried
// words, capacity and level in sheets (-1: no value) and the display string.
//
// Their stored forms, after the attribute part: version 2, the name, id, the two words
// (signed 16-bit each), capacity, level (signed 32-bit each), the class's own fields, then
// the display string in place through the object store. Versions 1 and 2 are read; a version-1
// record has no display string and the object keeps the one it had.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GAttribute.h"
#include "foundation/GDisplayString.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"

class GPaperPathAttribute : public GAttribute {
public:
    static constexpr std::uint32_t kStoredVersion = 2;

    const std::string& name() const { return name_; }
    std::int16_t id() const { return id_; }
    std::int16_t firstWord() const { return firstWord_; }
    void setFirstWord(std::int16_t word) { firstWord_ = word; }
    std::int16_t secondWord() const { return secondWord_; }
    void setSecondWord(std::int16_t word) { secondWord_ = word; }
    std::int32_t capacity() const { return capacity_; }
    void setCapacity(std::int32_t capacity) { capacity_ = capacity; }
    std::int32_t level() const { return level_; }
    // As a percentage: refused for a capacity not above 0 or a value above 100, else the level
    // becomes capacity x value / 100 (truncated). As a count: refused unless the value is below
    // the capacity. Answers 1 when the level was stored, 0 (level unchanged) when refused.
    int setLevel(std::int32_t value, bool asPercentage);
    const GDisplayString& displayString() const { return displayString_; }
    void setDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

protected:
    GPaperPathAttribute() = default;
    GPaperPathAttribute(std::int32_t attributeId, std::string name, std::int16_t id,
                        std::int16_t firstWord, std::int16_t secondWord, std::int32_t capacity,
                        std::int32_t level, const GDisplayString& displayString)
        : GAttribute(attributeId), name_(std::move(name)), id_(id), firstWord_(firstWord),
          secondWord_(secondWord), capacity_(capacity), level_(level),
          displayString_(displayString) {}
    GPaperPathAttribute(const GPaperPathAttribute&) = default;
    GPaperPathAttribute& operator=(const GPaperPathAttribute&) = default;

    void setNameValue(std::string name) { name_ = std::move(name); }

    // The same class and attribute part, the shared fields and display strings equal.
    bool sharedPartEquals(const MPersistent& other) const;
    // The attribute part, version, name, id, words, capacity and level on a binary file.
    std::uint32_t sharedStoreSize() const;
    std::uint32_t displayStoreSize(const KitSizeQuery& query) const {
        return query.member(&displayString_);
    }

    template <class Out> void saveSharedPart(Out& out) const;
    template <class Out> void saveDisplayString(Out& out) const { kitStore(out, &displayString_); }
    // Reads the version and, for versions 1 and 2, the shared fields; false otherwise.
    template <class In> bool restoreSharedPart(In& in, std::uint32_t& version);
    // Only a version-2 record holds a display string.
    template <class In> bool restoreDisplayString(In& in, std::uint32_t version);

private:
    std::string name_;
    std::int16_t id_ = 0;
    std::int16_t firstWord_ = 0;
    std::int16_t secondWord_ = 0;
    std::int32_t capacity_ = -1;
    std::int32_t level_ = -1;
    GDisplayString displayString_;
};

template <class Out> void GPaperPathAttribute::saveSharedPart(Out& out) const {
    GAttribute::saveGuts(out);
    stored::putU32(out, kStoredVersion);
    stored::putString(out, name_);
    stored::putI16(out, id_);
    stored::putI16(out, firstWord_);
    stored::putI16(out, secondWord_);
    stored::putI32(out, capacity_);
    stored::putI32(out, level_);
}

template <class In> bool GPaperPathAttribute::restoreSharedPart(In& in, std::uint32_t& version) {
    std::string name;
    std::int16_t id, firstWord, secondWord;
    std::int32_t capacity, level;
    if (!GAttribute::restoreGuts(in) || !stored::getU32(in, version) || version < 1 ||
        version > kStoredVersion || !stored::getString(in, name) || !stored::getI16(in, id) ||
        !stored::getI16(in, firstWord) || !stored::getI16(in, secondWord) ||
        !stored::getI32(in, capacity) || !stored::getI32(in, level)) {
        return false;
    }
    name_ = std::move(name);
    id_ = id;
    firstWord_ = firstWord;
    secondWord_ = secondWord;
    capacity_ = capacity;
    level_ = level;
    return true;
}

template <class In> bool GPaperPathAttribute::restoreDisplayString(In& in, std::uint32_t version) {
    if (version != kStoredVersion) {
        return true;
    }
    GDisplayString read(displayString_);
    if (!kitRestoreInto(in, read)) {
        return false;
    }
    displayString_ = read;
    return true;
}
