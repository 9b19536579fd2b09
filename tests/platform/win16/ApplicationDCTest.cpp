/*
 * Checks a 16-bit Windows drawing layer in which contexts, bitmaps, pens and brushes are numeric
 * handles and the drawing lands in rasters in memory. The fixture selects a white 8 by 6 colour
 * bitmap into a memory context; tests draw through the context and read pixels back from the
 * raster, with GetPixel, or as rows of letters. Selected objects, colours, mapping and clipping
 * stay with the context between calls, so later steps of a test rest on earlier ones. The bitmap
 * loading tests register modules whose resources are built byte by byte.
 */
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"

#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF keeps red in its lowest byte, so this is 0x0000FF and kBlue is 0xFF0000.
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

class DrawingContext : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, 8, 6);
        // Without this the context would still hold its stock bitmap, on which nothing can be
        // drawn.
        SelectObject(dc, bitmap);
    }
    // This is the fixture's bitmap even while a test has another one selected into dc. The handle
    // must be live, as the result is dereferenced unchecked.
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
    // Right and bottom are left out, so 0 to 4 covers columns and rows 0 to 3: a blue frame one
    // pixel wide around a red middle of 2 by 2. In the same way the line to 8 ends at column 7.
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
    // Saved before the origin, brush and pen change, so that the restore has something to undo.
    // The returned level names this state to RestoreDC.
    const INT16 level = SaveDC(dc);
    SetViewportOrg(dc, 2, 1);
    SelectObject(dc, CreateSolidBrush(kRed));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 2, 2); // at 2, 1 of the bitmap
    ASSERT_TRUE(RestoreDC(dc, level));
    // The restore brought back the earlier pen too. Its outline would cover the whole 2 by 2
    // square and hide the brush, so the null pen is selected again.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 6, 4, 8, 6); // the white brush and the origin are back
    EXPECT_EQ(raster().pixel(2, 1), kRed);
    EXPECT_EQ(raster().pixel(6, 4), kWhite);

    const HDC target = CreateCompatibleDC(0);
    const HBITMAP copy = CreateCompatibleBitmap(target, 4, 4);
    SelectObject(target, copy);
    // The copy starts at column 1 of the source, so the red pixel at (2, 1) arrives at (1, 1).
    ASSERT_TRUE(BitBlt(target, 0, 0, 4, 4, dc, 1, 0, SRCCOPY));
    EXPECT_EQ(bitmapRaster(copy)->pixel(1, 1), kRed);
    EXPECT_EQ(bitmapRaster(copy)->pixel(0, 0), kWhite);
    EXPECT_FALSE(BitBlt(target, 0, 0, 4, 4, dc, 0, 0, 0x00BB0226)) << "an unknown operation";
    EXPECT_TRUE(DeleteDC(target));
    EXPECT_FALSE(LineTo(target, 1, 1)) << "a deleted context draws nothing";
    EXPECT_TRUE(deviceContextLog().empty()) << "a memory context is no printer's";
}

TEST_F(DrawingContext, AFocusRectangleDrawnTwiceIsGone) {
    const RECT r{0, 0, 8, 6};
    // The frame is drawn by inverting every other pixel: white turns black the first time, and the
    // same call turns it white again.
    DrawFocusRect(dc, &r);
    EXPECT_EQ(rows()[0], "#.#.#.#.");
    EXPECT_EQ(raster().pixel(0, 2), 0u);
    DrawFocusRect(dc, &r);
    EXPECT_EQ(rows(), std::vector<std::string>(6, "........"));
}

