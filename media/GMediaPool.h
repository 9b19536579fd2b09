// Every paper a printer model offers: one GMedia per paper, orientation and resolution pair,
// as the choices of an enumeration, in stored order. Copies share the media. Lookups take
// the first match in stored order; there is no scaling between resolutions and no nearest
// match.
//
// Stored form: the enumeration's, then version 1 (read and not checked).
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/GAttributeComposite.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GPoint.h"

class GMedia;
class GMediaPool;

// Walks the media of a pool that have one orientation, one x and y resolution and a paper size
// within a box (both bounds inclusive). Past the last medium advance answers false and the
// iterator stands before the first one again. The pool must outlive the iterator.
class GMediaPoolIterator : public GAttributeCompositeIterator {
public:
    GMediaPoolIterator(GMediaPool& pool, std::int16_t orientation, std::uint16_t xResolution,
                       std::uint16_t yResolution, const GPoint& minimumSize,
                       const GPoint& maximumSize);

    bool advance() override;

private:
    bool accepts(const GMedia& media) const;

    std::int16_t orientation_;
    std::uint16_t xResolution_;
    std::uint16_t yResolution_;
    GPoint minimumSize_;
    GPoint maximumSize_;
};

class GMediaPool : public GEnumAttribute {
public:
    static constexpr std::uint16_t kClassId = 1006;
    static constexpr std::uint16_t kKindId = kClassId;

    GMediaPool() = default;
    explicit GMediaPool(std::int32_t attributeId) : GEnumAttribute(attributeId) {}
    GMediaPool(const GMediaPool&) = default;
    GMediaPool& operator=(const GMediaPool&) = default;

    GMediaPool* newSpecies() const override;
    GMediaPool* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    // A new iterator, before the first medium (null when no memory can be had).
    std::unique_ptr<GMediaPoolIterator> select(std::int16_t orientation, std::uint16_t xResolution,
                                               std::uint16_t yResolution, const GPoint& minimumSize,
                                               const GPoint& maximumSize) const;
    std::unique_ptr<GMediaPoolIterator> select(std::int16_t orientation, std::uint16_t resolution,
                                               const GPoint& minimumSize,
                                               const GPoint& maximumSize) const;

    // The first medium with this size id, orientation and resolutions whose paper size lies
    // within (0, 0) to (0x7FFF, 0x7FFF), still held by the pool; null when there is none.
    GMedia* findBySizeId(std::int16_t sizeId, std::int16_t orientation, std::uint16_t xResolution,
                         std::uint16_t yResolution) const;
    GMedia* findBySizeId(std::int16_t sizeId, std::int16_t orientation,
                         std::uint16_t resolution) const;

private:
    template <class In> bool restoreFields(In& in);
};
