/*
 * Checks glyph rendering, emboldening, caching, storing and scaling against a scripted engine, and
 * once against FreeType's own drawing. The fixture installs the engine routines globally;
 * rendering a glyph that is not kept asks first for its metrics, then for its bitmap, and the
 * calls are logged in static state that the fixture resets. Bitmaps are compared as sets of (row,
 * column) pixels. Later fixtures build on the first: one adds font bodies that get their renderer
 * from the font services, the next wraps such a font in a scaler.
 */
#include "fonts/GBitmapFontManager95.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GBitmapGlyphCacheNode.h"
#include "fonts/GGlyphCache.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/SystemInfo.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RealisedFontImage.h"
#include "tests/support/TestFontKinds.h"

namespace {

using Pixels = std::set<std::pair<int, int>>; // (row, column)

// A bitmap of rowBytes-wide rows with the pixels set.
std::vector<std::uint8_t> bitmapOf(const Pixels& pixels, std::uint32_t rowBytes,
                                   std::uint32_t rows) {
    std::vector<std::uint8_t> bits(rowBytes * rows, 0);
    for (auto [r, c] : pixels) {
        // The leftmost pixel is the high bit of its byte: column 9 is bit 0x40 of byte 1.
        bits[r * rowBytes + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
    }
    return bits;
}

// The inverse of bitmapOf. It walks the full row width, padding columns included, so a stray bit
// beyond the glyph's black box shows up as an extra pixel.
Pixels pixelsOf(const std::uint8_t* bits, std::uint32_t rowBytes, std::uint32_t rows) {
    Pixels pixels;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < rowBytes * 8; ++c) {
            if ((bits[r * rowBytes + c / 8] & (0x80 >> (c % 8))) != 0) {
                pixels.insert({int(r), int(c)});
            }
        }
    }
    return pixels;
}

// The engine's glyph: a scripted picture of a black box, its origin and advance; the bitmap
// call may report another black box, fail, or write nothing. Every call is logged.
struct Engine {
    // Static because the engine is reached through plain function pointers that carry no object. A
    // value changed by one test would leak into the next without reset().
    static inline std::vector<std::string> calls;
    static inline Pixels picture;
    static inline UINT16 boxX = 10, boxY = 12, bitmapBoxX = 10, bitmapBoxY = 12;
    static inline INT16 originX = 1, originY = 9, advance = 11;
    static inline bool metricsFail = false, bitmapFails = false;

    static void reset() {
        calls.clear();
        picture = {{0, 0}, {5, 4}, {11, 9}};
        boxX = bitmapBoxX = 10;
        boxY = bitmapBoxY = 12;
        originX = 1, originY = 9, advance = 11;
        metricsFail = bitmapFails = false;
    }
    static INT16 context(const void*, INT16 tenths) {
        calls.push_back("context " + std::to_string(tenths));
        return 1;
    }
    static DWORD glyph(HANDLE16 dc, const void*, UINT16 code, UINT16 format, BYTE* buffer,
                       DWORD size, platform::GLYPHMETRICS* metrics) {
        calls.push_back("glyph " + std::to_string(code) + " format " + std::to_string(format) +
                        " dc " + std::to_string(dc) + " size " + std::to_string(size));
        // Leaves before the metrics are written, so the caller sees whatever it had put there
        // itself.
        if (format == platform::kGlyphMetrics && metricsFail) {
            return 0;
        }
        // The two calls can report different boxes. The metrics are filled in before the bitmap
        // call can fail, so a failing call still reports a box.
        const bool bitmap = format == platform::kGlyphBitmap;
        *metrics = {
            bitmap ? bitmapBoxX : boxX, bitmap ? bitmapBoxY : boxY, originX, originY, advance, 0};
        if (!bitmap) {
            return 1;
        }
        // The buffer stays as the caller prepared it.
        if (bitmapFails) {
            return 0;
        }
        // The picture is drawn in 4-byte rows over boxY rows, so its pixels must lie within 32
        // columns and boxY rows. The copy below is cut to the size the caller offered.
        const std::vector<std::uint8_t> bits = bitmapOf(picture, 4, boxY);
        std::memcpy(buffer, bits.data(), std::min<std::size_t>(bits.size(), size));
        return size;
    }
};

class BitmapFontManagerTest : public TextStoreTest {
protected:
    // The script is reset before the routines are installed, so each test starts from the same 10
    // x 12 glyph and an empty log.
    BitmapFontManagerTest() {
        Engine::reset();
        platform::GraphicsInterface routines;
        routines.engineSetFontContext = &Engine::context;
        routines.engineGetGlyphBmp = &Engine::glyph;
        platform::setGraphicsInterface(routines);
    }
    // Both settings are process-wide. The system info is reset as well because a test turns the
    // double-byte setting on and could stop halfway on a failed assertion.
    ~BitmapFontManagerTest() override {
        platform::resetGraphicsInterface();
        platform::resetSystemInfo();
    }

    std::uint32_t render(std::uint16_t code, std::int16_t keep, float angle, std::int16_t em,
                         std::int16_t embolden, const platform::FontInfo* font) {
        // Dropping the previous block first makes sure that whatever a test finds in out came from
        // this call.
        out.reset();
        return renderer.glyphBitmap(font, code, keep, angle, em, 1.0f, 1.0f, box, out, embolden);
    }

