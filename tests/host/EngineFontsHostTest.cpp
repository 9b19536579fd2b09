// The host's part in fonts: DMEXTTEXTOUT drawing the glyphs of a font the engine realised
// (directly and under the raster engine's text on bitmaps, a simulated italic slanted), and the
// FONTINFO blocks it realises through the driver's REALIZEOBJECT and files in the far-reference
// table.
#include "host/DriverLibrary.h"
#include "host/EngineTextDouble.h"
#include "host/GraphicsInterfaceHost.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "raster/engine/PixelOnBitmap.h"
#include "raster/engine/TextOnBitmap.h"
#include "tests/support/EngineTestBitmap.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TrueTypeBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using truetype_test::Bytes;
using truetype_test::set16;
using truetype_test::TrueTypeBuilder;

// 2048 units per em, ascent 1900 and descent 500: at an em of 32 pixels the ascent is 30 and
// the cell 38. "A" is the square (128, 0)-(640, 512), advance 768: 8 x 8 pixels 2 after the
// pen, advancing 12.
Bytes squareFont() {
    TrueTypeBuilder font = TrueTypeBuilder::sample();
    font.head(0, 0, -500, 1200, 1900, 2048)
        .metrics("hmtx", {{500, 0}, {768, 128}, {600, 20}, {1200, 10}})
        .glyphs({{},
                 truetype_test::rectangleGlyph(128, 0, 640, 512),
                 truetype_test::rectangleGlyph(20, -200, 580, 800),
                 {}},
                false);
    Bytes os2 = font.table("OS/2");
    set16(os2, 74, 1900), set16(os2, 76, 500);
    return font.raw("OS/2", os2).bytes();
}

std::vector<BYTE> logicalFont(const char* face, std::int16_t height) {
    std::vector<BYTE> bytes(platform::kLogFontSize, 0);
    kitEncodeU16(bytes.data(), static_cast<std::uint16_t>(height));
    kitEncodeU16(bytes.data() + 8, 400);
    std::string(face).copy(reinterpret_cast<char*>(bytes.data() + platform::kFaceNameOffset),
                           platform::kFaceNameSize);
    return bytes;
}

class EngineTextDouble : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::registerCatalogueFont({"Square", 400, false, "", squareFont()});
        const std::vector<BYTE> logical = logicalFont("Square", -32);
        ASSERT_EQ(platform::engineRealizeFont(logical.data(), nullptr, font.data()), font.size());
    }
    static bool black(const enginetest::TestBitmap& bitmap, int x, int y) {
        return rasterengine::pixelOnBitmap(bitmap.data(), std::int16_t(x), std::int16_t(y), 0,
                                           nullptr) == 0;
    }
    // Black exactly where the squares of "AA" drawn at (4, 2) lie.
    static void expectSquares(const enginetest::TestBitmap& bitmap) {
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool inRow = y >= 24 && y < 32;
                const bool glyph = inRow && ((x >= 6 && x < 14) || (x >= 18 && x < 26));
                ASSERT_EQ(black(bitmap, x, y), glyph) << x << ", " << y;
            }
        }
    }
    std::vector<BYTE> font = std::vector<BYTE>(platform::kEngineFontInfoSize, 0);
};

TEST_F(EngineTextDouble, DrawsAndMeasuresTheEnginesGlyphs) {
    enginetest::TestBitmap bitmap(64, 48, 8, 1, 1, 0xFF);
    const auto mode = enginetest::drawMode(platform::kBkModeTransparent, 0xFFFFFF, 0);
    auto* device = const_cast<std::uint8_t*>(bitmap.data());
    const DWORD extent = 24u | 38u << 16;
    EXPECT_EQ(enginetext::extTextOut(device, 4, 2, nullptr, "AA", -2, font.data(), mode.data(),
                                     nullptr, nullptr, nullptr, 0),
              extent);
    EXPECT_EQ(enginetext::extTextOut(device, 4, 2, nullptr, "AA", 2, font.data(), mode.data(),
                                     nullptr, nullptr, nullptr, 0),
              extent);
    expectSquares(bitmap);
    const INT16 widths[] = {20, 20};
    EXPECT_EQ(enginetext::extTextOut(device, 4, 2, nullptr, "AA", -2, font.data(), mode.data(),
                                     nullptr, widths, nullptr, 0),
              40u | 38u << 16);
    // A font the engine does not hold (here: deleted) is drawn in cells.
    ASSERT_EQ(platform::engineDeleteFont(font.data()), 1);
    EXPECT_EQ(enginetext::extTextOut(device, 4, 2, nullptr, "AA", -2, font.data(), mode.data(),
                                     nullptr, nullptr, nullptr, 0),
              16u | 16u << 16);
}

