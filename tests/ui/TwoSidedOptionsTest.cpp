// The two-sided options over the sample sheet: the boxes of "Wykończenie" (two-sided printing,
// flip, the straight paper path) and the box of "Konfiguruj" that allows manual two-sided
// printing, what each writes and shows, and when the first box names manual printing.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "platform/win16/Dialogs.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GManlDuplexFeature.h"
#include "ui/GManlDuplexWrapper.h"
#include "ui/GManualDuplexFeature.h"
#include "ui/GManualDuplexWrapper.h"
#include "ui/GSettingsAccessor.h"
#include "ui/GStraightPaperPathWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

constexpr INT16 kTwoSidedBox = 3011;
constexpr INT16 kFlipBox = 3012;
constexpr INT16 kStraightBox = 3042;
constexpr INT16 kAllowBox = 7023;

// The literal is broken after \xF3 because a hex escape takes in all hex digits that follow it.
// Written in one piece, the c of the next letters would become part of the escape. The break in
// the manual text after \xEA is there for the same reason.
constexpr const char* kTwoSidedText = "&Druk na dw\xF3"
                                      "ch stronach";
constexpr const char* kManualText = "&Druk na dw\xF3"
                                    "ch stronach (r\xEA"
                                    "cznie)";

// A paper the sample's duplex unit does not take (it takes the sample's three).
constexpr std::int16_t kLegal = 5;
const std::int16_t kA4 = sample::kA4;

// Answers TRUE16 to WM_INITDIALOG and leaves the rest to the default handling. The box does not
// reach its wrapper through this procedure: the test calls the wrapper's onMessage itself.
BOOL configureProcedure(HWND, UINT message, WORD, LONG) {
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

// Fixture with page 3000 open and one duplex wrapper attached to it. A test changes settings and
// calls refresh to see the boxes follow, or sets the boxes with tick and then sends click to see
// the settings follow.
class TwoSidedTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        // The keys the boxes write that the sample's job options leave out.
        setSetting(kDuplexId, 0);
        setSetting(kBinId, 1);
        setSetting(kPaperSizeId, kA4);
        openPage(3000);
        duplex = std::make_unique<GManlDuplexWrapper>(new GManlDuplexFeature(sheet.guardian()),
                                                      GManlDuplexWrapper::kControls);
        duplex->setDialog(page_);
        // The forced refresh brings the boxes in line with the settings before the test body runs,
        // so a test starts from a known label and known ticks.
        duplex->refresh(1);
    }
    void setText(std::int32_t key, const std::string& text) {
        GSettingsAccessor settings = sheet.guardian().settingsAccessor();
        // setString reports false when it could not store the text under the key. The attribute is
        // then added to the settings, so a test can name a key the sample lacks.
        if (!settings.setString(key, text)) {
            sheet.settings().insert(new GStringAttribute(text, key));
        }
    }
    // CheckDlgButton changes the tick without sending a WM_COMMAND, so the settings stay as they
    // are until click delivers the notification. This lets a test set several boxes first and
    // report one click.
    void tick(INT16 id, bool on) { CheckDlgButton(page_, id, on ? 1 : 0); }
    // A click of the box as the page hands it to the wrapper, in one change batch.
    std::int16_t click(GWrapper& wrapper, INT16 id) {
        sheet.guardian().beginChanges(1);
        const std::int16_t answer = notifyCommand(wrapper, id, BN_CLICKED);
        sheet.guardian().endChanges();
        return answer;
    }
    void refreshAll(std::int16_t force) { duplex->refresh(force); }
    std::string label() { return windowText(GetDlgItem(page_, kTwoSidedBox)); }

    std::unique_ptr<GManlDuplexWrapper> duplex;
};

