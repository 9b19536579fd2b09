// The shape of a command class that adds no fields to its base: its own stored part is just
// its version, which a reader ignores, and it equals an object of the same class that is equal
// to it as a Base.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"

template <class Base, std::uint16_t Id> class GFieldlessCommand : public Base {
public:
    static constexpr std::uint16_t kClassId = Id;
    static constexpr std::uint16_t kKindId = Id;

    using Base::Base;

    std::uint16_t isA() const override { return Id; }
    std::uint32_t binaryStoreSize() const override { return Base::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override {
        return Base::restoreGuts(file) && stored::skipU32(file);
    }
    bool restoreGuts(KitVIStream& stream) override {
        return Base::restoreGuts(stream) && stored::skipU32(stream);
    }
    void saveGuts(KitBinaryFile& file) const override {
        Base::saveGuts(file);
        stored::putU32(file, MPersistent::version());
    }
    void saveGuts(KitVOStream& stream) const override {
        Base::saveGuts(stream);
        stored::putU32(stream, MPersistent::version());
    }
    bool isKindOf(std::uint16_t kindId) const override {
        return kindId == Id || Base::isKindOf(kindId);
    }
    bool isEqualTo(const MPersistent& other) const override {
        return this == &other || (other.isA() == Id && Base::isEqualTo(other));
    }
};
