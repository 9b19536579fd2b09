// Handing an object that a restore has just read to the field that adopts it.
#pragma once

#include "command/GCommand.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"
#include "platform/kit/KitRecursiveStore.h"

// Offers the object read (null for the nil object) to adopt, which either takes a counted
// reference to it or refuses it. A refused object that this restore created is discarded,
// so that a later reference to it fails the restore; one read before stays with its holders.
template <class In, class Adopt> void offerRestored(In& in, MPersistent* object, bool created, Adopt adopt) {
    GCountedSmrtPtr<MPersistent> hold(object);
    adopt(object);
    if (object == nullptr || object->countWord() > 0) {
        return; // adopted, or held elsewhere as well: dropping hold only lowers the count
    }
    MPersistent* refused = releaseHeld(hold);
    if (created) {
        kitDiscardRestored(in, refused);
    }
}
