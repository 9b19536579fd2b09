// Restores one object from a memory-backed binary file holding the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static KitClassRegistry registry = [] {
        KitClassRegistry r;
        r.addRows(foundationClassRows());
        return r;
    }();
    KitClassRegistry::Scope scope(registry);
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (object != nullptr) {
        object->clearSerialNumbers();
        delete object->deepCopy();
    }
    delete object;
    return 0;
}
