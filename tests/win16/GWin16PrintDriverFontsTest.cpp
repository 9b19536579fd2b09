/*
 * Drives the print driver's font realisation and deletion, mostly through its realizeObject entry,
 * and checks the physical font, the private block behind it and the font object filed in the
 * resource manager. The usual path is start, then realize with a request turned into LOGFONT
 * bytes, then filed, which fetches the font object and reports its kind. The kind is 0 for a font
 * the printer has, 1 for outlines and 2 for bitmaps, and together with the block's key it finds
 * the font in the manager. Realising takes two calls with the same LOGFONT, one without a buffer
 * for the size and one with a buffer filed in the global far reference table. Deletion goes
 * through the negative style or deleteFont and must undo the filing, the engine's font and the
 * references.
 */
#include "fonts/FontPrivateBlock.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMgr.h"
#include "pclxl/GSaltor.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Modules.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/win16/FontRealisationFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

using namespace vectortest;
using platform::FontInfo;
using truetype_test::TrueTypeBuilder;

using namespace fonttest;

// An empty request leaves the height at 0, and the driver puts its default in place of it. Two
// realisations of the same request do not share a key: the first gets 3 and the next 6, so one can
// be deleted without touching the other's font.
TEST_F(FontRealisationTest, HeightZeroIsTwelvePointsAndKeysStepByThree) {
    start();
    const PhysicalFont& first = realize({});
    EXPECT_EQ(first.size, platform::kEngineFontInfoSize + FontPrivateBlock::kSize);
    EXPECT_EQ(first.answer, 0x8000u);
    const FontPrivateBlock block = first.block();
    // 100 units at 600 to the inch are 12 points, which makes 50 pixels at 300 to the inch. The
    // negative sign marks a character height rather than a cell height, as in a LOGFONT.
    EXPECT_EQ(block.height(), -50) << "-(300 x 100 / 600)";
    EXPECT_EQ(block.faceName(), "Arial");
    EXPECT_EQ(block.key(), 3u);
    // The private block starts where the engine's FONTINFO ends. That is why the size is the sum
    // of the two and why the block is found again through the bits offset.
    EXPECT_EQ(first.info().bitsOffset(), platform::kEngineFontInfoSize);
    // TEXTXFORM: pixel height, precisions and accelerator.
    EXPECT_EQ(kitDecodeU16(first.transform.data()), first.info().pixHeight());
    EXPECT_EQ(first.transform[13], 2);
    EXPECT_EQ(first.transform[14], 1);
    EXPECT_EQ(kitDecodeU16(first.transform.data() + 15), 1);
    int kind = -1;
    const std::unique_ptr<GFont> font = filed(first, kind);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(kind, 1) << "a TrueType face the printer lacks goes as outlines";
    EXPECT_EQ(font->isA(), GTTFont::kClassId);
    // The font object keeps the height as a positive number, while the block keeps the signed -50.
    EXPECT_EQ(font->description()->height, 50);
    EXPECT_EQ(font->description()->designUnits, 2048);
    EXPECT_EQ(font->transformRecord()->modeFlags, 0x10002u) << "no outline-format bits";
    EXPECT_EQ(font->cacheFlag(), 0);

    EXPECT_EQ(realize({}).block().key(), 6u);
}

TEST_F(FontRealisationTest, ABufferSmallerThanTheSizeAnsweredGetsNoBlock) {
    start();
    const auto lf = logicalFont({});
    // A call without an output buffer answers only the size that the buffer must have.
    const std::uint32_t size =
        driver->realizeObject(nullptr, kFontStyle, lf.data(), nullptr, nullptr);
    // The buffer is one byte short and filled with 0xEE, so a write that reached its last byte
    // would show.
    std::vector<std::uint8_t> shortBuffer(size - 1, 0xEE);
    // The reference table records the length along with the address. From this entry the driver
    // can tell how many bytes it may write.
    const FARREF reference = platform::FarReferenceTable::global().add(
        shortBuffer.data(), FontInfo::kReferenceKind, shortBuffer.size());
    EXPECT_EQ(driver->realizeObject(nullptr, kFontStyle, lf.data(), shortBuffer.data(), nullptr),
              0u);
    EXPECT_EQ(shortBuffer.back(), 0xEE);
    platform::FarReferenceTable::global().remove(reference);
    // A FONTINFO the graphics interface did not file is no buffer of known size.
    std::vector<std::uint8_t> unknown(size, 0);
    // This buffer is long enough, but no reference was filed for it, so its length cannot be known
    // and the answer is 0 as well.
    EXPECT_EQ(driver->realizeObject(nullptr, kFontStyle, lf.data(), unknown.data(), nullptr), 0u);
}

