// The bitmap routines of the UI helpers over the resource module's small test pictures: 9900 a
// 4 x 4 picture (red corner region, red pixels apart from it, one pixel of the transparency
// colour), 9901 its monochrome mask, 9902 a printer on a magenta ground.
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"

using namespace platform;

namespace {

constexpr UINT kCornerPicture = 9900;
constexpr UINT kCornerMask = 9901;
constexpr UINT kPrinterPicture = 9902;
constexpr COLORREF kGreen = RGB(0, 0x80, 0);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kOlive = RGB(0x80, 0x80, 0);
constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);

// A window whose contexts draw into a green screen of its own size.
class BitmapRoutines : public PlatformTest {
protected:
    // The module has to be registered under its name before loading can find it, and loaded before
    // a routine asks for a picture. The window comes last; its size suits a 4 x 4 picture with a
    // border of one pixel.
    void SetUp() override {
        PlatformTest::SetUp();
        registerModule("LANG.DLL", resources::resourceModuleImage());
        ASSERT_EQ(loadResourceModule("LANG.DLL"), 1);
        makeWindow(6, 6);
    }
    // Gives the fixture a new window and a new green bitmap as its surface, replacing what window
    // and screen named before. Tests call it again whenever they need a clean ground or another
    // size.
    void makeWindow(INT16 width, INT16 height) {
        window = createWindow({"STATIC", "", WS_VISIBLE, {0, 0, width, height}, 0, 0, {}});
        const HDC memory = CreateCompatibleDC(0);
        screen = CreateCompatibleBitmap(memory, width, height);
        SelectObject(memory, screen);
        const HBRUSH green = CreateSolidBrush(kGreen);
        const RECT all{0, 0, width, height};
        FillRect(memory, &all, green);
        DeleteObject(green);
        // Deleting the context does not delete the bitmap that was selected into it, so screen can
        // go on to serve as the window's surface.
        DeleteDC(memory);
        setWindowSurface(window, {screen, {0, 0}});
    }
    // The screen as rows of letters: g green, r red, b blue, o olive, f face, ? other.
    std::vector<std::string> rows() const {
        const Raster& raster = *bitmapRaster(screen);
        std::vector<std::string> out;
        for (INT16 y = 0; y < raster.height; ++y) {
            std::string row;
            for (INT16 x = 0; x < raster.width; ++x) {
                const COLORREF c = raster.pixel(x, y);
                row += c == kGreen   ? 'g'
                       : c == kRed   ? 'r'
                       : c == kBlue  ? 'b'
                       : c == kOlive ? 'o'
                       : c == kFace  ? 'f'
                                     : '?';
            }
            out.push_back(row);
        }
        return out;
    }
    // What a routine makes it releases: the bitmaps and contexts live before it are all.
    struct Objects {
        // The counts are taken when the object is made. It therefore has to be created after the
        // window and any context the test itself holds, and before the routine under test.
        std::size_t bitmaps = liveBitmapCount();
        std::size_t contexts = liveContextCount();
        void expectReleased() const {
            EXPECT_EQ(liveBitmapCount(), bitmaps);
            EXPECT_EQ(liveContextCount(), contexts);
        }
    };
    HWND window = 0;
    HBITMAP screen = 0;
};

// The corner picture at 1, 1, transparent on its corner region and its olive pixel.
const std::vector<std::string> kMaskedCorner = {"gggggg", "gggbrg", "ggbbrg",
                                                "gbbrbg", "grbbgg", "gggggg"};

TEST_F(BitmapRoutines, AMaskedCopyShowsTheWindowWhereTheMaskIsWhite) {
    for (const UINT mask : {UINT{0}, kCornerMask}) {
        // The second round needs a fresh green window: over the first drawing, a copy that drew
        // nothing would still match the expected rows.
        SetUp();
        const Objects before;
        // With mask 0 the transparent parts are found from the picture itself, with 9901 they are
        // given, and both must agree. In the first picture row the plain rrbr becomes ggbr: the
        // two red pixels of the corner region vanish, the separate red one stays.
        EXPECT_EQ(drawTransparentBitmap(window, 1, 1, kCornerPicture, mask), 1);
        EXPECT_EQ(rows(), kMaskedCorner) << "mask " << mask;
        before.expectReleased();
    }
}

// The plain copy, and the copy on a button face: the face fills the client area and the
// corner's region; the rest of the red and the olive stay.
const std::vector<std::string> kPlainCorner = {"gggggg", "grrbrg", "grbbrg",
                                               "gbbrbg", "grbbog", "gggggg"};
const std::vector<std::string> kCornerOnFace = {"ffffff", "fffbrf", "ffbbrf",
                                                "fbbrbf", "frbbof", "ffffff"};

