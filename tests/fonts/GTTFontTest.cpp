// TrueType fonts on an in-memory font file: usability, glyph preparation into the file's glyph
// cache, the forwarding of every file operation with the body's physical font and signature,
// the vertical glyph form, metrics, the file's registration when a handle is stored, and the
// stored forms.
#include "fonts/GTTFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GBitmapFontManager95.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "fonts/TrueTypeTables.h"
#include "tests/fonts/FontBodyFixture.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

using truetype_test::TrueTypeBuilder;

// The file double, also logging the size and incoming position of the metric reads and
// answering position + 1.
class MetricsFileDouble : public TrueTypeFileDouble {
public:
    using TrueTypeFileDouble::TrueTypeFileDouble;
    // Static because the pool makes the bodies and a test has no direct hold on them. It outlives
    // a test, so the fixture clears it.
    static inline std::vector<std::string> log;

    // Overwrites whatever position came in, so the caller's result shows that the file's answer is
    // passed on.
    std::int16_t underlineMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& thickness) override {
        log.push_back("underline " + std::to_string(size) + (font != nullptr ? " font" : ""));
        position = -7, thickness = 3;
        return 1;
    }
    // Leaves position as it came in and logs it, which makes the default chosen by the caller
    // visible both in the log and in the result.
    std::int16_t strikeoutMetrics(const platform::FontInfo* font, std::int16_t size,
                                  std::int16_t& position, std::int16_t& width) override {
        log.push_back("strikeout " + std::to_string(size) + " from " + std::to_string(position) +
                      (font != nullptr ? " font" : ""));
        width = 2;
        return 1;
    }
};

// Fonts made here get their file from a global pool that creates metric-logging doubles. The base
// fixture supplies the driver and services, and a test changes the font file with use() before it
// makes the font that should read it.
class TrueTypeFontTest : public FontBodyTest {
protected:
    TrueTypeFontTest() {
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        // Installed before the pool is created, so bodies opened by a test are the logging kind.
        GTTFontFilePool95::setBodyCreator(
            [](std::uint32_t key) -> GTTFontFileImp* { return new MetricsFileDouble(key); });
        MetricsFileDouble::log.clear();
        use(TrueTypeBuilder::sample());
        GTTFontFilePool::createGlobalPool();
    }
    // The creator is static state, so it is put back for tests that run later in the same process.
    ~TrueTypeFontTest() override { GTTFontFilePool95::setBodyCreator(previousCreator); }

    static void use(const TrueTypeBuilder& font) { TrueTypeFileDouble::useFont(font.bytes()); }
    // Calls with the same info ask the pool for the same face, italic flag and weight, so fonts
    // alive at the same time have separate font bodies but share one file body.
    GTTFont font(std::int16_t vertical = 0) {
        GFontSignature signature = testSignature();
        signature.vertical = vertical;
        GFontTransform transform;
        transform.requestEncoding = 5;
        return GTTFont(&info, signature, transform, driver);
    }
    // The cast result is dereferenced unchecked, so the handle must have a TrueType body. A
    // default-made GTTFont must not be passed.
    static GTTFontImp& bodyOf(const GFont& f) { return *kindCast<GTTFontImp>(f.body()); }
    // One byte per character. The length is cut to 16 bits, so codes must stay below 65536
    // characters.
    static GTextString text(const std::string& codes) {
        GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
        for (std::size_t i = 0; i < codes.size(); ++i) {
            bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
        }
        return GTextString(bytes, kWesternEncoding);
    }

    // Member initialisers run before the constructor body, so this keeps the creator that was in
    // force before the fixture installs its own.
    GTTFontFilePool95::BodyCreator previousCreator = GTTFontFilePool95::bodyCreator();
    // Declared before info, which is initialised from it.
    FontInfoImage image{"Sample"};
    platform::FontInfo info = image.info();
};

