/*
 * Gives the id list its own class id, creation and copying; the ids and their stored form stay
 * with GIdListAttribute.
 */
#include "media/GOptMediaComposite.h"

#include <new>

GOptMediaComposite* GOptMediaComposite::newSpecies() const {
    return new (std::nothrow) GOptMediaComposite;
}

GOptMediaComposite* GOptMediaComposite::copy() const {
    return new (std::nothrow) GOptMediaComposite(*this);
}

bool GOptMediaComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}