TEST_F(BitmapRoutines, APlainCopyAndAButtonFaceCopy) {
    const Objects before;
    EXPECT_EQ(drawBitmap(window, 1, 1, kCornerPicture), 1);
    EXPECT_EQ(rows(), kPlainCorner);
    // This draws over the plain copy without clearing first. The face fills the whole client area,
    // so no green may be left in the expected rows.
    EXPECT_EQ(drawBitmapOnButtonFace(window, 1, 1, kCornerPicture), 1);
    EXPECT_EQ(rows(), kCornerOnFace);
    before.expectReleased();
}

TEST_F(BitmapRoutines, AMissingBitmapDrawsNothingAndReleasesEverything) {
    const Objects before;
    const std::vector<std::string> untouched = rows();
    EXPECT_EQ(drawTransparentBitmap(window, 0, 0, 1, 0), 0);
    // The picture exists here, but a mask that was asked for and cannot be loaded stops the
    // drawing; it does not fall back to the picture's own transparency.
    EXPECT_EQ(drawTransparentBitmap(window, 0, 0, kCornerPicture, 1), 0) << "a missing mask";
    EXPECT_EQ(drawBitmapOnButtonFace(window, 0, 0, 1), 0);
    // The return value says nothing about the picture: 1 comes back although nothing was drawn. A
    // caller that must know whether the bitmap exists can ask bitmapResourceSize, which gives
    // zeros for a missing one.
    EXPECT_EQ(drawBitmap(window, 0, 0, 1), 1) << "ReleaseDC's answer";
    EXPECT_EQ(drawBitmap(0x7777, 0, 0, kCornerPicture), 0) << "no such window";
    EXPECT_EQ(rows(), untouched);
    before.expectReleased();
    // The rectangle starts with four non-zero values, so the zeros show that a missing bitmap
    // clears it and does not leave it as it was.
    RECT size{1, 2, 3, 4};
    bitmapResourceSize(1, size);
    EXPECT_EQ(size, (RECT{0, 0, 0, 0}));
    bitmapResourceSize(kPrinterPicture, size);
    EXPECT_EQ(size, (RECT{0, 0, 24, 22}));
    freeResourceModule();
    bitmapResourceSize(kPrinterPicture, size);
    EXPECT_EQ(size, (RECT{0, 0, 0, 0})) << "without the resource module";
}

// The offset is half of window size less picture size. For 7 x 5, (7 - 4) / 2 is 1 and (5 - 4) / 2
// is 0. For a width of 3, -1 / 2 gives 0, where a right shift would give -1. Alignment 1 centres
// vertically alone, 2 horizontally alone, and 3 does neither.
TEST_F(BitmapRoutines, PaintingCentresBySigned16BitHalvesTowardZero) {
    struct Case {
        INT16 width;
        INT16 height;
        std::int16_t alignment;
        INT16 x;
        INT16 y;
    };
    const Case cases[] = {
        {7, 5, 0, 1, 0},   {7, 5, 1, 0, 0}, {7, 8, 1, 0, 2}, {7, 8, 2, 1, 0},
        {7, 8, 3, 0, 0},   {3, 3, 0, 0, 0}, // differences of -1: halves of 0, not -1
        {2, 1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        // The reset drops the platform's state, so the module has to be registered and loaded
        // again before the next window is made.
        resetPlatform();
        registerModule("LANG.DLL", resources::resourceModuleImage());
        ASSERT_EQ(loadResourceModule("LANG.DLL"), 1);
        makeWindow(c.width, c.height);
        paintBitmapInWindow(window, kCornerPicture, 0, c.alignment, 0);
        // The rows are saved now because the next makeWindow replaces screen. The plain copy at
        // the expected corner then serves as the reference, which also covers the clipped case at
        // -1, -1.
        const std::vector<std::string> painted = rows();
        makeWindow(c.width, c.height);
        drawBitmap(window, c.x, c.y, kCornerPicture);
        EXPECT_EQ(painted, rows()) << c.width << " x " << c.height << " alignment " << c.alignment;
    }
}

TEST_F(BitmapRoutines, PaintingModesChooseTheDrawing) {
    const struct {
        std::int16_t mode;
        const std::vector<std::string>& drawn;
    } cases[] = {{0, kPlainCorner}, {1, kCornerOnFace}, {2, kMaskedCorner}, {7, kPlainCorner}};
    // In a 6 x 6 window the 4 x 4 picture is centred at 1, 1, where the expected rows have it. The
    // unlisted mode 7 draws like mode 0.
    for (const auto& c : cases) {
        makeWindow(6, 6);
        EXPECT_EQ(paintBitmapInWindow(window, kCornerPicture, 0, 0, c.mode), 1);
        EXPECT_EQ(rows(), c.drawn) << "mode " << c.mode;
    }
}

TEST_F(BitmapRoutines, OnAContextTheWindowsMapModeServesAndTheStateComesBack) {
    const HDC dc = GetDC(window);
    // Window extent 2 against viewport extent 1 would halve what is drawn. The full-size result
    // shows that the routine does not draw under this mapping, and the checks after it that the
    // caller's mode and extents are restored.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 2, 2);
    SetViewportExt(dc, 1, 1);
    const Objects before;
    // The position is packed with x in the low word and y in the high word, so this is 1, 1. The
    // picture argument is packed too: its high word is the mask id, and zero there means no mask.
    EXPECT_EQ(drawTransparentBitmapOnDC(dc, 1 | 1u << 16, kCornerPicture), 1);
    EXPECT_EQ(rows(), kMaskedCorner);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    EXPECT_EQ(GetWindowExt(dc), 2u | 2u << 16);
    EXPECT_EQ(GetViewportExt(dc), 1u | 1u << 16);
    before.expectReleased();
    makeWindow(6, 6);
    const HDC other = GetDC(window);
    EXPECT_EQ(drawTransparentBitmapOnDC(other, 1 | 1u << 16, kCornerPicture | kCornerMask << 16),
              1);
    EXPECT_EQ(rows(), kMaskedCorner) << "the mask id in the high word";
    ReleaseDC(window, other);
    ReleaseDC(window, dc);
}

TEST_F(BitmapRoutines, TheButtonFaceFillTakesDeviceUnitsIntoLogicalOnesInPlace) {
    const HDC dc = GetDC(window);
    // The origin shifts device point 2 to logical point 1, so the rectangle comes back as 1 to 3
    // while the filled pixels are still device columns and rows 2 and 3.
    SetViewportOrg(dc, 1, 1);
    RECT r{2, 2, 4, 4};
    fillButtonFace(dc, r);
    EXPECT_EQ(r, (RECT{1, 1, 3, 3}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"gggggg", "gggggg", "ggffgg", "ggffgg", "gggggg",
                                                "gggggg"}));
    SetViewportOrg(dc, 0, 0);
    SetMapMode(dc, MM_ANISOTROPIC);
    // The viewport extent is still 1, so one device unit is 3 logical units across and 2 down: 2
    // and 4 become 6 and 12 horizontally, 4 and 8 vertically.
    SetWindowExt(dc, 3, 2);
    RECT scaled{2, 2, 4, 4};
    fillButtonFace(dc, scaled);
    EXPECT_EQ(scaled, (RECT{6, 4, 12, 8}));
    ReleaseDC(window, dc);
}