TEST_F(EngineTextDouble, TextOnBitmapsDrawsThroughIt) {
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = enginetext::extTextOut;
    platform::setGraphicsInterface(routines);
    enginetest::TestBitmap bitmap(64, 48, 8, 1, 1, 0xFF);
    const auto mode = enginetest::drawMode(platform::kBkModeTransparent, 0xFFFFFF, 0);
    EXPECT_EQ(rasterengine::extTextOutOnBitmap(const_cast<std::uint8_t*>(bitmap.data()), 4, 2,
                                               nullptr, "AA", 2, font.data(), mode.data(), nullptr,
                                               nullptr, nullptr, 0, 1.0f, 1.0f),
              0u);
    expectSquares(bitmap);
}

TEST_F(EngineTextDouble, TheHostsRoutineDrawsIntoBitmapsTheDriverNames) {
    // The driver library keeps its own far references: bits filed there are unknown to the
    // host's table, as the driver's glyph bitmap is.
    DriverLibrary library;
    ASSERT_TRUE(library.load(PD_DRIVER_LIBRARY)) << library.error();
    GraphicsInterfaceHost host(library);
    constexpr WORD kWidthBytes = 8;
    std::vector<BYTE> bits(kWidthBytes * 48, 0xFF);
    std::array<BYTE, pdevice::kBitmapHeaderSize> header{};
    kitEncodeU16(header.data() + pdevice::kWidthOffset, 64);
    kitEncodeU16(header.data() + pdevice::kHeightOffset, 48);
    kitEncodeU16(header.data() + pdevice::kWidthBytesOffset, kWidthBytes);
    header[pdevice::kPlanesOffset] = 1;
    header[pdevice::kBitsPixelOffset] = 1;
    const FARREF reference =
        host.reference(bits.data(), bits.size(), pdevice::kBitmapBitsReferenceKind);
    ASSERT_NE(reference, 0u);
    ASSERT_NE(
        platform::FarReferenceTable::global().resolve(reference, pdevice::kBitmapBitsReferenceKind),
        bits.data());
    kitEncodeU32(header.data() + pdevice::kBitsOffset, reference);
    const auto mode = enginetest::drawMode(platform::kBkModeTransparent, 0xFFFFFF, 0);
    EXPECT_EQ(host.routines().dmExtTextOut(header.data(), 4, 2, nullptr, "AA", 2, font.data(),
                                           mode.data(), nullptr, nullptr, nullptr, 0),
              24u | 38u << 16);
    // The squares of "AA" at (4, 2), and nothing else.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool glyph = y >= 24 && y < 32 && ((x >= 6 && x < 14) || (x >= 18 && x < 26));
            const bool set = (bits[y * kWidthBytes + x / 8] & (0x80 >> x % 8)) != 0;
            ASSERT_EQ(!set, glyph) << x << ", " << y;
        }
    }
}

TEST_F(EngineTextDouble, AnItalicTheFileLacksLeansOnBitmapsAndKeepsItsOverhang) {
    DriverLibrary library;
    ASSERT_TRUE(library.load(PD_DRIVER_LIBRARY)) << library.error();
    GraphicsInterfaceHost host(library);
    std::vector<BYTE> logical = logicalFont("Square", -32);
    logical[10] = 1;
    std::vector<BYTE> italic(platform::kEngineFontInfoSize, 0);
    const auto realize = host.routines().dmRealizeObject;
    EXPECT_EQ(realize(nullptr, gdi::object::kFont, logical.data(), nullptr, nullptr),
              platform::kEngineFontInfoSize);
    ASSERT_EQ(realize(nullptr, gdi::object::kFont, logical.data(), italic.data(), nullptr),
              platform::kEngineFontInfoSize);
    EXPECT_EQ(platform::FontInfo(italic.data(), italic.size()).italic(), 1);
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = enginetext::extTextOut;
    platform::setGraphicsInterface(routines);
    enginetest::TestBitmap bitmap(64, 48, 8, 1, 1, 0xFF);
    const auto mode = enginetest::drawMode(platform::kBkModeTransparent, 0xFFFFFF, 0);
    auto* device = const_cast<std::uint8_t*>(bitmap.data());
    // An advance of 8 and the top's lean: 30 pixels of ascent slanted, 10 pixels.
    const INT16 width[] = {8};
    EXPECT_EQ(enginetext::extTextOut(device, 4, 2, nullptr, "A", -1, italic.data(), mode.data(),
                                     nullptr, width, nullptr, 0),
              18u | 38u << 16);
    EXPECT_EQ(rasterengine::extTextOutOnBitmap(device, 4, 2, nullptr, "A", 1, italic.data(),
                                               mode.data(), nullptr, width, nullptr, 0, 1.0f, 1.0f),
              0u);
    // The square's rows from the top, each 8 pixels wide, start 2 pixels further right at the
    // top than at the bottom, none cut at the advance.
    const int starts[8] = {8, 8, 8, 7, 7, 7, 6, 6};
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool glyph = y >= 24 && y < 32 && x >= starts[y - 24] && x < starts[y - 24] + 8;
            ASSERT_EQ(black(bitmap, x, y), glyph) << x << ", " << y;
        }
    }
}

