// Text through the PCL 5e writer: soft and resident font selection with only what changed, the
// positioned characters, labels, glyph text through 256-code block fonts, the resident-font
// questions, and a page the interpreter renders.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "command/GTextStringGraphic.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GStringAttribute.h"
#include "tests/pcl5/SoftFontFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Describes a resident font with the face name that plainSignature() also uses, so a plain run
// matches it unless the caller renames the face. Fields not set here, such as storageType, are
// changed by the tests after the call.
GDeviceFontDescription::Fields residentFields(const std::string& selection) {
    GDeviceFontDescription::Fields fields;
    fields.faceName = "Test Sans";
    fields.selectionString = selection;
    fields.primaryEncoding = kWesternEncoding;
    fields.encodings.append(kWesternEncoding);
    fields.weight = 400;
    fields.scalableType = 1;
    return fields;
}

// The printing tests start a page, build runs of text and compare the bytes a run adds. One writer
// serves the whole test, so an expectation depends on the runs before it: a selection already in
// force is missing from the next run's bytes, and the numbers of downloaded fonts go on counting
// from 1001. Fonts and scripted glyphs have to be prepared before the run that uses them is
// printed.
class TextTest : public SoftFontTest {
protected:
    // A Letter page (imageable 4800 x 6400 at 150, 100) of a writer with the capabilities.
    void startPage(bool large = false, std::vector<GDeviceFontDescription::Fields> resident = {}) {
        std::vector<MPersistent*> configuration{letterSizes()};
        if (large) {
            configuration.push_back(capabilities({GPcl5e::kLargeFontBit}));
        }
        // Without resident descriptions the writer gets no device font list at all, so the text
        // has to go through downloaded fonts.
        if (!resident.empty()) {
            auto* list = new GDeviceFontList(1);
            for (auto& fields : resident) {
                list->addDescription(GDeviceFontDescription(fields));
            }
            auto* lists = new GDeviceFontListComposite;
            lists->insert(list);
            configuration.push_back(lists);
        }
        startWriter(std::move(configuration));
        // A failing ASSERT leaves this helper only, not the test that called it, and it needs the
        // helper to return void.
        ASSERT_EQ(send(pageStart({letter()})), 0);
        // Takes away the bytes of the job and page start, so that the first print() returns only
        // what the text itself wrote.
        written();
    }
    // The height is in dots at 600 per inch: 50 dots are 50 * 72 / 600 = 6 points, the 6.00 of the
    // expected selections. The weight of 400 equals the default requested weight of trueType(), so
    // no bold is simulated until a test asks for more.
    static GFontSignature plainSignature(std::int16_t height = 50) {
        GFontSignature signature = signatureOf("Test Sans", height);
        signature.italic = 0;
        signature.weight = 400;
        signature.xScale = 1.0f;
        signature.fixedPitch = 0;
        return signature;
    }
    // A requested weight above the signature's 400 asks the writer for simulated bold. The angle
    // is in degrees, counted anticlockwise, so 90 makes the text climb the page.
    std::unique_ptr<GTTFont> trueType(GFontSignature signature, std::uint16_t requestedWeight = 400,
                                      float angle = 0) {
        GFontTransform transform;
        transform.requestedWeight = requestedWeight;
        transform.escapement = angle;
        return std::make_unique<GTTFont>(&info, signature, transform, nullptr);
    }
    // A run of 1-byte codes at the position, each code 10 dots wide.
    static std::unique_ptr<GTextStringGraphic>
    run(std::unique_ptr<GTTFont> font, const std::string& codes, GPoint at = {600, 1000},
        std::int16_t encoding = kWesternEncoding, std::vector<std::int16_t> advances = {},
        std::int16_t flags = 0) {
        // Keeps the advances the caller gave and fills in the missing ones with 10: an empty list
        // becomes all tens, while {200, 10} for two codes stays as it is.
        advances.resize(codes.size(), 10);
        auto command = std::make_unique<GTextStringGraphic>(
            font.release(), encoding, codes.data(), advances.data(), flags,
            static_cast<std::uint16_t>(codes.size()), at, nullptr, nullptr);
        // The command was built on pointers into codes and into the local advances, which are gone
        // by the time it is printed. It has to take the data over before this function returns.
        command->ownData();
        return command;
    }
    // Returns only the bytes added since the last call of written(), which is how a test sees what
    // one run costs after the runs before it.
    std::string print(GTextStringGraphic& command) {
        EXPECT_EQ(writer->visitTextStringGraphic(command), 0);
        return written();
    }
    // A scripted glyph of width x height bits, each row 0xFF.., top 30 above the baseline.
    static void scriptGlyph(std::uint16_t code, std::int16_t left = 1, std::int16_t width = 8,
                            std::int16_t height = 4) {
        ScriptedGlyphs::Glyph glyph;
        glyph.box = GGlyphBox{left, 30, width, height, 10};
        // A row takes four bytes whatever the width, enough for 32 bits. The default glyph of 4
        // rows has 16 bytes, and its width of 8 covers the first byte of each row.
        glyph.bytes.assign(std::size_t(height) * 4, 0xFF);
        // The script is keyed by the character code alone, so scripting a code again replaces its
        // earlier glyph.
        ScriptedGlyphs::script()[code] = glyph;
    }
};

