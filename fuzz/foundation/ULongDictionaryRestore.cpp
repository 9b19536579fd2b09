// A stored unsigned-long keyed dictionary from outside, restored from a binary file and from a
// virtual stream of each kind, twice (so that keys collide), then saved again.
#include "foundation/FoundationClasses.h"
#include "foundation/GULongDictionary.h"
#include "foundation/MPersistent.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// One dictionary lives through every restore of an input, so entries read later meet keys held
// from earlier passes. The callback given to its constructor settles those collisions by the
// serial number of the object already held: even answers 1, odd answers 0, and so does any other
// operation or a null existing object. What is left is saved and then deleted entry by entry.
int16_t replaceEven(MPersistent*, MPersistent* existing, int16_t operation) {
    return operation == GULongDictionary::kRestoredCollision && existing != nullptr &&
                   existing->serialNumber() % 2 == 0
               ? 1
               : 0;
}

// The keys are fetched into an array first, so the loop does not walk the dictionary while
// removing from it; each removed object is deleted here.
void empty(GULongDictionary& dictionary) {
    std::unique_ptr<uint32_t[]> keys;
    const size_t count = dictionary.keys(keys);
    for (size_t i = 0; i < count; ++i) {
        delete dictionary.remove(keys[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    GULongDictionary dictionary(replaceEven);
    for (int pass = 0; pass < 2; ++pass) {
        // A new file for each pass starts reading from the first byte again.
        KitBinaryFile file(bytes);
        dictionary.restoreFrom(file);
    }
    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        KitBufferSource source(data, size);
        if (auto in = KitVIStream::make(kind, source)) {
            dictionary.restoreFrom(*in);
        }
    }
    KitBinaryFile out;
    dictionary.saveTo(out);
    KitVectorSink sink;
    if (auto stream = KitVOStream::make(kKitPortableStream, sink)) {
        dictionary.saveTo(*stream);
    }
    empty(dictionary);
    return 0;
}
