// Restores a PCL 5e writer (or any record of the command model) from the input: the first byte
// chooses the stream kind (0 a memory-backed record file, otherwise the virtual stream of that
// kind), the rest is the stored form. A restored writer is copied, assigned and stored again,
// and what it wrote reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/Pcl5Classes.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitVIStream.h"
#include "raster/pipeline/RasterClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows(),
                 pcl5ClassRows(), mediaClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::unique_ptr<MPersistent> object;
    if (data[0] == 0) {
        KitBinaryFile file(std::vector<std::uint8_t>(data + 1, data + size));
        object.reset(restorePersistent(file));
    } else {
        KitBufferSource source(data + 1, size - 1);
        if (auto stream = KitVIStream::make(static_cast<short>(data[0]), source)) {
            object.reset(restorePersistent(*stream));
        }
    }
    if (auto* writer = dynamic_cast<GPcl5e*>(object.get())) {
        GPcl5e copied(*writer);
        GPcl5e assigned;
        assigned = *writer;
        copied.readCapabilities();
    }
    if (object != nullptr) {
        fuzz::storeRoundTrip(object.get());
    }
    return 0;
}
