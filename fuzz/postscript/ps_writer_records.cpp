// Restores a PostScript writer from the input through the recursive store, on the binary file
// or on a virtual stream (the first byte chooses: 0 the file, 1 to 3 the portable, binary and
// endian-tagged streams). A restored writer is stored again and read back, copied and
// compared with its copy out of a job.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitVIStream.h"
#include "postscript/GPostScript.h"
#include "postscript/PostScriptClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), commandClassRows(), postScriptClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t kind = data[0] % 4;
    std::unique_ptr<MPersistent> object;
    if (kind == 0) {
        KitBinaryFile file(std::vector<std::uint8_t>(data + 1, data + size));
        object.reset(restorePersistent(file));
    } else {
        KitBufferSource source(data + 1, size - 1);
        std::unique_ptr<KitVIStream> stream =
            KitVIStream::make(static_cast<short>(kind - 1), source);
        if (stream != nullptr) {
            object.reset(restorePersistent(*stream));
        }
    }
    if (auto* writer = dynamic_cast<GPostScript*>(object.get())) {
        fuzz::storeRoundTrip(writer);
        GPostScript copy(*writer);
        if (copy.library() == nullptr || copy.downloadStatePool() == nullptr) {
            __builtin_trap();
        }
        GPostScript assigned;
        assigned = *writer;
    }
    return 0;
}
