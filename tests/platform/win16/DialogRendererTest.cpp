/*
 * Renders dialogs of the driver's resources into a raster and checks the pixels: texts, hidden and
 * disabled controls, owner-drawn controls, focus, mnemonics and line feeds. The fixture's page()
 * creates a dialog whose procedure paints owner-drawn parts in plain red, so that a test can tell
 * them from what the renderer draws itself. placeOf gives a control's rectangle in picture
 * coordinates, and the counting helpers look for dark or changed pixels there. The tests use
 * thresholds for text instead of exact pictures, so they do not depend on the shape of single
 * letters.
 */
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Modules.h"
#include "platform/win16/MulDiv.h"
#include "platform/win16/PngWriter.h"
#include "resources/ResourceModule.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr COLORREF kOwnerDrawn = RGB(0xFF, 0, 0);
constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);

// Owner-drawn controls are painted red on the context the message brings; owner-drawn list
// items are 9 pixels high.
BOOL paintingProcedure(HWND, UINT message, WORD, LONG lParam) {
    // The height has to be set before the items are drawn, since it decides where the next item
    // starts.
    if (message == WM_MEASUREITEM) {
        setMeasuredItemHeight(lParam, 9);
        return TRUE16;
    }
    if (message == WM_DRAWITEM) {
        // The message may carry no readable item; it is still answered as handled, but nothing is
        // painted.
        const std::optional<DrawItem> item = drawItemOf(lParam);
        if (item) {
            const HBRUSH red = CreateSolidBrush(kOwnerDrawn);
            FillRect(item->dc, &item->rectangle, red);
            // The brush belongs to this procedure, which runs once for every item and control
            // drawn, so it is released here.
            DeleteObject(red);
        }
        return TRUE16;
    }
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// A control's rectangle in the dialog's pixels.
RECT placeOf(HWND dialog, INT16 id) {
    // GetWindowRect answers in screen coordinates. Taking off the dialog's own corner gives
    // picture coordinates: a control at 130 in a dialog at 100 stands at 30.
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    RECT origin;
    GetWindowRect(dialog, &origin);
    return RECT{INT16(r.left - origin.left), INT16(r.top - origin.top),
                INT16(r.right - origin.left), INT16(r.bottom - origin.top)};
}

// Below 0x40 in all three channels: black text counts, while the gray of disabled text (0x80), the
// face (0xC0) and the red of owner-drawn parts do not.
bool isDark(COLORREF color) {
    return (color & 0xFF) < 0x40 && ((color >> 8) & 0xFF) < 0x40 && ((color >> 16) & 0xFF) < 0x40;
}

// Right and bottom are exclusive, as in a Windows RECT, so a rectangle with left equal to right
// counts nothing.
std::size_t countPixels(const Raster& raster, const RECT& r, bool (*wanted)(COLORREF)) {
    std::size_t count = 0;
    for (INT16 y = r.top; y < r.bottom; ++y) {
        for (INT16 x = r.left; x < r.right; ++x) {
            count += wanted(raster.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

class DialogRenderer : public PlatformTest {
protected:
    HWND page(UINT id) {
        // The module has to be registered before the dialog is created, because the template is
        // looked up through the instance handle.
        const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
        return CreateDialogParam(instance, id, 0, paintingProcedure, 0);
    }
};

TEST_F(DialogRenderer, TemplateOneThousandShowsItsTextsAndLeavesOutTheHiddenControl) {
    const HWND dialog = page(1000);
    ASSERT_NE(dialog, 0);
    // Disabled before the picture is taken; the gray text checked further down depends on it.
    EnableWindow(GetDlgItem(dialog, 1033), FALSE16);
    const Raster picture = renderWindow(dialog);
    // The template measures 252 by 276 dialog units. The width is 252 * 6 / 4 = 378; the height is
    // 276 * 13 / 8 = 448.5 before rounding, so the expected value goes through MulDiv as well.
    ASSERT_EQ(picture.width, MulDiv(252, 6, 4));
    ASSERT_EQ(picture.height, MulDiv(276, 13, 8));
    EXPECT_EQ(picture.pixel(picture.width - 1, picture.height - 1), kFace);

    // The caption "Kopie" of the group box, at its top left.
    const RECT group = placeOf(dialog, 1020);
    // A strip 32 pixels wide and 12 high, 8 pixels in from the group's edge, where the caption's
    // letters stand.
    const RECT caption{INT16(group.left + 8), group.top, INT16(group.left + 40),
                       INT16(group.top + 12)};
    EXPECT_GT(countPixels(picture, caption, isDark), 20u);

    // The hidden static "&Kopie" is not drawn: face only where it stands.
    const RECT hidden = placeOf(dialog, 1023);
    EXPECT_EQ(countPixels(picture, hidden, [](COLORREF c) { return c != kFace; }), 0u);
    const RECT shown = placeOf(dialog, 1024);
    EXPECT_GT(countPixels(picture, shown, isDark), 20u) << "the static beside it is";

    // The disabled check box's text is gray, none of it black.
    RECT text = placeOf(dialog, 1033);
    // The first 17 pixels hold the check box's square, whose own lines must not be counted as
    // text.
    text.left = INT16(text.left + 17);
    EXPECT_GT(countPixels(picture, text, [](COLORREF c) { return c == RGB(0x80, 0x80, 0x80); }),
              20u);
    EXPECT_EQ(countPixels(picture, text, [](COLORREF c) { return c == 0; }), 0u);

    // Owner-drawn controls are painted by the procedure, each within its own place.
    const RECT owner = placeOf(dialog, 1070);
    EXPECT_EQ(picture.pixel(owner.left, owner.top), kOwnerDrawn);
    EXPECT_EQ(picture.pixel(owner.right - 1, owner.bottom - 1), kOwnerDrawn);
    // owner.right is the first column outside the control, so red there would mean that the
    // painting ran over its edge.
    EXPECT_NE(picture.pixel(owner.right, owner.top), kOwnerDrawn);
}

// The longest run of dark pixels along a row of the box.
int longestDarkRun(const Raster& raster, const RECT& r) {
    int longest = 0;
    for (INT16 y = r.top; y < r.bottom; ++y) {
        // The run starts again at zero on each row, so dark pixels at the end of one row and the
        // start of the next do not add up.
        int run = 0;
        for (INT16 x = r.left; x < r.right; ++x) {
            run = isDark(raster.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(DialogRenderer, AnOwnerDrawnListHasItsParentDrawEachItemInsideItsFrame) {
    const HWND dialog = page(2000);
    ASSERT_NE(dialog, 0);
    const HWND list = GetDlgItem(dialog, 11553);
    for (std::string text : {"a", "b", "c"}) {
        // The reference needs a writable buffer, hence the loop's copy of the text; the size
        // includes the terminator. It has to live until SendMessage returns.
        ScopedFarReference reference(text.data(), kMessageTextKind, text.size() + 1);
        ASSERT_GE(SendMessage(list, LB_ADDSTRING, 0, reference.lParam()), 0);
    }
    const Raster picture = renderWindow(dialog);
    const RECT place = placeOf(dialog, 11553);
    // Three items of 9 pixels from the frame's inside corner, the rest of the field white.
    EXPECT_EQ(picture.pixel(INT16(place.left + 2), INT16(place.top + 2)), kOwnerDrawn);
    // The frame is 2 pixels wide, so the last inner column is right - 3. Three items of 9 pixels
    // fill the inner rows 0 to 26; row 27 is the first white one.
    EXPECT_EQ(picture.pixel(INT16(place.right - 3), INT16(place.top + 2 + 26)), kOwnerDrawn);
    EXPECT_EQ(picture.pixel(INT16(place.left + 2), INT16(place.top + 2 + 27)),
              RGB(0xFF, 0xFF, 0xFF));
    EXPECT_NE(picture.pixel(INT16(place.left + 1), INT16(place.top + 2)), kOwnerDrawn);
    EXPECT_NE(picture.pixel(INT16(place.right - 2), INT16(place.top + 2)), kOwnerDrawn);
}

TEST_F(DialogRenderer, TheMnemonicIsUnderlinedAndTheFocusFramed) {
    const HWND dialog = page(1000);
    // Taken before focus and check change, as the picture the later one is compared with.
    const Raster plain = renderWindow(dialog);
    // "&Kopia": a line under the K, which has no level stroke of its own.
    const RECT k = placeOf(dialog, 1024);
    // The first letter's 8 pixels over the full height of the control. An unbroken dark run of 6
    // pixels there can only be the underline.
    const RECT underK{k.left, k.top, INT16(k.left + 8), k.bottom};
    EXPECT_GE(longestDarkRun(plain, underK), 6);
    // "Orientacja" has no mnemonic.
    const RECT group = placeOf(dialog, 1030);
    EXPECT_LT(longestDarkRun(plain, RECT{INT16(group.left + 8), group.top, INT16(group.left + 16),
                                         INT16(group.top + 13)}),
              6);

    const HWND radio = GetDlgItem(dialog, 1031);
    SetFocus(radio);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    const Raster focused = renderWindow(dialog);
    const RECT place = placeOf(dialog, 1031);
    std::size_t changed = 0;
    for (INT16 y = place.top; y < place.bottom; ++y) {
        for (INT16 x = place.left; x < place.right; ++x) {
            changed += focused.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 30u) << "the dot and the dotted frame";
    // The whole picture is compared, so a focus frame drawn one pixel too wide is found too.
    for (INT16 y = 0; y < plain.height; ++y) {
        for (INT16 x = 0; x < plain.width; ++x) {
            const bool inside =
                x >= place.left && x < place.right && y >= place.top && y < place.bottom;
            if (!inside && focused.pixel(x, y) != plain.pixel(x, y)) {
                ADD_FAILURE() << "changed outside the radio button at " << x << ", " << y;
                // One differing pixel is enough; going on could report thousands.
                return;
            }
        }
    }
}

TEST_F(DialogRenderer, ALineFeedStartsTheLabelsNextLine) {
    const HWND dialog = page(3000);
    const HWND box = GetDlgItem(dialog, 3011);
    const RECT place = placeOf(dialog, 3011);
    // The rows of the label beside the box that hold dark pixels: from the first to the last.
    const auto spanOf = [&](const char* text) {
        // The label is changed in the same dialog, so the spans differ by the text alone. A label
        // without dark pixels would answer 1, since first and last both stay -1.
        SetWindowText(box, text);
        const Raster picture = renderWindow(dialog);
        int first = -1;
        int last = -1;
        for (INT16 y = place.top; y < place.bottom; ++y) {
            // A rectangle one pixel high, starting 18 pixels in, past the box itself.
            if (countPixels(picture, RECT{INT16(place.left + 18), y, place.right, INT16(y + 1)},
                            isDark) != 0) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return last - first + 1;
    };
    const int one = spanOf("Raz dwa");
    // The second line must add more than half a line's height: a span of 9 rows for one line asks
    // for more than 13 for two.
    EXPECT_GT(spanOf("Raz\ndwa"), one + one / 2) << "two lines";
    EXPECT_EQ(spanOf("Raz dwa\n"), one) << "nothing after the line feed";
}

TEST_F(DialogRenderer, APictureIsWrittenAsPngOfItsSize) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir());
    for (const UINT id : {1000u, 2000u}) {
        const HWND dialog = page(id);
        const std::string path = (folder / ("dialog" + std::to_string(id) + ".png")).string();
        ASSERT_TRUE(renderWindowToPng(dialog, path));
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        // Signature (8 bytes), chunk length and type (8), width and height (4 each) make the 24
        // bytes read below.
        ASSERT_GT(bytes.size(), 24u);
        EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
                  (std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
        const Raster picture = renderWindow(dialog);
        // IHDR: width and height, big-endian.
        EXPECT_EQ((bytes[18] << 8) | bytes[19], picture.width);
        // The low two bytes of each number are enough for pictures smaller than 65536 pixels.
        EXPECT_EQ((bytes[22] << 8) | bytes[23], picture.height);
    }
    // Window 0 gives no picture, and the failed call must not leave an empty file behind.
    EXPECT_FALSE(renderWindowToPng(0, (folder / "none.png").string()));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
    EXPECT_FALSE(writePng((folder / "missing" / "x.png").string(), Raster{1, 1, {0, 0, 0}}));
}

} // namespace