// Decides for one request at a time whether a TrueType face goes out as outlines or as bitmaps.
// Outlines need a request that the printer can render itself; a width, a simulated style, a
// vertical face or a small size can force bitmaps, depending on the capabilities given to start.
TEST_F(FontRealisationTest, KindRules) {
    struct Case {
        const char* what;
        std::initializer_list<std::uint16_t> caps;
        Request request;
        std::uint16_t classId;
    };
    // The sample list lacks 10, 11 and 20. The cases that pass one of these alone show what it
    // permits: 10 simulated bold, 11 simulated italic and 20 a width of its own.
    const std::initializer_list<std::uint16_t> sample = {4, 5, 9, 14, 18};
    const std::initializer_list<std::uint16_t> smallFonts = {4, 5, 9, 14, 18, 20, 21};
    // At 300 pixels to the inch a height of -42 is 42 x 72 / 300 = 10.08 points and -46 is 11.04
    // points. The two cases therefore stand on either side of the small-font limit. Weight 700 is
    // served by the file's own bold, while 900 has to be simulated.
    const Case cases[] = {
        {"width without width scaling", sample, {.width = 40}, GBitmapFont::kClassId},
        {"width with width scaling", {20}, {.width = 40}, GTTFont::kClassId},
        {"10 points, small-font rules", smallFonts, {.height = -42}, GBitmapFont::kClassId},
        {"11 points, small-font rules", smallFonts, {.height = -46}, GTTFont::kClassId},
        {"symbol character set", smallFonts, {.charSet = 2}, GBitmapFont::kClassId},
        {"vertical face", sample, {.face = "@Arial"}, GBitmapFont::kClassId},
        {"bold the file has", sample, {.weight = 700}, GTTFont::kClassId},
        {"bold the engine simulates, without bold simulation",
         sample,
         {.weight = 900},
         GBitmapFont::kClassId},
        {"bold the engine simulates, with bold simulation",
         {10},
         {.weight = 900},
         GTTFont::kClassId},
        {"italic asked without italic simulation", sample, {.italic = 1}, GBitmapFont::kClassId},
        {"italic with italic simulation", {11}, {.italic = 1}, GTTFont::kClassId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The driver is started anew for each case because the capabilities are given at start.
        start(c.caps);
        const PhysicalFont& physical = realize(c.request);
        ASSERT_EQ(physical.answer, 0x8000u);
        int kind = -1;
        const std::unique_ptr<GFont> font = filed(physical, kind);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->isA(), c.classId);
        EXPECT_EQ(kind, c.classId == GTTFont::kClassId ? 1 : 2);
        if (c.classId == GBitmapFont::kClassId) {
            EXPECT_EQ(font->transformRecord()->renderFlags, 1u) << "a TrueType face as bitmaps";
        }
        // The leading @ asks for the vertical form of a face. It becomes the vertical flag and is
        // dropped from the name, so "@Arial" is described as "Arial".
        if (c.request.face[0] == '@') {
            EXPECT_EQ(font->description()->vertical, 1);
            EXPECT_EQ(font->description()->faceName, "Arial");
        }
        // This holds for both italic cases. The description speaks of the face in the file, which
        // is upright, not of the slant that was asked for.
        if (c.request.italic != 0) {
            EXPECT_EQ(font->description()->italic, 0) << "the engine simulates the italic";
        }
    }
}

// Two ways to end up with bitmaps. A TrueType file without its post table cannot go as outlines
// but still counts as TrueType, so the lowest render flag is set; a raster face has no TrueType
// data and leaves the flags at 0.
TEST_F(FontRealisationTest, UnusableAndRasterFacesAreBitmapFonts) {
    addFace("No Post", TrueTypeBuilder::sample().drop("post").bytes());
    addFace("Raster Face", TrueTypeBuilder::sample().bytes(), true);
    start();
    int kind = -1;
    const std::unique_ptr<GFont> noPost = filed(realize({.face = "No Post", .height = -40}), kind);
    ASSERT_NE(noPost, nullptr);
    EXPECT_EQ(noPost->isA(), GBitmapFont::kClassId);
    EXPECT_EQ(kind, 2);
    // Only the two lowest flags are compared: 1 for a TrueType face sent as bitmaps, and 2, which
    // a font resident in the printer gets.
    EXPECT_EQ(noPost->transformRecord()->renderFlags & 3, 1u);
    const std::unique_ptr<GFont> raster =
        filed(realize({.face = "Raster Face", .height = -40}), kind);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->isA(), GBitmapFont::kClassId);
    EXPECT_EQ(raster->transformRecord()->renderFlags, 0u) << "no TrueType face";
}

