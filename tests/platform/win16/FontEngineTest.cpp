// The font engine of our graphics interface: the catalogue's choice of a file for a logical
// font, GetFontData on the font selected in a context, and a font file's directory checked
// against its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FontEngine.h"
#include "tests/support/TrueTypeBuilder.h"

namespace {

using namespace platform;
using truetype_test::Bytes;
using truetype_test::set16;
using truetype_test::TrueTypeBuilder;

// A logical font of the face, weight, italic flag, height and pitch and family.
std::vector<BYTE> logicalFont(const std::string& face, std::uint16_t weight = 400, BYTE italic = 0,
                              std::int16_t height = -12, BYTE pitch = 0) {
    // Fields not set below stay 0, and the zeros also end a face name shorter than its field,
    // since copy() adds no terminator.
    std::vector<BYTE> bytes(kLogFontSize, 0);
    // Numbers are stored low byte first: the default height -12 is 0xFFF4 and becomes F4 FF.
    bytes[0] = static_cast<BYTE>(height), bytes[1] = static_cast<BYTE>(height >> 8);
    bytes[8] = static_cast<BYTE>(weight), bytes[9] = static_cast<BYTE>(weight >> 8);
    bytes[10] = italic;
    bytes[17] = pitch;
    face.copy(reinterpret_cast<char*>(bytes.data() + kFaceNameOffset), kFaceNameSize);
    return bytes;
}

// A small font of its own for each entry.
Bytes labelled(const std::string& label) {
    return TrueTypeBuilder::sample().name(label).bytes();
}

// The catalogue and the contexts outlive a single test, so both are reset before and after each
// one; otherwise fonts registered here could be chosen in a later test.
class FontEngine : public ::testing::Test {
protected:
    FontEngine() {
        resetFontCatalogue();
        resetApplicationDCs();
    }
    ~FontEngine() override {
        resetFontCatalogue();
        resetApplicationDCs();
    }
    // The entry and em size a logical font realises.
    static EngineFont realise(const std::vector<BYTE>& logical) {
        return realiseLogicalFont(logical.data(), logical.size());
    }
};

TEST_F(FontEngine, ChoosesFaceItalicAndNearestWeight) {
    registerCatalogueFont({"Family", 300, false, "", labelled("light")});
    registerCatalogueFont({"Family", 600, false, "", labelled("semibold")});
    registerCatalogueFont({"Family", 400, true, "", labelled("italic")});
    struct Case {
        std::string face;
        std::uint16_t weight;
        BYTE italic;
        std::uint16_t weightChosen;
        bool italicChosen;
    };
    // Face and italic are settled before weight. For upright 400 the distances are 100 to 300 and
    // 200 to 600, so 300 wins; for 450 both are 150. Italic 900 takes the only italic, 400,
    // although the upright 600 is nearer. Case and a leading "@" in the face make no difference.
    const Case cases[] = {
        {"Family", 400, 0, 300, false}, {"family", 500, 0, 600, false},
        {"FAMILY", 450, 0, 300, false}, // a tie goes to the lighter
        {"Family", 0, 0, 300, false},   // weight 0 counts as 400
        {"Family", 900, 1, 400, true},  {"@Family", 600, 0, 600, false},
        {"Family", 700, 0, 600, false},
    };
    for (const Case& c : cases) {
        const EngineFont font = realise(logicalFont(c.face, c.weight, c.italic));
        ASSERT_NE(font.entry, nullptr) << c.face;
        EXPECT_EQ(font.entry->face, "Family");
        EXPECT_EQ(font.entry->weight, c.weightChosen) << c.face << " " << c.weight;
        EXPECT_EQ(font.entry->italic, c.italicChosen) << c.face << " " << c.weight;
    }
}

TEST_F(FontEngine, HeightChoosesTheEmSize) {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    Bytes os2 = font.table("OS/2");
    // These are the Windows ascent and descent of the OS/2 table: 1600 + 448 = 2048, as much as
    // the em.
    set16(os2, 74, 1600), set16(os2, 76, 448); // cell of 2048 units
    registerCatalogueFont({"Sized", 400, false, "", font.raw("OS/2", os2).bytes()});
    // A negative height gives the em size directly, a positive one the height of the cell. They
    // agree here because cell and em are equal.
    EXPECT_EQ(realise(logicalFont("Sized", 400, 0, -30)).emSize, 30);
    EXPECT_EQ(realise(logicalFont("Sized", 400, 0, 30)).emSize, 30);
    set16(os2, 74, 3000), set16(os2, 76, 1096); // 4096 units: half the em
    // An entry with the same face, weight and slant takes the place of the earlier one, or the
    // next result would still be 31.
    registerCatalogueFont({"Sized", 400, false, "", font.raw("OS/2", os2).bytes()});
    // 31 * 2048 / 4096 is 15.5, rounded up to 16.
    EXPECT_EQ(realise(logicalFont("Sized", 400, 0, 31)).emSize, 16);
}

TEST_F(FontEngine, DefaultCatalogueServesDejaVuUnderCommonNames) {
    // The default catalogue names files of the host, so the test can only run where they are
    // installed.
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")) {
        GTEST_SKIP() << "DejaVu fonts are absent (package fonts-dejavu-core)";
    }
    struct Case {
        std::string face;
        std::uint16_t weight;
        BYTE italic;
        BYTE pitch;
        std::string entry;
        std::string file;
    };
    // A known face is served under its common name. An unknown one falls back by the last byte:
    // fixed pitch (1) or the modern family (0x30) gives the mono font, while an empty name with 0
    // gives the sans. Weight still picks between regular and bold.
    const Case cases[] = {
        {"Arial", 700, 0, 0, "Arial", "DejaVuSans-Bold.ttf"},
        {"@Arial", 400, 0, 0, "Arial", "DejaVuSans.ttf"},
        {"Arial", 400, 1, 0, "Arial", "DejaVuSans.ttf"}, // upright only
        {"Courier New", 400, 0, 0, "Courier New", "DejaVuSansMono.ttf"},
        {"times new roman", 700, 0, 0, "Times New Roman", "DejaVuSerif-Bold.ttf"},
        {"", 400, 0, 0, "DejaVu Sans", "DejaVuSans.ttf"},
        {"No Such Face", 400, 0, 1, "DejaVu Sans Mono", "DejaVuSansMono.ttf"},
        {"No Such Face", 700, 0, 0x30, "DejaVu Sans Mono", "DejaVuSansMono-Bold.ttf"},
    };
    for (const Case& c : cases) {
        const EngineFont font = realise(logicalFont(c.face, c.weight, c.italic, -12, c.pitch));
        ASSERT_NE(font.entry, nullptr) << c.face;
        EXPECT_EQ(font.entry->face, c.entry) << c.face;
        EXPECT_FALSE(font.entry->italic);
        EXPECT_EQ(std::filesystem::path(font.entry->path).filename(), c.file) << c.face;
    }
}

