// A display string in an attribute tree. It is never sent to a peripheral.
//
// Stored form after the attribute part: version 1, then the embedded display string as a
// nested object (class id and fields), which is read back in place.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"
#include "foundation/GDisplayString.h"

class GDisplayStringAttribute : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 787;
    static constexpr std::uint16_t kKindId = kClassId;

    GDisplayStringAttribute() = default;
    GDisplayStringAttribute(std::int32_t attributeId, std::int16_t resourceId, const char* text,
                            const char* moduleName)
        : GAttribute(attributeId), displayString_(resourceId, text, moduleName) {}
    GDisplayStringAttribute(std::int16_t resourceId, const char* text, const char* moduleName)
        : displayString_(resourceId, text, moduleName) {}

    GDisplayStringAttribute* newSpecies() const override;
    GDisplayStringAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A stored object of another class than GDisplayString fails the read and the embedded
    // display string keeps its values.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    // Nothing is sent; answers 0.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }

    const GDisplayString& displayString() const { return displayString_; }
    void setDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

private:
    template <class In> bool restoreFields(In& in);

    GDisplayString displayString_;
};