    // The order of these members matters: info is taken from image, so image must be built first,
    // and out goes before renderer on destruction, because it may merely view bits in the
    // renderer's cache. The 77 turns up again as the DC in the logged bitmap call.
    RealisedFontImage image{"Arial", 400, 0, -2048, 77};
    platform::FontInfo info = image.info();
    GBitmapFontManager95 renderer;
    GGlyphBox box;
    std::unique_ptr<GDataBlock> out;
};

TEST_F(BitmapFontManagerTest, EmboldenAmountsFromTheEmHeight) {
    // The amount grows with the em height but does not fall below 1, not even for a height of zero
    // or a negative one.
    for (auto [em, amount] : {std::pair<std::int16_t, std::int16_t>{20, 1},
                              {100, 2},
                              {200, 5},
                              {32767, 980},
                              {0, 1},
                              {-300, 1}}) {
        std::int16_t dx = 0, dy = 0;
        renderer.emboldenAmount(dx, dy, em);
        EXPECT_EQ(dx, amount) << em;
        EXPECT_EQ(dy, amount) << em;
    }
}

TEST_F(BitmapFontManagerTest, OffsetsAtRightAnglesAndInGeneral) {
    struct Case {
        float angle, xScale, yScale;
        std::int16_t x1, y1, x2, y2;
    };
    // At right angles the scales of 9 have no effect and the amounts of 3 come through whole. At
    // 45 degrees the first offset pair follows xScale and the second yScale: 3 x 0.707 x 2 = 4.24
    // gives 4, and 3 x 0.707 x 1 = 2.12 gives 2. Scales that are not finite give no offset.
    for (const Case& c :
         {Case{0, 9, 9, 3, 0, 0, 3}, Case{90, 9, 9, 0, 3, -3, 0}, Case{180, 9, 9, -3, 0, 0, -3},
          Case{270, 9, 9, 0, -3, 3, 0}, Case{45, 2, 1, 4, 4, -2, 2},
          Case{45, std::nanf(""), HUGE_VALF, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.angle);
        // Starting from 7, a value that no case expects, shows that all four results are written,
        // zeros included.
        std::int16_t x1 = 7, y1 = 7, x2 = 7, y2 = 7;
        renderer.emboldenOffsets(x1, y1, x2, y2, c.angle, c.xScale, c.yScale, 3, 3);
        EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
    }
}

TEST_F(BitmapFontManagerTest, EmboldenGrowsRightAndUpAt0AndLeftAndDownAt180) {
    for (float angle : {0.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        // An em height of 100 emboldens by 2 dots, so the 12 rows become 14. The width of 10 + 2
        // is padded to 32 columns, 4 bytes a row.
        ASSERT_EQ(render('A', 0, angle, 100, 1, &info), 4u * 14);
        EXPECT_EQ(box.width, 32);
        EXPECT_EQ(box.height, 14);
        // Only the side that grows moves the origin: upward growth at 0 degrees raises originY
        // from 9 to 11, leftward growth at 180 lowers originX from 1 to -1.
        EXPECT_EQ(box.originX, angle == 0 ? 1 : -1);
        EXPECT_EQ(box.originY, angle == 0 ? 11 : 9);
        EXPECT_EQ(box.advance, 11);
        Pixels expected;
        // Each dot becomes a 3 x 3 block. Rows count downwards from the top, so two new rows above
        // push the old picture down: at 0 degrees the dot (0, 0) covers rows 0 to 2 and columns 0
        // to 2.
        for (auto [r, c] : Engine::picture) {
            for (int a = 0; a <= 2; ++a) {
                for (int b = 0; b <= 2; ++b) {
                    expected.insert(angle == 0 ? std::pair{r + 2 - b, c + a}
                                               : std::pair{r + b, c + 2 - a});
                }
            }
        }
        EXPECT_EQ(pixelsOf(out->data(), 4, 14), expected);
    }
}

TEST_F(BitmapFontManagerTest, EmboldeningThatWouldStallKeepsThePlainGlyph) {
    // 255 x 255 at 30 degrees: scales of 40 smear 2 x 40 dots, scales of 1500 give a 2.4 MB
    // bitmap smeared over thousands of steps.
    for (const float scale : {40.0f, 1500.0f}) {
        SCOPED_TRACE(scale);
        // A row of 255 dots takes 32 bytes, which makes 8160 bytes in all.
        const std::uint32_t glyphSize = GBitmapFontManager::rowBytes(255) * 255;
        // The test never deletes this array: it goes over to embolden, and when the glyph stays
        // plain, out ends up holding this very pointer.
        auto* glyph = new std::uint8_t[glyphSize]();
        glyph[0] = 0x80;
        // These locals hide the fixture's box and out, so each scale starts afresh.
        GGlyphBox box{0, 0, 255, 255, 0};
        std::uint32_t size = glyphSize;
        std::unique_ptr<GDataBlock> out;
        renderer.embolden(glyph, 255, 255, 30.0f, scale, scale, 100, box, size, out);
        ASSERT_NE(out, nullptr);
        // The smaller scale is still emboldened, which shows that the limit does not simply refuse
        // large glyphs.
        if (scale == 40.0f) {
            EXPECT_GT(size, glyphSize);
            EXPECT_GT(box.width, 255);
        } else {
            // When emboldening is given up, size and box must stay as they were, since they
            // describe the bitmap handed back.
            EXPECT_EQ(size, glyphSize);
            EXPECT_EQ(out->data(), glyph);
            EXPECT_EQ(box.width, 255);
            EXPECT_EQ(box.height, 255);
        }
    }
}

TEST_F(BitmapFontManagerTest, ADiagonalStepThickensTheSourceRightFirst) {
    std::vector<std::uint8_t> source = bitmapOf({{2, 3}}, 4, 4);
    std::vector<std::uint8_t> destination(16, 0);
    // The step is one column right and one row up. With 0 as the last argument the source is first
    // thickened, (2, 3) gaining (2, 4), and then both dots are copied to row 1. The answer 1 is
    // what the next smear takes as its last argument.
    EXPECT_EQ(renderer.smear(source.data(), destination.data(), 4, 4, 1, 1, 0), 1);
    EXPECT_EQ(pixelsOf(source.data(), 4, 4), (Pixels{{2, 3}, {2, 4}}));
    EXPECT_EQ(pixelsOf(destination.data(), 4, 4), (Pixels{{2, 3}, {2, 4}, {1, 4}, {1, 5}}));
    // Once done, a second diagonal smear does not thicken again.
    std::vector<std::uint8_t> again = bitmapOf({{2, 3}}, 4, 4);
    // Cleared so that only the dots of the second call are compared.
    std::fill(destination.begin(), destination.end(), 0);
    EXPECT_EQ(renderer.smear(again.data(), destination.data(), 4, 4, 1, 1, 1), 1);
    EXPECT_EQ(pixelsOf(destination.data(), 4, 4), (Pixels{{2, 3}, {1, 4}}));
}

TEST_F(BitmapFontManagerTest, OrShiftedMovesByRowsAndBitsAndDropsWhatFallsOff) {
    struct Case {
        std::int32_t rows;
        std::int16_t bits;
        Pixels expected;
    };
    const Pixels source{{0, 0}, {1, 31}, {2, 7}};
    // Positive rows move the picture up, positive bits move it right. With 9 bits, the dot at
    // column 31 would land on 40 and is dropped. A shift of 4 rows in this 4-row bitmap acts like
    // none, and 40 bits in a 32-bit row act like 8.
    for (const Case& c :
         {Case{0, 9, {{0, 9}, {2, 16}}}, Case{1, 0, {{0, 31}, {1, 7}}},
          Case{-1, -7, {{2, 24}, {3, 0}}}, Case{4, 0, source}, Case{0, 40, {{0, 8}, {2, 15}}}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " " << c.bits);
        std::vector<std::uint8_t> from = bitmapOf(source, 4, 4);
        std::vector<std::uint8_t> to(16, 0);
        renderer.orShifted(from.data(), to.data(), 4, 4, c.rows, c.bits);
        EXPECT_EQ(pixelsOf(to.data(), 4, 4), c.expected);
    }
}

TEST_F(BitmapFontManagerTest, NoEmboldeningOnADoubleByteSystemOrWhenTheBitmapBoxDisagrees) {
    platform::setDoubleByteEnabled(true);
    // Emboldening is asked for here, yet the glyph keeps its 12 rows.
    EXPECT_EQ(render('A', 0, 0, 100, 1, &info), 4u * 12);
    EXPECT_EQ(pixelsOf(out->data(), 4, 12), Engine::picture);
    // Turned off again so that the next render can be stopped only by the disagreeing boxes.
    platform::setDoubleByteEnabled(false);
    // A bitmap call that reports a bigger black box than the one that sized the buffer.
    Engine::bitmapBoxX = 40;
    // The box in the answer is still the one from the metrics call, 10 columns padded to 32, not
    // the 40 reported later.
    EXPECT_EQ(render('A', 0, 0, 100, 1, &info), 4u * 12);
    EXPECT_EQ((std::vector<int>{box.originX, box.originY, box.width, box.height}),
              (std::vector<int>{1, 9, 32, 12}));
}

TEST_F(BitmapFontManagerTest, EngineCallsAndTheirArguments) {
    // The angle goes to the engine in tenths of a degree, cut and not rounded: 45.67 becomes 456.
    // The metrics call needs neither DC nor buffer; the bitmap call gets the font's DC and 4 x 12
    // = 48 bytes.
    EXPECT_EQ(render('B', 0, 45.67f, 100, 0, &info), 48u);
    EXPECT_EQ(Engine::calls,
              (std::vector<std::string>{"context 456", "glyph 66 format 4 dc 0 size 0",
                                        "glyph 66 format 1 dc 77 size 48"}));
    EXPECT_EQ(out->length(), 48u);
    EXPECT_TRUE(out->owned());
}

TEST_F(BitmapFontManagerTest, FailuresAnswerAnEmptyOwnedBlock) {
    box = {5, 5, 5, 5, 5};
    // Without a physical font the engine is not called, and although keeping was requested,
    // nothing enters the cache. The caller still gets a block, one with no data.
    EXPECT_EQ(render('A', 1, 0, 100, 0, nullptr), 0u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->length(), 0u);
    EXPECT_EQ(out->data(), nullptr);
    EXPECT_TRUE(out->owned());
    EXPECT_TRUE(Engine::calls.empty());
    EXPECT_EQ(renderer.cacheSize(), 0u);

    // A failing bitmap call without a black box: nothing.
    Engine::bitmapFails = true;
    // Failure is judged by the reported box, not by the call's return value: a width of 0 means no
    // glyph, while the width of 10 further down keeps the buffer.
    Engine::bitmapBoxX = 0;
    EXPECT_EQ(render('A', 1, 0, 100, 1, &info), 0u);
    EXPECT_EQ(out->length(), 0u);
    EXPECT_EQ(box.width, 0);
    EXPECT_EQ(renderer.cacheSize(), 0u);

    // A failing bitmap call that still reports one: the zero-filled buffer.
    Engine::bitmapBoxX = 10;
    EXPECT_EQ(render('A', 0, 0, 100, 0, &info), 48u);
    EXPECT_EQ(out->length(), 48u);
    // The engine wrote nothing, so an empty picture here depends on the buffer being zeroed before
    // the call.
    EXPECT_TRUE(pixelsOf(out->data(), 4, 12).empty());
}

TEST_F(BitmapFontManagerTest, AFailingMetricsCallLeavesAnEmptyBox) {
    Engine::metricsFail = true;
    box = {5, 5, 5, 5, 5};
    // The answer is 1 although the engine failed, so callers cannot tell from it. The old values
    // of 5 must be replaced by zeros and not left standing.
    EXPECT_EQ(renderer.glyphBox(&info, 'A', 0.0f, box), 1);
    EXPECT_EQ((std::vector<int>{box.originX, box.originY, box.width, box.height, box.advance}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(render('A', 1, 0, 100, 0, &info), 0u);
    EXPECT_EQ(out->length(), 0u);
}

TEST_F(BitmapFontManagerTest, AKeptGlyphIsAnsweredFromTheCacheAsAView) {
    // The glyph is kept in its emboldened form, 14 rows high, which is what the later lookups
    // find.
    EXPECT_EQ(renderer.cacheGlyph(&info, 'A', 0.0f, 100, 1.0f, 1.0f, 1), 1);
    EXPECT_EQ(renderer.cacheSize(), 1u);
    const std::vector<std::string> before = Engine::calls;
    // A marker: the cache holds no advance, so the caller's own value must come through unchanged.
    box.advance = 99;
    // No physical font and no engine call needed now.
    EXPECT_EQ(render('A', 0, 0, 100, 1, nullptr), 4u * 14);
    EXPECT_EQ(Engine::calls, before);
    // The block merely points at bits the cache holds, so it must not be used after the renderer
    // or its cache is gone.
    EXPECT_FALSE(out->owned());
    EXPECT_EQ((std::vector<int>{box.originX, box.originY, box.width, box.height, box.advance}),
              (std::vector<int>{1, 11, 32, 14, 99}));
    GGlyphBox kept{0, 0, 0, 0, 7};
    // The box lookup goes by the cache too, so it reports the emboldened height of 14 where the
    // engine would say 12.
    EXPECT_EQ(renderer.glyphBox(nullptr, 'A', 0.0f, kept), 1);
    EXPECT_EQ(kept.height, 14);
    EXPECT_EQ(kept.advance, 7);
    // Plain rendering for output keeps nothing.
    render('C', 0, 0, 100, 0, &info);
    EXPECT_EQ(renderer.cacheSize(), 1u);
}

TEST_F(BitmapFontManagerTest, AKeptNodeWithoutBitsIsNoKeptGlyph) {
    EXPECT_EQ(renderer.cacheGlyph(&info, 'A', 0.0f, 100, 1.0f, 1.0f, 0), 1);
    // As a stored cache may bring it.
    renderer.glyphCache()->insert('B', new GBitmapGlyphCacheNode(nullptr, {1, 2, 32, 4}));
    // Having no bits, the node counts as not kept, and without a physical font there is nothing to
    // render from.
    EXPECT_EQ(render('B', 0, 0, 100, 0, nullptr), 0u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->length(), 0u);
    // 4 bytes x 4 rows = 16: the size comes from the node's box, not from the engine's 12 rows.
    EXPECT_EQ(render('B', 0, 0, 100, 0, &info), 16u) << "the engine renders into the kept box";
    EXPECT_TRUE(out->owned());
}

TEST_F(BitmapFontManagerTest, StoredFormWithItsGlyphCacheRoundTrips) {
    GBitmapFontManager95 empty;
    const std::vector<std::uint8_t> stored = storeOnFile(&empty);
    ASSERT_GE(stored.size(), 12u);
    EXPECT_EQ(std::vector<std::uint8_t>(stored.end() - 12, stored.end()),
              hexBytes("01000000 FFFF0000 01000000"));
    renderer.cacheGlyph(&info, 'A', 0.0f, 100, 1.0f, 1.0f, 0);
    // The size announced beforehand must equal the bytes really written, both with an empty cache
    // and with a kept glyph.
    for (const GBitmapFontManager95* r : {&empty, &renderer}) {
        EXPECT_EQ(storeOnFile(r).size(), kitRecursiveStoreSize(r));
    }
    for (short kind : {kBinaryFileKind, short{kKitBinaryStream}, short{kKitPortableStream}}) {
        SCOPED_TRACE(kind);
        // Starts as true so that the check below passes only if the restore really reports
        // success.
        bool failed = true;
        auto back = restoreAs(kind, storeAs(kind, &renderer), &failed);
        ASSERT_FALSE(failed);
        auto* read = kindCast<GBitmapFontManager95>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(renderer));
        EXPECT_EQ(read->cacheSize(), 1u);
        GGlyphBox kept;
        std::unique_ptr<GDataBlock> bitmap;
        ASSERT_EQ(read->findKeptGlyph('A', bitmap, kept), 1);
        // Comparing dots and not only sizes shows that the bits themselves survive the trip,
        // padding columns included.
        EXPECT_EQ(pixelsOf(bitmap->data(), 4, 12), Engine::picture);
    }
    // A copy has no cache; a wrong-kind reference in place of the cache is dropped.
    std::unique_ptr<GBitmapFontManager95> copy(renderer.copy());
    EXPECT_EQ(copy->glyphCache(), nullptr);
    // Equality takes the cache into account, so a copy without one differs from its source.
    EXPECT_FALSE(copy->isEqualTo(renderer));
}

} // namespace

namespace {

// Bitmap bodies on the scripted engine, with renderers from the font services.
class BitmapFontTest : public BitmapFontManagerTest {
protected:
    BitmapFontTest() {
        // Must be set before a font is made, since bodies get their renderer through this hook.
        services.rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
    }
    // The font's own weight stays 400, so a requested weight above it is what brings emboldening.
    // The height of 100 gives the same 2 dots as in the renderer tests. The font refers to the
    // fixture's info by pointer.
    GBitmapFont font(std::uint16_t requestedWeight = 400) {
        GFontSignature signature = testSignature();
        signature.weight = 400;
        signature.height = 100;
        signature.ascent = 25;
        signature.xScale = signature.yScale = 1.0f;
        GFontTransform transform;
        transform.requestedWeight = requestedWeight;
        return GBitmapFont(&info, signature, transform, nullptr);
    }
    // The cast's result is used unchecked, so the font must have a bitmap body.
    static GBitmapFontImp& bodyOf(const GFont& f) { return *kindCast<GBitmapFontImp>(f.body()); }
};

TEST_F(BitmapFontTest, AHeavierRequestedWeightEmboldensThroughTheBody) {
    // Weight 700 against the font's own 400 adds 2 rows, 14 in all; an equal weight adds none.
    for (auto [weight, height] : {std::pair<std::uint16_t, int>{700, 14}, {400, 12}}) {
        GBitmapFont f = font(weight);
        EXPECT_EQ(f.fontType(), 1);
        EXPECT_EQ(f.isUsable(), 1);
        GGlyphBox glyph;
        std::unique_ptr<GDataBlock> bits;
        EXPECT_EQ(f.glyphBitmap('A', 0, glyph, bits), 4u * height);
        EXPECT_EQ(glyph.height, height);
        GGlyphBox only;
        // Nothing was kept, so this box comes from the engine and shows the plain 12 rows even for
        // the heavier weight.
        EXPECT_EQ(f.glyphBox('A', only), 1);
        EXPECT_EQ(only.height, 12);
    }
}

TEST_F(BitmapFontTest, GlyphPreparationKeepsGlyphsAndRaisesTheVersionOnlyWhenTheCacheGrew) {
    GBitmapFont f = font();
    GBitmapFontImp& body = bodyOf(f);
    // Preparing glyphs of the other font type succeeds without doing anything on a bitmap body.
    EXPECT_EQ(body.cacheGlyphRange(GFont::kPrepareTrueType, 0), 1);
    EXPECT_TRUE(Engine::calls.empty());
    EXPECT_EQ(body.cacheGlyph('A', 0), 1);
    EXPECT_EQ(body.fontVersion(), 1u);
    EXPECT_EQ(body.cacheGlyph('A', 0), 1); // kept already
    EXPECT_EQ(body.fontVersion(), 1u);
    // An empty box gives an empty bitmap, which is not kept, so the version stays at 1 although
    // the call succeeds.
    Engine::boxX = 0; // a glyph without bits is not kept
    EXPECT_EQ(body.cacheGlyph('B', 0), 1);
    EXPECT_EQ(body.fontVersion(), 1u);
    Engine::boxX = 10;
    GByteArray codes(2);
    codes.setAt(0, 'C'), codes.setAt(1, 'D');
    const GTextString text(codes, 0);
    // Two new glyphs raise the cache from 1 to 3 and the version with it.
    EXPECT_EQ(body.cacheTextGlyphs(text, GFont::kPrepareBitmap), 1);
    EXPECT_EQ(body.renderer()->cacheSize(), 3u);
    EXPECT_EQ(body.fontVersion(), 3u);
    EXPECT_EQ(body.cacheGlyphRange(GFont::kPrepareBitmap, 0), 1);
    // The range covers 224 codes. A, C and D are among them and already kept, so 221 are added and
    // the total is 224.
    EXPECT_EQ(body.renderer()->cacheSize(), 3u + 224 - 3);
}

TEST_F(BitmapFontTest, TakeOverMovesTheRendererWithItsGlyphs) {
    GBitmapFont held = font();
    GBitmapFont newer = font();
    bodyOf(newer).cacheGlyph('A', 0);
    // Remembered before the move, so that the pointer can be compared with what the other body
    // holds afterwards.
    const GBitmapFontManager* renderer = bodyOf(newer).renderer();
    bodyOf(held).takeOver(*newer.body());
    EXPECT_EQ(bodyOf(held).renderer(), renderer);
    EXPECT_EQ(bodyOf(newer).renderer(), nullptr);
    GGlyphBox glyph;
    std::unique_ptr<GDataBlock> bits;
    // With the physical font taken away, the 48 bytes can come only from the glyph kept in the
    // renderer that was moved.
    held.setPhysicalFont(nullptr);
    EXPECT_EQ(held.glyphBitmap('A', 0, glyph, bits), 48u);
}

TEST_F(BitmapFontTest, StoredBodiesAndHandlesRoundTrip) {
    GBitmapFont f = font();
    bodyOf(f).cacheGlyph('A', 0);
    for (short kind : {kBinaryFileKind, short{kKitBinaryStream}, short{kKitPortableStream}}) {
        SCOPED_TRACE(kind);
        // The body and the font handle around it are stored separately, and each must come back as
        // its own class.
        for (const MPersistent* object :
             {static_cast<const MPersistent*>(f.body()), static_cast<const MPersistent*>(&f)}) {
            bool failed = true;
            auto back = restoreAs(kind, storeAs(kind, object), &failed);
            ASSERT_FALSE(failed);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->isA(), object->isA());
            if (kind == kBinaryFileKind) {
                EXPECT_EQ(storeOnFile(object).size(), kitRecursiveStoreSize(object));
            }
        }
        auto back = restoreAs(kind, storeAs(kind, f.body()));
        auto* body = kindCast<GBitmapFontImp>(back.get());
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isEqualTo(*f.body()));
        GGlyphBox glyph;
        std::unique_ptr<GDataBlock> bits;
        EXPECT_EQ(body->glyphBitmap('A', 0, glyph, bits), 48u);
    }
    // Another version stops the read.
    KitBinaryFile saved;
    f.saveGuts(saved);
    std::vector<std::uint8_t> bytes = saved.contents();
    // This byte belongs to the stored version number; changing it to 2 leaves the rest of the
    // stream valid, so only the version can stop the read.
    bytes[bytes.size() - 4] = 2;
    KitBinaryFile patched(bytes);
    GBitmapFont fresh;
    EXPECT_FALSE(fresh.restoreGuts(patched));
}

// A font of one scripted glyph for the scaling wrapper.
class ScaledGlyphTest : public BitmapFontTest {
protected:
    // Both boxes are set alike, since a difference would itself alter the result. A width of 32
    // fills the row, so no padding columns take part in scaling.
    ScaledGlyphTest() { Engine::boxX = Engine::bitmapBoxX = 32; }
    std::uint32_t scaled(float x, float y, GGlyphBox& glyph, std::unique_ptr<GDataBlock>& bits) {
        // The wrapper is gone when this returns, so the bitmap handed out must not depend on it.
        GBitmapFontScaled wrapper(&plain, x, y);
        return wrapper.glyphBitmap('A', 0, glyph, bits);
    }
    // Built before the constructor body above runs but after the base class, whose renderer hook
    // it needs.
    GBitmapFont plain = font();
};

TEST_F(ScaledGlyphTest, TwiceAsLargeMakesTwoByTwoBlocks) {
    Engine::picture = {{0, 0}, {5, 31}, {11, 7}};
    GGlyphBox glyph;
    std::unique_ptr<GDataBlock> bits;
    // 32 x 2 = 64 columns take 8 bytes a row, and 12 x 2 = 24 rows follow. The origin (1, 9)
    // scales along to (2, 18).
    ASSERT_EQ(scaled(2.0f, 2.0f, glyph, bits), 8u * 24);
    EXPECT_EQ((std::vector<int>{glyph.originX, glyph.originY, glyph.width, glyph.height}),
              (std::vector<int>{2, 18, 64, 24}));
    Pixels expected;
    for (auto [r, c] : Engine::picture) {
        for (int a = 0; a < 2; ++a) {
            for (int b = 0; b < 2; ++b) {
                expected.insert({2 * r + a, 2 * c + b});
            }
        }
    }
    EXPECT_EQ(pixelsOf(bits->data(), 8, 24), expected);
}

TEST_F(ScaledGlyphTest, OneAndAHalfAcrossSpreadsColumnsByTruncatedBounds) {
    Engine::picture = {{0, 0}, {1, 1}, {2, 2}};
    GGlyphBox glyph;
    std::unique_ptr<GDataBlock> bits;
    // Column c covers the columns from the cut value of 1.5c up to, but not including, that of
    // 1.5(c + 1): column 0 gives 0, column 1 gives 1 and 2, column 2 gives 3.
    ASSERT_EQ(scaled(1.5f, 1.0f, glyph, bits), 8u * 12);
    EXPECT_EQ(glyph.width, 64); // 48 rounded up
    EXPECT_EQ(pixelsOf(bits->data(), 8, 12), (Pixels{{0, 0}, {1, 1}, {1, 2}, {2, 3}}));
}

// Every scale against the pixel rule, small ones that spread a byte at once and large ones
// that spread pixel by pixel; a kept glyph 20 wide whose padding bits are set contributes only
// its 20 columns.
TEST_F(ScaledGlyphTest, EveryPixelFollowsTheTruncatedBoundsAtAnyScale) {
    Pixels picture;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 32; ++c) {
            // The dots from column 20 on are all set but lie outside the glyph's width, so one of
            // them reaching the result would show.
            if ((r * 7 + c * 3) % 5 < 2 || c >= 20) {
                picture.insert({r, c});
            }
        }
    }
    std::vector<std::uint8_t> kept = bitmapOf(picture, 4, 12);
    GDataBlock block(kept.data(), static_cast<std::uint32_t>(kept.size()), false);
    // Keeping the glyph by hand gives a box exactly 20 wide; one rendered by the engine would have
    // been padded to 32. The block does not own its bytes, so kept must stay alive around the
    // call.
    bodyOf(plain).renderer()->keepGlyph('A', block, {0, 12, 20, 12, 0});
    // Multiplying in double matters at the edges: 10 x 3.3f is 32.9999995 and is cut to 32,
    // whereas a float product would round to 33 first.
    const auto bound = [](int index, float scale) {
        return static_cast<int>(static_cast<double>(index) * scale);
    };
    for (auto [x, y] : std::vector<std::pair<float, float>>{{0.5f, 1.0f},
                                                            {1.5f, 0.75f},
                                                            {2.0f, 2.0f},
                                                            {3.3f, 1.7f},
                                                            {6.9f, 1.0f},
                                                            {9.0f, 0.5f},
                                                            {9.0f, 2.5f},
                                                            {12.25f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(x) + " x " + std::to_string(y));
        const int width = bound(20, x);
        const int rows = bound(12, y);
        // Rows are padded to 32 bits: a width of 65 gives (65 + 31) / 32 = 3 words, 12 bytes.
        const std::uint32_t rowBytes = (width + 31) / 32 * 4;
        Pixels expected;
        for (auto [r, c] : picture) {
            // A source row or column whose two bounds coincide disappears: at 0.75, row 0 runs
            // from 0 to 0 and row 1 from 0 to 1.
            for (int l = bound(r, y); c < 20 && l < bound(r + 1, y); ++l) {
                for (int k = bound(c, x); k < bound(c + 1, x); ++k) {
                    expected.insert({l, k});
                }
            }
        }
        GGlyphBox glyph;
        std::unique_ptr<GDataBlock> bits;
        ASSERT_EQ(scaled(x, y, glyph, bits), rowBytes * rows);
        EXPECT_EQ(glyph.width, static_cast<int>(rowBytes * 8));
        EXPECT_EQ(pixelsOf(bits->data(), rowBytes, rows), expected);
    }
}

