/*
 * Runs the font metrics against a width routine installed in the graphics interface, whose log
 * shows how often the engine is asked. Codes below 256 are fetched together and then kept, while a
 * code from 256 costs a call each time; a zero width there becomes the font's maximum except in
 * Thai. The fixture clears the shared log and installs the routine before a test, and removes the
 * routine afterwards.
 */
#include "fonts/GFontMetrics95.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "platform/win16/GraphicsInterface.h"
#include "tests/fonts/TextStoreFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RealisedFontImage.h"

namespace {

// The engine's width of code c is c % 50 (so 300 has width 0); calls are logged.
struct Engine {
    // Static because the interface takes a plain function address, which carries no object; the
    // fixture therefore has to reset both members before each test.
    static inline std::vector<std::pair<UINT16, UINT16>> calls;
    static inline bool fails = false;
    static INT16 widths(const void* font, UINT16 first, UINT16 last, INT16* out) {
        // Logged before the failure check, so a refused call still shows in the log.
        calls.emplace_back(first, last);
        if (fails || font == nullptr || first > last) {
            return 0;
        }
        // The 32-bit counter lets the loop end when last is 0xFFFF; a 16-bit one would wrap to 0
        // and stay within the range.
        for (std::uint32_t code = first; code <= last; ++code) {
            out[code - first] = static_cast<INT16>(code % 50);
        }
        return 1;
    }
};

class FontMetrics95Test : public TextStoreTest {
protected:
    FontMetrics95Test() {
        Engine::calls.clear();
        Engine::fails = false;
        platform::GraphicsInterface routines;
        routines.engineGetCharWidthEx = &Engine::widths;
        platform::setGraphicsInterface(routines);
    }
    ~FontMetrics95Test() override { platform::resetGraphicsInterface(); }

    // A realised font of maximum width 41 in the character set.
    static RealisedFontImage font(std::uint8_t charSet) {
        RealisedFontImage image("Arial", 400, 0, -2048, 0, charSet);
        image.bytes[platform::FontInfo::kMaxWidth] = 41;
        return image;
    }

    GFontMetrics95 metrics;
};

TEST_F(FontMetrics95Test, UnderlineAndStrikeOutFromTheCellHeight) {
    struct Case {
        std::int16_t height, underlinePosition, underlineThickness, strikePosition, strikeThickness;
    };
    // The font is null in these calls, so the height alone decides the results. Height 0 still
    // gives thickness 1, and a negative height gives negative thicknesses.
    for (const Case& c : {Case{40, -8, 3, 9, 3}, Case{19, -6, 1, 3, 1}, Case{0, -6, 1, 0, 1},
                          Case{-40, -4, -1, -8, -1}}) {
        SCOPED_TRACE(c.height);
        std::int16_t position = 0;
        std::int16_t thickness = 0;
        EXPECT_EQ(metrics.underlineMetrics(nullptr, c.height, position, thickness), 1);
        EXPECT_EQ(position, c.underlinePosition);
        EXPECT_EQ(thickness, c.underlineThickness);
        EXPECT_EQ(metrics.strikeoutMetrics(nullptr, c.height, position, thickness), 1);
        EXPECT_EQ(position, c.strikePosition);
        EXPECT_EQ(thickness, c.strikeThickness);
    }
}

TEST_F(FontMetrics95Test, CodesBelow256ShareOneEngineCallThatIsRetriedAfterAFailure) {
    const RealisedFontImage image = font(0);
    const platform::FontInfo info = image.info();
    std::int16_t width = -1;
    // A failed call leaves the caller's width at -1 and no table behind, so the next request asks
    // for 0 to 255 again. After that success, 255 and 0 are answered without a third call.
    Engine::fails = true;
    EXPECT_EQ(metrics.charWidth(&info, 'A', width), 0);
    EXPECT_EQ(width, -1);
    Engine::fails = false;
    EXPECT_EQ(metrics.charWidth(&info, 'A', width), 1);
    EXPECT_EQ(width, 'A' % 50);
    EXPECT_EQ(metrics.charWidth(&info, 255, width), 1);
    EXPECT_EQ(width, 255 % 50);
    EXPECT_EQ(metrics.charWidth(&info, 0, width), 1);
    EXPECT_EQ(width, 0) << "a zero width below 256 stands";
    using Call = std::pair<UINT16, UINT16>;
    EXPECT_EQ(Engine::calls, (std::vector<Call>{{0, 255}, {0, 255}}));
}

TEST_F(FontMetrics95Test, CodesFrom256AreOneCallEachAndAZeroWidthIsTheMaximumExceptInThai) {
    using Call = std::pair<UINT16, UINT16>;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int16_t width300;
    };
    RealisedFontImage noBlock = font(222);
    // Same character set 222 as the Thai case, but with this offset zero the font no longer counts
    // as Thai: 300 % 50 is 0 and is replaced by 41.
    noBlock.bytes[platform::FontInfo::kBitsOffset] = 0;
    const std::vector<Case> cases = {
        {"western", font(0).bytes, 41},
        {"Thai", font(222).bytes, 0},
        {"no private block", noBlock.bytes, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::calls.clear();
        GFontMetrics95 source;
        const platform::FontInfo info(c.bytes.data(), c.bytes.size());
        std::int16_t width = -1;
        EXPECT_EQ(source.charWidth(&info, 300, width), 1);
        EXPECT_EQ(width, c.width300);
        EXPECT_EQ(source.charWidth(&info, 301, width), 1);
        EXPECT_EQ(width, 1);
        EXPECT_EQ(source.charWidth(&info, 300, width), 1);
        // 300 is asked twice because widths from 256 are not kept.
        EXPECT_EQ(Engine::calls, (std::vector<Call>{{300, 300}, {301, 301}, {300, 300}}));
    }
    Engine::fails = true;
    const RealisedFontImage image = font(0);
    const platform::FontInfo info = image.info();
    std::int16_t width = -1;
    EXPECT_EQ(metrics.charWidth(&info, 300, width), 0);
    EXPECT_EQ(metrics.charWidth(nullptr, 'A', width), 0);
    EXPECT_EQ(width, -1);
}

// Every code asks the engine in its own range, and a font without realisation answers 0.
TEST_F(FontMetrics95Test, WidthsOfEveryCodeStayInBounds) {
    const RealisedFontImage image = font(0);
    const platform::FontInfo info = image.info();
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        std::int16_t width = 0;
        ASSERT_EQ(metrics.charWidth(&info, static_cast<std::uint16_t>(code), width), 1);
    }
    std::int16_t range[3] = {};
    EXPECT_EQ(metrics.charWidths(&info, 49, 51, range), 1);
    EXPECT_EQ(std::vector<std::int16_t>(range, range + 3), (std::vector<std::int16_t>{49, 0, 1}));
    EXPECT_EQ(metrics.charWidths(&info, 51, 49, range), 0);
    // charWidth has already obtained codes 0 to 2, yet charWidths answers 0 for them now: it asks
    // the interface again instead of reading the kept table.
    platform::resetGraphicsInterface();
    EXPECT_EQ(metrics.charWidths(&info, 0, 2, range), 0) << "the graphics interface has no fonts";
}

