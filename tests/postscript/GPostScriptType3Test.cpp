// Type 3 bitmap font download of the PostScript writer: the procedure set and subfont headers
// once per job, character lines with their rows repacked from 32-bit rows, characters without
// data, whole-font downloads, charges, and jobs that Ghostscript renders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/GDownloadFace.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDataBlock.h"
#include "fonts/GGlyphBox.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "postscript/GPSDLState.h"
#include "postscript/PSType3ProcSet.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

// A bitmap font whose glyphs are given by the test: rows padded to 32 bits as fonts deliver
// them; a glyph may carry fewer bytes than its metrics need, or none.
class GlyphFont : public GBitmapFont {
public:
    struct Glyph {
        GGlyphBox box;
        std::vector<std::uint8_t> bytes;
    };
    GlyphFont(const platform::FontInfo* info, const GFontSignature& signature)
        : GBitmapFont(info, signature, GFontTransform(), nullptr) {}

    std::uint32_t glyphBitmap(std::uint16_t code, std::int16_t, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out) const override {
        asked.push_back(code);
        const auto found = glyphs.find(code);
        if (found == glyphs.end()) {
            box = GGlyphBox{0, 0, 0, 0, 5};
            return 0;
        }
        box = found->second.box;
        out = GDataBlock::allocate(static_cast<std::uint32_t>(found->second.bytes.size()));
        if (out == nullptr) {
            return 0;
        }
        std::memcpy(out->data(), found->second.bytes.data(), found->second.bytes.size());
        return out->length();
    }

    std::map<std::uint16_t, Glyph> glyphs;
    mutable std::vector<std::uint16_t> asked;
};

// A glyph of w x h whose rows alternate 0xFF.. and 0x81.., padded to 32 bits.
GlyphFont::Glyph solidGlyph(std::int16_t w, std::int16_t h, std::int16_t advance) {
    GlyphFont::Glyph glyph{{1, h, w, h, advance}, {}};
    const std::size_t stride = (std::size_t((w - 1) >> 5) + 1) * 4;
    glyph.bytes.assign(stride * std::size_t(h), 0);
    for (std::int16_t row = 0; row < h; ++row) {
        for (std::int16_t x = 0; x < w; ++x) {
            glyph.bytes[std::size_t(row) * stride + std::size_t(x) / 8] |=
                std::uint8_t(0x80u >> (x % 8));
        }
    }
    return glyph;
}

GTextString run(const std::string& codes) {
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, kWesternEncoding);
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class Type3Test : public PostScriptWriterTest {
protected:
    Type3Test() { startWriter(); }

    std::unique_ptr<GlyphFont> font(std::int16_t height = 16,
                                    std::int16_t encoding = kWesternEncoding) {
        GFontSignature signature = testSignature();
        signature.faceName = "Bits";
        signature.height = height;
        signature.encoding = encoding;
        return std::make_unique<GlyphFont>(&info, signature);
    }
    GPSDLState* create(GFont& f) { return writer->createDownloadState(f, 2, kWesternEncoding); }

    // Ends the page and the job, has Ghostscript render it and answers the inked pixels in
    // job dots (1/6 of the job's 600 dpi, from the page's imageable origin at (150, 100));
    // nothing when the job fails or the structure checker finds fault.
    std::optional<std::vector<std::pair<int, int>>> renderedInk() {
        if (sendPageEnd() != 0 || sendEnd() != 0) {
            return std::nullopt;
        }
        const std::string job(channel.bytes.begin(), channel.bytes.end());
        EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});
        ghostscript::Run result;
        const auto pages = ghostscript::render(
            std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), &result);
        EXPECT_TRUE(result.errors.empty()) << result.output;
        if (!result.errors.empty() || pages.size() != 1) {
            return std::nullopt;
        }
        std::vector<std::pair<int, int>> ink;
        const ghostscript::Page& page = pages[0];
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) {
                if (page.ink(x, y)) {
                    ink.emplace_back(x * 6 - 150, y * 6 - 100);
                }
            }
        }
        return ink;
    }

    FontInfoImage image{"Bits"};
    platform::FontInfo info = image.info();
};

TEST_F(Type3Test, RunSendsProcSetHeaderAndEachMissingCharacterOnce) {
    auto f = font();
    f->glyphs['A'] = solidGlyph(8, 2, 9);
    GPSDLState* state = create(*f);
    written();
    writer->downloadType3Chars(*f, run("AA"), run("AA"));
    const std::string procSet(psType3ProcSet());
    const std::string header = "0 0 16 16 DefineNewFont /F000000 /DDL000000 t3mF \r\n\r\n";
    const std::string character = "[0 65 9 0 1 -2 8 2 0] AddImg\r\nFF\r\nFF\r\n\r\n";
    EXPECT_EQ(written(), procSet + header + character);
    EXPECT_EQ(header.size(), 53u);
    EXPECT_TRUE(state->isCharacterDownloaded('A'));
    EXPECT_EQ(state->characterCount(), 1);
    // The header twice with the procedure set, the character without its last CR LF.
    EXPECT_EQ(state->downloadedBytes(), 2 * (53 + procSet.size()) + character.size() - 2);
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 0));

    writer->downloadType3Chars(*f, run("A"), run("A"));
    EXPECT_EQ(written(), "");
}

