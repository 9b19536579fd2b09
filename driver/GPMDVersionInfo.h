// Version information kept with stored data: two packed versions (major in the high 16 bits,
// minor in the low 16 bits), a flags word, two 32-bit values and a list of strings.
//
// Stored form after the persistent root: format version 1 (32 bits), version 2, version 1,
// flags (16 bits), value 1, value 2, the number of strings (16 bits), then each string in the
// kit's string form. Another format version leaves the fields as they are.
#pragma once

#include "foundation/MPersistent.h"

#include <cstdint>
#include <string>
#include <vector>

class GPMDVersionInfo : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 1051;

    GPMDVersionInfo();
    GPMDVersionInfo(std::uint32_t version1, std::uint32_t version2, std::uint16_t flags,
                    std::int32_t objectId);
    GPMDVersionInfo(const GPMDVersionInfo& other) = default;
    GPMDVersionInfo& operator=(const GPMDVersionInfo& other);
    ~GPMDVersionInfo() override;

    GPMDVersionInfo* newSpecies() const override;
    GPMDVersionInfo* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::uint32_t version1() const { return version1_; }
    std::uint32_t version2() const { return version2_; }
    std::uint16_t flags() const { return flags_; }
    std::int32_t value1() const { return value1_; }
    std::int32_t value2() const { return value2_; }
    const std::vector<std::string>& strings() const { return strings_; }
    void setValue1(std::int32_t value) { value1_ = value; }
    void setValue2(std::int32_t value) { value2_ = value; }
    void appendString(const std::string& text) { strings_.push_back(text); }
    void removeStrings() { strings_.clear(); }

    // Each answers the number before the step; a number at 0xFFFF stays. A major step sets
    // the minor number to 0.
    std::uint16_t nextMinor1() { return nextMinor(version1_); }
    std::uint16_t nextMajor1() { return nextMajor(version1_); }
    std::uint16_t nextMinor2() { return nextMinor(version2_); }
    std::uint16_t nextMajor2() { return nextMajor(version2_); }

private:
    static std::uint16_t nextMinor(std::uint32_t& version);
    static std::uint16_t nextMajor(std::uint32_t& version);
    template <class In> bool restoreFields(In& in);

    std::uint32_t version1_ = 0;
    std::uint32_t version2_ = 0;
    std::uint16_t flags_ = 1;
    std::int32_t value1_ = 0;
    std::int32_t value2_ = 0;
    std::vector<std::string> strings_;
};