// The stored binding depends on flip and orientation together, while value() counts 1 + flip + 2
// for the straight path. Unflipped at 0 degrees stores 2 and at 90 stores 1, yet both read as 1.
// At 270, straight and unflipped, 1 is stored and 3 is read.
TEST_F(TwoSidedTest, TheBoxesStoreTheBindingThePageNeedsAndReadItBack) {
    struct Case {
        std::int16_t orientation;
        std::int16_t straight;
        bool flip;
        std::int32_t stored;
        std::int16_t shown;
    };
    const Case cases[] = {
        {0, 0, false, 2, 1},   {0, 0, true, 1, 2}, {90, 0, false, 1, 1},  {90, 0, true, 2, 2},
        {180, 1, false, 2, 3}, {0, 1, true, 1, 4}, {270, 1, false, 1, 3}, {90, 1, true, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.orientation << " straight " << c.straight << " flip " << c.flip);
        setSetting(kOrientationId, c.orientation);
        setSetting(kStraightPaperPathId, c.straight);
        // Starting from one-sided means that the stored binding checked below must come from the
        // click and cannot be left over from the case before.
        setSetting(kDuplexId, 0);
        duplex->refresh(1);
        tick(kTwoSidedBox, true);
        tick(kFlipBox, c.flip);
        // The click names the two-sided box alone, yet the stored value also depends on the flip
        // box, so the wrapper has to read both boxes on this one command.
        EXPECT_EQ(click(*duplex, kTwoSidedBox), 1);
        EXPECT_EQ(setting(kDuplexId), c.stored);
        EXPECT_EQ(GManlDuplexFeature(sheet.guardian()).value(), c.shown);
        // Both boxes are set to the opposite of what was stored. The forced refresh then has to
        // restore them from the settings, so ticks left from the click cannot pass for a correct
        // read.
        tick(kTwoSidedBox, false);
        tick(kFlipBox, !c.flip);
        duplex->refresh(1);
        EXPECT_TRUE(isChecked(kTwoSidedBox));
        EXPECT_EQ(isChecked(kFlipBox), c.flip);
        EXPECT_TRUE(isEnabled(kFlipBox));
    }
}

TEST_F(TwoSidedTest, ValuesTheTablesDoNotKnowPassUnchanged) {
    GManlDuplexFeature feature(sheet.guardian());
    // These values lie outside the 1 to 4 that stand for a binding and path, so both directions
    // hand them through: 7 is stored as 7 and read back as 7. The 0 is one-sided printing.
    for (const std::int16_t value : {7, -1, 0}) {
        EXPECT_TRUE(feature.setValue(value));
        EXPECT_EQ(setting(kDuplexId), value);
        EXPECT_EQ(feature.value(), value);
    }
    setSetting(kStraightPaperPathId, 5);
    setSetting(kDuplexId, 1);
    EXPECT_EQ(feature.value(), 4) << "any non-zero path is the straight one";
    // The stored 1 means flipped in portrait but unflipped in landscape. Changing the orientation
    // to 45 therefore moves the reading from 4 to 3 while the straight path stays in force.
    setSetting(kOrientationId, 45);
    EXPECT_EQ(feature.value(), 3) << "an unknown orientation counts as landscape";
}

TEST_F(TwoSidedTest, OneSidedEndsBookletsAndBookletsDecideTheFlip) {
    // A booklet on Letter paper, stapled on the left.
    setSetting(kBookletPaperSizeId, 1);
    setSetting(kBookletId, 1);
    // The job starts two-sided with a booklet, so a single click on the cleared box has two
    // settings to reset: the duplex value and the booklet.
    setSetting(kDuplexId, 2);
    duplex->refresh(1);
    tick(kTwoSidedBox, false);
    click(*duplex, kTwoSidedBox);
    EXPECT_EQ(setting(kDuplexId), 0);
    EXPECT_EQ(setting(kBookletId), 0);
    // The unforced refresh is enough to clear and grey the flip box, since a one-sided job has no
    // edge to choose.
    duplex->refresh(0);
    EXPECT_FALSE(isChecked(kFlipBox));
    EXPECT_FALSE(isEnabled(kFlipBox));

    for (const std::int16_t orientation : {0, 90, 180, 270}) {
        setSetting(kOrientationId, orientation);
        setSetting(kBookletId, 1);
        // The stored 1 would by itself tick the flip box at 0 and 180 and clear it at 90 and 270.
        // The checks below expect the reverse, which shows that the booklet overrides the stored
        // binding; the greyed box keeps the user from changing it.
        setSetting(kDuplexId, 1);
        duplex->refresh(1);
        EXPECT_TRUE(isChecked(kTwoSidedBox)) << orientation;
        EXPECT_FALSE(isEnabled(kFlipBox)) << orientation;
        EXPECT_EQ(isChecked(kFlipBox), orientation == 90 || orientation == 270) << orientation;
    }
}

