// Restores one object from a virtual stream; the first input byte chooses the stream kind
// (portable, binary, endian-tagged), the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "config/ConfigClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitByteSource.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), configClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    KitBufferSource source(data + 1, size - 1);
    auto stream = KitVIStream::make(static_cast<short>(data[0] % 3), source);
    MPersistent* object = restorePersistent(*stream);
    if (object != nullptr) {
        object->clearSerialNumbers();
        delete object->deepCopy();
    }
    delete object;
    return 0;
}
