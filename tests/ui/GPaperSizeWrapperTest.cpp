// The paper size wrapper on the page "Papier": the "&Format:" list of the papers the trays
// accept, the size button's text and mnemonic, the unit switch by click, the button drawn
// (right-aligned text and the underline of the "x"), and a picture of the page.
#include "ui/GPaperSizeWrapper.h"

#include "foundation/SettingIds.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/UiPictures.h"
#include "ui/GCustomFeature.h"
#include "ui/GPaperSizeFeature.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace papersheet;
using namespace platform;

namespace {

// The dialog template of the page and the ids of its two controls in the resource module that
// SetUp loads.
constexpr UINT kPaperPage = 2000;
constexpr INT16 kFormatCombo = 2015;
constexpr INT16 kSizeButton = 2014;

// The dialog procedure is a plain function and can't reach the fixture, so it finds the wrapper
// here. Null means that no wrapper takes messages.
GPaperSizeWrapper* pageWrapper = nullptr;

BOOL pageProcedure(HWND, UINT message, WORD wParam, LONG lParam) {
    // Answered here and not passed on, because it arrives inside CreateDialogParam, before attach
    // has given the wrapper its dialog.
    if (message == WM_INITDIALOG) {
        return TRUE16;
    }
    return pageWrapper != nullptr && pageWrapper->onMessage(message, wParam, lParam) != 0 ? TRUE16
                                                                                          : FALSE16;
}

// Sets up a real dialog page with the wrapper behind it, but leaves the two unconnected until a
// test calls attach.
class PaperSizeWrapper : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        module_ = registerDriverResourceModule();
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
        setValue(sheet.settings(), kPaperSizeId, kLegal);
        addTrayPapers(sheet.deviceData());
        // The driver names six papers, one more than the trays take, so the list has something to
        // leave out.
        sheet.driver().paperNames = {{1, "Letter"}, {kLegal, "Legal"},         {kA4, "A4"},
                                     {kA3, "A3"},   {kEnvelope, "Koperta C5"}, {kPoster, "Plakat"}};
        GGuardian& guardian = sheet.guardian();
        wrapper_ = std::make_unique<GPaperSizeWrapper>(new GPaperSizeFeature(guardian),
                                                       new GCustomFeature(guardian),
                                                       GPaperSizeWrapper::kControls);
        // Set before the page is created, since creating a dialog already sends messages to its
        // procedure.
        pageWrapper = wrapper_.get();
        page_ = CreateDialogParam(module_, kPaperPage, 0, pageProcedure, 0);
        ASSERT_NE(page_, 0);
    }
    void TearDown() override {
        // Cleared before the page is destroyed, so the messages of the destruction no longer reach
        // the wrapper. The wrapper goes after the page and before the resource module.
        pageWrapper = nullptr;
        DestroyWindow(page_);
        wrapper_.reset();
        freeResourceModule();
        PlatformTest::TearDown();
    }
    // Kept out of SetUp so that a test can first change the settings or the window style, which
    // the first refresh then picks up.
    void attach() {
        wrapper_->setDialog(page_);
        wrapper_->refresh(1);
    }
    std::int32_t setting(std::int32_t key) {
        std::int32_t value = -1;
        sheet.guardian().settingsAccessor().getInt(key, value);
        return value;
    }
    // Declared before the wrapper, whose features work on this sheet's guardian, so it is
    // destroyed after it.
    PaperSheet sheet;
    HANDLE16 module_ = 0;
    HWND page_ = 0;
    std::unique_ptr<GPaperSizeWrapper> wrapper_;
};

// Each entry carries its paper number as item data, so the papers are compared without relying on
// their names.
TEST_F(PaperSizeWrapper, TheListHoldsThePapersTheTraysTakeAndSelectsTheCurrentOne) {
    attach();
    const GDlgItem combo(page_, kFormatCombo);
    std::vector<LONG> data;
    for (LONG i = 0; i < combo.comboGetCount(); ++i) {
        data.push_back(combo.comboGetItemData(WORD(i)));
    }
    EXPECT_EQ(data, (std::vector<LONG>{1, kLegal, kA4, kA3, kPoster})) << "not the envelope";
    EXPECT_EQ(combo.comboSelectedData(), kLegal);
    EXPECT_EQ(windowText(GetDlgItem(page_, kSizeButton)), "8.5 &x 14 cali");
    // Stops the test when the driver was not asked for papers, as back() on an empty vector is
    // undefined.
    ASSERT_FALSE(sheet.driver().walks.empty());
    EXPECT_EQ(sheet.driver().walks.back().flag, 1) << "915 is 0";
}

