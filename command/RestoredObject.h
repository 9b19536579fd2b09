// Handing an object that a restore has just read to the field that adopts it.
#pragma once

#include "command/GCommand.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"
#include "platform/kit/KitRecursiveStore.h"

// Offers the object read (null for the nil object) to adopt, which either takes a counted
// reference to it or refuses it. A refused object that this restore created is discarded,
// so that a later reference to it fails the restore; one read before stays with its holders.
template <class In, class Adopt>
void offerRestored(In& in, MPersistent* object, bool created, Adopt adopt) {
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

// Reads one object into a counted field when accepts answers true for it; anything else is
// refused as by offerRestored and the field keeps what it held. False when the read failed.
template <class In, class T, class Accepts>
bool restoreHeld(In& in, GCountedSmrtPtr<T>& field, Accepts accepts) {
    bool created = false;
    MPersistent* object = restorePersistent(in, &created);
    if (in.failed()) {
        return false;
    }
    offerRestored(in, object, created, [&field, &accepts](MPersistent* read) {
        if (read != nullptr && accepts(*read)) {
            field.reset(static_cast<T*>(read));
        }
    });
    return true;
}

// The acceptance of restoreHeld for an object of class T (or derived from it).
template <class T> bool isObjectOf(const MPersistent& object) {
    return dynamic_cast<const T*>(&object) != nullptr;
}
