// The copies field and the orientation group of "Podstawy" over the sample sheet: typed
// numbers clamped unsigned, the arrows clamped signed, the labels for one and more copies, and
// the quarter turns that exchange the duplex binding edges.
#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GCopiesFeature.h"
#include "ui/GCopiesWrapper.h"
#include "ui/GOrientationFeature.h"
#include "ui/GOrientationWrapper.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

constexpr INT16 kCopiesEdit = 1021;
constexpr INT16 kCopiesUpDown = 1022;
constexpr INT16 kSingular = 1024;
constexpr INT16 kPlural = 1023;
constexpr INT16 kPortrait = 1031;
constexpr INT16 kLandscape = 1032;
constexpr INT16 kTurnBox = 1033;

class CopiesTest : public OptionPageTest {
protected:
    // The copies range 1-99 step 1 in the device data, the page open, the wrapper attached.
    void SetUp() override {
        OptionPageTest::SetUp();
        auto* range =
            dynamic_cast<GRangeAttribute*>(findSetting(&sheet.deviceData(), kCopyRangeId));
        ASSERT_NE(range, nullptr);
        *range = GRangeAttribute(1, 99, 1, 1, kCopyRangeId);
        openPage(1000);
        wrapper = std::make_unique<GCopiesWrapper>(new GCopiesFeature(sheet.guardian()),
                                                   GCopiesWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    // Types the text and leaves the field.
    std::int16_t type(const char* text) {
        SetDlgItemText(page_, kCopiesEdit, text);
        return notifyCommand(*wrapper, kCopiesEdit, EN_KILLFOCUS);
    }
    std::string shown() { return windowText(GetDlgItem(page_, kCopiesEdit)); }

    std::unique_ptr<GCopiesWrapper> wrapper;
};

TEST_F(CopiesTest, TheRangeIsReadOnceAndGivenToTheArrows) {
    EXPECT_EQ(wrapper->maximum(), 99);
    EXPECT_EQ(wrapper->minimum(), 1);
    EXPECT_EQ(wrapper->step(), 1);
    const LONG range = SendMessage(GetDlgItem(page_, kCopiesUpDown), UDM_GETRANGE, 0, 0);
    EXPECT_EQ(range & 0xFFFF, 99) << "the maximum in the low word";
    EXPECT_EQ((range >> 16) & 0xFFFF, 1);
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kCopiesUpDown), UDM_GETPOS, 0, 0) & 0xFFFF, 1)
        << "the range's own value";
}

TEST_F(CopiesTest, TypedNumbersAreClampedAndTextIsIgnored) {
    struct Case {
        const char* typed;
        std::int32_t stored;
        const char* shown;
    };
    for (const Case& c :
         {Case{"250", 99, "99"}, Case{"007", 7, "007"}, Case{"0", 1, "1"}, Case{"", 1, "1"},
          Case{"abc", 1, "1"}, Case{"-3", 1, "1"}, Case{"70000", 1, "1"}}) {
        EXPECT_EQ(type(c.typed), 1) << c.typed;
        EXPECT_EQ(setting(kCopyCountId), c.stored) << c.typed;
        EXPECT_EQ(shown(), c.shown) << "the stored number, rewritten when the field differs";
    }
    // Typing alone takes nothing.
    SetDlgItemText(page_, kCopiesEdit, "12");
    EXPECT_EQ(notifyCommand(*wrapper, kCopiesEdit, EN_CHANGE), 0);
    EXPECT_EQ(setting(kCopyCountId), 1);
    // Leaving the page takes it; another notification does not.
    EXPECT_EQ(notifyHeader(*wrapper, 0, WORD(-200)), 0);
    EXPECT_EQ(setting(kCopyCountId), 1);
    EXPECT_EQ(notifyHeader(*wrapper, 0, PSN_KILLACTIVE), 1);
    EXPECT_EQ(setting(kCopyCountId), 12);
}

TEST_F(CopiesTest, TheArrowsStepWithinTheRange) {
    EXPECT_EQ(notifyUpDown(*wrapper, kCopiesUpDown, -1), 1);
    EXPECT_EQ(setting(kCopyCountId), 1) << "the down arrow at 1 keeps 1";
    EXPECT_EQ(notifyUpDown(*wrapper, kCopiesUpDown, 5), 1);
    EXPECT_EQ(setting(kCopyCountId), 2) << "one step whatever the delta";
    // A typed number is the base of the step.
    SetDlgItemText(page_, kCopiesEdit, "99");
    notifyUpDown(*wrapper, kCopiesUpDown, 1);
    EXPECT_EQ(setting(kCopyCountId), 99) << "the up arrow at the maximum keeps it";
    // Any notification of the up-down answers 1; the scroll puts the caret at the start.
    EXPECT_EQ(notifyHeader(*wrapper, kCopiesUpDown, PSN_KILLACTIVE), 1);
    SendMessage(GetDlgItem(page_, kCopiesEdit), EM_SETSEL, 1, 2);
    EXPECT_EQ(wrapper->onMessage(WM_VSCROLL, 0, 0), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kCopiesEdit), EM_GETSEL, 0, 0), 0);
}

