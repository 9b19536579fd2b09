// What a person sees of two-sided printing: the instructions dialog's pictures and texts for
// each paper path, and "Wykończenie" with the two-sided boxes and the straight-path box.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GImageDisplayFeature.h"
#include "ui/GImageDisplayWrapper.h"
#include "ui/GManlDuplexFeature.h"
#include "ui/GManlDuplexWrapper.h"
#include "ui/GStraightPaperPathWrapper.h"
#include "ui/GWrapperList.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// The wrapper the instructions dialog hands its messages to while it is drawn.
GWrapper* instructions = nullptr;

// A dialog procedure is a plain function with no object of its own, so it finds the wrapper
// through the file's pointer. While that is null, messages are dropped. The wrapper's answer is
// not used.
BOOL instructionsProcedure(HWND, UINT message, WORD wParam, LONG lParam) {
    if (message == WM_INITDIALOG) {
        return TRUE16;
    }
    if (instructions != nullptr) {
        instructions->onMessage(message, wParam, lParam);
    }
    return FALSE16;
}

class TwoSidedPicturesTest : public OptionPageTest {
protected:
    void TearDown() override {
        // The pointer refers to a wrapper on a test's stack. Clearing it before the base class
        // tears the windows down keeps late messages from reaching an object that is gone.
        instructions = nullptr;
        OptionPageTest::TearDown();
    }
    // Dialog 7400 drawn on the path: its texts and the pixels of its three buttons.
    struct Drawn {
        std::vector<std::string> texts;
        std::vector<std::vector<COLORREF>> buttons;
    };
    // Puts the path into the settings, opens a fresh dialog and refreshes a wrapper on it, which
    // fills in the texts. The pictures come later, when rendering sends draw messages through
    // instructionsProcedure to the same wrapper.
    Drawn drawInstructions(std::int16_t straight, const std::string& picture) {
        setSetting(kStraightPaperPathId, straight);
        const HWND dialog =
            CreateDialogParam(resourceInstance(), 7400, 0, instructionsProcedure, 0);
        ShowWindow(dialog, SW_SHOW);
        GImageDisplayWrapper wrapper(new GImageDisplayFeature(sheet.guardian()),
                                     GImageDisplayWrapper::kControls);
        wrapper.setDialog(dialog);
        wrapper.refresh(1);
        // Set before the first rendering, since the buttons get their pictures only through this
        // pointer, and cleared again after the second, before the wrapper goes out of scope and
        // the dialog is destroyed.
        instructions = &wrapper;
        const Raster raster = renderWindow(dialog);
        EXPECT_TRUE(renderWindowToPng(dialog, (uiPictureFolder() / picture).string()));
        instructions = nullptr;
        Drawn drawn;
        for (const INT16 id : {2070, 2071, 2072}) {
            RECT at;
            GetWindowRect(GetDlgItem(dialog, id), &at);
            POINT corner{at.left, at.top};
            // GetWindowRect answers in screen coordinates, while the raster is read here by
            // positions within the dialog, so the button's corner is converted first.
            ScreenToClient(dialog, &corner);
            std::vector<COLORREF> pixels;
            for (int y = 0; y < at.bottom - at.top; ++y) {
                for (int x = 0; x < at.right - at.left; ++x) {
                    // Pixels are gathered row by row in a fixed order, so two drawings of a button
                    // can be compared as whole vectors.
                    pixels.push_back(raster.pixel(INT16(corner.x + x), INT16(corner.y + y)));
                }
            }
            drawn.buttons.push_back(pixels);
        }
        for (const INT16 id : {7404, 7405, 7409}) {
            drawn.texts.push_back(windowText(GetDlgItem(dialog, id)));
        }
        DestroyWindow(dialog);
        return drawn;
    }
};