TEST_F(TrueTypeFontTest, AFileWithoutARequiredTableIsNotUsable) {
    GTTFont complete = font();
    EXPECT_EQ(complete.fontType(), 3);
    EXPECT_EQ(complete.isUsable(), 1);
    EXPECT_TRUE(complete.isKindOf(GBitmapFont::kClassId));
    use(TrueTypeBuilder::sample().drop("post"));
    // A new face name forces a new file body. Opening "Sample" again would share the one that
    // complete still holds, with its "post" table.
    FontInfoImage other("Other");
    const platform::FontInfo otherInfo = other.info();
    GTTFont lacking(&otherInfo, testSignature(), GFontTransform(), driver);
    EXPECT_EQ(lacking.isUsable(), 0);

    GTTFontFilePool::destroyGlobalPool();
    // The font body is still made and knows its type, but it has no file handle behind it, so
    // readiness, usability and table loads answer 0 instead of failing.
    GTTFont noPool = font();
    EXPECT_EQ(noPool.fontType(), 3);
    EXPECT_EQ(noPool.isUsable(), 0) << "without the pool there is no file";
    EXPECT_EQ(noPool.body()->isReady(), 0);
    std::unique_ptr<GDataBlock> block;
    EXPECT_EQ(noPool.loadTable(truetype::kHead, false, block), 0u);
}

// The sample has glyphs 0 to 3. Raising the count to 5 lets glyph 4 pass the count check, so the
// failure for "B" comes later, when its data is looked up.
TEST_F(TrueTypeFontTest, GlyphPreparationFillsTheFileCacheAndTriesEveryCode) {
    // "B" maps to a glyph that the counts admit but "loca" lacks.
    use(TrueTypeBuilder::sample().maxp(5).cmap(4, {{'A', 1}, {'B', 4}, {'C', 2}}));
    GTTFont f = font();
    GTTFontImp& body = bodyOf(f);
    EXPECT_EQ(body.cacheGlyphRange(GFont::kPrepareBitmap, 0), 1);
    EXPECT_EQ(TrueTypeFileDouble::calls().total(), 0) << "a bitmap request fetches nothing";

    // "A" caches glyph 1, "B" fails on glyph 4, and "C" still caches glyph 2. One failure makes
    // the whole answer 0, but it does not end the loop.
    EXPECT_EQ(body.cacheTextGlyphs(text("ABC"), GFont::kPrepareTrueType), 0);
    const GGlyphCache* glyphs = body.fontFile()->body()->glyphCache();
    ASSERT_NE(glyphs, nullptr);
    std::unique_ptr<GDataBlock> data;
    EXPECT_EQ(body.fontFile()->cachedGlyphData(1, data), 1);
    EXPECT_EQ(body.fontFile()->cachedGlyphData(2, data), 1) << "the code after the failure";
    EXPECT_EQ(body.fontFile()->cachedGlyphData(4, data), 0);
    // The same call without "B" answers 1, so the 0 above came from that one code.
    EXPECT_EQ(body.cacheTextGlyphs(text("AC"), GFont::kPrepareTrueType), 1);
    EXPECT_EQ(body.fontVersion(), 0u) << "the renderer's cache did not grow";
    EXPECT_EQ(body.renderer(), nullptr);
    EXPECT_EQ(body.cacheGlyphRange(GFont::kPrepareTrueType, kWesternEncoding), 0)
        << "B is in the range";

    // Through the handle: readiness is the file's preload.
    EXPECT_EQ(f.prepareGlyphRange(GFont::kPrepareBitmap, 0), 1);
    // The body answered the same bitmap request above without a single file call. The request
    // through the handle, in contrast, leaves the file preloaded.
    EXPECT_TRUE(body.fontFile()->body()->preloaded());
}