// What follows the last soft-font data of a fragment: the selection and the text.
std::string afterDownload(const std::string& bytes) {
    // Searches from the end because the binary font data in front could hold the same bytes by
    // chance. With no match the whole fragment comes back, so a failed comparison shows everything
    // that was written.
    const std::size_t at = bytes.rfind(pcl("ESC(16A"));
    return at == std::string::npos ? bytes : bytes.substr(at);
}

// Horizontal moves count from the left edge of the imageable area: 600 - 150 = 450, and the next
// character, 10 dots on, goes to 460. The vertical position is sent as it stands and only with the
// first move of a run, since the later characters change x alone.
TEST_F(TextTest, ASoftFontIsSelectedOnceAndEachCharacterPositioned) {
    startPage();
    auto first = run(trueType(plainSignature()), "AB");
    EXPECT_EQ(afterDownload(print(*first)),
              pcl("ESC(16A ESC(s1p6.00V ESC(1001X ESC*p450x1000Y A ESC*p460X B"));
    // The same font and size again: only the moves and the characters.
    auto second = run(trueType(plainSignature()), "AB", {600, 1100});
    EXPECT_EQ(print(*second), pcl("ESC*p450x1100Y A ESC*p460X B"));
    // A character reaching out of the page goes as a label, which the GL/2 window cuts.
    auto third = run(trueType(plainSignature()), std::string("\x0D") + "C", {145, 1200});
    const std::string label = print(*third);
    EXPECT_EQ(label.substr(label.find("IW") + 2),
              "LO21SD4,6.00FI1001SSPU145,1200LB\x0D\x03" + pcl("ESC%0A ESC*p5x1200Y C"));
    // A control code is printed, not obeyed.
    auto fourth = run(trueType(plainSignature()), std::string("C\x0D"), {600, 1300});
    EXPECT_EQ(print(*fourth), pcl("ESC*p450x1300Y") + "C" + pcl("ESC*p460X ESC&p1X") + "\x0D");
    EXPECT_EQ(sendPageEnd(), 0);
    EXPECT_TRUE(readPcl5Fonts(readStrictly(written())).ok());
}

