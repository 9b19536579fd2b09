// The resizing options of "Efekty" over the sample sheet: the scale with its scroll bar, the
// document printed on another paper with scale to fit, and the watermark on the first page only.
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "platform/win16/Controls.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GCustomFeature.h"
#include "ui/GFirstPageOnlyFeature.h"
#include "ui/GFirstPageOnlyWrapper.h"
#include "ui/GFitToLetterFeature.h"
#include "ui/GFitToLetterWrapper.h"
#include "ui/GScaleFeature.h"
#include "ui/GScaleWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace papersheet;

namespace {

// The control numbers of dialog 6000. The tests find the windows by them and send notifications
// under them, so they have to agree with the dialog's template.
constexpr INT16 kScaleEdit = 6021;
constexpr INT16 kScaleBar = 6023;
constexpr INT16 kFitBox = 6024;
constexpr INT16 kFitList = 6033;
constexpr INT16 kScaleToFit = 6034;
constexpr INT16 kFirstPageBox = 6012;
// A paper half as wide and two thirds as high as A3.
constexpr std::int16_t kHalfA3 = 90;

// Prepares the data but opens no page. Each test first sets its papers and options, then opens
// page 6000 and attaches a wrapper, because attaching already reads the settings and may correct
// them.
class EffectsPageTest : public OptionPageTest {
protected:
    // The scale range 25-400 step 1 (initial 100), the papers of the paper tests with one
    // more, the resolution list the media are looked up at, the resizing settings.
    void SetUp() override {
        OptionPageTest::SetUp();
        MPersistent& device = sheet.deviceData();
        // The sample's own range has to go first, or two entries would carry the same key.
        // Deleting null does nothing, so a sheet without a range is fine too.
        delete device.removeById(kScaleRangeId);
        device.insert(new GRangeAttribute(25, 400, 1, 100, kScaleRangeId));
        device.insert(node(kResolutionListId,
                           {node(0, {value(kXResolutionId, 600), value(kYResolutionId, 600)})}));
        addPapers(device);
        auto* pool = findSettingAs<GMediaPool>(&device, kMediaPoolId);
        // The pool must be there once the papers are added. A failed ASSERT leaves only this
        // function, before the pool is used.
        ASSERT_NE(pool, nullptr);
        // At 600 dots per inch A3 is 7016 by 9921. A width of 3508 is 50 percent of that and a
        // height of 6614 is 66, the two ratios the implied scale is chosen from.
        pool->insert(new GMedia("half", {3508, 6614}, {3308, 6414}, {100, 100}, 0, kHalfA3, kDpi,
                                kDpi, kMediaId, 0, nullptr, nullptr));
        addPaperSettings(sheet.settings());
        // The starting point is no scaling to fit, with the document and its target both on A4.
        setSetting(kFitCompanionId, 0);
        setSetting(kSecondPaperSizeId, kA4);
        setSetting(kPaperSizeId, kA4);
    }
    std::string shown(INT16 id) { return windowText(GetDlgItem(page_, id)); }
    // The texts of the paper list, in order.
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        const HWND list = GetDlgItem(page_, kFitList);
        const LONG count = SendMessage(list, CB_GETCOUNT, 0, 0);
        for (LONG i = 0; i < count; ++i) {
            // The length comes without the terminator, so one more byte is reserved: "A4" needs 3.
            // With an empty list the loop does not run and the result is empty.
            std::vector<char> text(
                static_cast<std::size_t>(SendMessage(list, CB_GETLBTEXTLEN, WORD(i), 0) + 1));
            // The message carries a far reference in its lParam instead of a native pointer. The
            // reference has to live until SendMessage returns, so it is declared before the call
            // and ends with the loop's pass.
            const ScopedFarReference reference(text.data(), kMessageTextKind, text.size());
            SendMessage(list, CB_GETLBTEXT, WORD(i), reference.lParam());
            names.emplace_back(text.data());
        }
        return names;
    }
    // Each entry carries its paper number as item data. Comparing that number keeps the tests
    // independent of the order and wording of the list.
    std::int32_t selectedPaper() {
        const HWND list = GetDlgItem(page_, kFitList);
        return SendMessage(list, CB_GETITEMDATA, WORD(SendMessage(list, CB_GETCURSEL, 0, 0)), 0);
    }
    // The page must be open before this is called, since the wrapper gets its window here. The two
    // features are handed over and not deleted by the test. Calling refresh(1) fills the list, and
    // tests that change the papers later call it again.
    std::unique_ptr<GFitToLetterWrapper> fitWrapper() {
        auto wrapper = std::make_unique<GFitToLetterWrapper>(
            new GFitToLetterFeature(sheet.guardian()), new GCustomFeature(sheet.guardian()),
            GFitToLetterWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
        return wrapper;
    }
};

// Attaches the scale to an open page and offers the two ways a user changes it, through the bar
// and through the edit field.
class ScaleTest : public EffectsPageTest {
protected:
    void SetUp() override {
        EffectsPageTest::SetUp();
        openPage(6000);
        wrapper = std::make_unique<GScaleWrapper>(new GScaleFeature(sheet.guardian()),
                                                  GScaleWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    // Packs a scroll message as 16-bit Windows does: the code in wParam, the thumb position in the
    // low word of lParam and the bar's handle in the high word. The thumb counts only for the two
    // thumb codes.
    std::int16_t scroll(WORD code, WORD thumb = 0) {
        return wrapper->onMessage(WM_HSCROLL, code,
                                  LONG(thumb) | LONG(GetDlgItem(page_, kScaleBar)) << 16);
    }
    // Setting the text alone does not store anything; the field is read when it loses the focus,
    // so that notification is sent by hand.
    std::int16_t type(const char* text) {
        SetDlgItemText(page_, kScaleEdit, text);
        return notifyCommand(*wrapper, kScaleEdit, EN_KILLFOCUS);
    }

    std::unique_ptr<GScaleWrapper> wrapper;
};

// The page step of 10 is separate from the range's step of 1. The limits are read back from the
// bar itself, so the test sees what the window received.
TEST_F(ScaleTest, TheBarTakesTheRangeOnceWithoutRedrawing) {
    EXPECT_EQ(wrapper->pageStep(), 10);
    INT16 minimum = 0;
    INT16 maximum = 0;
    GetScrollRange(GetDlgItem(page_, kScaleBar), SB_CTL, &minimum, &maximum);
    EXPECT_EQ(minimum, 25);
    EXPECT_EQ(maximum, 400);
    // The log entry consists of the bar's handle, the position 100 and a redraw flag of 0.
    const std::string attached =
        "SetScrollPos " + std::to_string(GetDlgItem(page_, kScaleBar)) + " 100 0";
    EXPECT_NE(std::find(windowLog().begin(), windowLog().end(), attached), windowLog().end())
        << "the range's value, not redrawn";
}

// The cases build on each other, so their order matters: from 100 a page up gives 90, a line down
// 91, a page down 101 and a line up 100 again. After each step the setting, the field and the bar
// must agree.
TEST_F(ScaleTest, TheBarStepsAndTheThumbNearTheEndGoesToTheMaximum) {
    struct Case {
        WORD code;
        WORD thumb;
        std::int32_t stored;
    };
    // A thumb dropped at 392 is less than one page step from 400 and goes to the maximum, while
    // 390 is exactly 10 away and stays. Tracking at 395 is taken as it is. A page down from 395
    // would give 405 and is cut to 400, and tracking to 10 is raised to 25.
    for (const Case& c :
         {Case{SB_PAGEUP, 0, 90}, Case{SB_LINEDOWN, 0, 91}, Case{SB_PAGEDOWN, 0, 101},
          Case{SB_LINEUP, 0, 100}, Case{SB_THUMBPOSITION, 392, 400},
          Case{SB_THUMBPOSITION, 390, 390}, Case{SB_THUMBTRACK, 395, 395},
          Case{SB_ENDSCROLL, 0, 395}, Case{SB_PAGEDOWN, 0, 400}, Case{SB_THUMBTRACK, 10, 25}}) {
        // The answer is 1 for the end of scrolling too, although nothing is stored for it.
        EXPECT_EQ(scroll(c.code, c.thumb), 1) << c.code;
        EXPECT_EQ(setting(kScaleId), c.stored) << c.code << " " << c.thumb;
        EXPECT_EQ(shown(kScaleEdit), std::to_string(c.stored));
        EXPECT_EQ(GetScrollPos(GetDlgItem(page_, kScaleBar), SB_CTL), c.stored);
    }
}

// Numbers outside the range are moved to its nearest limit. Input that is no number leaves the
// scale alone, and "-7" belongs to this second group, as it would otherwise end at 25.
TEST_F(ScaleTest, TypedScalesAreClampedAndTextIsIgnored) {
    // The first pair is written with its type because the loop deduces the type of the whole list
    // from it. The last three cases expect 400 only because "999" left that value behind.
    for (const auto& [typed, stored] :
         {std::pair{"3", 25}, {"250", 250}, {"999", 400}, {"abc", 400}, {"", 400}, {"-7", 400}}) {
        EXPECT_EQ(type(typed), 1) << typed;
        EXPECT_EQ(setting(kScaleId), stored) << typed;
    }
    // The edit's own notifications answer 0, the page's read the field.
    SetDlgItemText(page_, kScaleEdit, "120");
    EXPECT_EQ(notifyHeader(*wrapper, kScaleEdit, PSN_KILLACTIVE), 0);
    EXPECT_EQ(setting(kScaleId), 400);
    EXPECT_EQ(notifyHeader(*wrapper, 0, PSN_KILLACTIVE), 1);
    EXPECT_EQ(setting(kScaleId), 120);
    // A disabled field is never read.
    EnableWindow(GetDlgItem(page_, kScaleEdit), FALSE16);
    // The answer is still 1, so it does not tell whether the field was read; only the setting
    // does.
    EXPECT_EQ(type("200"), 1);
    EXPECT_EQ(setting(kScaleId), 120);
}

// The field can show a scale that is not the stored one. With both the other paper and scale to
// fit switched on it shows the ratio of the papers, and the setting stays at 100 for the time the
// option is off again.
TEST_F(ScaleTest, PrintingOnAnotherPaperShowsTheImpliedScaleWithoutStoringIt) {
    setSetting(kPaperSizeId, kA3);
    setSetting(kSecondPaperSizeId, kHalfA3);
    setSetting(kFitToSizeId, 1);
    setSetting(kFitCompanionId, 1);
    wrapper->refresh(1);
    // Width gives 3508 of 7016, or 50 percent, and height 6614 of 9921, or 66. The smaller one is
    // used so that both dimensions fit the target.
    EXPECT_EQ(shown(kScaleEdit), "50") << "the smaller of 50 and 66";
    EXPECT_EQ(setting(kScaleId), 100);
    setSetting(kFitCompanionId, 0);
    wrapper->refresh(1);
    EXPECT_EQ(shown(kScaleEdit), "100") << "without scale to fit";
    // A target paper without media: no ratio.
    setSetting(kFitCompanionId, 1);
    // No medium is registered for paper 77, so there are no dimensions to compare and the stored
    // scale is shown.
    setSetting(kSecondPaperSizeId, 77);
    wrapper->refresh(1);
    EXPECT_EQ(shown(kScaleEdit), "100");
    // A disabled option's bar is placed without redrawing.
    sheet.guardian().uiStateAccessor().setInt(kScaleStateId, 1);
    wrapper->refresh(1);
    // The last entry of the log is compared, because earlier refreshes have logged positions of
    // their own.
    EXPECT_EQ(windowLog().back(),
              "SetScrollPos " + std::to_string(GetDlgItem(page_, kScaleBar)) + " 100 0");
}

// The limits come from the range in the device data. Without it they fall back to 0 and 32767, the
// largest signed 16-bit number, and the step is 0. No page is needed to ask for them.
TEST_F(EffectsPageTest, WithoutAScaleRangeTheLimitsAreWide) {
    delete sheet.deviceData().removeById(kScaleRangeId);
    GScaleWrapper wrapper(new GScaleFeature(sheet.guardian()), GScaleWrapper::kControls);
    EXPECT_EQ(wrapper.minimum(), 0);
    EXPECT_EQ(wrapper.maximum(), 32767);
    EXPECT_EQ(wrapper.step(), 0);
}

// The names come from the driver, and the papers the trays take narrow them down. Without that
// second list nothing is filtered out, so all four names appear.
TEST_F(EffectsPageTest, ThePaperListOffersWhatTheTraysTake) {
    sheet.driver().paperNames = {
        {kA4, "A4"}, {kLegal, "Legal"}, {kEnvelope, "Koperta"}, {0x4001, "Mój format"}};
    openPage(6000);
    auto wrapper = fitWrapper();
    EXPECT_EQ(listed(), (std::vector<std::string>{"A4", "Legal", "Koperta", "Mój format"}))
        << "without tray paper lists every paper";
    // Calling back() on an empty vector is undefined, so the test stops here if the driver was
    // never asked.
    ASSERT_FALSE(sheet.driver().walks.empty());
    EXPECT_EQ(sheet.driver().walks.back().flag, 1) << "within the printer's limits";
    addTrayPapers(sheet.deviceData());
    // The trays were added behind the wrapper's back, so the list has to be filled again for them
    // to count.
    wrapper->refresh(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"A4", "Legal", "Mój format"}))
        << "the envelope's tray is not installed; a custom size fits an installed tray";
    EXPECT_EQ(windowText(GetDlgItem(page_, kFitBox)), "&Drukuj dokument na: ");
}

// While the option is off, the list and the stored target may differ: the list shows A4, the
// target stays Legal. Switching the option on takes the paper in view, so the earlier Legal is
// replaced.
TEST_F(EffectsPageTest, TheListShowsTheDocumentsPaperWhileTheOptionIsOff) {
    sheet.driver().paperNames = {{kA4, "A4"}, {kLegal, "Legal"}, {kA3, "A3"}};
    setSetting(kSecondPaperSizeId, kLegal);
    setSetting(kFitToSizeId, 1);
    openPage(6000);
    auto wrapper = fitWrapper();
    EXPECT_TRUE(isChecked(kFitBox));
    EXPECT_EQ(selectedPaper(), kLegal);
    EXPECT_TRUE(isEnabled(kFitList));
    // Switched off: the list shows A4, the target stays.
    CheckDlgButton(page_, kFitBox, 0);
    EXPECT_EQ(notifyCommand(*wrapper, kFitBox, BN_CLICKED), 1);
    EXPECT_EQ(setting(kFitToSizeId), 0);
    // The click stores the option, and this refresh brings the list and the enabled state into
    // line with it.
    wrapper->refresh(0);
    EXPECT_EQ(selectedPaper(), kA4);
    EXPECT_EQ(setting(kSecondPaperSizeId), kLegal);
    EXPECT_FALSE(isEnabled(kFitList));
    EXPECT_FALSE(isEnabled(kScaleToFit));
    // On again, the paper shown becomes the target; a choice of the list and scale to fit
    // are taken.
    CheckDlgButton(page_, kFitBox, 1);
    notifyCommand(*wrapper, kFitBox, BN_CLICKED);
    wrapper->refresh(0);
    EXPECT_EQ(setting(kSecondPaperSizeId), kA4);
    EXPECT_TRUE(isEnabled(kFitList));
    // Index 2 is A3 in the order of the names above. Selecting by message sends no notification
    // either, hence the one that follows.
    SendMessage(GetDlgItem(page_, kFitList), CB_SETCURSEL, 2, 0);
    EXPECT_EQ(notifyCommand(*wrapper, kFitList, CBN_SELCHANGE), 1);
    EXPECT_EQ(setting(kSecondPaperSizeId), kA3);
    // Opening the list chooses nothing, so this notification is answered 0, as not handled.
    EXPECT_EQ(notifyCommand(*wrapper, kFitList, CBN_DROPDOWN), 0);
    CheckDlgButton(page_, kScaleToFit, 1);
    notifyCommand(*wrapper, kScaleToFit, BN_CLICKED);
    EXPECT_EQ(setting(kFitCompanionId), 1);
}

// The target has to be one of the listed papers. A3 is not, so the fallback is written to the
// setting and not merely selected, first from the document's A4.
TEST_F(EffectsPageTest, ATargetNotListedFallsBackToTheDocumentsPaperThenTheDefault) {
    sheet.driver().paperNames = {{kA4, "A4"}, {kLegal, "Legal"}};
    setSetting(kFitToSizeId, 1);
    setSetting(kSecondPaperSizeId, kA3);
    openPage(6000);
    auto wrapper = fitWrapper();
    EXPECT_EQ(setting(kSecondPaperSizeId), kA4) << "the document's paper";
    EXPECT_EQ(selectedPaper(), kA4);
    setSetting(kPaperSizeId, kA3);
    // Now the document's paper is missing from the list as well, which leaves the driver's default
    // size.
    setSetting(kSecondPaperSizeId, kA3);
    wrapper->refresh(1);
    EXPECT_EQ(setting(kSecondPaperSizeId), sheet.driver().defaultPaperSize());
}

// Whether the box is usable depends on the document's paper while scaling from large paper is on:
// A3 disables it and Legal does not. A state of 2 then hides the box and its list together.
TEST_F(EffectsPageTest, ScalingFromLargePaperKeepsSomePapersFromAnotherPaper) {
    sheet.driver().paperNames = {{kA4, "A4"}};
    setSetting(kScaleFromLargePaperId, 1);
    setSetting(kPaperSizeId, kA3);
    openPage(6000);
    auto wrapper = fitWrapper();
    EXPECT_FALSE(isEnabled(kFitBox)) << "A3 (22)";
    setSetting(kPaperSizeId, kLegal);
    wrapper->refresh(1);
    EXPECT_TRUE(isEnabled(kFitBox));
    sheet.guardian().uiStateAccessor().setInt(kFitToLetterStateId, 2);
    wrapper->refresh(1);
    EXPECT_FALSE(isVisible(kFitBox));
    EXPECT_FALSE(isVisible(kFitList));
}

// Attaching alone corrects a document paper that is too large; no click is involved. The outcome
// depends on scaling from large paper: switched on, the poster stays and the option to print on
// another paper is turned on.
TEST_F(EffectsPageTest, APaperBeyondTheLimitsIsPrintedOnAnotherOrPutBackAtAttach) {
    sheet.driver().paperNames = {{kA4, "A4"}};
    setSetting(kPaperSizeId, kPoster);
    setSetting(kScaleFromLargePaperId, 1);
    openPage(6000);
    auto scaled = fitWrapper();
    EXPECT_EQ(setting(kFitToSizeId), 1) << "scaling from large paper: print on another";
    EXPECT_EQ(setting(kPaperSizeId), kPoster);
    // The second wrapper meets the same poster without that scaling. The document then takes the
    // saved target, Legal, as its paper and the option is cleared.
    setSetting(kScaleFromLargePaperId, 0);
    setSetting(kFitToSizeId, 1);
    setSetting(kSecondPaperSizeId, kLegal);
    auto putBack = fitWrapper();
    EXPECT_EQ(setting(kPaperSizeId), kLegal) << "back to the target saved, the option off";
    EXPECT_EQ(setting(kFitToSizeId), 0);
}

// Attaching is a step of its own and not part of SetUp, because a test may have to change the
// watermark before the wrapper first reads it.
class FirstPageTest : public OptionPageTest {
protected:
    void attach() {
        openPage(6000);
        wrapper = std::make_unique<GFirstPageOnlyWrapper>(
            new GFirstPageOnlyFeature(sheet.guardian()), GFirstPageOnlyWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    GStringAttribute* watermarkName() {
        return findSettingAs<GStringAttribute>(&sheet.settings(), kWatermarkNameId);
    }

    std::unique_ptr<GFirstPageOnlyWrapper> wrapper;
};

// The setting has three values. 2 and 0 both show an unchecked box, 1 a checked one. Clearing the
// box while a watermark is chosen stores 0, so the 2 from the start does not come back.
TEST_F(FirstPageTest, TheBoxPlacesTheChosenWatermark) {
    ASSERT_NE(watermarkName(), nullptr) << "in the sample's watermark group";
    EXPECT_EQ(setting(kWatermarkNoneId), 2);
    attach();
    EXPECT_FALSE(isChecked(kFirstPageBox)) << "2 shows unchecked";
    EXPECT_TRUE(isEnabled(kFirstPageBox)) << "\"Draft\" is chosen";
    CheckDlgButton(page_, kFirstPageBox, 1);
    EXPECT_EQ(notifyCommand(*wrapper, kFirstPageBox, BN_CLICKED), 1);
    EXPECT_EQ(setting(kWatermarkNoneId), 1);
    CheckDlgButton(page_, kFirstPageBox, 0);
    notifyCommand(*wrapper, kFirstPageBox, BN_CLICKED);
    EXPECT_EQ(setting(kWatermarkNoneId), 0);
}

// With no watermark name the box can't be used, and reading the controls replaces the 0 by 2. The
// two unchecked values therefore differ in whether a watermark is chosen.
TEST_F(FirstPageTest, WithoutAWatermarkTheBoxIsClearedAndStoresNone) {
    watermarkName()->setValue("");
    setSetting(kWatermarkNoneId, 0);
    attach();
    EXPECT_FALSE(isChecked(kFirstPageBox));
    EXPECT_FALSE(isEnabled(kFirstPageBox));
    wrapper->readControls();
    EXPECT_EQ(setting(kWatermarkNoneId), 2);
}

} // namespace