TEST_F(TrueTypeFontTest, FileOperationsTakeThePhysicalFontAndTheSignature) {
    GTTFont f = font();
    std::unique_ptr<GDataBlock> block;
    EXPECT_EQ(f.cachedTableLength(truetype::kHead), 54u);
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(f.readTableBytes(truetype::kHead, 18, false, bytes, 2), 2u);
    // Table bytes are big-endian as in the font file: 0x08 and 0x00 at offset 18 make 2048.
    EXPECT_EQ(bytes[0] << 8 | bytes[1], 2048) << "units per em";
    EXPECT_EQ(f.loadTable(truetype::kMaxp, true, block), 32u);
    EXPECT_EQ(f.glyphIndex('B', kWesternEncoding), 2);
    EXPECT_GT(f.glyphData(true, 1, block), 0u);
    // The length of glyph 1 equals the offset of glyph 2, because glyph 1 starts at offset 0 in
    // the sample and glyph 2 follows it directly.
    EXPECT_EQ(f.glyphDataOffset(2), f.glyphData(false, 1, block));
    std::int16_t box[4] = {};
    // The answer 8 matches the byte size of the four 16-bit values filled in.
    EXPECT_EQ(f.fontBox(box), 8);
    EXPECT_EQ((std::vector<int>{box[0], box[1], box[2], box[3]}),
              (std::vector<int>{0, -200, 1000, 800}));
    std::uint16_t count = 0;
    EXPECT_EQ(f.numGlyphs(count), 1);
    EXPECT_EQ(count, 4);
    std::int16_t descender = 0;
    EXPECT_EQ(f.typoDescender(descender), 1);
    EXPECT_EQ(descender, -200);
    std::uint16_t advance = 0;
    std::int16_t bearing = 0;
    EXPECT_EQ(f.horizontalMetrics(2, advance, bearing), 1);
    EXPECT_EQ(advance, 600);
    EXPECT_EQ(bearing, 20);
    EXPECT_EQ(f.verticalMetrics(2, advance, bearing), 0) << "no vertical metrics";
    EXPECT_EQ(f.glyphOutlineSize('A'), 86u);

    // The outline is kept with the keep flag and answered from the glyph cache after.
    EXPECT_EQ(f.glyphOutline(true, 1, 'A', block, 0), 12u);
    EXPECT_EQ(f.glyphOutline(false, 1, 'A', block, 0), 12u);
    EXPECT_EQ(TrueTypeFileDouble::calls().glyphOutline, 1);
    ASSERT_NE(block, nullptr);
    // The double puts the requested character into the last of its 12 bytes, so this shows that
    // the kept outline is the one for 'A'.
    EXPECT_EQ(block->data()[11], 'A');

    // Without a physical font the double reads nothing: every answer came with it.
    f.setPhysicalFont(nullptr);
    // "post" has not been asked for earlier in this test, so no previous read here can supply the
    // answer.
    EXPECT_EQ(f.cachedTableLength(truetype::kPost), 0u);

    // A handle without a TrueType body answers 0 and an empty block.
    GTTFont empty;
    // The block starts out filled to show that a call without a body clears it instead of leaving
    // old data for the caller.
    block = GDataBlock::allocate(4);
    EXPECT_EQ(empty.glyphData(true, 1, block), 0u);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(empty.glyphIndex('A', kWesternEncoding), 0);
    EXPECT_EQ(empty.fontBox(box), 0);
}

// The substitution maps glyph 1 to 3. 'A' is glyph 1 and becomes 3 only when the signature is
// vertical; 'B' is glyph 2, has no entry and stays 2.
TEST_F(TrueTypeFontTest, AVerticalFaceTakesTheVerticalFormOfItsGlyphs) {
    use(TrueTypeBuilder::sample().gsubVert({{1, 3}}));
    EXPECT_EQ(font(1).glyphIndex('A', kWesternEncoding), 3);
    EXPECT_EQ(font(0).glyphIndex('A', kWesternEncoding), 1);
    EXPECT_EQ(font(1).glyphIndex('B', kWesternEncoding), 2) << "a glyph without a vertical form";
}

TEST_F(TrueTypeFontTest, UnderlineAndStrikeOutComeFromTheFileWithTheEmHeight) {
    GTTFont f = font();
    std::int16_t position = 0;
    std::int16_t thickness = 0;
    EXPECT_EQ(f.underlineMetrics(position, thickness), 1);
    EXPECT_EQ(position, -7);
    // position still holds -7 from the underline call, yet the file is handed 40. The font sets
    // its default before it asks the file, so an old value from the caller does not leak through.
    EXPECT_EQ(f.strikeoutMetrics(position, thickness), 1);
    EXPECT_EQ(position, 40) << "the file left the default, the ascent";
    EXPECT_EQ(thickness, 2);
    EXPECT_EQ(MetricsFileDouble::log,
              (std::vector<std::string>{"underline 34 font", "strikeout 34 from 40 font"}));
}

// Storing a font has a side effect: its file is registered in the pool's dictionary under the
// driver's key, so that the file can be written with the job and found again at replay.
TEST_F(TrueTypeFontTest, AStoredHandleRegistersItsFileForTheOwnersJob) {
    GTTFont f = font();
    GTTFontFileImp* file = bodyOf(f).fontFile()->body();
    KitBinaryFile pages;
    f.saveGuts(pages);
    EXPECT_TRUE(file->hasOwner(kKey));
    EXPECT_TRUE(GTTFontFilePool::instance()->dictionary().contains(file->key()));
    EXPECT_EQ(f.body()->saveFlag(), 1);

    // Made from the same info, so it shares the file body under test. That is why checking file
    // for owner 0 says something about this save.
    GTTFont ownerless(&info, testSignature(), GFontTransform(), nullptr);
    KitBinaryFile more;
    ownerless.saveGuts(more);
    EXPECT_FALSE(file->hasOwner(0)) << "key 0 names no driver";
}