TEST_F(DrawingContext, TextIsDrawnWithTheSelectedFontAndMeasured) {
    const HBITMAP wide = CreateCompatibleBitmap(dc, 60, 20);
    // The fixture's bitmap is too small for the text, so a wider one takes its place in the
    // context.
    SelectObject(dc, wide);
    std::vector<BYTE> logical(kLogFontSize, 0);
    // The height is the first 16-bit field, low byte first: -11 is 0xFFF5, stored as F5 FF. A
    // negative height asks for the size of the characters and not of the whole line cell.
    logical[0] = BYTE(-11 & 0xFF);
    logical[1] = 0xFF;
    logical[13] = 238; // code page 1250
    const HFONT font = CreateFontIndirect(logical.data(), logical.size());
    SelectObject(dc, font);
    const char text[] = "\xA3\xF3\xBF"; // "Łóż" in code page 1250
    const DWORD extent = GetTextExtent(dc, text, 3);
    // The width is in the low word and the height in the high word of the result.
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
            // The text starts at column 2 and one more column is allowed for overhang. With a
            // width of 18, red pixels count as beyond from column 21 on.
            beyond += isRed && x >= INT16(2 + (extent & 0xFFFF) + 1) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20u);
    EXPECT_EQ(beyond, 0u) << "the extent holds the text";
    EXPECT_FALSE(TextOut(createApplicationDC(), 0, 0, text, 3)) << "a context without a bitmap";
}

TEST_F(DrawingContext, TheCallLogNamesObjectsAndLogicalArguments) {
    // Switched on here, after the fixture's own calls, so that the log holds just the five calls
    // below. Handle numbers can vary, so the expected lines are put together from the real ones.
    setDCLogging(true);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    SelectObject(dc, pen);
    // The moved origin tells logical from device coordinates: Rectangle is logged as 0 0 2 2 and
    // not as 3 3 5 5.
    SetViewportOrg(dc, 3, 3);
    Rectangle(dc, 0, 0, 2, 2);
    DeleteObject(pen);
    const std::string d = std::to_string(dc);
    const std::string p = std::to_string(pen);
    EXPECT_EQ(dcLog(), (std::vector<std::string>{
                           "CreatePen 0 1 808080 = " + p, "SelectObject " + d + " " + p,
                           "SetViewportOrg " + d + " 3 3", "Rectangle " + d + " 0 0 2 2",
                           "DeleteObject " + p}));
    // Once logging is off, the log shows neither the five earlier lines nor the Rectangle below.
    setDCLogging(false);
    Rectangle(dc, 0, 0, 2, 2);
    EXPECT_TRUE(dcLog().empty());
}

// A device-independent bitmap: the 40-byte header, the colour table (0x00RRGGBB each) and the
// rows as given.
std::vector<std::uint8_t> dib(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                              std::uint32_t compression, const std::vector<COLORREF>& table,
                              const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> bytes;
    // Appends the lowest size bytes of value, low byte first, as the format wants: put(40, 4) adds
    // 28 00 00 00.
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(std::uint8_t(value >> (8 * i)));
        }
    };
    put(40, 4);
    put(std::uint32_t(width), 4);
    // The cast keeps the bits of a negative height, so -1 is stored as FF FF FF FF, which marks
    // rows that run top down.
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(bitCount, 2);
    put(compression, 4);
    put(std::uint32_t(rows.size()), 4);
    put(0, 4);
    put(0, 4);
    // The colour count follows the table given, so a caller can make a header whose count does not
    // suit its bit depth.
    put(std::uint32_t(table.size()), 4);
    put(0, 4);
    for (const COLORREF rgb : table) {
        // Swaps red and blue. kRed, 0x0000FF, becomes 0xFF0000 and is written low byte first as 00
        // 00 FF 00.
        put(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16 & 0xFF), 4); // blue, green, red
    }
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

using BitmapResources = DrawingContext;