// With the large-font capability, bold is an attribute laid over one downloaded font: a requested
// 700 gives stroke weight 3 and 800 gives 4, and the plain run after the bold one needs only
// ESC(s0B to use the same data. ESC&t00P is repeated even when nothing else has changed, as the
// third run shows.
TEST_F(TextTest, SimulationsAndTextPathGoOnlyWhenTheyChange) {
    startPage(true);
    auto bold = run(trueType(plainSignature(), 700), "A");
    const std::string boldBytes = print(*bold);
    EXPECT_EQ(afterDownload(boldBytes),
              pcl("ESC(16A ESC(s1p6.00V ESC(1001X ESC(s3B ESC&t00P ESC*p450x1000Y A"));
    auto plain = run(trueType(plainSignature()), "A");
    EXPECT_EQ(print(*plain), pcl("ESC(s0B ESC&t00P ESC*p450x1000Y A"));
    auto again = run(trueType(plainSignature()), "A");
    EXPECT_EQ(print(*again), pcl("ESC&t00P ESC*p450x1000Y A"));
    auto heavy = run(trueType(plainSignature(), 800), "A");
    EXPECT_EQ(occurrences(print(*heavy), pcl("ESC(s4B")), 1u);

    GFontSignature vertical = plainSignature();
    // The vertical run turns the text path to -1. The horizontal run after it has to turn the path
    // back to 0 and write the plain font's selection again, or its text would keep running down
    // the page.
    vertical.vertical = 1;
    auto down = run(trueType(vertical), "A");
    const std::string downBytes = print(*down);
    EXPECT_EQ(occurrences(downBytes, pcl("ESC&c-1T")), 1u);
    auto across = run(trueType(plainSignature()), "A");
    const std::string acrossBytes = print(*across);
    EXPECT_EQ(occurrences(acrossBytes, pcl("ESC&c0T")), 1u);
    EXPECT_EQ(occurrences(acrossBytes, pcl("ESC(16A")), 1u);
}

// In a template #1B stands for the ESC byte, and #PITCH and #HEIGHT are replaced by the run's
// values with two decimals. The symbol set goes ahead in a command of its own: 19U for the western
// encoding, 579L for encoding 53.
TEST_F(TextTest, ResidentFontsAreSelectedByTheirTemplates) {
    GDeviceFontDescription::Fields symbol = residentFields("#1B(s0p#PITCHh#HEIGHTv0s0b16686T");
    symbol.faceName = "Symbolic";
    symbol.primaryEncoding = static_cast<ETextEncoding>(53);
    symbol.encodings.append(kSymbolEncoding);
    GDeviceFontDescription::Fields disk = residentFields("Foo%1#");
    disk.faceName = "Disk Face";
    // With this storage type the selection string is sent as a name, not filled in as a template.
    disk.storageType = 2;
    startPage(false, {residentFields("#1B(s1p#HEIGHTv0s0b4148T"), symbol, disk});

    auto first = run(trueType(plainSignature()), "AB");
    EXPECT_EQ(print(*first), pcl("ESC(19U ESC(s1p6.00v0s0b4148T ESC*p450x1000Y A ESC*p460X B"));
    auto second = run(trueType(plainSignature()), "A", {600, 1100});
    EXPECT_EQ(print(*second), pcl("ESC*p450x1100Y A"));

    // A height of 100 dots gives 100 * 72 / 600 = 12.00 points. The pitch expected with it, 10.00,
    // is half the 20.00 expected for the 50-dot disk font below.
    GFontSignature symbolic = plainSignature(100);
    symbolic.faceName = "Symbolic";
    symbolic.encoding = kSymbolEncoding;
    auto third = run(trueType(symbolic), "a", {600, 1000}, kSymbolEncoding);
    EXPECT_EQ(print(*third), pcl("ESC(579L ESC(s0p10.00h12.00v0s0b16686T ESC*p450x1000Y a"));

    // The stored name goes out as its bytes, counted: "%" and "#" are not interpreted.
    GFontSignature named = plainSignature();
    named.faceName = "Disk Face";
    auto fourth = run(trueType(named), "A");
    // Each ESC&n command counts 7 bytes, one leading byte and the six of the name. The name is
    // kept apart from "\x01" because in a single literal its F would be read as another hex digit.
    // The zero byte needs a counted string, since a plain literal would end before it.
    const std::string name = "Foo%1#";
    EXPECT_EQ(print(*fourth), pcl("ESC(19U ESC(s20.00h6.00V ESC&n7W") + std::string(1, '\0') +
                                  name + pcl("ESC&n7W") + "\x01" + name + pcl("ESC&n7W") + "\x02" +
                                  name + pcl("ESC*p450x1000Y A"));
    EXPECT_EQ(sendPageEnd(), 0);
    EXPECT_TRUE(readStrictly(written()).ok());
}