namespace {
// ENGINEREALIZEFONT refuses; ENGINEREALIZEFONTEXT realises but answers 0x128.
DWORD refuse(const void*, const void*, void* fontInfo) {
    // The size question is still answered, so the driver goes on to the second call and meets the
    // refusal there.
    return fontInfo == nullptr ? platform::kEngineFontInfoSize : 0;
}
// 0x128 is binary 1 0010 1000: not zero, but with bit 0 clear. A check of bit 0 alone takes it for
// a failure although the font has been realised.
DWORD answer128(HANDLE16 dc, const void* lf, const void* xf, void* fontInfo, DWORD flags) {
    return platform::engineRealizeFontEx(dc, lf, xf, fontInfo, flags) != 0 ? 0x128 : 0;
}
} // namespace

// The same engine answer is judged twice, first without ATM and then with it. Only the loaded
// module changes between the two calls, so the different outcome must come from it.
TEST_F(FontRealisationTest, WithAtmTheEngineMayAnswer0x128) {
    start();
    driver->setApplicationDC(platform::createApplicationDC());
    platform::GraphicsInterface routines;
    routines.engineRealizeFont = refuse;
    routines.engineRealizeFontEx = answer128;
    platform::setGraphicsInterface(routines);
    EXPECT_EQ(realize({}).answer, 0u) << "without ATM bit 0 is needed";
    // Registering makes the module known to the platform and LoadLibrary then loads it; both come
    // before the second realisation.
    platform::registerModule("ATM", {});
    platform::LoadLibrary("ATM");
    EXPECT_EQ(realize({}).answer, 0x8000u);
    platform::resetGraphicsInterface();
}

namespace {
// What the enumeration callback collects. The two lists grow together, so types[i] belongs to
// faces[i].
struct Listed {
    std::vector<std::uint16_t> types;
    std::vector<std::string> faces;
};
// Receives the LOGFONT as raw bytes and takes the face from its fixed offset up to the zero. The
// last argument is the caller's Listed, passed through untyped. The answer 1 asks the enumeration
// to go on.
std::int16_t listFont(const std::uint8_t* lf, const std::uint8_t*, std::uint16_t type, void* data) {
    auto* listed = static_cast<Listed*>(data);
    listed->types.push_back(type);
    listed->faces.emplace_back(reinterpret_cast<const char*>(lf + platform::kFaceNameOffset));
    return 1;
}
} // namespace

TEST_F(FontRealisationTest, EnumerationListsTheEnginesFaces) {
    addFace("Raster Face", TrueTypeBuilder::sample().bytes(), true);
    start();
    Listed arial;
    EXPECT_EQ(driver->enumDFonts(nullptr, "Arial", listFont, &arial), 1);
    ASSERT_FALSE(arial.types.empty());
    // In the enumeration's type word 4 stands for a TrueType face and 1 for a raster face.
    EXPECT_EQ(arial.types[0], 0x4);
    EXPECT_EQ(arial.faces[0], "Arial");
    Listed raster;
    // The name is given in lower case and still finds "Raster Face", so letter case does not count
    // in the match.
    driver->enumDFonts(nullptr, "raster face", listFont, &raster);
    EXPECT_EQ(raster.types, std::vector<std::uint16_t>{0x1});
    EXPECT_TRUE(GWin16PrintDriver::isTrueTypeFace("Arial"));
    EXPECT_FALSE(GWin16PrintDriver::isTrueTypeFace("Raster Face"));
    EXPECT_FALSE(GWin16PrintDriver::isTrueTypeFace("No Such Face"));
}

