// Text runs of every kind on one page, as Ghostscript renders them: Type 1 and Type 42
// downloads of DejaVu Sans (Polish letters included), Type 3 bitmaps and the printer's own
// Helvetica and Times-Roman, each line upright with its ink in its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "command/GTextStringGraphic.h"
#include "fonts/FontPrivateBlock.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GDataBlock.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GGlyphBox.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/TextEncoding.h"
#include "platform/win16/EngineFonts.h"
#include "postscript/GPSDLState.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/RealisedFontImage.h"
#include "tests/support/TestFontKinds.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::int16_t kHeight = 60;
constexpr std::int16_t kAdvance = 45;

GFontSignature signatureOf(const std::string& face, std::int16_t encoding) {
    GFontSignature signature = testSignature();
    signature.faceName = face;
    signature.encoding = encoding;
    signature.height = kHeight;
    signature.weight = 400;
    signature.italic = 0;
    signature.xScale = 1.0f;
    signature.yScale = 1.0f;
    signature.designUnits = 2048;
    signature.firstChar = 0;
    signature.lastChar = 255;
    return signature;
}

// A bitmap font whose every glyph is a solid block of 24 x 40 dots standing on the baseline.
class BlockFont : public GBitmapFont {
public:
    using GBitmapFont::GBitmapFont;
    BlockFont* copy() const override { return new BlockFont(*this); }
    std::uint32_t glyphBitmap(std::uint16_t, std::int16_t, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out) const override {
        box = GGlyphBox{0, 40, 24, 40, kAdvance};
        // Rows of 32 bits, the first 24 set.
        out = GDataBlock::allocate(4 * 40);
        for (std::uint32_t row = 0; out != nullptr && row < 40; ++row) {
            std::memcpy(out->data() + 4 * row, "\xFF\xFF\xFF\x00", 4);
        }
        return out != nullptr ? out->length() : 0;
    }
};

class PSTextGhostscriptTest : public PostScriptWriterTest {
protected:
    PSTextGhostscriptTest() {
        GTTFontFilePool::createGlobalPool();
        auto* list = new GDeviceFontList(424);
        for (const auto& [faces, name] : {std::pair{"Arial,Helvetica,", "Helvetica"},
                                          std::pair{"Times New Roman,Times,", "Times-Roman"}}) {
            GDeviceFontDescription::Fields fields;
            fields.faceName = faces;
            fields.selectionString = name;
            fields.primaryEncoding = kWesternEncoding;
            fields.encodings.append(kWesternEncoding);
            fields.encodings.append(kCentralEuropeanEncoding);
            fields.weight = 400;
            fields.scalableType = 1;
            list->addDescription(GDeviceFontDescription(fields));
        }
        startWriter();
        writer->deviceFontList()->insert(list);
    }

    // A run at (x, y) with an advance of kAdvance per character; the box its ink must lie in
    // (an em above the baseline, a fifth of one below). The run holds a copy of the font, as
    // the driver's text commands do, and it goes before the next run.
    void draw(GFont& font, const std::vector<std::uint16_t>& codes, std::int16_t encoding, int x,
              int y) {
        const std::vector<std::int16_t> steps(codes.size(), kAdvance);
        const auto n = static_cast<std::uint16_t>(codes.size());
        std::unique_ptr<GTextStringGraphic> run;
        std::vector<std::uint8_t> bytes(codes.begin(), codes.end());
        const void* characters =
            encoding == kUnicodeEncoding ? static_cast<const void*>(codes.data()) : bytes.data();
        run = std::make_unique<GTextStringGraphic>(
            static_cast<GFont*>(font.copy()), encoding, characters, steps.data(), 0, n,
            GPoint{std::int16_t(x), std::int16_t(y)}, nullptr, nullptr);
        ASSERT_EQ(writer->visitTextStringGraphic(*run), 0);
        boxes.push_back({(x + 150) / 6 - 1, (y - kHeight + 100) / 6 - 1,
                         (x + kAdvance * n + 150) / 6 + 2, (y + kHeight / 5 + 100) / 6 + 2});
    }

    FontServicesDouble services;
    std::vector<ghostscript::PixelBox> boxes;
};