// The refresh changes the setting and not just the display: the envelope is not listed, the second
// paper A4 is, so both the setting and the selection become A4.
TEST_F(PaperSizeWrapper, AnUnlistedPaperFallsBackToTheSavedTargetThenTheDefault) {
    setValue(sheet.settings(), kPaperSizeId, kEnvelope);
    setValue(sheet.settings(), kSecondPaperSizeId, kA4);
    attach();
    EXPECT_EQ(setting(kPaperSizeId), kA4);
    EXPECT_EQ(GDlgItem(page_, kFormatCombo).comboSelectedData(), kA4);
}

TEST_F(PaperSizeWrapper, ChoosingAPaperAndClickingTheSizeSwitchesUnits) {
    attach();
    const GDlgItem combo(page_, kFormatCombo);
    sheet.guardian().beginChanges(page_);
    combo.comboSelectData(kA3);
    // The selection is in place before the notification is handed over. In Win16 the low word of
    // lParam holds the control's window and the high word the notification code.
    EXPECT_EQ(
        wrapper_->onMessage(WM_COMMAND, kFormatCombo, makeLong(combo.window(), CBN_SELCHANGE)), 1);
    EXPECT_EQ(setting(kPaperSizeId), kA3);
    EXPECT_EQ(setting(kFitToSizeId), 1) << "A3 is beyond the largest size";
    // Another notification code from the same list gives 0, so the dialog procedure would report
    // it as not handled.
    EXPECT_EQ(wrapper_->onMessage(WM_COMMAND, kFormatCombo, makeLong(combo.window(), 3)), 0);
    // A notification code of 0 is a button click. The unit was 1, so the click makes it 2.
    EXPECT_EQ(wrapper_->onMessage(WM_COMMAND, kSizeButton, 0), 1);
    EXPECT_EQ(setting(kSizeUnitId), 2);
    // The button text is compared after a refresh, which works it out from the new paper and unit.
    wrapper_->refresh(0);
    EXPECT_EQ(windowText(GetDlgItem(page_, kSizeButton)), "210 &x 297 mm")
        << "the target paper, A4, in millimetres";
    sheet.guardian().endChanges();
}

TEST_F(PaperSizeWrapper, ARightToLeftDialogPutsTheMnemonicAfterTheX) {
    // Has to come before attach, because the style must be there when the button text is built.
    SetWindowLong(page_, GWL_EXSTYLE, LONG(WS_EX_RTLREADING));
    attach();
    EXPECT_EQ(windowText(GetDlgItem(page_, kSizeButton)), "8.5 x& 14 cali");
}

// Both clicks return 1, so the result does not tell whether the unit was switched; only the
// setting does. It stays 1 while the UI state is 1 and becomes 2 once that is back to 0.
TEST_F(PaperSizeWrapper, AReadOnlySheetOrDisabledSizeLeavesTheUnit) {
    attach();
    sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, 1);
    EXPECT_EQ(wrapper_->onMessage(WM_LBUTTONDOWN, 1, 0), 1);
    EXPECT_EQ(setting(kSizeUnitId), 1);
    sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, 0);
    EXPECT_EQ(wrapper_->onMessage(WM_LBUTTONDOWN, 1, 0), 1);
    EXPECT_EQ(setting(kSizeUnitId), 2);
}

TEST_F(PaperSizeWrapper, TheCursorIsTheHandOverTheSizeButton) {
    attach();
    const HCURSOR hand = LoadCursor(resourceInstance(), 11270);
    RECT button;
    // GetWindowRect gives screen coordinates, which is what SetCursorPos takes, so nothing has to
    // be converted.
    GetWindowRect(GetDlgItem(page_, kSizeButton), &button);
    SetCursorPos(INT16(button.left + 2), INT16(button.top + 2));
    EXPECT_EQ(wrapper_->onMessage(WM_SETCURSOR, 0, 0), 1);
    // A dialog procedure passes the real result of a message through DWL_MSGRESULT. The 1 says
    // that the cursor is already set, which keeps the default handling from replacing it.
    EXPECT_EQ(GetWindowLong(page_, DWL_MSGRESULT), 1);
    EXPECT_EQ(windowLog().back(), "SetCursor " + std::to_string(hand));
    // Away from the button the wrapper sets the arrow itself, so the hand does not linger.
    SetCursorPos(INT16(button.right + 20), INT16(button.bottom + 20));
    wrapper_->onMessage(WM_SETCURSOR, 0, 0);
    EXPECT_EQ(windowLog().back(), "SetCursor " + std::to_string(LoadCursor(0, IDC_ARROW)));
}

