// Restores one record of the media or the command model (media, pools, custom sizes, margins,
// trays, bins, devices, id lists, the form-to-tray database; commands, graphic attributes,
// bitmaps, colour attributes and settings) from a memory-backed binary file holding the input, then
// stores what was read again and reads that back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "image/ImageClasses.h"
#include "job/JobClasses.h"
#include "media/MediaClasses.h"
#include "raster/pipeline/RasterClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In the driver's start-up order: the image library's ids ahead of the command model's,
    // the colour attributes after it.
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows(),
                 mediaClassRows(), jobClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
    MPersistent* object = restorePersistent(file);
    if (object != nullptr) {
        fuzz::storeRoundTrip(object);
    }
    delete object;
    return 0;
}
