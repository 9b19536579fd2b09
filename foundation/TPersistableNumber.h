// A persistent 32-bit number (the base of GPersistableULong and GPersistableLong). Equality of
// the kit (isEqual) and ordering (compareTo) go by class and value alone, ignoring the object
// id; isEqualTo also needs the same object id. A copy has object id 0 and a fresh serial.
//
// Stored form after the root part: version 1, then the value (on a virtual stream through the
// output of its own signedness).
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"

// Wraps one 32-bit value as a persistent object, with Derived naming the concrete class so that
// cloning can build the right type. Both kinds of stream take the same path: the base class part
// goes first, then one shared template handles the version and the value, so the two stored forms
// keep the same field order. Comparisons with a collectable pass through one class check before
// any value is read.
template <class Derived, class Value, std::uint16_t ClassId>
class TPersistableNumber : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = ClassId;
    static constexpr std::uint16_t kKindId = ClassId;

    TPersistableNumber() = default;
    explicit TPersistableNumber(Value value) : value_(value) {}
    // The base is default-constructed on purpose: copying it would carry over the identity of the
    // source.
    TPersistableNumber(const TPersistableNumber& other) : MPersistent(), value_(other.value_) {}
    TPersistableNumber& operator=(const TPersistableNumber&) = delete;

    Value value() const { return value_; }

    MPersistent* newSpecies() const override { return new (std::nothrow) Derived; }
    MPersistent* copy() const override {
        // The cast holds only if the object really is a Derived. Null comes back when memory runs
        // out.
        return new (std::nothrow) Derived(static_cast<const Derived&>(*this));
    }
    std::uint16_t isA() const override { return kClassId; }
    // Four bytes for the version and four for the value; must match what saveFields writes.
    std::uint32_t binaryStoreSize() const override { return MPersistent::binaryStoreSize() + 8; }

    bool isEqual(const KitCollectable* other) const override {
        const auto* number = sameClass(other);
        return number != nullptr && number->value_ == value_;
    }
    int compareTo(const KitCollectable* other) const override {
        const auto* number = sameClass(other);
        if (number == nullptr) {
            return MPersistent::compareTo(other);
        }
        // Compared, not subtracted: for unsigned 1 and 4000000000 the difference wraps to
        // 294967297, a positive result, where this gives -1.
        return value_ == number->value_ ? 0 : (value_ > number->value_ ? 1 : -1);
    }
    bool isKindOf(std::uint16_t kindId) const override {
        return kindId == kKindId || MPersistent::isKindOf(kindId);
    }
    bool isEqualTo(const MPersistent& other) const override {
        // The class test comes first because the static_cast below relies on it.
        return isA() == other.isA() && MPersistent::isEqualTo(other) &&
               static_cast<const TPersistableNumber&>(other).value_ == value_;
    }

    bool restoreGuts(KitBinaryFile& file) override {
        return MPersistent::restoreGuts(file) && restoreFields(file);
    }
    bool restoreGuts(KitVIStream& stream) override {
        return MPersistent::restoreGuts(stream) && restoreFields(stream);
    }
    void saveGuts(KitBinaryFile& file) const override {
        MPersistent::saveGuts(file);
        saveFields(file);
    }
    void saveGuts(KitVOStream& stream) const override {
        MPersistent::saveGuts(stream);
        saveFields(stream);
    }

private:
    static constexpr bool kSigned = std::is_signed_v<Value>;

    // Null for a null pointer, another type, or a subclass that reports a different class id.
    const TPersistableNumber* sameClass(const KitCollectable* other) const {
        const auto* number = dynamic_cast<const TPersistableNumber*>(other);
        return number != nullptr && number->isA() == isA() ? number : nullptr;
    }
    template <class Out> void saveFields(Out& out) const {
        stored::putU32(out, version());
        if constexpr (kSigned) {
            stored::putI32(out, value_);
        } else {
            stored::putU32(out, value_);
        }
    }
    template <class In> bool restoreFields(In& in) {
        Value value;
        bool ok;
        if constexpr (kSigned) {
            ok = restoreVersion(in) && stored::getI32(in, value);
        } else {
            ok = restoreVersion(in) && stored::getU32(in, value);
        }
        // A failed read leaves the old value in place, though the base part may already have been
        // replaced.
        if (ok) {
            value_ = value;
        }
        return ok;
    }

    Value value_ = 0;
};
