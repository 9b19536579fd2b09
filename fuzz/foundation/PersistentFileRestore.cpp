// Restores one object from a memory-backed binary file holding the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ConfigClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"

// Registers the foundation and config class rows once, then restores an object from each input,
// clears its serial numbers, deep-copies it and deletes both, so copying and destruction also run;
// a null result skips the copy.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), configClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (object != nullptr) {
        object->clearSerialNumbers();
        delete object->deepCopy();
    }
    delete object;
    return 0;
}