TEST_F(FontRealisationTest, DeletionReleasesEveryKindAndTheEnginesFont) {
    start();
    PhysicalFont& physical = realize({});
    const std::uint32_t key = physical.block().key();
    // A second kind, as a text call would add it.
    GResourceMgr& manager = *driver->resourceManager();
    // Files a copy of the outline font under the same key as kind 2, so that deletion has two
    // kinds to release for one physical font.
    manager.addFont(key, manager.copyFont(key, 1), 2);
    // The font went straight into the manager, so its flag in the block is set by hand. With 16
    // bits for a kind, that of kind 2 lies 2 x 2 = 4 bytes into the flags.
    kitEncodeU16(
        physical.bytes.data() + physical.info().bitsOffset() + FontPrivateBlock::kKindFlags + 4, 1);
    ASSERT_NE(platform::engineFontOf(physical.bytes.data()), nullptr);
    // The negative style asks realizeObject to delete the object instead of making one.
    EXPECT_EQ(driver->realizeObject(nullptr, -kFontStyle, physical.bytes.data(), nullptr, nullptr),
              1u);
    EXPECT_FALSE(manager.hasFont(key, 1));
    EXPECT_FALSE(manager.hasFont(key, 2));
    EXPECT_EQ(platform::engineFontOf(physical.bytes.data()), nullptr) << "no realised font";
    // A font that is not ours has no block; it is still handed to the engine.
    std::vector<std::uint8_t> foreign(80, 0);
    EXPECT_EQ(driver->deleteFont(foreign.data()), 1u);
}

// A text call may put a new font in a kind's place while commands still hold the old one; the
// font's deletion then ends the view those commands point at.
TEST_F(FontRealisationTest, AFontReplacedWhileCommandsHoldItIsUntiedBeforeDeletion) {
    start();
    PhysicalFont& physical = realize({});
    int kind = 0;
    ASSERT_NE(filed(physical, kind), nullptr);
    const FontInfo* view = GWin16PrintDriver::physicalFontView(physical.bytes.data());
    // This font plays the part of one held by a waiting command. It belongs to the test and points
    // at the physical font's view.
    std::unique_ptr<GFont> waiting = driver->fontOfKind(*view, static_cast<std::uint32_t>(kind));
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->physicalFont(), view);
    // The same key and kind put a new font in the filed one's place. From here on the manager no
    // longer leads to the waiting font, yet deletion has to reach it.
    driver->resourceManager()->addFont(
        physical.block().key(),
        new GTTFont(view, *waiting->description(), *waiting->transformRecord(), driver.get()),
        static_cast<std::uint32_t>(kind));
    EXPECT_EQ(driver->deleteFont(physical.bytes.data()), 1u);
    // The view lies in the physical font's bytes, which the application may free after deletion. A
    // null pointer can be tested for, a pointer into freed bytes cannot.
    EXPECT_EQ(waiting->physicalFont(), nullptr);
}

// A resident font comes with a list of the codes it lacks. The count in that list is not taken at
// its word but cut to the codes that are really there.
TEST_F(FontRealisationTest, MissingCodeListIsCopiedAndBoundedByItsBytes) {
    auto* language = new ResidentWriter();
    // Count 5, but only two codes follow.
    language->list = std::string("\x05\x00\x41\x00\x42\x00", 6);
    start({4, 5, 9, 14, 18}, language);
    PhysicalFont& physical = realize({});
    ASSERT_EQ(physical.answer, 0x8000u);
    int kind = -1;
    const std::unique_ptr<GFont> font = filed(physical, kind);
    EXPECT_EQ(kind, 0) << "the printer has the font";
    EXPECT_EQ(font->transformRecord()->renderFlags, 2u);
    // The block refers to a copy that outlives the language's list.
    language->list = "changed";
    const FARREF copy = physical.block().missingCodes();
    std::size_t size = 0;
    const std::uint8_t* codes = platform::FarReferenceTable::global().resolveBlock(
        copy, FontPrivateBlock::kMissingCodesKind, size);
    ASSERT_NE(codes, nullptr);
    // The list has 6 bytes, 2 for the count and 4 for codes, which makes two codes. The copy
    // therefore says 2 where the list said 5.
    EXPECT_EQ(std::vector<std::uint8_t>(codes, codes + size),
              (std::vector<std::uint8_t>{0x02, 0x00, 0x41, 0x00, 0x42, 0x00}));
    driver->deleteFont(physical.bytes.data());
    EXPECT_EQ(platform::FarReferenceTable::global().resolveBlock(
                  copy, FontPrivateBlock::kMissingCodesKind, size),
              nullptr);
}

