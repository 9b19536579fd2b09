// What the three generations of colour settings share: a stored form of the attribute part
// (each generation writes it directly, not its base's bytes), version 1, then the setting
// bytes each as a 16-bit number in the generation's order (restoring keeps the low 8 bits);
// the kind chain of its own id and the attribute's; comparison of those bytes.
//
// A generation names its bytes in stored order with a static codes(self), the byte of an
// accessor's kind and item with a static field(self, kind, item) (null for an item that is
// accepted without a byte), each for a const or a writable object, and the accessor's ranges
// with a static isIndex(kind, item).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/GAttribute.h"
#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"

template <class Self, class Base> class GTintwiseSetting : public Base {
public:
    using Base::Base;

    MPersistent* newSpecies() const override { return new (std::nothrow) Self; }
    MPersistent* copy() const override {
        return new (std::nothrow) Self(static_cast<const Self&>(*this));
    }
    std::uint16_t isA() const override { return Self::kClassId; }
    std::uint32_t binaryStoreSize() const override {
        return GAttribute::binaryStoreSize() + 4 + 2 * codesOf(self()).size();
    }
    bool restoreGuts(KitBinaryFile& file) override { return restoreSetting(file); }
    bool restoreGuts(KitVIStream& stream) override { return restoreSetting(stream); }
    void saveGuts(KitBinaryFile& file) const override { saveSetting(file); }
    void saveGuts(KitVOStream& stream) const override { saveSetting(stream); }
    bool isKindOf(std::uint16_t kindId) const override {
        return kindId == Self::kClassId || GAttribute::isKindOf(kindId);
    }
    // The same class, attribute id and setting bytes.
    bool isEqualTo(const MPersistent& other) const override {
        return this == &other || (other.isA() == Self::kClassId && GAttribute::isEqualTo(other) &&
                                  isEqual(static_cast<const Self&>(other)));
    }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }

    using Base::isEqual;
    // The setting bytes alone, whatever the attribute ids.
    bool isEqual(const Self& other) const {
        const auto mine = codesOf(self());
        const auto theirs = codesOf(other);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (*mine[i] != *theirs[i]) {
                return false;
            }
        }
        return true;
    }
    void assignValues(const Self& other) {
        const auto mine = codesOf(static_cast<Self&>(*this));
        const auto theirs = codesOf(other);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            *mine[i] = *theirs[i];
        }
    }

protected:
    // The accessors: false outside the ranges; an item without a byte touches nothing.
    bool readCode(std::int16_t kind, std::int16_t item, std::uint8_t& value) const {
        if (!Self::isIndex(kind, item)) {
            return false;
        }
        if (const std::uint8_t* code = Self::field(self(), kind, item)) {
            value = *code;
        }
        return true;
    }
    bool writeCode(std::int16_t kind, std::int16_t item, std::uint8_t value) {
        if (!Self::isIndex(kind, item)) {
            return false;
        }
        if (std::uint8_t* code = Self::field(static_cast<Self&>(*this), kind, item)) {
            *code = value;
        }
        return true;
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    template <class S> static auto codesOf(S& object) { return Self::codes(object); }

    template <class In> bool restoreSetting(In& in) {
        if (!GAttribute::restoreGuts(in)) {
            return false;
        }
        const auto codes = codesOf(static_cast<Self&>(*this));
        std::uint32_t version = 0;
        if (!stored::getU32(in, version) || version != MPersistent::version()) {
            return false;
        }
        // Nothing changes unless every value was read.
        std::array<std::uint16_t, std::tuple_size_v<decltype(codes)>> read{};
        for (std::uint16_t& value : read) {
            if (!stored::getU16(in, value)) {
                return false;
            }
        }
        for (std::size_t i = 0; i < read.size(); ++i) {
            *codes[i] = static_cast<std::uint8_t>(read[i]);
        }
        return true;
    }
    template <class Out> void saveSetting(Out& out) const {
        GAttribute::saveGuts(out);
        stored::putU32(out, MPersistent::version());
        for (const std::uint8_t* code : codesOf(self())) {
            stored::putU16(out, *code);
        }
    }
};

// The ranges of the enhanced generations' accessors: kinds 0 to 3 (3 the page), items 0 to 4
// (4 accepted and not stored).
inline bool isEnhancedIndex(std::int16_t kind, std::int16_t item) {
    return kind >= 0 && kind <= 3 && item >= 0 && item <= 4;
}