TEST_F(BitmapResources, LoadBitmapReadsDeviceIndependentBitmaps) {
    ModuleImage image;
    // 3 x 2, rows bottom up: "010" then "101".
    image.resources[{RT_BITMAP, 1}] = dib(3, 2, 1, 0, {0, kWhite}, {0x40, 0, 0, 0, 0xA0, 0, 0, 0});
    // Top down (negative height), 4 bits: red, blue.
    image.resources[{RT_BITMAP, 2}] = dib(2, -1, 4, 0, {kRed, kBlue}, {0x01, 0, 0, 0});
    image.resources[{RT_BITMAP, 3}] = dib(1, 1, 1, 0, {kRed, kBlue}, {0x80, 0, 0, 0});
    const HANDLE16 module = registerModule("PICTURES.DLL", image);

    const HBITMAP mono = LoadBitmap(module, 1);
    ASSERT_NE(mono, 0);
    const Raster& bits = *bitmapRaster(mono);
    EXPECT_TRUE(bits.monochrome);
    // The row stored last is the top one. Its byte 0xA0 is 1010 0000, and the three highest bits
    // give white, black, white; 0x40 gives black, white, black below.
    EXPECT_EQ(bits.pixel(0, 0), kWhite);
    EXPECT_EQ(bits.pixel(1, 0), 0u);
    EXPECT_EQ(bits.pixel(1, 1), kWhite);
    BITMAP info;
    EXPECT_EQ(GetObject(mono, kBitmapRecordSize, &info), kBitmapRecordSize);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Rows of a bitmap object are rounded up to 16 bits, so three pixels of one bit take 2 bytes,
    // where the resource pads the same row to 4.
    EXPECT_EQ(info.bmWidthBytes, 2);
    // A buffer one byte too small gets 0, not a part of the record.
    EXPECT_EQ(GetObject(mono, kBitmapRecordSize - 1, &info), 0);

    const HBITMAP colour = LoadBitmap(module, 2);
    ASSERT_NE(colour, 0);
    EXPECT_FALSE(bitmapRaster(colour)->monochrome);
    // One byte holds two pixels, the high half first: 0x01 is index 0, red, and then index 1,
    // blue.
    EXPECT_EQ(bitmapRaster(colour)->pixel(0, 0), kRed);
    EXPECT_EQ(bitmapRaster(colour)->pixel(1, 0), kBlue);
    EXPECT_FALSE(bitmapRaster(LoadBitmap(module, 3))->monochrome)
        << "two colours, not black and white";
    EXPECT_EQ(LoadBitmap(module, 9), 0);
}

TEST_F(BitmapResources, LoadBitmapRefusesWhatIsNoSuchBitmap) {
    // Two rows of two one-bit pixels, each padded to four bytes, make the 8 bytes of picture data.
    const std::vector<std::uint8_t> good =
        dib(2, 2, 1, 0, {0, kWhite}, std::vector<std::uint8_t>(8));
    // Each entry departs from the good bitmap in one respect, so its refusal points to that. The
    // wide one has complete data: 5000 pixels of 3 bytes are 15000, already a multiple of four.
    std::vector<std::vector<std::uint8_t>> bad = {
        {good.begin(), good.begin() + 39},                                // a short header
        {good.begin(), good.end() - 1},                                   // a row short
        dib(2, 2, 2, 0, {0, kWhite}, std::vector<std::uint8_t>(8)),       // 2 bits a pixel
        dib(2, 2, 1, 1, {0, kWhite}, std::vector<std::uint8_t>(8)),       // compressed
        dib(2, 2, 1, 0, {0, kWhite, kRed}, std::vector<std::uint8_t>(8)), // 3 colours of 1 bit
        dib(0, 2, 1, 0, {0, kWhite}, std::vector<std::uint8_t>(8)),       // no width
        dib(5000, 1, 24, 0, {}, std::vector<std::uint8_t>(15000)),        // too wide
    };
    // The first byte is the low byte of the header's size field, so the cut header now states the
    // 39 bytes it really has.
    bad[0][0] = 39;
    ModuleImage image;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        image.resources[{RT_BITMAP, UINT(i + 1)}] = bad[i];
    }
    image.resources[{RT_BITMAP, 100}] = good;
    const HANDLE16 module = registerModule("BAD.DLL", image);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(LoadBitmap(module, UINT(i + 1)), 0) << i;
    }
    // The good bitmap sits in the same module, which shows that the others were refused for their
    // contents and not for the module.
    EXPECT_NE(LoadBitmap(module, 100), 0);
}

