// Reads the stored records of TrueType font files from the input: a pool part (the bodies a
// job stored), a table cache, a glyph cache or a handle, on the binary file or a virtual
// stream (the first byte chooses the record and the kind), then stores what was read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GGlyphCache.h"
#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTTableCache.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};

// Restores the pool part, then a handle from the bytes that follow, and stores the part again
// for every owner key read back.
template <class In> void restorePool(In& in) {
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    pool->restore(in);
    std::unique_ptr<MPersistent> handle(restorePersistent(in));
    if (auto* file = kindCast<GTTFontFile>(handle.get()); file != nullptr && file->body()) {
        file->registerForJob(1);
        KitBinaryFile out;
        pool->saveForJob(out, 1);
    }
    pool->purgeForJob(1);
}

template <class In> void restoreRecord(In& in, std::uint8_t record) {
    if (record == 0) {
        restorePool(in);
        return;
    }
    std::unique_ptr<MPersistent> object(restorePersistent(in));
    if (record == 1 && kindCast<GTTTableCache>(object.get()) == nullptr) {
        return;
    }
    if (record == 2 && kindCast<GGlyphCache>(object.get()) == nullptr) {
        return;
    }
    fuzz::storeRoundTrip(object.get());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), doubleRow});
    static FontServicesDouble services;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t record = data[0] % 4;
    const std::uint8_t kind = (data[0] >> 2) % 4;
    GTTFontFilePool::createGlobalPool();
    if (kind == 0) {
        KitBinaryFile file(std::vector<std::uint8_t>(data + 1, data + size));
        restoreRecord(file, record);
    } else {
        KitBufferSource source(data + 1, size - 1);
        auto stream = KitVIStream::make(static_cast<short>(kind - 1), source);
        restoreRecord(*stream, record);
    }
    GTTFontFilePool::destroyGlobalPool();
    return 0;
}