// The button drawn on a memory context, with the call log: the text right-aligned at
// (right - 4, top + 2), the underline under the "x" only.
TEST_F(PaperSizeWrapper, TheSizeButtonIsDrawnRightAlignedWithTheXUnderlined) {
    attach();
    const HWND button = GetDlgItem(page_, kSizeButton);
    RECT client;
    GetClientRect(button, &client);
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    SelectObject(dc, bitmap);
    // Switched on only now, so that selecting the bitmap stays out of the log. The log is copied
    // before the measuring calls further down.
    setDCLogging(true);
    drawOwnerDrawnControl(button, dc);
    const std::vector<std::string> log = dcLog();
    setDCLogging(false);
    const auto logged = [&](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) != log.end();
    };
    const std::string d = std::to_string(dc);
    // 2 is TA_RIGHT: the x passed to ExtTextOut is then the right edge of the text.
    EXPECT_TRUE(logged("SetTextAlign " + d + " 2"));
    EXPECT_TRUE(
        logged("ExtTextOut " + d + " " + std::to_string(client.right - 4) + " 2 0 8.5 x 14 cali"));
    // The text is anchored on the right, so the place of the "x" is measured from there, by the
    // width of everything from the "x" on. GetTextExtent returns the width in the low word and the
    // height in the high word.
    const DWORD tail = GetTextExtent(dc, "x 14 cali", 9);
    const DWORD mark = GetTextExtent(dc, "x", 1);
    // The text starts at row 2, so with a height of 16 it fills rows 2 to 17, and the underline
    // lies in row 17, its last one.
    const int y = int(tail >> 16) + 1;
    const int from = client.right - int(tail & 0xFFFF) - 4;
    // LineTo leaves out its end point. With right 100, tail 50 and an "x" 6 wide, from is 46 and
    // to is 53, so the pixels 46 to 52 are drawn, one more than the "x" is wide.
    const int to = client.right - int(tail & 0xFFFF) + int(mark & 0xFFFF) - 3;
    EXPECT_TRUE(logged("MoveTo " + d + " " + std::to_string(from) + " " + std::to_string(y)));
    EXPECT_TRUE(logged("LineTo " + d + " " + std::to_string(to) + " " + std::to_string(y)));
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // A solid pen one pixel wide; its colour is left open here and compared in the test of the
    // disabled button.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& entry) {
        return entry.rfind("CreatePen 0 1 ", 0) == 0;
    }));

    // In the picture: ink on the underline's row only under the "x", and none below it.
    const Raster* picture = bitmapRaster(bitmap);
    ASSERT_NE(picture, nullptr);
    int underlined = 0;
    // The scan starts at the underline's row, because the rows above hold the ink of the text
    // itself.
    for (INT16 row = INT16(y); row < picture->height; ++row) {
        for (INT16 x = 0; x < picture->width; ++x) {
            if (picture->pixel(x, row) != ink) {
                continue;
            }
            EXPECT_EQ(row, y) << "ink below the underline at " << x;
            EXPECT_TRUE(x >= from && x < to) << "ink beside the x at " << x;
            ++underlined;
        }
    }
    // Every counted pixel lies between from and to, so an equal count means that the line has no
    // gaps.
    EXPECT_EQ(underlined, to - from);
    // The context goes first, since a bitmap can't be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST_F(PaperSizeWrapper, ADisabledButtonIsDrawnInGrayText) {
    attach();
    const HWND button = GetDlgItem(page_, kSizeButton);
    EnableWindow(button, FALSE16);
    const HDC dc = CreateCompatibleDC(0);
    // A fixed size will do, as only the log is examined and not the picture.
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 40);
    SelectObject(dc, bitmap);
    setDCLogging(true);
    drawOwnerDrawnControl(button, dc);
    const std::vector<std::string> log = dcLog();
    setDCLogging(false);
    char gray[32];
    // The logged pen entry ends in the colour as six hexadecimal digits, so the prefix has to be
    // built in the same form.
    std::snprintf(gray, sizeof gray, "CreatePen 0 1 %06X", unsigned(GetSysColor(COLOR_GRAYTEXT)));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [&](const std::string& entry) { return entry.rfind(gray, 0) == 0; }));
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// What a person sees: the page with the "&Format:" list and the size text beside it.
TEST_F(PaperSizeWrapper, ThePaperPageShowsTheFormatAndItsSize) {
    attach();
    const std::string path = (uiPictureFolder() / "paper-page-size.png").string();
    EXPECT_TRUE(renderWindowToPng(page_, path)) << path;
    SendMessage(GetDlgItem(page_, kFormatCombo), CB_SHOWDROPDOWN, 1, 0);
    EXPECT_TRUE(
        renderWindowToPng(page_, (uiPictureFolder() / "paper-page-size-dropped.png").string()));
}

} // namespace
