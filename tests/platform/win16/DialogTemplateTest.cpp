/*
 * Checks that a 16-bit dialog template in raw bytes is parsed into a header and items, and that
 * dialog units convert to pixels. The field-by-field and truncation tests share one constant
 * template; the menu test builds its own and changes one byte in copies of it. A malformed
 * template must give an empty result, not a partly filled dialog.
 */
#include "platform/win16/DialogTemplate.h"

#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A popup with a font, an OK button of a predefined class and an up-down control of a named
// class whose text is an id and which carries two extra bytes.
const std::vector<BYTE> kTemplate = hexBytes(
    "40 00 00 80 | 02 | 01 00 02 00 64 00 32 00 | 00 | 00 | 41 62 00 | 08 00 46 00"
    "| 04 00 05 00 1E 00 0A 00 | 01 00 | 01 00 01 50 | 80 | 4F 4B 00 | 00"
    "| 00 00 F6 FF 0A 00 0A 00 | B8 0B | 00 00 00 50 | 6D 73 63 74 6C 73 5F 75 70 64 6F 77 6E 00"
    "| FF 07 00 | 02 AA BB");

TEST(DialogTemplateTest, ParsesHeaderFontAndItems) {
    const auto dialog = parseDialogTemplate(kTemplate.data(), kTemplate.size());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->style, 0x80000040u);
    EXPECT_EQ(dialog->x, 1);
    EXPECT_EQ(dialog->y, 2);
    EXPECT_EQ(dialog->cx, 100);
    EXPECT_EQ(dialog->cy, 50);
    EXPECT_EQ(dialog->menu, TemplateName{});
    EXPECT_EQ(dialog->className, "");
    EXPECT_EQ(dialog->caption, "Ab");
    // Bit 0x40 of the style, DS_SETFONT, is what makes a point size and face name follow the
    // caption.
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, "F");
    ASSERT_EQ(dialog->items.size(), 2u);
    const DialogItemTemplate& ok = dialog->items[0];
    EXPECT_EQ(ok.x, 4);
    EXPECT_EQ(ok.y, 5);
    EXPECT_EQ(ok.cx, 30);
    EXPECT_EQ(ok.cy, 10);
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.style, 0x50010001u);
    EXPECT_EQ(ok.className, "BUTTON");
    EXPECT_EQ(ok.text.text, "OK");
    EXPECT_TRUE(ok.extra.empty());
    const DialogItemTemplate& updown = dialog->items[1];
    // Coordinates are signed 16-bit words, low byte first: F6 FF is 0xFFF6, or -10.
    EXPECT_EQ(updown.y, -10);
    EXPECT_EQ(updown.id, 3000);
    EXPECT_EQ(updown.className, "msctls_updown");
    // The byte FF announces a 16-bit id instead of a string, so 07 00 gives 7 and the string stays
    // empty.
    EXPECT_EQ(updown.text, (TemplateName{"", 7, true}));
    EXPECT_EQ(updown.extra, (std::vector<BYTE>{0xAA, 0xBB}));
}

TEST(DialogTemplateTest, EveryTruncationFails) {
    // The last bytes belong to the second item's extra data, so even a cut of one byte leaves its
    // count of 2 unmet.
    for (std::size_t size = 0; size < kTemplate.size(); ++size) {
        EXPECT_FALSE(parseDialogTemplate(kTemplate.data(), size)) << size;
    }
    EXPECT_FALSE(parseDialogTemplate(nullptr, 0));
}

TEST(DialogTemplateTest, MenuByIdNoFontAndUnknownClassByte) {
    // No DS_SETFONT: the caption is followed by the first item at once.
    const std::vector<BYTE> plain =
        hexBytes("00 00 00 80 01 00 00 00 00 10 00 10 00 FF 05 00 43 00 00"
                 "00 00 00 00 08 00 08 00 02 00 00 00 00 50 82 00 00");
    const auto dialog = parseDialogTemplate(plain.data(), plain.size());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->menu, (TemplateName{"", 5, true}));
    EXPECT_EQ(dialog->className, "C");
    EXPECT_EQ(dialog->pointSize, 0);
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].className, "STATIC");
    std::vector<BYTE> unknown = plain;
    // The item ends with its class byte, an empty text and a zero extra count, which puts the
    // class third from the end.
    unknown[unknown.size() - 3] = 0x86; // no predefined class has this byte
    EXPECT_FALSE(parseDialogTemplate(unknown.data(), unknown.size()));
    // A count larger than the items there.
    std::vector<BYTE> overcounted = plain;
    // The item count follows the four-byte style, hence offset 4.
    overcounted[4] = 2;
    EXPECT_FALSE(parseDialogTemplate(overcounted.data(), overcounted.size()));
}

TEST(DialogTemplateTest, DialogUnitsMapWithBaseUnitsSixByThirteen) {
    EXPECT_EQ(GetDialogBaseUnits(), 0x000D0006u);
    // A horizontal unit is a quarter of the base width: 252 x 6 / 4 = 378. Vertical units are
    // eighths of the base height.
    EXPECT_EQ(dialogUnitsToPixelsX(252), 378);
    EXPECT_EQ(dialogUnitsToPixelsY(270), 439); // 438.75 rounded
    EXPECT_EQ(dialogUnitsToPixelsX(-2), -3);
    EXPECT_EQ(dialogUnitsToPixelsY(0), 0);
}

} // namespace