// The common names stand in for DejaVu faces, with their widths; DejaVu's own names do not, nor
// does a face an entry of its own serves.
TEST_F(FontEngine, StandInFacesAreTheCommonNamesOfDejaVuFiles) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")) {
        GTEST_SKIP() << "DejaVu fonts are absent (package fonts-dejavu-core)";
    }
    EXPECT_TRUE(isStandInFace("Arial"));
    EXPECT_TRUE(isStandInFace("times new roman"));
    EXPECT_TRUE(isStandInFace("Courier New"));
    EXPECT_FALSE(isStandInFace("DejaVu Serif"));
    EXPECT_FALSE(isStandInFace("No Such Face"));
    registerCatalogueFont({"Arial", 400, true, "", TrueTypeBuilder::sample().bytes()});
    EXPECT_FALSE(isStandInFace("Arial"));
}

TEST_F(FontEngine, FontDataOfTheSelectedFont) {
    const Bytes file = TrueTypeBuilder::sample().bytes();
    registerCatalogueFont({"Sample", 400, false, "", file});
    const HDC dc = createApplicationDC();
    const std::vector<BYTE> logical = logicalFont("Sample");
    const HFONT font = CreateFontIndirect(logical.data(), logical.size());
    // GetFontData works on the font selected in the context, so this has to succeed before the
    // queries below mean anything.
    ASSERT_NE(SelectObject(dc, font), 0);
    const DWORD head = truetype_test::tagOf("head");
    // Table 0 stands for the whole file, and a null buffer asks for the size only.
    EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), file.size());
    EXPECT_EQ(GetFontData(dc, head, 0, nullptr, 0), 54u);
    BYTE bytes[8] = {};
    // The head table has 54 bytes, so 4 remain from offset 50 and the request for 8 is cut to
    // them. Offset 54 is exactly the end and yields 0 bytes; 55 is past it and is an error.
    EXPECT_EQ(GetFontData(dc, head, 50, bytes, 8), 4u);
    EXPECT_EQ(GetFontData(dc, head, 54, bytes, 8), 0u);
    EXPECT_EQ(GetFontData(dc, head, 55, bytes, 8), kGdiError);
    EXPECT_EQ(GetFontData(dc, truetype_test::tagOf("XXXX"), 0, bytes, 8), kGdiError);
    EXPECT_EQ(GetFontData(dc, 0, 0, bytes, 4), 4u);
    EXPECT_EQ(Bytes(bytes, bytes + 4), Bytes(file.begin(), file.begin() + 4));
    EXPECT_EQ(GetFontData(0x7777, 0, 0, nullptr, 0), kGdiError);
}