// The answers combine as bits: 0x30 is 0x20 with 0x10 added, and 0x48 is 0x40 with 8. The writer
// is started without the large-font capability, so 128 comes back for a requested weight above the
// signature's and for a last character beyond one byte.
TEST_F(TextTest, ResidentFontQuestions) {
    GDeviceFontDescription::Fields stored = residentFields("#1B(s1p#HEIGHTv0s0b4148T");
    stored.faceName = "Stored";
    stored.storageType = 5;
    startPage(false, {residentFields("#1B(s1p#HEIGHTv0s0b4148T"), stored});
    const std::string* codes = nullptr;
    const GDeviceFontDescription* device = nullptr;
    GFontSignature plain = plainSignature();
    EXPECT_EQ(writer->fontResourceQuery(plain, 3, 0, codes, 0, 400, device), 4);
    // This query leaves the caller's pointer null. The next one, answered with 8, sets it to the
    // resident description that matched.
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(writer->fontResourceQuery(plain, 1, 0, codes, 0, 400, device), 8);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->faceName(), "Test Sans");
    EXPECT_EQ(writer->fontResourceQuery(plain, 1, 0, codes, 1, 400, device), 128);
    EXPECT_EQ(writer->fontResourceQuery(plain, 0, 0, codes, 0, 700, device), 128);
    GFontSignature other = plainSignature();
    other.faceName = "Other";
    EXPECT_EQ(writer->fontResourceQuery(other, 0, 0, codes, 0, 400, device), 0x20);
    EXPECT_EQ(writer->fontResourceQuery(other, 2, 0, codes, 0, 400, device), 0x30);
    // The signature is changed step by step, so the order of the lines counts. With a last
    // character of 300 both the query and the check below answer 128; setting it to 126 later
    // brings 0x30 back.
    other.lastChar = 300;
    EXPECT_EQ(writer->fontResourceQuery(other, 2, 0, codes, 0, 400, device), 128);

    // The check takes the name, the weights and the angle from the font itself. The Stored face
    // differs from Test Sans only in its name and storage type, and that turns 8 into 0x48.
    EXPECT_EQ(writer->fontResourceCheck(*trueType(plainSignature())), 8);
    GFontSignature onDisk = plainSignature();
    onDisk.faceName = "Stored";
    EXPECT_EQ(writer->fontResourceCheck(*trueType(onDisk)), 0x48);
    EXPECT_EQ(writer->fontResourceCheck(*trueType(other)), 128);
    other.lastChar = 126;
    EXPECT_EQ(writer->fontResourceCheck(*trueType(other)), 0x30);
    EXPECT_EQ(writer->fontResourceCheck(*trueType(other, 700)), 128);
    // A requested weight of 0 is no request for bold, and a rotation does not count against the
    // font, so the answer stays 0x30.
    EXPECT_EQ(writer->fontResourceCheck(*trueType(other, 0, 90)), 0x30);
}

// Each PCL field becomes a pair of kind and value: 1 symbol set, 2 spacing, 3 pitch, 4 height, 5
// posture, 6 stroke weight, 7 typeface. A symbol set is number * 32 + (letter - 64): 19U gives 19
// * 32 + 21 = 629, and 579L gives 579 * 32 + 12 = 18540. Absent fields are left out, numbers keep
// their spelling, and input without a usable value leaves a bare SD.
TEST_F(TextTest, SelectionsBecomeLabelFontDefinitions) {
    const std::pair<std::string, std::string> cases[] = {
        {pcl("ESC(19U ESC(s1p12v0s0b4148T"), "SD1,629,2,1,4,12,5,0,6,0,7,4148"},
        {pcl("ESC(s0p10.00h12v3b4099T"), "SD2,0,3,10.00,4,12,6,3,7,4099"},
        {pcl("ESC(579L ESC(s16686T"), "SD1,18540,7,16686"},
        {"junk", "SD"},
        {pcl("ESC(spT"), "SD"},
    };
    for (const auto& [selection, label] : cases) {
        EXPECT_EQ(GPcl5e::selectionToLabelFont(selection), label) << selection;
    }
}

