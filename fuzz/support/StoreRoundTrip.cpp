/*
 * Stores an object in memory and restores a second one from it; the caller still owns the
 * original.
 */
#include "fuzz/support/StoreRoundTrip.h"

#include "foundation/MPersistent.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitRecursiveStore.h"

namespace fuzz {

void storeRoundTrip(const MPersistent* object) {
    KitBinaryFile again;
    kitStore(again, object);
    if (again.contents().size() != kitRecursiveStoreSize(object)) {
        __builtin_trap();
    }
    // Restoring must begin at the first stored byte.
    again.seek(0);
    delete restorePersistent(again);
}

} // namespace fuzz
