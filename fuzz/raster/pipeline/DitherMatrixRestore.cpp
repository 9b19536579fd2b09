// Restores a dither matrix or anything else from a memory-backed binary file holding the
// input; a restored matrix is walked, copied out and stored again and read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "raster/pipeline/RasterClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), rasterClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (auto* matrix = dynamic_cast<GDitherMatrix*>(object)) {
        std::vector<std::uint8_t> cells(std::size_t(matrix->width()) * matrix->height() + 1);
        matrix->copyThresholds(cells.data(), matrix->width(), matrix->height());
        std::vector<std::uint8_t> row(matrix->width());
        matrix->copyRow(row.data(), static_cast<std::uint8_t>(matrix->width() / 2), 0);
        matrix->startWalk(0, static_cast<std::uint8_t>(matrix->height() - 1));
        for (unsigned i = 0; i < 300; ++i) {
            matrix->nextThreshold();
        }
        fuzz::storeRoundTrip(object);
    }
    delete object;
    return 0;
}