TEST_F(DrawingContext, MonochromeBitmapsTakeTheContextsColours) {
    const HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    ASSERT_NE(mono, 0);
    EXPECT_EQ(CreateBitmap(2, 1, 1, 8, nullptr), 0) << "monochrome only";
    const HDC monoDC = CreateCompatibleDC(dc);
    SelectObject(monoDC, mono);
    // A colour source: its background colour becomes white, any other black.
    const RECT left{0, 0, 1, 1};
    const HBRUSH red = CreateSolidBrush(kRed);
    // The source row now starts with red and white, and the blit turns that into white and black.
    // The later blits all use this mono pair.
    FillRect(dc, &left, red);
    SetBkColor(dc, kRed);
    ASSERT_TRUE(BitBlt(monoDC, 0, 0, 2, 1, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(bitmapRaster(mono)->pixel(0, 0), kWhite);
    EXPECT_EQ(bitmapRaster(mono)->pixel(1, 0), 0u) << "white, not the background: black";
    // A monochrome source: black takes the target's text colour, white its background colour.
    SetTextColor(dc, kBlue);
    SetBkColor(dc, kRed);
    ASSERT_TRUE(BitBlt(dc, 4, 0, 2, 1, monoDC, 0, 0, SRCCOPY));
    EXPECT_EQ(rows()[0].substr(4, 2), "rb");
    // The raster operations on colours.
    const RECT all{0, 0, 8, 6};
    FillRect(dc, &all, red);
    // White as background and black as text turn the mono pair into 0xFFFFFF and 0, which act as
    // plain masks in the three operations.
    SetBkColor(dc, kWhite);
    SetTextColor(dc, 0);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, monoDC, 0, 0, SRCAND));    // white keeps, black clears
    ASSERT_TRUE(BitBlt(dc, 2, 0, 2, 1, monoDC, 0, 0, SRCPAINT));  // white sets, black keeps
    ASSERT_TRUE(BitBlt(dc, 4, 0, 2, 1, monoDC, 0, 0, SRCINVERT)); // white inverts
    EXPECT_EQ(raster().pixel(0, 0), kRed);
    EXPECT_EQ(raster().pixel(1, 0), 0u);
    EXPECT_EQ(raster().pixel(2, 0), kWhite);
    EXPECT_EQ(raster().pixel(3, 0), kRed);
    // 0x0000FF with all 24 bits inverted is 0xFFFF00: no red, full green and blue.
    EXPECT_EQ(raster().pixel(4, 0), RGB(0, 0xFF, 0xFF));
    EXPECT_EQ(raster().pixel(5, 0), kRed);
    DeleteObject(red);
    DeleteDC(monoDC);
}

TEST_F(DrawingContext, FloodFillsTakeTheConnectedRegion) {
    const HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // A blue wall down column 3; white on both sides.
    const RECT wall{3, 0, 4, 6};
    const HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &wall, blue);
    EXPECT_FALSE(ExtFloodFill(dc, 0, 0, kBlue, FLOODFILLSURFACE)) << "the point is not blue";
    // A surface fill spreads over connected pixels of the colour named, here white, so it stops at
    // the wall and takes columns 0 to 2.
    ASSERT_TRUE(ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(rows(), std::vector<std::string>(6, "rrrb...."));
    SelectObject(dc, blue);
    // The brush has the region's own colour, so a filled pixel looks like one still to do; the
    // fill has to end all the same.
    ASSERT_TRUE(ExtFloodFill(dc, 3, 0, kBlue, FLOODFILLSURFACE)) << "the region's own colour";
    SelectObject(dc, red);
    // A border fill spreads over whatever is not the colour named. From (7, 5) it takes columns 4
    // to 7 and halts at the blue wall.
    ASSERT_TRUE(ExtFloodFill(dc, 7, 5, kBlue, FLOODFILLBORDER));
    EXPECT_EQ(rows(), std::vector<std::string>(6, "rrrbrrrr"));
    EXPECT_FALSE(ExtFloodFill(dc, 9, 0, kBlue, FLOODFILLBORDER)) << "outside";
    EXPECT_EQ(GetPixel(dc, 3, 2), kBlue);
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    EXPECT_FALSE(ExtFloodFill(dc, 0, 0, kRed, FLOODFILLSURFACE)) << "a hollow brush";
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(DrawingContext, AMemoryContextHoldsAStockBitmapUntilOneIsSelected) {
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP first = CreateCompatibleBitmap(memory, 2, 2);
    // SelectObject returns what was selected before, which is how the test gets hold of the stock
    // bitmap.
    const HGDIOBJ stock = SelectObject(memory, first);
    ASSERT_NE(stock, 0);
    EXPECT_FALSE(DeleteObject(stock)) << "a stock object";
    // Selecting the stock bitmap back frees the first for deletion.
    EXPECT_EQ(SelectObject(memory, stock), first);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(SelectObject(memory, first), 0) << "deleted";
    EXPECT_EQ(SelectObject(dc, stock), bitmap) << "the stock bitmap goes into a memory context";
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID) << "it draws nothing";
    // The drawing bitmap has to be back before the fill below, which would find nothing to draw on
    // in the stock one.
    SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteDC(memory));
    // A colour matched in the palette draws as the plain colour.
    const HBRUSH green = CreateSolidBrush(PALETTERGB(0, 255, 0));
    SelectObject(dc, green);
    ASSERT_TRUE(ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(GetPixel(dc, 7, 5), RGB(0, 255, 0));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(green);
}