TEST_F(Type3Test, RowsAreRepackedAndMissingDataGoesWithoutRows) {
    auto f = font();
    f->glyphs['N'] = solidGlyph(9, 2, 10);
    GlyphFont::Glyph shortGlyph = solidGlyph(8, 4, 9);
    shortGlyph.bytes.resize(12); // three of four rows
    f->glyphs['S'] = shortGlyph;
    GlyphFont::Glyph empty{{0, 0, 0, 3, 9}, {0, 0, 0, 0}};
    f->glyphs['Z'] = empty;
    create(*f);
    writer->downloadType3Chars(*f, run("N S Z"), run("N S Z"));
    const std::string text = written();
    EXPECT_NE(text.find("[0 78 10 0 1 -2 9 2 0] AddImg\r\nFF80\r\nFF80\r\n\r\n"),
              std::string::npos);
    // The space has no glyph; a short bitmap and a zero width are written without data.
    EXPECT_NE(text.find("[0 32 5 0 0 0 0 0 0] AddImg \r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("[0 83 9 0 1 -4 0 0 0] AddImg \r\n\r\n"), std::string::npos);
    EXPECT_NE(text.find("[0 90 9 0 0 0 0 0 0] AddImg \r\n\r\n"), std::string::npos);
}

TEST_F(Type3Test, LargeFontNumbersAreRecordedAndNamedWithAllDigits) {
    auto f = font();
    f->glyphs['A'] = solidGlyph(8, 1, 9);
    create(*f);
    f->downloadState()->setName("600BMBits");
    writer->downloadType3Chars(*f, run("A"), run("A"));
    EXPECT_NE(written().find("600 0 16 16 DefineNewFont /F600000 /DDL600000 t3mF "),
              std::string::npos);
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(600, 0));
    writer->downloadType3Chars(*f, run("A"), run("B"));
    EXPECT_EQ(written().find("DefineNewFont"), std::string::npos);
    f->downloadState()->setName("1234BMBits");
    writer->downloadType3Chars(*f, run("A"), run("C"));
    EXPECT_NE(written().find("/F1234000 /DDL1234000 t3mF"), std::string::npos);
}

TEST_F(Type3Test, DownloadFaceSendsAllCodesUnderStandardNames) {
    auto f = font(16, kUnicodeEncoding);
    f->glyphs[0x20AC] = solidGlyph(8, 1, 9);
    f->setCacheNumber(3);
    GDownloadFace command(f.release(), kUnicodeEncoding);
    auto* held = dynamic_cast<GlyphFont*>(command.font());
    ASSERT_NE(held, nullptr);
    written();
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    std::string text = written();
    EXPECT_EQ(count(text, " DefineNewFont /F"), 1u);
    EXPECT_NE(text.find("3 0 16 16 DefineNewFont /F003000 /DDL003000 t3mF \r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(count(text, "] AddImgStd"), 256u);
    EXPECT_NE(text.find("[3 128 9 0 1 -1 8 1 0] AddImgStd\r\nFF\r\n\r\n"), std::string::npos);
    ASSERT_GE(held->asked.size(), 129u);
    EXPECT_EQ(held->asked[128], 0x20AC);
    EXPECT_EQ(held->asked[65], 'A');
    EXPECT_EQ(held->asked[0], 0); // control codes map to 0
    EXPECT_FALSE(held->downloadState()->isCharacterDownloaded(128));

    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    text = written();
    EXPECT_EQ(count(text, " DefineNewFont /F"), 0u);
    EXPECT_EQ(count(text, "] AddImgStd"), 256u);
}

TEST_F(Type3Test, DownloadFaceInApplicationModeLeavesTheProcSetToTheApplication) {
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    auto f = font();
    GDownloadFace command(f.release(), kWesternEncoding);
    written();
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    const std::string text = written();
    EXPECT_EQ(text.rfind("0 0 16 16 DefineNewFont /F000000 /DDL000000 t3mF \r\n\r\n", 0), 0u);
    EXPECT_EQ(command.font()->downloadState()->downloadedBytes(), 2u * 53u);
}

// A download face brings its own number; text runs draw theirs from the counter.
TEST_F(Type3Test, DownloadFacesAndTextRunsNeverShareAFontNumber) {
    auto text = font();
    text->glyphs['A'] = solidGlyph(8, 1, 9);
    GPSDLState* runState = create(*text);
    writer->downloadType3Chars(*text, run("A"), run("A"));
    ASSERT_EQ(runState->name(), "0BMBits");

    // The face takes number 0 from the run's state, which moves on and forgets its glyphs.
    auto face = font();
    face->setCacheNumber(0);
    GDownloadFace command(face.release(), kWesternEncoding);
    written();
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    EXPECT_EQ(written().rfind("0 0 16 16 DefineNewFont /F000000 /DDL000000 t3mF \r\n\r\n", 0), 0u);
    EXPECT_EQ(runState->name(), "1BMBits");
    EXPECT_FALSE(runState->isCharacterDownloaded('A'));
    EXPECT_EQ(runState->downloadedBytes(), 0u);
    writer->downloadType3Chars(*text, run("A"), run("A"));
    EXPECT_EQ(written(), "1 0 16 16 DefineNewFont /F001000 /DDL001000 t3mF \r\n\r\n"
                         "[1 65 9 0 1 -1 8 1 0] AddImg\r\nFF\r\n\r\n");

    // Numbers held by download faces are skipped; a face shown again changes nothing.
    auto other = font();
    other->setCacheNumber(2);
    GDownloadFace second(other.release(), kWesternEncoding);
    ASSERT_EQ(writer->visitDownloadFace(second), 0);
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    auto next = font(20);
    EXPECT_EQ(create(*next)->name(), "3BMBits");
    EXPECT_EQ(runState->name(), "1BMBits");
}

TEST_F(Type3Test, GhostscriptShowsTheGlyphsInTheirBoxes) {
    if (!ghostscript::available()) {
        GTEST_SKIP() << "no Ghostscript";
    }
    auto f = font(40);
    f->glyphs['A'] = solidGlyph(20, 30, 24);
    f->glyphs['B'] = solidGlyph(9, 10, 12);
    create(*f);
    ASSERT_EQ(send(pageStart()), 0);
    writer->downloadType3Chars(*f, run("AB A"), run("AB A"));
    psLibWriteString(writer->library(),
                     "/F000000 findfont [40 0 0 -40 0 0] makefont setfont 300 600 moveto "
                     "(AB A) show\r\n");
    // Text after the state's release still finds its glyphs.
    writer->downloadStatePool()->releaseAll();
    writer->downloadType3Chars(*f, run("B"), run("B"));
    psLibWriteString(writer->library(), "600 900 moveto (B) show\r\n");
    const auto ink = renderedInk();
    ASSERT_TRUE(ink.has_value());
    // Ink only where the glyphs' boxes lie above their baselines; the page's y grows down, so
    // text is shown through a matrix that turns it.
    int inside = 0;
    int outside = 0;
    for (const auto& [jx, jy] : *ink) {
        const bool first = jx >= 290 && jx <= 380 && jy >= 555 && jy <= 610;
        const bool second = jx >= 590 && jx <= 620 && jy >= 880 && jy <= 910;
        (first || second ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(Type3Test, GhostscriptShowsADownloadFaceAndATextRunOfOneNumberEachWithItsOwnGlyphs) {
    if (!ghostscript::available()) {
        GTEST_SKIP() << "no Ghostscript";
    }
    ASSERT_EQ(send(pageStart()), 0);
    auto text = font(40);
    text->glyphs['A'] = solidGlyph(6, 12, 8); // narrow
    create(*text);
    writer->downloadType3Chars(*text, run("A"), run("A"));
    auto face = font(40);
    face->glyphs['A'] = solidGlyph(30, 30, 32); // wide
    face->setCacheNumber(0);
    GDownloadFace command(face.release(), kWesternEncoding);
    ASSERT_EQ(writer->visitDownloadFace(command), 0);
    writer->downloadType3Chars(*text, run("A"), run("A"));
    psLibWriteString(
        writer->library(),
        "/F000000 findfont [40 0 0 -40 0 0] makefont setfont 300 600 moveto (A) show\r\n"
        "/F001000 findfont [40 0 0 -40 0 0] makefont setfont 600 600 moveto (A) show\r\n");
    const auto ink = renderedInk();
    ASSERT_TRUE(ink.has_value());
    int wide = 0;
    int narrow = 0;
    int outside = 0;
    for (const auto& [jx, jy] : *ink) {
        const bool inWide = jx >= 290 && jx <= 345 && jy >= 560 && jy <= 610;
        const bool inNarrow = jx >= 590 && jx <= 620 && jy >= 580 && jy <= 610;
        (inWide ? wide : inNarrow ? narrow : outside) += 1;
    }
    // The face's block is some 5 x 5 pixels, the run's 1 x 2.
    EXPECT_GE(wide, 16);
    EXPECT_GT(narrow, 0);
    EXPECT_LE(narrow, 6);
    EXPECT_EQ(outside, 0);
}

} // namespace
