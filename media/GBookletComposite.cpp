/*
 * Creates empty and copied booklet id lists and answers their kind; a failed allocation of the
 * object gives null.
 */
#include "media/GBookletComposite.h"

#include <new>

GBookletComposite* GBookletComposite::newSpecies() const {
    return new (std::nothrow) GBookletComposite;
}

GBookletComposite* GBookletComposite::copy() const {
    return new (std::nothrow) GBookletComposite(*this);
}

bool GBookletComposite::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}