TEST_F(DrawingContext, MapModesScaleTheMappingFunctionsAndAreSaved) {
    // At 96 pixels to the inch and a unit of a tenth of a millimetre, 96 pixels are 254 units and
    // 48 are 127. The y axis points up, so y changes its sign.
    POINT points[2] = {{96, 96}, {-48, 0}};
    SetMapMode(dc, MM_LOMETRIC);
    ASSERT_TRUE(DPtoLP(dc, points, 2));
    EXPECT_EQ(points[0], (POINT{254, -254})) << "an inch, y upwards";
    EXPECT_EQ(points[1], (POINT{-127, 0}));
    ASSERT_TRUE(LPtoDP(dc, points, 2));
    EXPECT_EQ(points[0], (POINT{96, 96}));
    // The result packs the old extents, x in the low word and y in the high one. In a fixed mode
    // the new values are dropped, as the next line confirms.
    EXPECT_EQ(SetViewportExt(dc, 5, 5), DWORD(96 | WORD(-96) << 16))
        << "a fixed mode keeps its own";
    EXPECT_EQ(GetViewportExt(dc), DWORD(96 | WORD(-96) << 16));
    const INT16 level = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 10, 10);
    SetViewportExt(dc, 5, 20);
    SetViewportOrg(dc, 1, 2);
    // Device to logical takes off the viewport origin and then scales by window over viewport
    // extent: (6 - 1) * 10 / 5 is 10, and (22 - 2) * 10 / 20 is 10.
    POINT point{6, 22};
    DPtoLP(dc, &point, 1);
    EXPECT_EQ(point, (POINT{10, 10}));
    // The mapping divides by the extents, so a zero is refused and the call returns 0.
    EXPECT_EQ(SetWindowExt(dc, 0, 1), 0u) << "no zero extent";
    // Mode, extents and origin come back together. That is why the MM_TEXT check below finds the
    // origin at 0, 0 and the point unchanged.
    RestoreDC(dc, level);
    EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
    EXPECT_EQ(GetWindowExt(dc), DWORD(254 | 254 << 16));
    SetMapMode(dc, MM_TEXT);
    point = {6, 22};
    DPtoLP(dc, &point, 1);
    EXPECT_EQ(point, (POINT{6, 22}));
    EXPECT_FALSE(DPtoLP(0x7777, &point, 1));
}

