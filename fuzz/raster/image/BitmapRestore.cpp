// Restores a bitmap, a palette or anything else from a memory-backed binary file holding the
// input; a restored bitmap is read row by row and stored again at the size it announces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/raster/image/ReadAllRows.h"
#include "platform/kit/KitRecursiveStore.h"
#include "raster/image/GPaletteTable.h"
#include "raster/image/ImageClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static KitClassRegistry registry = [] {
        KitClassRegistry r;
        r.addRows(foundationClassRows());
        r.addRows(imageClassRows());
        return r;
    }();
    KitClassRegistry::Scope scope(registry);
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (dynamic_cast<GBitmap*>(object) != nullptr ||
        dynamic_cast<GPaletteTable*>(object) != nullptr) {
        if (auto* bitmap = dynamic_cast<GBitmap*>(object)) {
            readAllRows(*bitmap);
        }
        KitBinaryFile out;
        kitStore(out, object);
        if (out.contents().size() != 6 + object->binaryStoreSize()) {
            __builtin_trap();
        }
    }
    delete object;
    return 0;
}