TEST_F(TwoSidedPicturesTest, TheInstructionsFollowThePaperPath) {
    openPage(7400);
    const Drawn plain = drawInstructions(0, "two-sided-instructions.png");
    EXPECT_EQ(plain.texts, (std::vector<std::string>{resourceString(7422), resourceString(7414),
                                                     resourceString(7419)}));
    // The literal text is checked besides the resource number, so a wrong string stored under 7414
    // is noticed too. The break after \xB9 keeps the following c out of the hex escape.
    EXPECT_EQ(plain.texts[1], "Zachowuj\xB9"
                              "c t\xB9 sam\xB9 orientacj\xEA, umie\x9C\xE6 papier "
                              "w podajniku 1 wydrukiem do do\xB3u.");
    const Drawn straight = drawInstructions(1, "two-sided-instructions-straight.png");
    EXPECT_EQ(straight.texts, (std::vector<std::string>{resourceString(7421), resourceString(7415),
                                                        resourceString(7420)}));
    EXPECT_NE(straight.buttons[0], plain.buttons[0]) << "2211, not 2210";
    EXPECT_NE(straight.buttons[1], plain.buttons[1]) << "2214, not 2212";
    EXPECT_EQ(straight.buttons[2], plain.buttons[2]) << "2213 on both paths";
    // Each picture fills its button.
    RECT size;
    bitmapResourceSize(2210, size);
    // The button's pixel count is compared with width times height of the picture, so this checks
    // the area and not the two sides one by one.
    EXPECT_EQ(std::size_t(size.right * size.bottom), plain.buttons[0].size());
}

TEST_F(TwoSidedPicturesTest, OnlyDrawingAPictureButtonWholeDoesAnything) {
    openPage(7400);
    GImageDisplayWrapper wrapper(new GImageDisplayFeature(sheet.guardian()),
                                 GImageDisplayWrapper::kControls);
    wrapper.setDialog(page_);
    DrawItem item;
    item.controlId = 7404;
    item.itemAction = ODA_DRAWENTIRE;
    // Three messages that must draw nothing: a full draw for a text control, then a picture button
    // with action 4 and with a selection change. Both the control and the action have to fit
    // before the wrapper answers other than 0.
    for (const auto& [id, action] :
         {std::pair<UINT, UINT>{7404, ODA_DRAWENTIRE}, {2070, 4}, {2070, ODA_SELECT}}) {
        item.controlId = id;
        item.itemAction = action;
        std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
        // WM_DRAWITEM carries a far pointer to its record in lParam. The reference makes the bytes
        // reachable that way during its scope, so the array is declared before it and outlives it.
        const ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
        EXPECT_EQ(wrapper.onMessage(WM_DRAWITEM, WORD(id), reference.lParam()), 0);
    }
    EXPECT_EQ(wrapper.onMessage(WM_DRAWITEM, 2070, 0), 0) << "no record";
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, 1, 0), 0);
    // No refresh was called, so the texts are still empty. This shows that the ignored messages
    // did not fill them as a side effect.
    for (const INT16 id : {7404, 7405, 7409}) {
        EXPECT_EQ(windowText(GetDlgItem(page_, id)), "") << id;
    }
}

TEST_F(TwoSidedPicturesTest, FinishingPageShowsManualTwoSidedPrinting) {
    setSetting(kDuplexId, 0);
    setSetting(kBinId, 1);
    openPage(3000);
    GWrapperList wrappers;
    wrappers.add(new GStraightPaperPathWrapper(new GManlDuplexFeature(sheet.guardian()),
                                               GStraightPaperPathWrapper::kControls));
    // The list works through the general wrapper interface, so a pointer to this one is kept aside
    // to send it the click below.
    auto* duplex = new GManlDuplexWrapper(new GManlDuplexFeature(sheet.guardian()),
                                          GManlDuplexWrapper::kControls);
    wrappers.add(duplex);
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    CheckDlgButton(page_, 3011, 1);
    sheet.guardian().beginChanges(1);
    duplex->onMessage(WM_COMMAND, 3011, 0);
    sheet.guardian().endChanges();
    // Both wrappers are refreshed after the batch is closed, as the click's result reaches beyond
    // the box itself: the flip box becomes usable once the job is two-sided.
    for (const auto& wrapper : wrappers) {
        wrapper->refresh(0);
    }
    EXPECT_EQ(setting(kDuplexId), 2) << "long edge in portrait";
    EXPECT_TRUE(isChecked(3011));
    EXPECT_EQ(windowText(GetDlgItem(page_, 3011)), "&Druk na dw\xF3"
                                                   "ch stronach (r\xEA"
                                                   "cznie)");
    EXPECT_TRUE(isVisible(3042));
    EXPECT_TRUE(isEnabled(3012));
    EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / "finishing-two-sided.png").string()));
}

} // namespace
