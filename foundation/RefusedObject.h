// What becomes of an object that a composite refuses: it is deleted when no counted pointer
// holds it; an object that others still hold stays with them.
#pragma once

#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MPersistent.h"

inline void discardRefused(MPersistent* object) {
    GCountedSmrtPtr<MPersistent> last(object); // deletes an unowned object when dropped
}
