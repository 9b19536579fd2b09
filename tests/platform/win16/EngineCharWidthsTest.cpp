// ENGINEGETCHARWIDTHEX of the font engine: each code's glyph advance at the em size, rounded
// half up and stretched with the realised width, the default character's for a code without a
// glyph, and no answer for a font the engine does not hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"
#include "platform/win16/GraphicsInterface.h"
#include "tests/support/TrueTypeBuilder.h"

namespace {

using namespace platform;

// 2048 units per em, first character the space (the default character); the space maps to an
// advance of 1200, "A" to 768, "B" to 600; "C" has no glyph.
std::vector<BYTE> widthFont() {
    truetype_test::TrueTypeBuilder font = truetype_test::TrueTypeBuilder::sample();
    font.head(0, 0, -500, 1200, 1900, 2048)
        .metrics("hmtx", {{500, 0}, {768, 128}, {600, 20}, {1200, 10}})
        .cmap(4, {{0x20, 3}, {0x41, 1}, {0x42, 2}});
    truetype_test::Bytes os2 = font.table("OS/2");
    truetype_test::set16(os2, 2, 1000);
    truetype_test::set16(os2, 64, 0x20);
    truetype_test::set16(os2, 66, 0x7E);
    return font.raw("OS/2", os2).bytes();
}

class EngineCharWidths : public ::testing::Test {
protected:
    EngineCharWidths() {
        reset();
        registerCatalogueFont({"Widths", 400, false, "", widthFont()});
    }
    ~EngineCharWidths() override { reset(); }
    static void reset() {
        resetFontCatalogue();
        resetEngineFonts();
        resetGraphicsInterface();
    }
    // The font at an em of 100 pixels, with an lfWidth when given.
    static std::vector<BYTE> realise(std::int16_t width = 0) {
        std::vector<BYTE> logical(kLogFontSize, 0);
        kitEncodeU16(logical.data(), static_cast<std::uint16_t>(-100));
        kitEncodeU16(logical.data() + 2, static_cast<std::uint16_t>(width));
        std::string("Widths").copy(reinterpret_cast<char*>(logical.data() + kFaceNameOffset), 31);
        std::vector<BYTE> info(engineRealizeFont(logical.data(), nullptr, nullptr), 0);
        EXPECT_FALSE(info.empty());
        engineRealizeFont(logical.data(), nullptr, info.data());
        return info;
    }
    static std::vector<INT16> widths(const void* font, UINT16 first, UINT16 last,
                                     INT16 expectedAnswer = 1) {
        std::vector<INT16> out(last >= first ? last - first + 1 : 1, -1);
        EXPECT_EQ(graphicsInterface().engineGetCharWidthEx(font, first, last, out.data()),
                  expectedAnswer);
        return out;
    }
};

TEST_F(EngineCharWidths, AdvancesAtTheEmSizeRoundedHalfUpAndTheDefaultForMissingGlyphs) {
    std::vector<BYTE> font = realise();
    // 768 x 100 / 2048 = 37.5, 600 -> 29.3, 1200 -> 58.6; "C" takes the space's width.
    EXPECT_EQ(widths(font.data(), 0x41, 0x43), (std::vector<INT16>{38, 29, 59}));
    EXPECT_EQ(widths(font.data(), 0x20, 0x20), (std::vector<INT16>{59}));
    EXPECT_EQ(widths(font.data(), 0x42, 0x41, 0), (std::vector<INT16>{-1})) << "first above last";

    // An lfWidth of 98 over the average width (1000 units: 48.8 pixels) stretches by 2.007:
    // 37.5 x 2.007 = 75.3.
    std::vector<BYTE> stretched = realise(98);
    EXPECT_EQ(widths(stretched.data(), 0x41, 0x41), (std::vector<INT16>{75}));
}

TEST_F(EngineCharWidths, AFontTheEngineDoesNotHoldHasNoWidths) {
    std::vector<BYTE> font = realise();
    std::vector<BYTE> copy = font;
    EXPECT_EQ(widths(copy.data(), 0x41, 0x41, 0), (std::vector<INT16>{-1})) << "other bytes";
    EXPECT_EQ(engineDeleteFont(font.data()), 1);
    EXPECT_EQ(widths(font.data(), 0x41, 0x41, 0), (std::vector<INT16>{-1})) << "retired";
    EXPECT_EQ(widths(nullptr, 0x41, 0x41, 0), (std::vector<INT16>{-1}));
}

} // namespace