// All three codes fall in the first block of 256, so one 68-byte header and one selection serve
// them.
TEST_F(TextTest, GlyphTextUsesOneBlockFontPer256CompactCodes) {
    startPage();
    scriptGlyph('A');
    scriptGlyph('B');
    scriptGlyph(13);
    // Weight below the requested one without the large-font capability: glyph by glyph.
    auto first = run(trueType(plainSignature(), 700), std::string("AB\x0D"));
    const std::string bytes = print(*first);
    const Pcl5Job job = readStrictly(bytes);
    EXPECT_EQ(occurrences(bytes, pcl("ESC)s68W")), 1u);
    EXPECT_EQ(occurrences(bytes, pcl("ESC(1001X")), 1u);
    EXPECT_EQ(occurrences(bytes, pcl("ESC*c1001D")), 4u); // the header and each character
    const std::size_t header = bytes.find(pcl("ESC)s68W"));
    ASSERT_NE(header, std::string::npos);
    // The offset of 6 skips the command ESC)s68W to reach its data. The first two bytes are the
    // header's own size, 0x44 = 68, high byte first. The string needs an explicit length because
    // it begins with a zero byte.
    EXPECT_EQ(bytes.substr(header + 6, 4), std::string("\x00\x44\x14\x02", 4));
    EXPECT_NE(bytes.find(pcl("ESC*p450x1000Y ESC(1001X A")), std::string::npos);
    EXPECT_NE(bytes.find(pcl("ESC*p460x1000Y B")), std::string::npos);
    EXPECT_NE(bytes.find(pcl("ESC*p470x1000Y ESC&p1X") + "\x0D"), std::string::npos);
    // The same font again: its glyphs are known, each character goes after a forced move.
    EXPECT_EQ(writer->visitTextStringGraphic(*first), 0);
    EXPECT_EQ(written(), pcl("ESC*p450x1000Y A ESC*p460x1000Y B ESC*p470x1000Y ESC&p1X") + "\x0D");
}

// Codes are renumbered before they are split into blocks. 'A' keeps 65 and goes to font 1001.
// 0x141, the first code that does not fit a byte, becomes 256 and so is character 256 - 256 = 0 of
// font 1002, not 0x41.
TEST_F(TextTest, CodesOfTwoBlocksUseTwoBlockFonts) {
    startPage();
    scriptGlyph('A');
    scriptGlyph(0x141);
    GFontSignature wide = plainSignature();
    // The signature has to reach 0x141 = 321. A range beyond 255 without the large-font capability
    // is what sends this run glyph by glyph.
    wide.lastChar = 400;
    const std::vector<std::uint16_t> codes{'A', 0x141};
    auto command = std::make_unique<GTextStringGraphic>(trueType(wide).release(), kUnicodeEncoding,
                                                        codes.data(), nullptr, 0, 2,
                                                        GPoint{600, 1000}, nullptr, nullptr);
    command->ownData();
    const std::string bytes = print(*command);
    const Pcl5Fonts fonts = readPcl5Fonts(readStrictly(bytes));
    EXPECT_TRUE(fonts.ok()) << fonts.error;
    // Each block's header before its first character; the second block's first code is 256.
    const std::size_t first = bytes.find(pcl("ESC*c1001D ESC)s68W"));
    const std::size_t second = bytes.find(pcl("ESC*c1002D ESC)s68W"));
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, bytes.find(pcl("ESC*c65E")));
    EXPECT_LT(bytes.find(pcl("ESC*c65E")), second);
    EXPECT_LT(second, bytes.find(pcl("ESC*c1002D ESC*c0E")));
    // Character 0 is a control code, so it too is wrapped as one byte of transparent data.
    EXPECT_NE(bytes.find(pcl("ESC(1002X ESC&p1X") + std::string(1, '\0')), std::string::npos);
}