TEST_F(TwoSidedTest, TheFirstBoxNamesManualPrintingWhenTheUnitCannotPrintTheJob) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int16_t>> settings;
        bool manual;
    };
    constexpr std::pair<std::int32_t, std::int16_t> unit{kDuplexUnitInstalledId, 1};
    const Case cases[] = {
        {"the sample: no duplex unit", {}, true},
        {"a unit and a paper it takes", {unit}, false},
        {"manual printing not allowed", {{kManualDuplexEnabledId, 0}}, false},
        {"a paper the unit does not take", {unit, {kPaperSizeId, kLegal}}, true},
        {"fitted to a paper the unit does not take",
         {unit, {kFitToSizeId, 1}, {kSecondPaperSizeId, kLegal}},
         true},
        {"fitted from an unlisted paper to a listed one",
         {unit, {kPaperSizeId, kLegal}, {kFitToSizeId, 1}, {kSecondPaperSizeId, kA4}},
         false},
        {"a paper of the user's own size outside the limits",
         {unit, {kPaperSizeId, kFirstUserPaperSize}},
         true},
        {"the straight paper path", {unit, {kStraightPaperPathId, 1}}, true},
    };
    for (const Case& c : cases) {
        // The sample's values, then the case's.
        for (const auto& [key, value] :
             {std::pair<std::int32_t, std::int16_t>{kManualDuplexEnabledId, 3},
              {kDuplexUnitInstalledId, 0},
              {kStraightPaperPathId, 0},
              {kFitToSizeId, 0},
              {kPaperSizeId, kA4}}) {
            setSetting(key, value);
        }
        // The case's values go in second so that they replace the defaults. Fitting from kLegal to
        // A4, for example, leaves kLegal as the paper size, but the second paper decides and the
        // unit can print the job.
        for (const auto& [key, value] : c.settings) {
            setSetting(key, value);
        }
        refreshAll(0);
        // Where manual printing is not allowed and no unit is installed the box is hidden, but its
        // text can still be read and has to be the plain one.
        EXPECT_EQ(label(), c.manual ? kManualText : kTwoSidedText) << c.what;
    }
}

TEST_F(TwoSidedTest, AMediaTypeTheUnitRefusesOnAnyPartMakesItManual) {
    setSetting(kDuplexUnitInstalledId, 1);
    refreshAll(0);
    // The plain label has to hold before the loop; otherwise a manual label found later could have
    // another cause than the media type.
    ASSERT_EQ(label(), kTwoSidedText);
    for (const std::int32_t part : {kMediaTypeNameId, kFrontCoverMediaTypeId, kBackCoverMediaTypeId,
                                    kLastPageMediaTypeId, kOtherMediaTypeId}) {
        setText(part, "Transparency");
        refreshAll(0);
        EXPECT_EQ(label(), kManualText) << part;
        // The part goes back to a type the unit takes before the next is tried. Left at
        // Transparency, it would keep the label manual and hide a part that is not looked at.
        setText(part, "Bond");
        refreshAll(0);
        EXPECT_EQ(label(), kTwoSidedText) << part;
    }
}

TEST_F(TwoSidedTest, ListedSizesThatAreNoValuesAreSkipped) {
    setSetting(kDuplexUnitInstalledId, 1);
    auto* sizes =
        dynamic_cast<GAttributeComposite*>(findSetting(&sheet.deviceData(), kDuplexSizesId));
    ASSERT_NE(sizes, nullptr);
    // The text "5" goes in ahead of the numeric entry for the same paper. The search has to step
    // over the entry of the wrong kind and go on to the number, which makes the answer 0, no
    // manual printing needed.
    sizes->insert(new GStringAttribute("5", 0));
    sizes->insert(new GValueAttribute(kLegal, 0));
    setSetting(kPaperSizeId, kLegal);
    EXPECT_EQ(GManlDuplexFeature(sheet.guardian()).needsManualDuplex(), 0);
    // The removed list is deleted here, so sizes must not be used after this line. Without a list
    // the unit counts as not taking the paper, and the answer turns to 1.
    delete sheet.deviceData().removeById(kDuplexSizesId);
    EXPECT_EQ(GManlDuplexFeature(sheet.guardian()).needsManualDuplex(), 1) << "no list";
}

