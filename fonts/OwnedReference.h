// Reading an object reference into a member that owns its object.
#pragma once

#include <memory>

#include "platform/kit/KitRecursiveStore.h"

// Reads one reference: a new T becomes the member's; anything else (nil, another class, an
// object read before) leaves the member empty, a refused new object being discarded. False
// when the read failed.
template <class T, class In> bool restoreOwnedReference(In& in, std::unique_ptr<T>& member) {
    bool created = false;
    KitCollectable* object = kitRestore(in, &created, KitHolding::Alone);
    if (in.failed()) {
        return false;
    }
    auto* typed = dynamic_cast<T*>(object);
    if (typed != nullptr && created) {
        member.reset(typed);
        return true;
    }
    member.reset();
    if (created) {
        kitDiscardRestored(in, object);
    }
    return true;
}