// Each run builds a new font object and gets a block font of its own, 1001 to 1004 in order,
// although the signatures are equal. A run added in between would shift the numbers expected after
// it.
TEST_F(TextTest, PartlyClippedGlyphsBecomeLabelsAndHiddenOnesAreSkipped) {
    startPage();
    scriptGlyph('A');
    scriptGlyph(3);
    scriptGlyph('B');
    // At x 145 the glyph box (from 146) reaches out of the imageable area (from 150).
    auto first = run(trueType(plainSignature(), 700), "A", {145, 1000});
    const std::string label = print(*first);
    EXPECT_EQ(label.substr(label.find("IW") + 2),
              "DI;PU145,1000;LO21;SB1FI1001;LBA\x03;SB;" + pcl("ESC%0A"));
    // With a label rotation in force it is put aside for the label and restored after.
    writer->setLabelRotation(270);
    auto second = run(trueType(plainSignature(), 700), "A", {145, 1100});
    EXPECT_NE(print(*second).find("DI;PU145,1100;LO21;RO;SB1FI1002;LBA\x03;RO270SB;"),
              std::string::npos);
    // Code 3 in a label: the terminator is another byte for that label only.
    auto third = run(trueType(plainSignature(), 700), "\x03", {145, 1200});
    // The character is the same byte as the usual terminator, so DT makes it 0x04 before the label
    // and a bare DT brings the default back. The strict reader has to follow both changes, or it
    // would end the label too early.
    const std::string etx = print(*third);
    EXPECT_NE(etx.find("SB1FI1003;DT\x04;LB\x03\x04;DT;"), std::string::npos);
    EXPECT_TRUE(readStrictly(etx).ok());
    // A character wholly outside is neither sent nor written; its advance still counts.
    auto fourth =
        run(trueType(plainSignature(), 700), "BA", {20, 1300}, kWesternEncoding, {200, 10});
    const std::string skipped = print(*fourth);
    EXPECT_EQ(occurrences(skipped, pcl("ESC*c66E")), 0u);
    const std::string end = pcl("ESC*p70x1300Y ESC(1004X A");
    EXPECT_EQ(skipped.substr(skipped.size() - end.size()), end);
    EXPECT_EQ(sendPageEnd(), 0);
}

// Calls the header builder directly, to compare all 68 bytes where the printing test looks at the
// first four. Both scales are 1, so the metrics go in as they are. The page is started first to
// have a writer to call.
TEST_F(TextTest, GlyphFontHeader) {
    GFontSignature keys = signatureOf("DejaVu Sans", 50);
    keys.vertRes = 600;
    keys.horzRes = 600;
    keys.ascent = 40;
    keys.internalLeading = 10;
    keys.weight = 700;
    keys.maxWidth = 32;
    GBitmapFont font(&info, keys, GFontTransform(), nullptr);
    startPage();
    std::uint8_t header[68];
    writer->buildGlyphFontHeader(GBitmapFontScaled(&font, 1.0f, 1.0f), header);
    EXPECT_EQ(Bytes(header, header + 68),
              hexBytes("00 44 14 02 00 00 00 28 00 20 00 3C 00 01 01 35 00 6C 00 64 00 00 00 00 "
                       "03 FE F0 00 02 00 F9 00 00 00 00 00 00 00 00 FF 00 00 00 00 00 00 00 00 "
                       "44 65 6A 61 56 75 20 53 61 6E 73 00 00 00 00 00 02 58 02 58"));
}