TEST_F(TwoSidedTest, AnUnchangedLabelIsNotSentAgain) {
    int sent = 0;
    const HWND box = GetDlgItem(page_, kTwoSidedBox);
    // The handler calls the one it replaces, but that is known only when subclassWindow returns.
    // The variable is therefore declared first and captured by reference.
    WindowHandler original;
    original = subclassWindow(box, [&](HWND window, UINT message, WORD wParam, LONG lParam) {
        sent += message == WM_SETTEXT ? 1 : 0;
        return original ? original(window, message, wParam, lParam)
                        : DefWindowProc(window, message, wParam, lParam);
    });
    // Setup already left the manual label in place, as the sample has no duplex unit, so even a
    // forced refresh has no new text to send. Installing the unit changes the label once: the
    // first refresh after it sends one WM_SETTEXT and the second none.
    refreshAll(1);
    refreshAll(0);
    EXPECT_EQ(sent, 0);
    setSetting(kDuplexUnitInstalledId, 1);
    refreshAll(0);
    refreshAll(1);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(label(), kTwoSidedText);
}

TEST_F(TwoSidedTest, AllowingManualPrintingOnTheConfigurePageBringsTheBoxesBack) {
    // With neither a duplex unit nor manual printing there is no way to print on both sides, so
    // the boxes are hidden and not just greyed.
    setSetting(kManualDuplexEnabledId, 0);
    duplex->refresh(0);
    EXPECT_FALSE(isVisible(kTwoSidedBox));
    EXPECT_FALSE(isVisible(kFlipBox));

    const HWND configure = CreateDialogParam(resourceInstance(), 7000, 0, configureProcedure, 0);
    ASSERT_NE(configure, 0);
    ShowWindow(configure, SW_SHOW);
    GManualDuplexWrapper allow(new GManualDuplexFeature(sheet.guardian()),
                               GManualDuplexWrapper::kControls);
    allow.setDialog(configure);
    EXPECT_FALSE(IsDlgButtonChecked(configure, kAllowBox));
    CheckDlgButton(configure, kAllowBox, 1);
    sheet.guardian().beginChanges(1);
    // In the 16-bit form of WM_COMMAND the high word of lParam holds the notification code, and
    // BN_CLICKED is 0. A zero lParam is therefore a click.
    EXPECT_EQ(allow.onMessage(WM_COMMAND, kAllowBox, 0), 1);
    sheet.guardian().endChanges();
    EXPECT_EQ(setting(kManualDuplexEnabledId), 3);
    EXPECT_EQ(sheet.driver().applied.size(), 1u) << "handed to the printer's configuration";
    duplex->refresh(0);
    EXPECT_TRUE(isVisible(kTwoSidedBox));
    EXPECT_TRUE(isVisible(kFlipBox));
    EXPECT_TRUE(isEnabled(kTwoSidedBox));

    struct Case {
        std::int16_t unit;
        std::int32_t duplexAfter;
    };
    // Withdrawing the permission also ends two-sided printing if no unit can take over: without
    // one the duplex value falls from 2 to 0, with one it stays 2.
    for (const Case c : {Case{0, 0}, Case{1, 2}}) {
        setSetting(kDuplexUnitInstalledId, c.unit);
        setSetting(kManualDuplexEnabledId, 3);
        setSetting(kDuplexId, 2);
        allow.refresh(1);
        EXPECT_TRUE(IsDlgButtonChecked(configure, kAllowBox));
        CheckDlgButton(configure, kAllowBox, 0);
        allow.onMessage(WM_COMMAND, kAllowBox, 0);
        EXPECT_EQ(setting(kManualDuplexEnabledId), 0);
        EXPECT_EQ(setting(kDuplexId), c.duplexAfter) << "duplex unit " << c.unit;
    }
    DestroyWindow(configure);
}