TEST_F(EngineTextDouble, ARunInAFontTurnedAQuarterGoesUpFromItsStartOnBitmaps) {
    DriverLibrary library;
    ASSERT_TRUE(library.load(PD_DRIVER_LIBRARY)) << library.error();
    GraphicsInterfaceHost host(library);
    std::vector<BYTE> logical = logicalFont("Square", -32);
    kitEncodeU16(logical.data() + 4, 900);
    kitEncodeU16(logical.data() + 6, 900);
    std::vector<BYTE> turned(platform::kEngineFontInfoSize, 0);
    std::array<BYTE, platform::kTextXformSize> transform{};
    ASSERT_EQ(host.routines().dmRealizeObject(nullptr, gdi::object::kFont, logical.data(),
                                              turned.data(), transform.data()),
              platform::kEngineFontInfoSize);
    // The realisation's transform: the cell height and the escapement asked.
    EXPECT_EQ(kitDecodeU16(transform.data()), 38);
    EXPECT_EQ(kitDecodeU16(transform.data() + platform::kTextXformEscapement), 900);
    platform::GraphicsInterface routines;
    routines.dmExtTextOut = enginetext::extTextOut;
    platform::setGraphicsInterface(routines);
    enginetest::TestBitmap bitmap(64, 48, 8, 1, 1, 0xFF);
    const auto mode = enginetest::drawMode(platform::kBkModeTransparent, 0xFFFFFF, 0);
    EXPECT_EQ(rasterengine::extTextOutOnBitmap(const_cast<std::uint8_t*>(bitmap.data()), 4, 40,
                                               nullptr, "AA", 2, turned.data(), mode.data(),
                                               transform.data(), nullptr, nullptr, 0, 1.0f, 1.0f),
              0u);
    // The squares of "AA" up from (4, 40): 22 to 30 pixels right of it (the ascent's 30 less
    // the square's 8), 2 and 14 pixels above it.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool glyph = x >= 26 && x < 34 && ((y >= 30 && y < 38) || (y >= 18 && y < 26));
            ASSERT_EQ(black(bitmap, x, y), glyph) << x << ", " << y;
        }
    }
}

// A REALIZEOBJECT that records its calls and realises with the engine, as a driver does.
struct RealizeCall {
    INT16 style;
    const BYTE* physical;
};
std::vector<RealizeCall> calls;

DWORD recordingRealize(BYTE*, INT16 style, const BYTE* logical, BYTE* physical, const BYTE*) {
    calls.push_back({style, style < 0 ? logical : physical});
    if (style == -gdi::object::kFont) {
        return platform::engineDeleteFont(const_cast<BYTE*>(logical));
    }
    if (physical == nullptr) {
        return platform::engineRealizeFont(logical, nullptr, nullptr) + 68;
    }
    return platform::engineRealizeFont(logical, nullptr, physical) != 0 ? 0x8000 : 0;
}

// A driver that realises with the engine and then fails.
DWORD failingRealize(BYTE*, INT16, const BYTE* logical, BYTE* physical, const BYTE*) {
    const DWORD size = platform::engineRealizeFont(logical, nullptr, physical);
    return physical == nullptr ? size + 68 : 0;
}

TEST_F(EngineTextDouble, FontInfoBlocksAreFiledWhileRealised) {
    DriverLibrary library;
    ASSERT_TRUE(library.load(PD_DRIVER_LIBRARY)) << library.error();
    const auto endReference =
        reinterpret_cast<BOOL (*)(FARREF)>(library.entry("GDIENDFARREFERENCE"));
    ASSERT_NE(endReference, nullptr);
    auto host = std::make_unique<GraphicsInterfaceHost>(library);
    host->realizeObject = recordingRealize;
    calls.clear();
    BYTE device[4] = {};
    BYTE* first = host->realizeFont(device, logicalFont("Square", -32));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].physical, nullptr);
    EXPECT_EQ(calls[1].physical, first);
    EXPECT_NE(platform::engineFontOf(first), nullptr);
    const FARREF reference = host->fontReference(first);
    EXPECT_NE(reference, 0u);
    host->deleteFont(device, first);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].style, -gdi::object::kFont);
    EXPECT_EQ(calls[2].physical, first);
    EXPECT_EQ(host->fontReference(first), 0u);
    // Retired in the driver's table: ending it again answers 0; a live one answers 1.
    EXPECT_EQ(endReference(reference), 0);
    BYTE* second = host->realizeFont(device, logicalFont("Square", -32));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(endReference(host->fontReference(second)), 1);
    // A fill that fails leaves no font of the engine behind.
    const std::size_t references = platform::FarReferenceTable::global().size();
    host->realizeObject = failingRealize;
    EXPECT_EQ(host->realizeFont(device, logicalFont("Square", -32)), nullptr);
    EXPECT_EQ(platform::FarReferenceTable::global().size(), references);
    // A font still realised when the host ends is deleted with it.
    host.reset();
    EXPECT_EQ(platform::engineFontOf(second), nullptr);
}

} // namespace
