// Reads the input as a TrueType font file in memory through the body double, as the driver
// reads a realised font: the preload for encodings 4, 16 and 17, the metric words, both
// metrics of glyphs 0, 1, the glyph count and 0xFFFF, glyph data and glyphs with components
// for 64 glyphs, glyphs of codes in several encodings, horizontal and vertical, then the body
// stored and read back; then the same bytes as a file of the font engine through the
// Windows 9x body: both metric pairs and a few outlines; and the engine's physical font of it
// at three sizes, with a run of text laid out and drawn.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GFontSignature.h"
#include "fonts/GTTFontFile95.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "fuzz/support/StoreRoundTrip.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/RealisedFontImage.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), doubleRow});
    static FontServicesDouble services;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TrueTypeFileDouble::useFont(std::vector<std::uint8_t>(data, data + size));
    FontInfoImage image("Fuzzed");
    const platform::FontInfo info = image.info();
    const platform::FontInfo* font = &info;
    for (std::int16_t encoding : {16, 17}) {
        TrueTypeFileDouble other;
        other.preloadTables(font, encoding);
    }
    TrueTypeFileDouble file;
    file.hasRequiredTables(font);
    file.preloadTables(font, 4);
    std::uint16_t glyphs = 0;
    std::int16_t descender = 0;
    file.numGlyphs(font, glyphs);
    file.typoDescender(font, descender);
    for (std::uint16_t glyph :
         {std::uint16_t{0}, std::uint16_t{1}, glyphs, std::uint16_t{0xFFFF}}) {
        std::uint16_t advance = 0;
        std::int16_t bearing = 0;
        file.horizontalMetrics(font, glyph, advance, bearing);
        file.verticalMetrics(font, glyph, advance, bearing);
    }
    std::int16_t box[4];
    file.fontBox(font, box);
    for (std::uint16_t glyph = 0; glyph < 64; ++glyph) {
        std::unique_ptr<GDataBlock> block;
        file.glyphData(font, glyph % 2 == 0, glyph, block);
        file.glyphDataOffset(font, glyph);
        file.cacheGlyphWithComponents(font, glyph, glyph, glyph % 3 == 0 ? 0 : 4, 4, nullptr);
    }
    for (std::uint16_t code : {0x0, 0x41, 0xA5, 0x100, 0x8140, 0xF041, 0xFFFF}) {
        for (std::int16_t encoding : {1, 3, 4, 16, 17, 23}) {
            file.glyphIndex(font, false, code, encoding);
            file.glyphIndex(font, true, code, encoding);
        }
    }
    fuzz::storeRoundTrip(&file);

    // The same bytes as a file of the font engine, read through the Windows 9x body.
    platform::resetFontCatalogue();
    platform::registerCatalogueFont(
        {"Fuzzed", 400, false, "", std::vector<std::uint8_t>(data, data + size)});
    RealisedFontImage realised("Fuzzed");
    const platform::FontInfo engineInfo = realised.info();
    GTTFontFile95 engine;
    std::int16_t position = 0;
    std::int16_t thickness = 0;
    engine.underlineMetrics(&engineInfo, 12, position, thickness);
    position = 1000;
    engine.strikeoutMetrics(&engineInfo, 12, position, thickness);
    engine.hasRequiredTables(&engineInfo);
    GFontSignature signature;
    for (std::uint16_t glyph : {0, 1, 2, 3, 0x41}) {
        std::unique_ptr<GDataBlock> outline;
        engine.glyphOutline(&engineInfo, true, glyph, glyph, outline, glyph % 2 == 0 ? 16 : 4,
                            &signature);
        engine.glyphOutlineSize(&engineInfo, glyph);
        engine.glyphIndex(&engineInfo, glyph % 2 == 0, glyph, 16);
    }
    for (std::int16_t height : {-12, 40, -2000}) {
        std::vector<std::uint8_t> logical(realised.bytes.begin() + RealisedFontImage::kBlock,
                                          realised.bytes.begin() + RealisedFontImage::kBlock +
                                              FontPrivateBlock::kLogicalFontSize);
        logical[0] = static_cast<std::uint8_t>(height);
        logical[1] = static_cast<std::uint8_t>(height >> 8);
        logical[2] = height > 0 ? 30 : 0; // a width asked
        std::vector<std::uint8_t> physical(platform::kEngineFontInfoSize, 0);
        if (platform::engineRealizeFont(logical.data(), nullptr, physical.data()) == 0) {
            continue;
        }
        const platform::GlyphDrawer draw = [](std::int32_t, std::int32_t,
                                              const platform::MonoGlyph&) {};
        platform::layOutEngineText(*platform::engineFontOf(physical.data()), "Ag\xF0 ", 4, nullptr,
                                   height == -12 ? &draw : nullptr);
        platform::engineDeleteFont(physical.data());
    }
    return 0;
}