TEST_F(TwoSidedTest, TheConstraintsStateGreysOrHidesBothBoxes) {
    GSettingsAccessor states = sheet.guardian().uiStateAccessor();
    struct Case {
        std::int16_t state;
        bool visible;
        bool enabled;
    };
    // State 1 greys the boxes, 2 hides them, and the unlisted 7 hides them too. State 0 comes last
    // so that the boxes have to return from being hidden.
    for (const Case c : {Case{1, true, false}, Case{2, false, false}, Case{7, false, false},
                         Case{0, true, true}}) {
        ASSERT_TRUE(states.setInt(kTwoSidedBoxesStateId, c.state));
        // The job is kept two-sided because a one-sided one greys the flip box by itself, which
        // would blur the effect of the state.
        setSetting(kDuplexId, 2);
        duplex->refresh(1);
        for (const INT16 id : {kTwoSidedBox, kFlipBox}) {
            EXPECT_EQ(isVisible(id), c.visible) << c.state << " " << id;
            EXPECT_EQ(isEnabled(id), c.enabled) << c.state << " " << id;
        }
    }
}

// Adds a second wrapper to the same page. It has its own GManlDuplexFeature, and the two meet in
// the shared settings and not in a common feature object.
class StraightPathTest : public TwoSidedTest {
protected:
    void SetUp() override {
        TwoSidedTest::SetUp();
        straight = std::make_unique<GStraightPaperPathWrapper>(
            new GManlDuplexFeature(sheet.guardian()), GStraightPaperPathWrapper::kControls);
        straight->setDialog(page_);
        straight->refresh(1);
    }
    std::unique_ptr<GStraightPaperPathWrapper> straight;
};

TEST_F(StraightPathTest, AClickWritesThePathAndTheBinARefreshNothing) {
    EXPECT_FALSE(isChecked(kStraightBox));
    tick(kStraightBox, true);
    EXPECT_EQ(click(*straight, kStraightBox), 1);
    EXPECT_EQ(setting(kStraightPaperPathId), 1);
    // The path and the bin move as a pair: path 1 goes with bin 2, path 0 with bin 1. Setup stored
    // bin 1, so the 2 found here was written by the click.
    EXPECT_EQ(setting(kBinId), 2);
    tick(kStraightBox, false);
    EXPECT_EQ(click(*straight, kStraightBox), 1);
    EXPECT_EQ(setting(kStraightPaperPathId), 0);
    EXPECT_EQ(setting(kBinId), 1);

    // Other commands and other controls write nothing.
    tick(kStraightBox, true);
    sheet.guardian().beginChanges(1);
    EXPECT_EQ(notifyCommand(*straight, kStraightBox, 5), 0);
    EXPECT_EQ(notifyCommand(*straight, kTwoSidedBox, BN_CLICKED), 0);
    EXPECT_EQ(straight->onMessage(WM_SETTEXT, kStraightBox, 0), 0);
    // The box is ticked while the setting is 0, so a write made by reading the controls or
    // refreshing would appear among the changed keys. They are checked while the batch is still
    // open.
    straight->readControls();
    straight->refresh(0);
    EXPECT_TRUE(sheet.guardian().changedKeys().empty());
    straight->refresh(1);
    EXPECT_TRUE(sheet.guardian().changedKeys().empty());
    sheet.guardian().endChanges();
    EXPECT_FALSE(isChecked(kStraightBox)) << "a forced refresh shows the setting";
    // The box is stricter than GManlDuplexFeature::value(), which takes any non-zero path as
    // straight: here a 2 leaves the box clear.
    setSetting(kStraightPaperPathId, 2);
    straight->refresh(1);
    EXPECT_FALSE(isChecked(kStraightBox)) << "ticked for 1 only";
}

TEST_F(StraightPathTest, TheBoxComesBackAfterItWasHidden) {
    GSettingsAccessor states = sheet.guardian().uiStateAccessor();
    struct Case {
        std::int16_t state;
        bool visible;
        bool enabled;
    };
    // Hiding comes before both a shown and a greyed state, so each has to make the box visible
    // again. The unlisted 9 greys this box, whereas an unlisted state hides the two-sided boxes.
    for (const Case c : {Case{2, false, false}, Case{0, true, true}, Case{2, false, false},
                         Case{1, true, false}, Case{9, true, false}}) {
        ASSERT_TRUE(states.setInt(kStraightPathStateId, c.state));
        straight->refresh(0);
        EXPECT_EQ(isVisible(kStraightBox), c.visible) << c.state;
        EXPECT_EQ(isEnabled(kStraightBox), c.enabled) << c.state;
    }
}

} // namespace