TEST_F(ScaledGlyphTest, UnusableScalesCountAsOneAndHugeOnesGiveNoBitmap) {
    // Zero, negative, NaN and infinite scales all leave the glyph at its own size.
    for (float bad : {0.0f, -2.0f, std::nanf(""), HUGE_VALF}) {
        SCOPED_TRACE(bad);
        GGlyphBox glyph;
        std::unique_ptr<GDataBlock> bits;
        EXPECT_EQ(scaled(bad, bad, glyph, bits), 4u * 12);
        EXPECT_EQ(pixelsOf(bits->data(), 4, 12), Engine::picture);
    }
    GGlyphBox glyph;
    std::unique_ptr<GDataBlock> bits;
    // 96000 columns by 12 rows would be a mere 144000 bytes, so here the width and not the memory
    // is the limit.
    EXPECT_EQ(scaled(3000.0f, 1.0f, glyph, bits), 0u);
    // There is no block at all in this case, unlike the renderer's failures, which answer with an
    // empty one.
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(scaled(1000.0f, 1000.0f, glyph, bits), 0u); // 32000 x 12000: above 16 MiB
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(scaled(1e30f, 1e30f, glyph, bits), 0u) << "products beyond 64 bits";
    EXPECT_EQ(bits, nullptr);
}

