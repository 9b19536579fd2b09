// The PCL 5e writer's glyph boxes of a job: each font's box of a code is rendered once, and a
// font that changed, another font or a new job is asked again.
#include "pcl5/GP5GlyphBoxCache.h"

#include <gtest/gtest.h>

#include "fonts/GBitmapFontImp.h"
#include "tests/pcl5/SoftFontFixture.h"

namespace {

// Code 'A' has a box, every other code none; every question is counted.
class CountingGlyphs : public GBitmapFontManager95 {
public:
    std::int16_t glyphBox(const platform::FontInfo*, std::uint16_t code, GAngle,
                          GGlyphBox& box) override {
        ++asked;
        box = code == 'A' ? GGlyphBox{1, 30, 8, 4, 10} : GGlyphBox{};
        return code == 'A' ? 1 : 0;
    }
    static inline int asked = 0;
};

class GlyphBoxCacheTest : public SoftFontTest {
protected:
    GlyphBoxCacheTest() {
        services.rendererMaker = []() -> GBitmapFontManager* { return new CountingGlyphs; };
        CountingGlyphs::asked = 0;
    }
    // The answer and the box's origin and size, as one text.
    static std::string ask(GP5GlyphBoxCache& cache, const GBitmapFont& font, std::uint16_t code) {
        GGlyphBox box{9, 9, 9, 9, 9};
        const std::int16_t found = cache.glyphBox(font, code, box);
        return std::to_string(found) + ":" + std::to_string(box.originX) + "," +
               std::to_string(box.originY) + "," + std::to_string(box.width) + "," +
               std::to_string(box.height);
    }
};

TEST_F(GlyphBoxCacheTest, EachFontsBoxOfACodeIsRenderedOncePerJob) {
    GP5GlyphBoxCache cache;
    auto font = bitmapFont();
    auto other = bitmapFont("Other Bitmap");
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(ask(cache, *font, 'A'), "1:1,30,8,4");
        EXPECT_EQ(ask(cache, *font, 'B'), "0:0,0,0,0") << "a code without a box is kept too";
    }
    EXPECT_EQ(CountingGlyphs::asked, 2);
    EXPECT_EQ(ask(cache, *other, 'A'), "1:1,30,8,4");
    EXPECT_EQ(CountingGlyphs::asked, 3) << "another font";
    EXPECT_EQ(ask(cache, *font, 'A'), "1:1,30,8,4");
    EXPECT_EQ(CountingGlyphs::asked, 3);

    font->body()->bumpVersion();
    EXPECT_EQ(ask(cache, *font, 'A'), "1:1,30,8,4");
    EXPECT_EQ(CountingGlyphs::asked, 4) << "a new version of the font";
    font->body()->setPhysicalFont(nullptr);
    EXPECT_EQ(ask(cache, *font, 'A'), "1:1,30,8,4");
    EXPECT_EQ(CountingGlyphs::asked, 5) << "a body without its physical font";

    cache.clear();
    EXPECT_EQ(ask(cache, *other, 'A'), "1:1,30,8,4");
    EXPECT_EQ(CountingGlyphs::asked, 6) << "the next job";
}

} // namespace
