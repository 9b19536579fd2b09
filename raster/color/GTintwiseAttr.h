// The one-value colour attributes that travel in graphics states: each holds one 16-bit
// colour-handling code for the graphic command it comes with, hands itself to the peripheral
// through its own visit and maps its code to a device value through a list of the writer's
// configuration. Equal when of the same class and value, whatever the attribute ids.
//
// Stored form after the graphic-attribute part: version 1, the 16-bit value. Another version
// keeps the current value.
#pragma once

#include <cstdint>
#include <new>

#include "command/GPeripheral.h"
#include "command/GraphicAttributeParts.h"
#include "foundation/GGraphicAttribute.h"
#include "raster/color/TintwiseLookup.h"

// The abstract base; not registered.
class GTintwiseAttr : public GGraphicAttribute {
public:
    explicit GTintwiseAttr(std::int32_t attributeId) : GGraphicAttribute(attributeId) {}

    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override = 0;
    // The device value of the code in the writer's configuration, 0 when it has none.
    virtual std::uint16_t mappedValue(const MPersistent* configuration) const = 0;
    virtual std::uint16_t value() const = 0;
};

// One concrete class: its id (also its default attribute id), default code, mapping list and
// visit of the peripheral.
template <class Self, std::uint16_t ClassId, std::uint16_t DefaultValue, std::int32_t ListId,
          std::uint16_t (GPeripheral::*Visit)(Self&)>
class GTintwiseValue : public GTintwiseAttr {
public:
    static constexpr std::uint16_t kClassId = ClassId;
    static constexpr std::uint16_t kDefaultValue = DefaultValue;
    static constexpr std::int32_t kListId = ListId;

    explicit GTintwiseValue(std::uint16_t value = DefaultValue, std::int32_t attributeId = ClassId)
        : GTintwiseAttr(attributeId), value_(value) {}

    MPersistent* newSpecies() const override { return new (std::nothrow) Self; }
    MPersistent* copy() const override {
        return new (std::nothrow) Self(static_cast<const Self&>(*this));
    }
    std::uint16_t isA() const override { return ClassId; }
    std::uint16_t classId() const override { return ClassId; }
    std::uint32_t binaryStoreSize() const override {
        return GGraphicAttribute::binaryStoreSize() + 6;
    }
    bool restoreGuts(KitBinaryFile& file) override {
        return GGraphicAttribute::restoreGuts(file) && restoreShortPart(file, value_);
    }
    bool restoreGuts(KitVIStream& stream) override {
        return GGraphicAttribute::restoreGuts(stream) && restoreShortPart(stream, value_);
    }
    void saveGuts(KitBinaryFile& file) const override {
        GGraphicAttribute::saveGuts(file);
        saveShortPart(file, value_);
    }
    void saveGuts(KitVOStream& stream) const override {
        GGraphicAttribute::saveGuts(stream);
        saveShortPart(stream, value_);
    }
    bool isKindOf(std::uint16_t kindId) const override {
        return kindId == ClassId || GGraphicAttribute::isKindOf(kindId);
    }
    bool isEqualTo(const MPersistent& other) const override {
        if (this == &other) {
            return true;
        }
        const auto* attribute = dynamic_cast<const GTintwiseAttr*>(&other);
        return attribute != nullptr && other.isA() == ClassId && attribute->value() == value_;
    }
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override {
        return visitOwn(peripheral, static_cast<Self&>(*this), Visit);
    }
    std::uint16_t mappedValue(const MPersistent* configuration) const override {
        return mapTintwiseCode(ListId, configuration, value_);
    }
    std::uint16_t value() const override { return value_; }

private:
    std::uint16_t value_;
};
