// Restores a bitmap, a palette or anything else from a memory-backed binary file holding the
// input; a restored bitmap is read row by row, and a bitmap or palette is stored again and
// read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/image/ReadAllRows.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "image/GPaletteTable.h"
#include "image/ImageClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (dynamic_cast<GBitmap*>(object) != nullptr ||
        dynamic_cast<GPaletteTable*>(object) != nullptr) {
        if (auto* bitmap = dynamic_cast<GBitmap*>(object)) {
            readAllRows(*bitmap);
        }
        fuzz::storeRoundTrip(object);
    }
    delete object;
    return 0;
}
