#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

class DrawingContext : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, 8, 6);
        SelectObject(dc, bitmap);
    }
    const Raster& raster() const { return *bitmapRaster(bitmap); }
    // The picture as rows of letters: '.' white, 'r' red, 'b' blue, '#' black, '?' other.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (INT16 y = 0; y < raster().height; ++y) {
            std::string row;
            for (INT16 x = 0; x < raster().width; ++x) {
                const COLORREF c = raster().pixel(x, y);
                row += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == 0 ? '#' : '?';
            }
            out.push_back(row);
        }
        return out;
    }
    HDC dc = 0;
    HBITMAP bitmap = 0;
};

TEST_F(DrawingContext, RectanglesFillsAndLinesLeaveOutTheirRightAndBottom) {
    const HBRUSH red = CreateSolidBrush(kRed);
    const HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    SelectObject(dc, red);
    SelectObject(dc, blue);
    ASSERT_TRUE(Rectangle(dc, 0, 0, 4, 4));
    MoveTo(dc, 4, 5);
    LineTo(dc, 8, 5);
    const RECT right{6, 0, 8, 2};
    FillRect(dc, &right, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(rows(), (std::vector<std::string>{"bbbb..##", "brrb..##", "brrb....", "bbbb....",
                                                "........", "....bbbb"}));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 8, 6);
    EXPECT_EQ(raster().pixel(0, 0), kBlue) << "a null pen and brush draw nothing";
}

TEST_F(DrawingContext, SaveDCKeepsTheDrawingStateAndBitBltCopies) {
    const INT16 level = SaveDC(dc);
    SetViewportOrg(dc, 2, 1);
    SelectObject(dc, CreateSolidBrush(kRed));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 2, 2); // at 2, 1 of the bitmap
    ASSERT_TRUE(RestoreDC(dc, level));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 6, 4, 8, 6); // the white brush and the origin are back
    EXPECT_EQ(raster().pixel(2, 1), kRed);
    EXPECT_EQ(raster().pixel(6, 4), kWhite);

    const HDC target = CreateCompatibleDC(0);
    const HBITMAP copy = CreateCompatibleBitmap(target, 4, 4);
    SelectObject(target, copy);
    ASSERT_TRUE(BitBlt(target, 0, 0, 4, 4, dc, 1, 0, SRCCOPY));
    EXPECT_EQ(bitmapRaster(copy)->pixel(1, 1), kRed);
    EXPECT_EQ(bitmapRaster(copy)->pixel(0, 0), kWhite);
    EXPECT_FALSE(BitBlt(target, 0, 0, 4, 4, dc, 0, 0, 0x00660046)) << "only SRCCOPY";
    EXPECT_TRUE(DeleteDC(target));
    EXPECT_FALSE(LineTo(target, 1, 1)) << "a deleted context draws nothing";
    EXPECT_TRUE(deviceContextLog().empty()) << "a memory context is no printer's";
}

TEST_F(DrawingContext, AFocusRectangleDrawnTwiceIsGone) {
    const RECT r{0, 0, 8, 6};
    DrawFocusRect(dc, &r);
    EXPECT_EQ(rows()[0], "#.#.#.#.");
    EXPECT_EQ(raster().pixel(0, 2), 0u);
    DrawFocusRect(dc, &r);
    EXPECT_EQ(rows(), std::vector<std::string>(6, "........"));
}

TEST_F(DrawingContext, TextIsDrawnWithTheSelectedFontAndMeasured) {
    const HBITMAP wide = CreateCompatibleBitmap(dc, 60, 20);
    SelectObject(dc, wide);
    std::vector<BYTE> logical(kLogFontSize, 0);
    logical[0] = BYTE(-11 & 0xFF);
    logical[1] = 0xFF;
    logical[13] = 238; // code page 1250
    const HFONT font = CreateFontIndirect(logical.data(), logical.size());
    SelectObject(dc, font);
    const char text[] = "\xA3\xF3\xBF"; // "Łóż" in code page 1250
    const DWORD extent = GetTextExtent(dc, text, 3);
    EXPECT_GT(extent & 0xFFFF, 15u);
    EXPECT_GE(extent >> 16, 11u);
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOut(dc, 2, 2, text, 3));
    const Raster& drawn = *bitmapRaster(wide);
    std::size_t red = 0;
    std::size_t beyond = 0;
    for (INT16 y = 0; y < drawn.height; ++y) {
        for (INT16 x = 0; x < drawn.width; ++x) {
            const bool isRed = drawn.pixel(x, y) == kRed;
            red += isRed ? 1 : 0;
            beyond += isRed && x >= INT16(2 + (extent & 0xFFFF) + 1) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20u);
    EXPECT_EQ(beyond, 0u) << "the extent holds the text";
    EXPECT_FALSE(TextOut(createApplicationDC(), 0, 0, text, 3)) << "a context without a bitmap";
}

TEST_F(DrawingContext, TheCallLogNamesObjectsAndLogicalArguments) {
    setDCLogging(true);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    SelectObject(dc, pen);
    SetViewportOrg(dc, 3, 3);
    Rectangle(dc, 0, 0, 2, 2);
    DeleteObject(pen);
    const std::string d = std::to_string(dc);
    const std::string p = std::to_string(pen);
    EXPECT_EQ(dcLog(), (std::vector<std::string>{
                           "CreatePen 0 1 808080 = " + p, "SelectObject " + d + " " + p,
                           "SetViewportOrg " + d + " 3 3", "Rectangle " + d + " 0 0 2 2",
                           "DeleteObject " + p}));
    setDCLogging(false);
    Rectangle(dc, 0, 0, 2, 2);
    EXPECT_TRUE(dcLog().empty());
}

TEST(SystemColours, TheClassicFaceShadowAndText) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), 0u);
}

} // namespace
