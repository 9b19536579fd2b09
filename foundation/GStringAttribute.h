// A text under an attribute id: names, paths, the job name, font names, watermark texts.
// Setters leave the changed flag alone.
//
// Stored form after the attribute part: version 1, the text through the string store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GAttribute.h"

class GStringAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 776;
    static constexpr std::uint16_t kKindId = kClassId;

    GStringAttribute() = default;
    // A null text gives the empty text.
    GStringAttribute(const char* text, std::int32_t attributeId);
    GStringAttribute(std::string text, std::int32_t attributeId)
        : GAttribute(attributeId), value_(std::move(text)) {}

    GStringAttribute* newSpecies() const override;
    GStringAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Texts of the same length with the same bytes (case counts).
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    const std::string& value() const { return value_; }
    void setValue(std::string text) { value_ = std::move(text); }
    // A null text gives the empty text.
    void setValue(const char* text) { value_ = text != nullptr ? text : ""; }

private:
    template <class In> bool restoreFields(In& in);

    std::string value_;
};