TEST_F(FontRealisationTest, ResetDeviceHandsTheTextFieldsAndFontsToTheDriverWithTheJob) {
    start();
    // The first driver is set aside as the one with the job, because start puts a new driver in
    // the same member.
    std::unique_ptr<Driver> withJob = std::move(driver);
    start();
    // The new context's driver has realised a font and holds a justification and text state.
    Driver& fresh = *driver;
    const std::uint32_t key = realize({}).block().key();
    fresh.text().support = std::make_unique<GTextJustification>();
    const GTextJustification* justification = fresh.text().support.get();
    fresh.text().colour = 0x123456;
    fresh.text().buffer = {'h', 0, 'i', 0};
    fresh.text().word = 2;
    withJob->text().colour = 0xABCDEF;

    // The call goes to the new context's driver and names the one with the job. Text fields and
    // fonts go over to the latter, since it is the driver that continues the output.
    ASSERT_EQ(fresh.resetDevice(*withJob), 1);
    EXPECT_EQ(withJob->text().support.get(), justification);
    EXPECT_EQ(withJob->text().colour, 0x123456u);
    EXPECT_EQ(withJob->text().word, 2);
    EXPECT_EQ(withJob->text().buffer.size(), 4u);
    EXPECT_EQ(fresh.text().colour, 0xABCDEFu) << "exchanged, not copied";
    EXPECT_EQ(fresh.text().support, nullptr);
    // The fonts move with their keys, so a block realised before the reset still finds its font.
    EXPECT_TRUE(withJob->resourceManager()->hasFont(key, 1));
    EXPECT_FALSE(fresh.resourceManager()->hasFont(key, 1));
    // Both drivers are destroyed inside the test, so anything that both still owned after the
    // exchange would be freed twice here. The name fresh refers to this driver and ends with it.
    driver.reset();
    withJob.reset();
}

// LOGFONTs come from applications: faces that fill all 32 bytes without a terminator, extreme
// heights and widths, any escapement and character set. Each is realised or refused whole,
// every read within the LOGFONT (the sanitizers watch), and what is realised deletes cleanly.
TEST_F(FontRealisationTest, HostileLogicalFontsAreRealisedOrRefusedWithinTheirBytes) {
    start();
    // The name takes all the room from its offset to the end of the LOGFONT, so no byte is left
    // for a zero.
    const std::string unterminated(platform::kLogFontSize - platform::kFaceNameOffset, 'W');
    struct Case {
        const char* name;
        Request request;
        std::int16_t escapement = 0;
    };
    const Case cases[] = {
        {"unterminated face", {unterminated}},
        {"unterminated face, GB2312", {unterminated, 0, 0, 400, 0, 0x86}},
        {"unterminated face, symbol", {unterminated, 0, 0, 400, 0, 2}},
        {"height -32768", {"Arial", -32768}},
        {"height 32767, width -32768", {"Arial", 32767, -32768}},
        {"weight 65535, italic 255", {"Arial", 10, 10, 65535, 255, 255}},
        {"escapement -1", {"Arial", 40}, -1},
        {"escapement 32767", {"Arial", 40}, 32767},
        {"empty face, charset 0xFF", {"", 0, 0, 0, 0, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lf = logicalFont(c.request);
        // Escapement and orientation are the words at 4 and 6 of a LOGFONT and get the same value
        // here. -1 is stored as FF FF and 32767 as FF 7F.
        kitEncodeU16(lf.data() + 4, static_cast<std::uint16_t>(c.escapement));
        kitEncodeU16(lf.data() + 6, static_cast<std::uint16_t>(c.escapement));
        std::array<std::uint8_t, platform::kTextXformSize> transform{};
        const std::uint32_t size =
            driver->realizeObject(nullptr, kFontStyle, lf.data(), nullptr, transform.data());
        // A refusal at the size question leaves nothing behind, neither a buffer nor a font to
        // delete.
        if (size == 0) {
            continue;
        }
        ASSERT_GE(size, platform::kEngineFontInfoSize + FontPrivateBlock::kSize);
        std::vector<std::uint8_t> bytes(size, 0);
        const FARREF reference =
            platform::FarReferenceTable::global().add(bytes.data(), FontInfo::kReferenceKind, size);
        // The second call may still refuse. Deletion is tried only after a success, while the
        // reference is removed either way because the bytes go at the end of the turn.
        if (driver->realizeObject(nullptr, kFontStyle, lf.data(), bytes.data(), transform.data()) !=
            0) {
            EXPECT_EQ(driver->realizeObject(nullptr, -kFontStyle, bytes.data(), nullptr, nullptr),
                      1u);
        }
        platform::FarReferenceTable::global().remove(reference);
    }
}