TEST_F(CopiesTest, OneCopyShowsTheSingularLabel) {
    EXPECT_TRUE(isVisible(kSingular));
    EXPECT_FALSE(isVisible(kPlural));
    EXPECT_EQ(windowText(GetDlgItem(page_, kSingular)), "&Kopia");
    type("2");
    EXPECT_FALSE(isVisible(kSingular));
    EXPECT_TRUE(isVisible(kPlural));
    EXPECT_EQ(windowText(GetDlgItem(page_, kPlural)), "&Kopie");
    // The restriction entry hides the whole option.
    sheet.guardian().uiStateAccessor().setInt(kCopiesStateId, 2);
    wrapper->refresh(1);
    EXPECT_FALSE(isVisible(kCopiesEdit));
}

TEST_F(OptionPageTest, WithoutACopiesRangeTheArrowsChangeNothing) {
    delete sheet.deviceData().removeById(kCopyRangeId);
    openPage(1000);
    GCopiesWrapper wrapper(new GCopiesFeature(sheet.guardian()), GCopiesWrapper::kControls);
    EXPECT_EQ(wrapper.maximum(), 32767);
    EXPECT_EQ(wrapper.minimum(), 0);
    EXPECT_EQ(wrapper.step(), 0);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    notifyUpDown(wrapper, kCopiesUpDown, 1);
    EXPECT_EQ(setting(kCopyCountId), 1);
}

class OrientationTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        setSetting(kDuplexId, 0);
    }
    void attach() {
        openPage(1000);
        wrapper = std::make_unique<GOrientationWrapper>(new GOrientationFeature(sheet.guardian()),
                                                        GOrientationWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    // Media of the current paper at 180 degrees and the sheet's media resolution.
    void addTurnedMedia() {
        auto* pool = static_cast<GMediaPool*>(findSetting(&sheet.deviceData(), kMediaPoolId));
        const std::int16_t paper = static_cast<std::int16_t>(setting(kPaperSizeId));
        const auto resolution =
            static_cast<std::uint16_t>(sheet.guardian().lowestSquareResolution());
        pool->insert(new GMedia("turned", {5100, 6600}, {5000, 6500}, {50, 50}, 180, paper,
                                resolution, resolution, 0, 0, nullptr, nullptr));
    }
    // Clicks the button as the user does: the box's own check first, then the command.
    void click(INT16 id) {
        if (id == kTurnBox) {
            CheckDlgButton(page_, id, isChecked(id) ? 0 : 1);
        } else {
            CheckRadioButton(page_, kPortrait, kLandscape, id);
        }
        sheet.guardian().beginChanges(1);
        notifyCommand(*wrapper, id, BN_CLICKED);
        sheet.guardian().endChanges();
        wrapper->refresh(0);
    }

    std::unique_ptr<GOrientationWrapper> wrapper;
};

TEST_F(OrientationTest, AQuarterTurnExchangesTheBindingThroughOneReportedWrite) {
    addTurnedMedia();
    setSetting(kDuplexId, 2);
    attach();
    click(kLandscape);
    EXPECT_EQ(setting(kOrientationId), 90);
    EXPECT_EQ(setting(kDuplexId), 1);
    EXPECT_TRUE(sheet.guardian().settingsAccessor().wasSelected(kDuplexId)) << "reported";
    // Half turns and unchanged orientations leave the binding.
    click(kTurnBox);
    EXPECT_EQ(setting(kOrientationId), 270);
    EXPECT_EQ(setting(kDuplexId), 1);
    // From 270 back to portrait with the box still checked: 0, not 180, and a quarter turn.
    click(kPortrait);
    EXPECT_EQ(setting(kOrientationId), 0);
    EXPECT_EQ(setting(kDuplexId), 2);
    click(kPortrait);
    EXPECT_EQ(setting(kDuplexId), 2) << "the checked button again changes nothing";
    EXPECT_FALSE(sheet.guardian().settingsAccessor().wasSelected(kOrientationId));
    click(kTurnBox);
    EXPECT_EQ(setting(kOrientationId), 180);
    EXPECT_EQ(setting(kDuplexId), 2);
    // Turned portrait to landscape drops the half turn.
    click(kLandscape);
    EXPECT_EQ(setting(kOrientationId), 90);
    EXPECT_EQ(setting(kDuplexId), 1);
}

TEST_F(OrientationTest, TheTurnBoxFollowsTheTurnedPortraitMedia) {
    attach();
    ASSERT_FALSE(GOrientationFeature(sheet.guardian()).supportsAngle(180));
    EXPECT_TRUE(isChecked(kPortrait));
    EXPECT_FALSE(isChecked(kTurnBox));
    EXPECT_FALSE(isEnabled(kTurnBox)) << "portrait without turned media";
    click(kLandscape);
    EXPECT_TRUE(isChecked(kLandscape));
    EXPECT_TRUE(isEnabled(kTurnBox)) << "a landscape page can always be turned";
    click(kTurnBox);
    EXPECT_EQ(setting(kOrientationId), 270);
    EXPECT_TRUE(isChecked(kTurnBox));
    click(kPortrait);
    EXPECT_EQ(setting(kOrientationId), 0) << "no 180 without the media";
    EXPECT_FALSE(isEnabled(kTurnBox));
    EXPECT_FALSE(isChecked(kTurnBox));

    addTurnedMedia();
    wrapper->refresh(1);
    EXPECT_TRUE(isEnabled(kTurnBox)) << "the paper has turned portrait media now";
}

} // namespace