TEST_F(TrueTypeFontTest, TakeOverMovesTheRendererAndKeepsTheFile) {
    // Set before the fonts are made, because the test needs newer to have a renderer that can be
    // moved.
    services.rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
    GTTFont held = font();
    GTTFont newer = font();
    // Raw pointers taken before the move let the checks compare identity: the renderer object
    // itself changes owner, and each body keeps the file handle it had.
    const GBitmapFontManager* renderer = bodyOf(newer).renderer();
    const GTTFontFile* file = bodyOf(held).fontFile();
    ASSERT_NE(renderer, nullptr);
    bodyOf(held).takeOver(*newer.body());
    EXPECT_EQ(bodyOf(held).renderer(), renderer);
    EXPECT_EQ(bodyOf(newer).renderer(), nullptr);
    EXPECT_EQ(bodyOf(held).fontFile(), file);
    EXPECT_NE(bodyOf(newer).fontFile(), nullptr);
}

TEST_F(TrueTypeFontTest, StoredFormsRoundTripAndFindThePooledFile) {
    GTTFont f = font();
    // Kept to show that a restored font ends up on this very object and not on a copy. Storing
    // registers it in the dictionary, where the read finds it by key.
    GTTFontFileImp* file = bodyOf(f).fontFile()->body();
    f.body()->markDirty(kKey);
    for (short kind : kKinds) {
        SCOPED_TRACE(kind);
        for (const MPersistent* object :
             {static_cast<const MPersistent*>(f.body()), static_cast<const MPersistent*>(&f)}) {
            bool failed = true;
            auto back = restoreAs(kind, storeAs(kind, object), &failed);
            ASSERT_FALSE(failed);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->isA(), object->isA());
        }
        auto back = restoreAs(kind, storeAs(kind, f.body()));
        auto* body = kindCast<GTTFontImp>(back.get());
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isEqualTo(*f.body()));
        ASSERT_NE(body->fontFile(), nullptr);
        EXPECT_EQ(body->fontFile()->body(), file);
    }
    // The size computed in advance must equal the bytes written, or space reserved from it would
    // not fit.
    EXPECT_EQ(storeOnFile(f.body()).size(), kitRecursiveStoreSize(f.body()));
    EXPECT_EQ(ownPart(f).size(), 16u + 4 + 4);

    // A file handle that found no body is stored as none.
    GTTFontFilePool::instance()->reset();
    // The reset before this is needed as well: f still holds its file body, and without the reset
    // the next font would share it and never turn to the missing creator.
    GTTFontFilePool95::setBodyCreator(nullptr);
    GTTFont bodiless = font();
    ASSERT_NE(bodyOf(bodiless).fontFile(), nullptr);
    auto back = restoreAs(kBinaryFileKind, storeAs(kBinaryFileKind, bodiless.body()));
    ASSERT_NE(kindCast<GTTFontImp>(back.get()), nullptr);
    EXPECT_EQ(kindCast<GTTFontImp>(back.get())->fontFile(), nullptr);
    // The size calculation has to leave the bodiless file handle out too, just as the save does.
    EXPECT_EQ(storeOnFile(bodiless.body()).size(), kitRecursiveStoreSize(bodiless.body()));

    // Another version stops the read, of the body and of the handle.
    KitBinaryFile bitmapPart;
    bodyOf(bodiless).GBitmapFontImp::saveGuts(bitmapPart);
    KitBinaryFile saved;
    bodiless.body()->saveGuts(saved);
    std::vector<std::uint8_t> bytes = saved.contents();
    // The bitmap font's part is written first, so its length is the offset at which the TrueType
    // body's own version begins.
    bytes.at(bitmapPart.contents().size()) = 2;
    KitBinaryFile otherBody(bytes);
    GTTFontImp restored;
    EXPECT_FALSE(restored.restoreGuts(otherBody));
    KitBinaryFile handle;
    f.saveGuts(handle);
    bytes = handle.contents();
    // In the stored handle the version is looked for from the end instead: it begins the last four
    // bytes.
    bytes[bytes.size() - 4] = 2;
    KitBinaryFile otherHandle(bytes);
    GTTFont fresh;
    EXPECT_FALSE(fresh.restoreGuts(otherHandle));
}

} // namespace
