// Restores one media record (media, pools, custom sizes, margins, trays, bins, devices, id lists,
// the form-to-tray database) from a memory-backed binary file holding the input, then stores
// what was read again (the store must write exactly the bytes its size announces) and reads
// that back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "job/JobClasses.h"
#include "job/media/MediaClasses.h"
#include "platform/kit/KitRecursiveStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static KitClassRegistry registry = [] {
        KitClassRegistry r;
        r.addRows(foundationClassRows());
        r.addRows(mediaClassRows());
        r.addRows(jobClassRows());
        return r;
    }();
    KitClassRegistry::Scope scope(registry);
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (object != nullptr) {
        KitBinaryFile again;
        kitStore(again, object);
        if (again.contents().size() != kitRecursiveStoreSize(object)) {
            std::abort();
        }
        again.seek(0);
        delete restorePersistent(again);
    }
    delete object;
    return 0;
}
