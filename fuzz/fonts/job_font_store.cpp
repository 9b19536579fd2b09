// Reads the input as a companion font file into a job font store that already holds bodies:
// test kinds, one that two handles hold (serial 1, version 5), one that a handle holds
// (serial 2) and one that only the store holds (serial 3); and the product's kinds, a bitmap
// body with a kept glyph (serial 4) and a TrueType body over an in-memory font file (serial 5),
// each held by two handles. Then looks the bodies up, asks the real kinds for glyphs, tables
// and glyph data, writes the store again and clears it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GJobFontStore.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitBinaryFile.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
FontServicesDouble* services = nullptr;
int driverObject = 0;
GPrintDriver* const driver = reinterpret_cast<GPrintDriver*>(&driverObject);
const FontInfoImage image("Sample");
const platform::FontInfo info = image.info();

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

template <class Font> Font realFont(GJobFontStore& store, std::uint32_t serial) {
    GJobFontStore::setNextFontSerial(serial);
    Font font(&info, testSignature(), GFontTransform(), driver);
    font.body()->setSaveFlag(1);
    store.registerFont(font.body());
    return font;
}

void askForGlyphs(const GBitmapFont& bitmap, const GTTFont& trueType) {
    for (std::uint16_t code : {0x41, 0x42, 0x20}) {
        GGlyphBox box;
        std::unique_ptr<GDataBlock> block;
        bitmap.glyphBitmap(code, 0, box, block);
        trueType.glyphBitmap(code, 0, box, block);
        trueType.glyphData(false, code & 3, block);
        trueType.glyphOutline(false, code, code, block, 4);
    }
    std::unique_ptr<GDataBlock> block;
    trueType.loadTable(truetype::kHead, false, block);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const std::vector<KitClassRow> doubleRows = {TrueTypeFileDouble::classRow()};
    fuzz::setUp({foundationClassRows(), fontsClassRows(), testFontRows(), doubleRows});
    static FontServicesDouble double_;
    services = &double_;
    services->metricsMaker = []() -> GFontMetrics* { return new RecordingMetrics; };
    services->rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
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
        GBitmapFont bitmap = realFont<GBitmapFont>(store, 4);
        GBitmapFont bitmapAgain(bitmap);
        std::unique_ptr<GDataBlock> bits = GDataBlock::allocate(8);
        kindCast<GBitmapFontImp>(bitmap.body())
            ->renderer()
            ->keepGlyph('A', *bits, {0, 2, 32, 2, 0});
        GTTFont trueType = realFont<GTTFont>(store, 5);
        GTTFont trueTypeAgain(trueType);
        KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
        store.restoreFrom(file);
        askForGlyphs(bitmap, trueType);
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
