// One paper output of the printer (an output bin, a mailbox slot, a finisher outlet). The
// manual duplex filter reads its kind. It is never sent to a peripheral.
//
// Stored form: the shared part (see GPaperPathAttribute), then the bin kind and the fourth
// word (signed 16-bit each), then the display string.
#pragma once

#include <cstdint>
#include <string>

#include "media/GPaperPathAttribute.h"

class GBin : public GPaperPathAttribute {
public:
    static constexpr std::uint16_t kClassId = 1009;
    static constexpr std::uint16_t kKindId = kClassId;

    // Attribute id 0, empty, capacity and level -1.
    GBin() = default;
    GBin(std::string name, std::int16_t id, std::int32_t attributeId);
    GBin(std::string name, std::int16_t id, std::int16_t firstWord, std::int16_t secondWord,
         std::int32_t capacity, std::int32_t level, std::int16_t binKind, std::int16_t fourthWord,
         std::int32_t attributeId);
    // A null text or module name gives an empty string.
    GBin(std::int16_t displayResourceId, std::string name, std::int16_t id, std::int16_t firstWord,
         std::int16_t secondWord, std::int32_t capacity, std::int32_t level, std::int16_t binKind,
         std::int16_t fourthWord, const char* text, const char* moduleName,
         std::int32_t attributeId);
    GBin(const GBin&) = default;
    GBin& operator=(const GBin&) = default;

    GBin* newSpecies() const override;
    GBin* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    // Nothing is sent; answers 1.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 1; }

    void setName(std::string name) { setNameValue(std::move(name)); }
    std::int16_t binKind() const { return binKind_; }
    void setBinKind(std::int16_t kind) { binKind_ = kind; }
    std::int16_t fourthWord() const { return fourthWord_; }
    void setFourthWord(std::int16_t word) { fourthWord_ = word; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::int16_t binKind_ = 0;
    std::int16_t fourthWord_ = 0;
};
