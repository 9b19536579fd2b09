/*
 * Finds media in a pool by filtering a walk over its members. select builds an iterator that
 * carries the wanted orientation, resolutions and size range; its advance steps the base iterator
 * until accepts agrees. findBySizeId runs such a walk with the widest size range and stops at the
 * first matching size id. The pool adds no fields of its own to the enumeration, so storing it
 * means the base part and a version.
 */
#include "media/GMediaPool.h"

#include <new>

#include "foundation/StoredValue.h"
#include "media/GMedia.h"

GMediaPoolIterator::GMediaPoolIterator(GMediaPool& pool, std::int16_t orientation,
                                       std::uint16_t xResolution, std::uint16_t yResolution,
                                       const GPoint& minimumSize, const GPoint& maximumSize)
    : GAttributeCompositeIterator(pool), orientation_(orientation), xResolution_(xResolution),
      yResolution_(yResolution), minimumSize_(minimumSize), maximumSize_(maximumSize) {}

bool GMediaPoolIterator::advance() {
    // The base class does the stepping and this loop only skips what does not match, so current is
    // a GMedia whenever advance answers true.
    while (GAttributeCompositeIterator::advance()) {
        // A pool read from outside may hold other attributes: they never match.
        const auto* media = dynamic_cast<const GMedia*>(current());
        if (media != nullptr && accepts(*media)) {
            return true;
        }
    }
    // Puts the iterator back to the start, so the same object can be used for another walk.
    reset();
    return false;
}

bool GMediaPoolIterator::accepts(const GMedia& media) const {
    const GPoint& size = media.paperSize();
    // Orientation and resolutions must match exactly, with no normalizing: a medium stored with
    // 360 is not found when 0 is asked for. Width and height are tested separately, so a landscape
    // entry needs bounds given in its own frame.
    return media.orientation() == orientation_ && media.xResolution() == xResolution_ &&
           media.yResolution() == yResolution_ && size.x >= minimumSize_.x &&
           size.y >= minimumSize_.y && size.x <= maximumSize_.x && size.y <= maximumSize_.y;
}

GMediaPool* GMediaPool::newSpecies() const {
    return new (std::nothrow) GMediaPool;
}

GMediaPool* GMediaPool::copy() const {
    return new (std::nothrow) GMediaPool(*this);
}

std::uint32_t GMediaPool::binaryStoreSize() const {
    // The 4 bytes are the version that saveGuts writes after the enumeration.
    return GEnumAttribute::binaryStoreSize() + 4;
}

template <class In> bool GMediaPool::restoreFields(In& in) {
    return stored::skipU32(in);
}

bool GMediaPool::restoreGuts(KitBinaryFile& file) {
    return GEnumAttribute::restoreGuts(file) && restoreFields(file);
}

bool GMediaPool::restoreGuts(KitVIStream& stream) {
    return GEnumAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GMediaPool::saveGuts(KitBinaryFile& file) const {
    GEnumAttribute::saveGuts(file);
    stored::putU32(file, version());
}

void GMediaPool::saveGuts(KitVOStream& stream) const {
    GEnumAttribute::saveGuts(stream);
    stored::putU32(stream, version());
}

bool GMediaPool::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GEnumAttribute::isKindOf(kindId);
}

bool GMediaPool::isEqualTo(const MPersistent& other) const {
    return this == &other || (isA() == other.isA() && GEnumAttribute::isEqualTo(other));
}

std::unique_ptr<GMediaPoolIterator>
GMediaPool::select(std::int16_t orientation, std::uint16_t xResolution, std::uint16_t yResolution,
                   const GPoint& minimumSize, const GPoint& maximumSize) const {
    // The base iterator takes a pool that is not const, hence the cast; the walk itself leaves the
    // pool's members in place.
    return std::unique_ptr<GMediaPoolIterator>(
        new (std::nothrow) GMediaPoolIterator(const_cast<GMediaPool&>(*this), orientation,
                                              xResolution, yResolution, minimumSize, maximumSize));
}

std::unique_ptr<GMediaPoolIterator> GMediaPool::select(std::int16_t orientation,
                                                       std::uint16_t resolution,
                                                       const GPoint& minimumSize,
                                                       const GPoint& maximumSize) const {
    return select(orientation, resolution, resolution, minimumSize, maximumSize);
}

GMedia* GMediaPool::findBySizeId(std::int16_t sizeId, std::int16_t orientation,
                                 std::uint16_t xResolution, std::uint16_t yResolution) const {
    // The widest range of sizes from 0 up in 16 bits; a medium with a negative width or height is
    // passed over.
    std::unique_ptr<GMediaPoolIterator> media =
        select(orientation, xResolution, yResolution, GPoint{0, 0}, GPoint{0x7FFF, 0x7FFF});
    // An iterator that could not be allocated gives the same null answer as a search without a
    // match.
    while (media != nullptr && media->advance()) {
        // No type test is needed, since advance stops only at a GMedia. The iterator goes away on
        // return, but the medium stays with the pool, so the caller must not delete it.
        auto* found = static_cast<GMedia*>(media->current());
        if (found->sizeId() == sizeId) {
            return found;
        }
    }
    return nullptr;
}

GMedia* GMediaPool::findBySizeId(std::int16_t sizeId, std::int16_t orientation,
                                 std::uint16_t resolution) const {
    return findBySizeId(sizeId, orientation, resolution, resolution);
}