TEST_F(PSTextGhostscriptTest, EveryKindOfFontPrintsUprightInItsBox) {
    GHOSTSCRIPT_OR_SKIP();
    if (!std::filesystem::exists(kDejaVuSans)) {
        GTEST_SKIP() << kDejaVuSans << " is absent (package fonts-dejavu-core)";
    }
    RealisedFontImage sans("DejaVu Sans", 400, 0, -2048);
    const platform::FontInfo info = sans.info();
    ASSERT_EQ(send(pageStart()), 0);

    // Type 1, in Unicode: "Zażółć gęślą" and capitals.
    GTTFont type1(&info, signatureOf("DejaVu Sans", kUnicodeEncoding), GFontTransform(), nullptr);
    draw(type1, {'H', 'E', 'L', 'L', 'O'}, kUnicodeEncoding, 100, 350);
    draw(type1, {'Z', 'a', 0x17C, 0xF3, 0x142, 0x107, ' ', 'g', 0x119, 0x15B, 0x142, 0x105},
         kUnicodeEncoding, 100, 200);
    // Type 42 and Type 3 states of fonts of their own, in the Western code page.
    GTTFont type42(&info, signatureOf("DejaVu Sans", kWesternEncoding), GFontTransform(), nullptr);
    type42.setCacheNumber(7);
    writer->downloadFaceState(type42, GPostScript::kType42Font);
    draw(type42, {'T', 'y', 'p', 'e', ' ', '4', '2'}, kWesternEncoding, 100, 500);
    BlockFont type3(&info, signatureOf("Blocks", kWesternEncoding), GFontTransform(), nullptr);
    type3.setCacheNumber(9);
    writer->downloadFaceState(type3, GDLStateImp::kDownloadedBitmapFont);
    draw(type3, {'B', 'l', 'o', 'c', 'k'}, kWesternEncoding, 100, 650);
    // The printer's own fonts, the second in code page 1250.
    TestFont helvetica(
        new TestFontImp(nullptr, signatureOf("Arial", kWesternEncoding), GFontTransform()),
        nullptr);
    draw(helvetica, {'H', 'e', 'l', 'v', 'e', 't', 'i', 'c', 'a'}, kWesternEncoding, 100, 800);
    TestFont times(new TestFontImp(nullptr,
                                   signatureOf("Times New Roman", kCentralEuropeanEncoding),
                                   GFontTransform()),
                   nullptr);
    draw(times, {'T', 'i', 'm', 'e', 's', ' ', 0xB9, 0xB3}, kCentralEuropeanEncoding, 100, 950);

    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    const std::string job = text();
    EXPECT_NE(job.find("(Helvetica000) DF"), std::string::npos);
    EXPECT_NE(job.find("(Times-Roman001) DF"), std::string::npos);
    EXPECT_NE(job.find("/F007000 DF"), std::string::npos);
    EXPECT_NE(job.find("/F009000 DF"), std::string::npos);
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
    EXPECT_TRUE(scanPostScript(job));
    ghostscript::Run result;
    const auto pages = ghostscript::render(channel.bytes, &result);
    ASSERT_TRUE(result.errors.empty()) << result.output;
    ASSERT_EQ(pages.size(), 1u) << result.output;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(ghostscript::inkInside(pages[0], boxes[i])) << "line " << i;
    }
    EXPECT_TRUE(ghostscript::noInkOutside(pages[0], boxes));
}

// TrueType text under force-bitmap goes as Type 3 glyphs that the engine renders from the
// font file: real bitmaps, each in its box.
TEST_F(PSTextGhostscriptTest, TrueTypeForcedToBitmapsPrintsItsGlyphsAsType3) {
    GHOSTSCRIPT_OR_SKIP();
    if (!std::filesystem::exists(kDejaVuSans)) {
        GTEST_SKIP() << kDejaVuSans << " is absent (package fonts-dejavu-core)";
    }
    // As the driver realises: the engine's part, then the private block with the logical font.
    std::vector<std::uint8_t> logical(platform::kLogFontSize, 0);
    logical[0] = static_cast<std::uint8_t>(-kHeight), logical[1] = 0xFF;
    logical[8] = 400 & 0xFF, logical[9] = 400 >> 8;
    std::string("DejaVu Sans")
        .copy(reinterpret_cast<char*>(&logical[platform::kFaceNameOffset]), 31);
    std::vector<std::uint8_t> physical(platform::kEngineFontInfoSize + FontPrivateBlock::kSize, 0);
    ASSERT_EQ(platform::engineRealizeFont(logical.data(), nullptr, physical.data()),
              platform::kEngineFontInfoSize);
    physical[platform::FontInfo::kBitsOffset] = platform::kEngineFontInfoSize;
    std::copy(logical.begin(), logical.end(), physical.begin() + platform::kEngineFontInfoSize);
    const platform::FontInfo info(physical.data(), physical.size());

    services.rendererMaker = [] {
        return static_cast<GBitmapFontManager*>(new GBitmapFontManager95);
    };
    // A job of its own with TrueType as bitmaps.
    core.setFlags(0x40000000);
    channel.bytes.clear();
    startWriter();
    ASSERT_EQ(send(pageStart()), 0);
    GTTFont font(&info, signatureOf("DejaVu Sans", kWesternEncoding), GFontTransform(), nullptr);
    draw(font, {'H', 'e', 'l', 'l', 'o'}, kWesternEncoding, 100, 300);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    const std::string job = text();
    EXPECT_NE(job.find("0 0 60 60 DefineNewFont /F000000 /DDL000000 t3mF "), std::string::npos);
    // 'l' once, each glyph with its rows.
    EXPECT_EQ(job.find("[0 108 ", job.find("[0 108 ") + 1), std::string::npos);
    for (const char* line : {"[0 72 ", "[0 101 ", "[0 108 ", "[0 111 "}) {
        const std::size_t at = job.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Rows follow, not the line of a character without data.
        EXPECT_EQ(job.compare(job.find("] ", at), 10, "] AddImg\r\n"), 0) << line;
    }
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
    ghostscript::Run result;
    const auto pages = ghostscript::render(channel.bytes, &result);
    ASSERT_TRUE(result.errors.empty()) << result.output;
    ASSERT_EQ(pages.size(), 1u) << result.output;
    EXPECT_TRUE(ghostscript::inkInside(pages[0], boxes[0]));
    EXPECT_TRUE(ghostscript::noInkOutside(pages[0], boxes));
}

} // namespace