TEST_F(FontEngine, OutlineCodesFollowTheCharacterSet) {
    // Glyph 1 is a rectangle: one polygon of 44 bytes at any em size.
    TrueTypeBuilder symbol = TrueTypeBuilder::sample();
    // The only character is 0xF041. The delta is added modulo 65536, so 0xF041 + (1 - 0xF041)
    // gives glyph 1; the 0xFFFF segment closes the table, as format 4 requires.
    symbol.cmapRecords(
        {{3, 0,
          truetype_test::format4({{0xF041, 0xF041, 0xFFFF & (1 - 0xF041)}, {0xFFFF, 0xFFFF, 1}})}});
    registerCatalogueFont({"Symbolic", 400, false, "", symbol.bytes()});
    registerCatalogueFont({"Textual", 400, false, "", TrueTypeBuilder::sample().bytes()});
    const MAT2 identity = {0x10000, 0, 0, 0x10000};
    // A quarter turn, with 0x10000 as 1.0. The engine refuses it instead of returning an unturned
    // outline.
    const MAT2 turned = {0, 0x10000, -0x10000, 0};
    struct Case {
        std::string face;
        BYTE charSet;
        UINT16 code;
        UINT16 format;
        const MAT2* matrix;
        DWORD size;
    };
    // Code 0x41 in the symbol set is found at 0xF000 + 0x41. With GGO_GLYPH_INDEX the code is the
    // glyph itself, so 1 reaches the rectangle without the character map, and 99 is refused. The
    // 44 bytes are a 16-byte polygon header holding the start point, then 4 bytes of curve header
    // and three points of 8.
    const Case cases[] = {
        {"Symbolic", SYMBOL_CHARSET, 0x41, GGO_NATIVE, &identity, 44},
        {"Textual", 0, 0x41, GGO_NATIVE, &identity, 44},
        {"Textual", 0, 1, GGO_NATIVE | GGO_GLYPH_INDEX, &identity, 44},
        {"Textual", 0, 0x41, GGO_NATIVE, &turned, kGdiError},
        {"Textual", 0, 0x41, 1, &identity, kGdiError},
        {"Textual", 0, 99, GGO_NATIVE | GGO_GLYPH_INDEX, &identity, kGdiError},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> logical = logicalFont(c.face, 400, 0, -2048);
        // Byte 13 is the character set, which logicalFont() leaves at 0.
        logical[13] = c.charSet;
        const HDC dc = createApplicationDC();
        SelectObject(dc, CreateFontIndirect(logical.data(), logical.size()));
        GLYPHMETRICS metrics;
        // A null buffer of size 0 asks how many bytes the outline needs.
        EXPECT_EQ(GetGlyphOutline(dc, c.code, c.format, &metrics, 0, nullptr, c.matrix), c.size)
            << c.face << " " << c.code;
    }
}