// The direction is 8192 times the cosine and sine of the angle, so 90 degrees gives DI0,8192. Each
// character is a label of its own, and the 10-dot advance leads up the page, from y 1000 to 990
// with x unchanged. Label positions are not reduced by 150 as the PCL moves are.
TEST_F(TextTest, RotatedTextGoesAsLabelsInItsDirection) {
    startPage();
    auto rotated = run(trueType(plainSignature(), 400, 90), "AB");
    const std::string bytes = print(*rotated);
    EXPECT_EQ(bytes.substr(bytes.find("IW") + 2),
              "SD4,6.00FI1001SB0DI0,8192"
              "LO21SD4,6.00FI1001SSPU600,1000LBA\x03LO21SD4,6.00FI1001SSPU600,990LBB\x03");
    // Upright again: the direction back to 0, and the PCL selection, which the labels did not
    // make.
    auto upright = run(trueType(plainSignature()), "AB");
    // The leading ESC%0A is needed because the rotated run ended inside GL/2. The writer selects
    // the font in PCL, goes into GL/2 once more to reset the direction, and returns before it
    // positions the text.
    EXPECT_EQ(print(*upright), pcl("ESC%0A ESC(16A ESC(s1p6.00V ESC(1001X ESC%B") + "DI" +
                                   pcl("ESC%0A ESC*p450x1000Y A ESC*p460X B"));
    EXPECT_EQ(sendPageEnd(), 0);
}

// The flag of 1 passed to run() lets the codes go out together after one move. The pitch comes
// from the average width: 600 dots per inch / 25 = 24.00 characters per inch. The B is a literal
// of its own because "\x01B" would be read as a single escape.
TEST_F(TextTest, AFixedPitchRunGoesInOnePiece) {
    startPage();
    GFontSignature fixed = plainSignature();
    fixed.fixedPitch = 1;
    fixed.avgWidth = 25;
    auto whole =
        run(trueType(fixed), std::string("A\x01") + "B", {600, 1000}, kWesternEncoding, {}, 1);
    const std::string bytes = print(*whole);
    EXPECT_EQ(afterDownload(bytes), pcl("ESC(16A ESC(s0p24.00h6.00V ESC(1001X ESC*p450x1000Y "
                                        "ESC&p3X") +
                                        std::string("A\x01") + "B");
}

// The transparent count is of the bytes that follow: a two-byte run writes its codes below 256
// as one byte.
TEST_F(TextTest, AWideRunInOnePieceCountsTheBytesThatFollow) {
    // 'A' and 0x01 take one byte each and 0x141 takes two, so three codes make a count of 4.
    // Counting codes instead would leave the last byte outside the transparent data.
    startPage(true);
    GFontSignature fixed = plainSignature();
    fixed.fixedPitch = 1;
    fixed.avgWidth = 25;
    fixed.lastChar = 0xFFFF;
    const std::vector<std::uint16_t> codes{'A', 0x01, 0x141};
    const std::vector<std::int16_t> advances{10, 10, 10};
    auto wide = std::make_unique<GTextStringGraphic>(trueType(fixed).release(), kUnicodeEncoding,
                                                     codes.data(), advances.data(), 1, 3,
                                                     GPoint{600, 1000}, nullptr, nullptr);
    wide->ownData();
    const std::string bytes = print(*wide);
    // 0x141 goes as the downloaded font's two-byte code 0x8000.
    EXPECT_EQ(bytes.substr(bytes.rfind(pcl("ESC&p"))),
              pcl("ESC&p4X") + std::string("A\x01\x80\x00", 4));
}