// Runs of a text answer as charWidth would, code by code, up to the first that fails: one-byte
// texts from the table once it exists, two-byte texts mixing table codes and codes from 256.
TEST_F(FontMetrics95Test, TextWidthsAnswerRunsAsCharWidthWouldUpToAFailure) {
    const RealisedFontImage image = font(0);
    const platform::FontInfo info = image.info();
    using Call = std::pair<UINT16, UINT16>;
    GByteArray bytes(3);
    bytes.setAt(0, 'A'), bytes.setAt(1, 200), bytes.setAt(2, 'z');
    const GTextString text(bytes, kWesternEncoding);
    std::int16_t widths[3] = {-1, -1, -1};
    Engine::fails = true;
    // The third argument is the index to start at and the answer is the index where the run
    // stopped, so a failure at the first code answers 0 and a full run answers the length, 3.
    EXPECT_EQ(metrics.textWidths(&info, text, 0, widths), 0);
    Engine::fails = false;
    // Starting at 1 leaves widths[0] at -1, because results go to the text's own index rather than
    // to the start of the array.
    EXPECT_EQ(metrics.textWidths(&info, text, 1, widths), 3);
    EXPECT_EQ(std::vector<std::int16_t>(widths, widths + 3),
              (std::vector<std::int16_t>{-1, 200 % 50, 'z' % 50}));
    EXPECT_EQ(metrics.textWidths(&info, text, 0, widths), 3);
    EXPECT_EQ(widths[0], 'A' % 50);
    EXPECT_EQ(Engine::calls, (std::vector<Call>{{0, 255}, {0, 255}}));

    GCodeArray words(4);
    words.setAt(0, 'B'), words.setAt(1, 300), words.setAt(2, 0x4E01), words.setAt(3, 'C');
    const GTextString wide(words, kUnicodeEncoding);
    std::int16_t wideWidths[4] = {};
    GFontMetrics95 fresh;
    Engine::calls.clear();
    // 'B' fetches the table and 'C' reuses it, so three calls serve four codes; 300 gives 0 and
    // becomes 41, while 0x4E01 is 19969 and gives 19.
    EXPECT_EQ(fresh.textWidths(&info, wide, 0, wideWidths), 4);
    EXPECT_EQ(std::vector<std::int16_t>(wideWidths, wideWidths + 4),
              (std::vector<std::int16_t>{'B' % 50, 41, 0x4E01 % 50, 'C' % 50}));
    EXPECT_EQ(Engine::calls, (std::vector<Call>{{0, 255}, {300, 300}, {0x4E01, 0x4E01}}));
    // Entry 1 is 300, which needs the font, so the run stops where it began. A start equal to the
    // length has nothing to do and answers that length.
    EXPECT_EQ(fresh.textWidths(nullptr, wide, 1, wideWidths), 1) << "no font, no code from 256";
    EXPECT_EQ(fresh.textWidths(&info, wide, 4, wideWidths), 4);
}

TEST_F(FontMetrics95Test, StoredFormIsTwoVersions) {
    EXPECT_EQ(hexString(ownPart(metrics)), hexString(hexBytes("01 00 00 00 01 00 00 00")));
    for (short kind : kKinds) {
        auto read = restoreAs(kind, storeAs(kind, &metrics));
        EXPECT_NE(dynamic_cast<GFontMetrics95*>(read.get()), nullptr) << kind;
    }
}

} // namespace
