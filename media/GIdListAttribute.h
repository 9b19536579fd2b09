// A list of 16-bit ids under a key, the shared code of GBookletComposite (the ids the booklet
// option offers with a paper size) and GOptMediaComposite (the paper sizes a tray accepts).
// The other word is carried: copied and stored, not compared.
//
// Stored form after the attribute part: version 2, the key, the other word (signed 16-bit
// each), the count (unsigned 32-bit), the ids (signed 16-bit each). The key and the other word
// are read whatever the version; a version above 2 stops there and the ids stay.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/GAttribute.h"

class GIdListAttribute : public GAttribute {
public:
    static constexpr std::uint32_t kStoredVersion = 2;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    // The same class and attribute part, key and ids in order.
    bool isEqualTo(const MPersistent& other) const override;
    // The ids are no members: a null iterator.
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    // Nothing is sent; answers 1.
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 1; }

    std::int16_t key() const { return key_; }
    std::int16_t otherWord() const { return otherWord_; }
    std::uint32_t count() const { return static_cast<std::uint32_t>(ids_.size()); }
    // The id at the index, -1 when the index is not below the count.
    virtual std::int16_t element(std::uint32_t index) const;

protected:
    GIdListAttribute() = default;
    GIdListAttribute(std::int16_t key, std::int16_t otherWord) : key_(key), otherWord_(otherWord) {}
    GIdListAttribute(const GIdListAttribute&) = default;
    GIdListAttribute& operator=(const GIdListAttribute&) = default;

    void append(std::int16_t id) { ids_.push_back(id); }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::int16_t key_ = 0;
    std::int16_t otherWord_ = 0;
    std::vector<std::int16_t> ids_;
};