TEST_F(FontEngine, DirectoriesAreCheckedAgainstTheFile) {
    const Bytes good = TrueTypeBuilder::sample().bytes();
    ASSERT_NE(EngineFontFile::load(good), nullptr);
    Bytes otto = good;
    // This tag announces PostScript outlines, so the file is refused although its tables are
    // unchanged.
    otto[0] = 'O', otto[1] = 'T', otto[2] = 'T', otto[3] = 'O';
    EXPECT_EQ(EngineFontFile::load(otto), nullptr);
    Bytes tooMany = good;
    // The table count sits at offset 4. At 16 bytes an entry, 0x4000 tables would need a directory
    // of 262144 bytes after the 12-byte header.
    set16(tooMany, 4, 0x4000);
    EXPECT_EQ(EngineFontFile::load(tooMany), nullptr);
    // Eleven bytes are one short of the header itself.
    EXPECT_EQ(EngineFontFile::load(Bytes(good.begin(), good.begin() + 11)), nullptr);
    // The first entry ("OS/2" in tag order) pointing past the file is an absent table.
    Bytes outside = good;
    // An entry holds tag, checksum, offset and length of 4 bytes each, so its offset starts 8
    // bytes in. Setting the high half to 0x7FFF puts the table near 2 GB.
    set16(outside, 12 + 8, 0x7FFF);
    auto file = EngineFontFile::load(outside);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fontData(truetype_test::tagOf("OS/2"), 0, nullptr, 0), kGdiError);
    // A bad entry costs only its own table; the others stay readable.
    EXPECT_NE(file->fontData(truetype_test::tagOf("head"), 0, nullptr, 0), kGdiError);
}

TEST_F(FontEngine, ScreenContextsAndSavedStates) {
    const HDC screen = GetDC(0);
    ASSERT_NE(screen, 0);
    EXPECT_EQ(GetDC(5), 0);
    int hooked = 0;
    // The hook holds a reference to a local variable, so it must be cleared before the test
    // returns.
    setFontSelectionHook([&hooked](HDC, HFONT) { return ++hooked, true; });
    const std::vector<BYTE> logical = logicalFont("Any");
    const HFONT font = CreateFontIndirect(logical.data(), logical.size());
    // Selecting returns the object selected before; it is kept to be put back at the end.
    const HGDIOBJ stock = SelectObject(screen, font);
    EXPECT_NE(stock, 0);
    // Selecting a font in a screen context does not call the hook.
    EXPECT_EQ(hooked, 0);
    EXPECT_EQ(SaveDC(screen), 1);
    SetMapMode(screen, MM_TWIPS);
    EXPECT_EQ(SelectObject(screen, GetStockObject(ANSI_FIXED_FONT)), font);
    // -1 means the state saved last. It brings back the map mode and the selected font together,
    // undoing both changes made since SaveDC.
    EXPECT_TRUE(RestoreDC(screen, -1));
    EXPECT_EQ(GetMapMode(screen), MM_TEXT);
    BYTE copy[kLogFontSize] = {};
    // Putting the stock font back returns the restored font, whose 50 bytes must equal those it
    // was created from. It also takes the font out of the context before it is deleted.
    EXPECT_EQ(GetObject(SelectObject(screen, stock), kLogFontSize, copy), 50);
    EXPECT_EQ(std::vector<BYTE>(copy, copy + kLogFontSize), logical);
    EXPECT_FALSE(DeleteObject(GetStockObject(ANSI_FIXED_FONT)));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    // The context was already given back, so a second release reports 0.
    EXPECT_EQ(ReleaseDC(0, screen), 0);
    setFontSelectionHook(nullptr);
}

} // namespace