TEST_F(DrawingContext, DrawingGoesThroughTheMapping) {
    SetMapMode(dc, MM_ISOTROPIC);
    // The window extent goes first, because an isotropic mode fits the viewport extent to its
    // proportions. 16 by 12 and 8 by 6 agree, so nothing is trimmed and a logical unit is half a
    // pixel.
    SetWindowExt(dc, 16, 12);
    SetViewportExt(dc, 8, 6);
    SetViewportOrg(dc, 1, 0);
    SelectObject(dc, CreateSolidBrush(kRed));
    SelectObject(dc, CreatePen(PS_SOLID, 1, kBlue));
    // With the origin at column 1, logical 0 to 8 becomes device columns 1 to 4 and rows 0 to 3.
    ASSERT_TRUE(Rectangle(dc, 0, 0, 8, 8)); // half size, a pen of at least one pixel
    MoveTo(dc, 0, 10);
    // Logical y 10 is row 5, and x from 0 to 14 runs from column 1 up to but not including 8.
    LineTo(dc, 14, 10);
    const RECT corner{10, 0, 14, 2};
    FillRect(dc, &corner, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(rows(), (std::vector<std::string>{".bbbb.##", ".brrb...", ".brrb...", ".bbbb...",
                                                "........", ".bbbbbbb"}));
    EXPECT_EQ(GetPixel(dc, 2, 2), kRed) << "logical (2, 2) is device (2, 1)";
    SetMapMode(dc, MM_TEXT);
    SetViewportOrg(dc, 0, 0);
    EXPECT_EQ(GetPixel(dc, 2, 1), kRed) << "MM_TEXT maps one to one";
}

TEST_F(DrawingContext, PolygonsDottedPensAndClipRegions) {
    SelectObject(dc, CreateSolidBrush(kRed));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // Pixel (2, 0) has its centre at (2.5, 0.5); the sum 3 is below 4, so it is inside. The centre
    // of (3, 0) adds up to 4, lies on the slanted edge and stays white.
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    ASSERT_TRUE(Polygon(dc, triangle, 3));
    const HRGN region = CreateRectRgn(4, 1, 7, 5);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    // The region can go at once because the context clips with a copy of its own; the drawing
    // below is still clipped.
    DeleteObject(region);
    const HPEN dotted = CreatePen(PS_DOT, 1, kBlue);
    SelectObject(dc, dotted);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    // The frame runs over columns 2 to 6 and rows 0 to 4, the region over columns 4 to 6 and rows
    // 1 to 4. What is left is the right and bottom edge, and the transparent gaps keep the white.
    Rectangle(dc, 2, 0, 7, 5); // only its dots inside the region
    EXPECT_EQ(rows(), (std::vector<std::string>{"rrr.....", "rr......", "r.....b.", "........",
                                                "....b.b.", "........"}))
        << "pixels whose centres lie inside the triangle";
    // Row 5 lies outside the region, so the clipping has to go before the next line can show.
    SelectClipRgn(dc, 0);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, 0);
    MoveTo(dc, 0, 5);
    LineTo(dc, 5, 5);
    EXPECT_EQ(rows()[5], "b#b#b...") << "the gaps in the background colour";
    EXPECT_EQ(SelectClipRgn(dc, 0x7777), ERROR);
}

TEST_F(DrawingContext, AWindowsContextDrawsIntoItsSurfaceWithinTheClientArea) {
    const HWND window = createWindow({"STATIC", "", WS_VISIBLE, {0, 0, 3, 2}, 0, 0, {}});
    const HDC nowhere = GetDC(window);
    ASSERT_NE(nowhere, 0);
    EXPECT_EQ(WindowFromDC(nowhere), window);
    EXPECT_EQ(WindowFromDC(dc), 0) << "a memory context";
    EXPECT_FALSE(LineTo(nowhere, 1, 1)) << "no surface: nothing to draw on";
    EXPECT_EQ(ReleaseDC(window, nowhere), 1);
    // The surface is a bitmap and the place of the client's corner in it: the window of 3 by 2
    // covers columns 2 to 4 and rows 1 to 2.
    setWindowSurface(window, {bitmap, {2, 1}});
    const HDC onSurface = GetDC(window);
    // Far larger than the client area on every side, so the picture shows where the clipping cuts.
    const RECT all{-5, -5, 20, 20};
    FillRect(onSurface, &all, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(rows(), (std::vector<std::string>{"........", "..###...", "..###...", "........",
                                                "........", "........"}));
    EXPECT_EQ(GetPixel(onSurface, 0, 0), 0u) << "device point 0, 0 is the client's corner";
    ReleaseDC(window, onSurface);
    // An empty surface takes the window off the fixture's bitmap before the window is destroyed.
    setWindowSurface(window, {});
    EXPECT_EQ(windowSurface(window).bitmap, 0);
    DestroyWindow(window);
    EXPECT_EQ(GetDC(window), 0) << "a window no longer live";
}

// A plain TEST without the fixture: system colours need neither a context nor a bitmap.
TEST(SystemColours, TheClassicFaceShadowAndText) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), 0u);
}

} // namespace