// The label font is derived from the PCL selection. The symbol set and the filled-in template are
// separate commands there, and each gives an SD of its own, converted as
// SelectionsBecomeLabelFontDefinitions checks.
TEST_F(TextTest, ResidentFontLabelsUseTheSelectionAsFontDefinition) {
    startPage(false, {residentFields("#1B(s1p#HEIGHTv0s0b4148T")});
    auto clipped = run(trueType(plainSignature()), "AB", {145, 1000});
    const std::string label = print(*clipped);
    // The 27 is the length of the expected start: 5 bytes for the symbol set, 19 for the font
    // selection and 3 for entering GL/2. Nothing is downloaded before it.
    EXPECT_EQ(label.substr(0, 27), pcl("ESC(19U ESC(s1p6.00v0s0b4148T ESC%B"));
    EXPECT_EQ(label.substr(label.find("IW") + 2),
              "LO21SD1,629SD2,1,4,6.00,5,0,6,0,7,4148PU145,1000LBA\x03" +
                  pcl("ESC%0A ESC*p5x1000Y B"));
    // At 30 degrees the direction is 8192 * cos 30 = 7094 and 8192 * sin 30 = 4096.
    auto rotated = run(trueType(plainSignature(), 400, 30), "A");
    EXPECT_EQ(print(*rotated), pcl("ESC%B") +
                                   "SD1,629SD2,1,4,6.00,5,0,6,0,7,4148SB0DI7094,4096"
                                   "LO21SD1,629SD2,1,4,6.00,5,0,6,0,7,4148PU600,1000LBA\x03");
    EXPECT_EQ(sendPageEnd(), 0);
}

// Codes that do not fit a byte are numbered from 0x8000 in the order they appear, not by value:
// 0x8003 becomes 0x8000, 0xFFFF becomes 0x8001 and 0x141 becomes 0x8002. Their first byte is then
// 0x80, which tells them from a one-byte code such as 'A'.
TEST_F(TextTest, WideCodesWithTheLargeFontCapability) {
    startPage(true);
    GFontSignature wide = plainSignature();
    wide.lastChar = 0xFFFF;
    const std::vector<std::uint16_t> codes{'A', 0x8003, 0xFFFF, 0x141};
    auto command = std::make_unique<GTextStringGraphic>(trueType(wide).release(), kUnicodeEncoding,
                                                        codes.data(), nullptr, 0, 4,
                                                        GPoint{600, 1000}, nullptr, nullptr);
    command->ownData();
    const std::string bytes = print(*command);
    EXPECT_TRUE(readPcl5Fonts(readStrictly(bytes)).ok());
    // Sent in compact codes: 'A' as one byte, the others from 0x8000 up as two.
    const std::size_t text = bytes.rfind(pcl("ESC&t38P"));
    ASSERT_NE(text, std::string::npos);
    // The offset of 6 skips ESC&t38P. The command was given no advances, so x stays at 450 for all
    // four characters, yet each still gets its move.
    EXPECT_EQ(bytes.substr(text + 6), pcl("ESC*p450x1000Y A ESC*p450X") + "\x80" +
                                          std::string(1, '\0') + pcl("ESC*p450X") + "\x80\x01" +
                                          pcl("ESC*p450X") + "\x80\x02");
}

// A header beyond one command: glyph by glyph.
TEST_F(TextTest, AFontTooLargeForItsHeaderGoesGlyphByGlyph) {
    // The 40000 bytes of hmtx push the font header past 32767, the largest count a PCL command can
    // carry. The table has to be replaced before the font is built from it.
    use(truetype_test::TrueTypeBuilder::sample().raw("hmtx", Bytes(40000, 1)));
    scriptGlyph('A');
    startPage();
    auto large = run(trueType(plainSignature()), "A");
    const std::string glyphs = print(*large);
    EXPECT_EQ(occurrences(glyphs, pcl("ESC)s68W")), 1u);
    // The block font is 1002, so the number 1001 was already used up when the writer turned to
    // single glyphs.
    const std::string end = pcl("ESC*p450x1000Y ESC(1002X A");
    EXPECT_EQ(glyphs.substr(glyphs.size() - end.size()), end);
}

// A required table missing: positioned, but nothing to print with.
TEST_F(TextTest, AFontWithoutARequiredTableIsOnlyPositioned) {
    use(truetype_test::TrueTypeBuilder::sample().drop("hhea"));
    startPage();
    auto broken = run(trueType(plainSignature()), "A");
    // The complete bytes are compared, without afterDownload(), so the test also shows that no
    // font data goes out. The selection still names 1001, and print() still expects the visit to
    // return 0.
    EXPECT_EQ(print(*broken), pcl("ESC(16A ESC(s1p6.00V ESC(1001X ESC*p450x1000Y A"));
}

} // namespace
