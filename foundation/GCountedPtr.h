// A counted pointer to a persistent object that is itself a kit collectable, so that the kit's
// containers can hold it and it can be stored. Class id 773; it stores no version word, only
// the object it holds through the recursive store. It cannot be created by the class factory.
#pragma once

#include <cstdint>

#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"
#include "platform/kit/KitCollectable.h"

class GCountedPtr : public KitCollectable {
public:
    static constexpr std::uint16_t kClassId = 773;

    GCountedPtr() = default;
    explicit GCountedPtr(MPersistent* object) : held_(object) {}
    explicit GCountedPtr(GCountedSmrtPtr<MPersistent> held) : held_(std::move(held)) {}
    GCountedPtr(const GCountedPtr&) = default;
    GCountedPtr(GCountedPtr&&) noexcept = default;
    GCountedPtr& operator=(const GCountedPtr&) = default;
    GCountedPtr& operator=(GCountedPtr&&) noexcept = default;
    ~GCountedPtr() override;

    // Null: a counted pointer is never made by the factory, nor copied as a collectable.
    GCountedPtr* newSpecies() const override { return nullptr; }
    GCountedPtr* copy() const override { return nullptr; }
    std::uint16_t isA() const override { return kClassId; }
    // The recursive store of the object held, which is what saveGuts writes: asked directly, an
    // outermost store with its magic (a counted pointer is stored as the object it holds, never
    // as a member of its own).
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const {
        return kindId == kClassId || kindId == MPersistent::kKindId;
    }
    // A deep copy of the object held, unowned (null when it holds none).
    MPersistent* deepCopyHeld() const;

    MPersistent* get() const { return held_.get(); }
    MPersistent* operator->() const { return held_.get(); }
    bool isNull() const { return held_.isNull(); }
    const GCountedSmrtPtr<MPersistent>& shared() const { return held_; }
    void reset(MPersistent* object = nullptr) { held_.reset(object); }
    // The take-out step of the counted pointer.
    MPersistent* takeOut() { return held_.takeOut(); }

private:
    GCountedSmrtPtr<MPersistent> held_;
};