TEST_F(ScaledGlyphTest, AKeptBitmapShorterThanItsBoxIsReadOnlyAsFarAsItGoes) {
    std::vector<std::uint8_t> twoRows = bitmapOf({{0, 0}, {1, 1}}, 4, 2);
    // The block holds 8 bytes, two rows, while its box claims 12.
    GDataBlock shortBlock(twoRows.data(), 8, false);
    bodyOf(plain).renderer()->keepGlyph('A', shortBlock, {0, 12, 32, 12, 0});
    GGlyphBox glyph;
    std::unique_ptr<GDataBlock> bits;
    // The size follows the box, 12 x 2 = 24 rows. The two rows present are doubled into rows 0 to
    // 3 and the rest stays blank.
    ASSERT_EQ(scaled(1.0f, 2.0f, glyph, bits), 4u * 24);
    EXPECT_EQ(pixelsOf(bits->data(), 4, 24), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

TEST_F(ScaledGlyphTest, ScaledSignatureAndEmHeight) {
    GFontSignature scaledSignature;
    GBitmapFontScaled wrapper(&plain, 2.0f, 0.5f);
    wrapper.description(scaledSignature);
    const GFontSignature& own = *plain.description();
    // Heights follow the y scale and are cut: 25 x 0.5 = 12.5 gives 12. Widths follow the x scale,
    // while the signature's own scale fields and face name are passed on unchanged.
    EXPECT_EQ(scaledSignature.ascent, 12);
    EXPECT_EQ(scaledSignature.internalLeading, own.internalLeading / 2);
    EXPECT_EQ(scaledSignature.height, 50);
    EXPECT_EQ(scaledSignature.avgWidth, own.avgWidth * 2);
    EXPECT_EQ(scaledSignature.maxWidth, own.maxWidth * 2);
    EXPECT_EQ(scaledSignature.xScale, own.xScale);
    EXPECT_EQ(scaledSignature.faceName, own.faceName);
    EXPECT_EQ(wrapper.scaledEmHeight(), 50);
    EXPECT_EQ(GBitmapFontScaled(&plain, 1.0f, 1.0f).scaledEmHeight(), 100);
    // Only the y scale counts for the em height, cut to a whole number: 100 x 0.337 = 33.7 gives
    // 33.
    EXPECT_EQ(GBitmapFontScaled(&plain, 1.0f, 0.337f).scaledEmHeight(), 33);
}

} // namespace

#ifdef PD_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"

namespace {

// DejaVu Sans "A" at 50 pixels through the font engine's stand-in, beside FreeType's own
// monochrome drawing of the same glyph.
TEST(BitmapFontManagerOnDejaVu, TheGlyphMatchesFreeTypesMonochromeRendering) {
    constexpr const char* kFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#ifndef PD_HAVE_FREETYPE
    GTEST_SKIP() << "FreeType is not available to draw the glyph independently";
#else
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    if (FT_New_Face(library, kFile, 0, &face) != 0) {
        FT_Done_FreeType(library);
        GTEST_SKIP() << kFile << " is absent (package fonts-dejavu-core)";
    }
    // Sizes are in 1/64 point, and at 72 dpi one point is one pixel, so this asks for an em of 50
    // pixels.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 50 * 64, 72, 72), 0);
    // Hinting and embedded bitmaps are turned off so that FreeType draws the plain outline.
    ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
    const FT_Bitmap& own = face->glyph->bitmap;
    Pixels expected;
    for (unsigned r = 0; r < own.rows; ++r) {
        for (unsigned c = 0; c < own.width; ++c) {
            // FreeType also puts the leftmost pixel in the high bit, but its rows are pitch bytes
            // apart, which need not match the renderer's row width.
            if ((own.buffer[r * own.pitch + c / 8] & (0x80 >> (c % 8))) != 0) {
                expected.insert({int(r), int(c)});
            }
        }
    }
    // Copied out because the bitmap belongs to the face; after FT_Done_Face neither own nor
    // face->glyph may be read.
    const int left = face->glyph->bitmap_left;
    const int top = face->glyph->bitmap_top;
    const unsigned rows = own.rows;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    platform::resetFontCatalogue();
    platform::resetEngineFonts();
    std::vector<BYTE> logical(platform::kLogFontSize, 0);
    // A negative height in a logical font asks for the em height and not the cell height, which
    // matches the 50 pixels given to FreeType.
    kitEncodeU16(logical.data(), static_cast<std::uint16_t>(-50));
    // Copying at most 31 characters leaves the last byte of the 32-byte face name as its
    // terminator.
    std::string("DejaVu Sans")
        .copy(reinterpret_cast<char*>(&logical[platform::kFaceNameOffset]), 31);
    // Called without a buffer, the engine answers the size it needs; the second call fills a
    // buffer of that size and must answer the same number.
    std::vector<BYTE> bytes(platform::engineRealizeFont(logical.data(), nullptr, nullptr), 0);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(platform::engineRealizeFont(logical.data(), nullptr, bytes.data()), bytes.size());
    const platform::FontInfo info(bytes.data(), bytes.size());
    GBitmapFontManager95 renderer;
    GGlyphBox box;
    std::unique_ptr<GDataBlock> out;
    const std::uint32_t size =
        renderer.glyphBitmap(&info, 'A', 0, 0.0f, 50, 1.0f, 1.0f, box, out, 0);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(box.originX, left);
    EXPECT_EQ(box.originY, top);
    EXPECT_EQ(box.height, int(rows));
    // The box is padded to whole 32-bit words, so its width is compared only as a multiple and not
    // with FreeType's own.
    EXPECT_EQ(box.width % 32, 0);
    EXPECT_EQ(size, GBitmapFontManager::rowBytes(box.width) * rows);
    // The padding columns are compared too: they must be blank, since the expected set has no dots
    // there.
    EXPECT_EQ(pixelsOf(out->data(), GBitmapFontManager::rowBytes(box.width), rows), expected);
    // The font realised here lives in the engine's global state, so it is cleared for the tests
    // that follow.
    platform::resetEngineFonts();
#endif
}

} // namespace