// What a person sees: on the "Podstawy" page the printer masked over a light yellow button
// (11525) and on the button face of the other (1070).
constexpr COLORREF kLightYellow = RGB(0xFF, 0xFF, 0xC0);
constexpr COLORREF kPaper = RGB(0xFF, 0xFF, 0xFF);

// Draws the two picture buttons while the page is rendered. For 11525 the yellow has to be laid
// down first, as the masked copy of mode 2 lets the ground show through; mode 1 paints the button
// face itself.
BOOL pictureProcedure(HWND, UINT message, WORD, LONG lParam) {
    if (message == WM_DRAWITEM) {
        if (const std::optional<DrawItem> item = drawItemOf(lParam)) {
            const bool masked = item->controlId == 11525;
            if (masked) {
                const HBRUSH yellow = CreateSolidBrush(kLightYellow);
                FillRect(item->dc, &item->rectangle, yellow);
                DeleteObject(yellow);
            }
            paintBitmapInWindow(item->item, kPrinterPicture, 0, 0, masked ? 2 : 1);
        }
        return TRUE16;
    }
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

TEST_F(BitmapRoutines, ThePrinterOnAPageRendered) {
    const HWND page = CreateDialogParam(resourceInstance(), 1000, 0, pictureProcedure, 0);
    ASSERT_NE(page, 0);
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "ui-helpers-printer.png";
    ASSERT_TRUE(renderWindowToPng(page, path.string()));
    const Raster picture = renderWindow(page);
    RECT dialog;
    GetWindowRect(page, &dialog);
    for (const auto& [id, ground] : {std::pair{11525, kLightYellow}, std::pair{1070, kFace}}) {
        RECT button;
        GetWindowRect(GetDlgItem(page, INT16(id)), &button);
        // The picture (24 x 22) centred in the button.
        const INT16 x = INT16(button.left - dialog.left + (button.right - button.left - 24) / 2);
        const INT16 y = INT16(button.top - dialog.top + (button.bottom - button.top - 22) / 2);
        EXPECT_EQ(picture.pixel(x + 12, y + 2), kPaper) << id;
        EXPECT_EQ(picture.pixel(x, y), ground) << id << ": the magenta ground is not drawn";
        // The last pixel of the 24 x 22 picture is at 23, 21. Testing this corner and the opposite
        // one shows that the ground colour of the picture is left out across its whole extent.
        EXPECT_EQ(picture.pixel(x + 23, y + 21), ground) << id << ": nowhere";
        EXPECT_EQ(picture.pixel(x + 19, y + 9), RGB(0, 0xC0, 0)) << id << ": the light";
    }
    // Rendering needs a surface for the page to draw into. Afterwards the page must be without one
    // again, as it was before.
    EXPECT_EQ(windowSurface(page).bitmap, 0) << "the surfaces are put back";
}

} // namespace
