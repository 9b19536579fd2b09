// Reads the input as a companion font file into a job font store that already holds bodies:
// one that two handles hold (serial 1, version 5), one that a handle holds (serial 2) and one
// that only the store holds (serial 3); then looks the bodies up, writes the store again and
// clears it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GJobFontStore.h"
#include "fonts/GTTFontFilePool.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitBinaryFile.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"

namespace {
FontServicesDouble* services = nullptr;
int driverObject = 0;
GPrintDriver* const driver = reinterpret_cast<GPrintDriver*>(&driverObject);

std::unique_ptr<TestFont> heldFont(GJobFontStore& store, std::uint32_t serial,
                                   std::uint32_t version) {
    GJobFontStore::setNextFontSerial(serial);
    auto font = std::make_unique<TestFont>(
        new TestFontImp(nullptr, testSignature(), GFontTransform()), driver);
    font->body()->setFontVersion(version);
    font->body()->setSaveFlag(1);
    store.registerFont(font->body());
    return font;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), testFontRows()});
    static FontServicesDouble double_;
    services = &double_;
    services->metricsMaker = []() -> GFontMetrics* { return new RecordingMetrics; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GTTFontFilePool::createGlobalPool();
    {
        GJobFontStore store(driver);
        services->fileDriver(driver, 1, &store);
        auto shared = heldFont(store, 1, 5);
        TestFont sharedAgain(*shared);
        auto single = heldFont(store, 2, 0);
        heldFont(store, 3, 0).reset();
        KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
        store.restoreFrom(file);
        for (std::uint32_t serial = 0; serial < 8; ++serial) {
            // A stored handle would refer to the body again (the count goes back to the
            // store's).
            if (GFontImp* body = store.findFont(serial, 0)) {
                body->setReferenceCount(static_cast<std::int16_t>(body->referenceCount() - 1));
                body->setSaveFlag(1);
            }
        }
        KitBinaryFile out;
        store.saveTo(out);
        store.clear();
        services->drivers.clear();
    }
    GTTFontFilePool::destroyGlobalPool();
    return 0;
}
