// Print quality as a whole profile: matching the live settings with the fixed profiles,
// copying a profile into them, the page's radio buttons of both variants, the details
// dialog's label, and the TrueType and pattern-scaling boxes.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Dialogs.h"
#include "tests/support/PrintQualitySheet.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GKVWPrintQualityFeature.h"
#include "ui/GKVWPrintQualityWrapper.h"
#include "ui/GPQLabelWrapper.h"
#include "ui/PrintQualityOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;
using namespace printquality;

namespace {

// Checks how print quality is chosen as one profile, from the settings tree up to the dialog
// controls. SetUp gives the sheet its profiles, and the live settings begin on the values of
// "Best". The feature classes turn the live settings into a choice number and copy a chosen
// profile back; the wrappers show that number on an open page and pass clicks back through the
// same features. The XL variant counts 0 and 1 for the fixed profiles and 2 for the user's own,
// the PCL 5e variant 0 for "Best" and 1 for the user's own. A wrapper needs an open page and
// setDialog before its first refresh.
constexpr UINT kFinishingPage = 3000;
constexpr UINT kXlDetails = 13000;

class QualityProfiles : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        addProfiles(sheet.deviceData(), sheet.settings());
    }
    void live(const Profile& p) { setLive(sheet.settings(), p); }
    std::int16_t xlChoice() { return GKVWPrintQualityFeature(sheet.guardian()).currentChoice(); }
    std::int16_t pcl5Choice() {
        return GKVWDefCustPrintQualityFeature(sheet.guardian()).currentChoice();
    }
    MPersistent& deviceProfile(std::int32_t id) { return *findSetting(&sheet.deviceData(), id); }
    // The resolution and the bits lie one level down, in the kResolutionId child, so setting() is
    // not used for them. An absent group and an absent key both give -99, which then shows up as a
    // mismatch in the vector comparison.
    std::int32_t inGroup(std::int32_t key) {
        GSettingsAccessor group = sheet.guardian().settingsAccessor();
        return group.enterChild(kResolutionId) ? group.getIntOr(key, -99) : -99;
    }
    // The order here is a contract with valuesOf: seven plain settings first, then x, y and bits
    // from the resolution group. Tests also index into the result, 6 being text as black and 7 to
    // 9 the resolution, so a new key must go into both functions at the same place and those
    // indexes must be checked.
    std::vector<std::int32_t> liveValues() {
        std::vector<std::int32_t> values;
        for (const std::int32_t key :
             {kEnhancementId, kScaledResolutionId, kEdgeToEdgeId, kPageProtectId, kRasterModeId,
              kTrueTypeAsBitmapId, kTextAsBlackId}) {
            values.push_back(setting(key));
        }
        for (const std::int32_t key : {kXResolutionId, kYResolutionId, kBitsPerPixelId}) {
            values.push_back(inGroup(key));
        }
        return values;
    }
    static std::vector<std::int32_t> valuesOf(const Profile& p) {
        return {p.enhancement, p.patternScaling, p.edgeToEdge, p.metering, p.rasterMode,
                p.trueType,    p.textAsBlack,    p.x,          p.y,        p.bits};
    }
    // GetWindowRect answers in screen coordinates. Converting to the page's client area makes the
    // result independent of where the page window stands, so the tops of two buttons can be
    // compared.
    int top(INT16 id) {
        RECT rectangle;
        GetWindowRect(GetDlgItem(page_, id), &rectangle);
        POINT corner{rectangle.left, rectangle.top};
        ScreenToClient(page_, &corner);
        return corner.y;
    }
};

// Every case changes one key of a matching sheet and asks both variants. The expected pair is 0
// and 0 while "Best" still matches, and 2 and 1 once nothing does, because the user's own profile
// is the last choice in each variant. REt off, for example, breaks the match with "Best" and does
// not produce "Normal" either, hence 2 rather than 1.
TEST_F(QualityProfiles, TheLiveSettingsMatchTheFirstFixedProfileTheyEqual) {
    struct Case {
        const char* what;
        std::int32_t key;
        std::int16_t value;
        std::int16_t xl, pcl5e;
    };
    // From the live settings of "Best".
    for (const Case& c : {Case{"as they are", kEnhancementId, 4, 0, 0},
                          Case{"a REt level counts as on", kEnhancementId, 2, 0, 0},
                          Case{"REt off", kEnhancementId, 0, 2, 1},
                          Case{"edge to edge -1 matches any", kEdgeToEdgeId, -1, 0, 0},
                          Case{"edge to edge on", kEdgeToEdgeId, 1, 2, 1},
                          Case{"text in black", kTextAsBlackId, 1, 2, 1},
                          Case{"the dither selector, once held", kDitherSelectorId, 7, 2, 1},
                          Case{"a key the device data lacks", kBackSideId, 5, 0, 0}}) {
        live(kBest);
        // Both keys go back to 0 in each round, so the 7 and the 5 written by the last two cases
        // cannot leak into another round. They must be reset before the case's own key is written,
        // or those cases would lose their value.
        setSetting(kDitherSelectorId, 0);
        setSetting(kBackSideId, 0);
        setSetting(c.key, c.value);
        EXPECT_EQ(xlChoice(), c.xl) << c.what;
        EXPECT_EQ(pcl5Choice(), c.pcl5e) << c.what;
    }
    // The same number means different things here: 1 is the second fixed profile for XL, but the
    // user's own for PCL 5e, which knows only "Best" as a fixed one.
    live(kNormal);
    EXPECT_EQ(xlChoice(), 1);
    EXPECT_EQ(pcl5Choice(), 1);
    // A profile member the device data holds takes part, its live setting read only where
    // the device data holds that too: here it counts as 0.
    live(kBest);
    deviceProfile(kBestQualityProfileId).insert(new GValueAttribute(3, kProfileBackSideId));
    EXPECT_EQ(xlChoice(), 2);
    // Both fixed profiles alike: the first wins.
    delete deviceProfile(kBestQualityProfileId).removeById(kProfileBackSideId);
    // removeById hands back the detached member, which the caller deletes. "Normal" is then
    // rebuilt with the values of "Best", so choices 0 and 1 both equal the live settings and the
    // lower number has to come out.
    delete sheet.deviceData().removeById(kNormalQualityProfileId);
    sheet.deviceData().insert(profile(kNormalQualityProfileId, kBest));
    EXPECT_EQ(xlChoice(), 0);
}

// The live settings hold exactly the values of the removed profile. An absent profile must
// therefore count as no match, not as an empty one that matches everything, and both variants fall
// through to the user's own.
TEST_F(QualityProfiles, AMissingProfileMatchesNothing) {
    live(kBest);
    delete sheet.deviceData().removeById(kBestQualityProfileId);
    EXPECT_EQ(xlChoice(), 2);
    EXPECT_EQ(pcl5Choice(), 1);
}

TEST_F(QualityProfiles, ChoosingAProfileCopiesItIntoTheLiveSettings) {
    GKVWPrintQualityFeature feature(sheet.guardian());
    // The changes stay open while changedKeys is read, and endChanges comes only after the last
    // check on them.
    sheet.guardian().beginChanges(1);
    EXPECT_EQ(feature.applyChoice(1), 1);
    EXPECT_EQ(liveValues(), valuesOf(kNormal));
    // Each changed value once: all but edge to edge and the bits.
    std::vector<std::int32_t> changed = sheet.guardian().changedKeys();
    // Sorting removes the order of writing from the comparison, so the expected list has to be in
    // ascending key order. A key written twice would still show up as a duplicate and fail the
    // test.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<std::int32_t>{kEnhancementId, kPageProtectId, kRasterModeId,
                                                  kScaledResolutionId, kTrueTypeAsBitmapId,
                                                  kXResolutionId, kYResolutionId, kTextAsBlackId}));
    EXPECT_EQ(feature.currentChoice(), 1);
    sheet.guardian().endChanges();

    // The user's own holds "Normal" in this sheet; the PCL 5e variant has no second profile.
    GKVWDefCustPrintQualityFeature pcl5e(sheet.guardian());
    pcl5e.applyChoice(0);
    EXPECT_EQ(liveValues(), valuesOf(kBest));
    pcl5e.applyChoice(1);
    EXPECT_EQ(liveValues(), valuesOf(kNormal));
}

// Three incomplete trees in turn: no "Normal" profile, a "Normal" without its resolution group,
// and settings without the device settings member. The first and last make applyChoice return 0
// and leave the live values alone; the middle one copies what it has.
TEST_F(QualityProfiles, AMissingProfileWritesNothingAndOneWithoutResolutionKeepsIt) {
    GKVWPrintQualityFeature feature(sheet.guardian());
    delete sheet.deviceData().removeById(kNormalQualityProfileId);
    sheet.guardian().beginChanges(1);
    EXPECT_EQ(feature.applyChoice(1), 0);
    EXPECT_TRUE(sheet.guardian().changedKeys().empty());
    sheet.guardian().endChanges();

    sheet.deviceData().insert(profile(kNormalQualityProfileId, kNormal, false));
    feature.applyChoice(1);
    std::vector<std::int32_t> expected = valuesOf(kNormal);
    // Entries 7 to 9 are x, y and bits. They are taken from "Best" because that is what was live
    // before the call, while the first seven come from "Normal". The temporary vector lives until
    // the end of this statement, long enough for the copy.
    std::copy_n(valuesOf(kBest).begin() + 7, 3, expected.begin() + 7);
    EXPECT_EQ(liveValues(), expected) << "600 dpi stays";

    delete sheet.settings().removeById(kDeviceSettingsId);
    EXPECT_EQ(feature.applyChoice(2), 0);
    feature.saveCustom();
    EXPECT_EQ(liveValues(), expected);
}

// Saves a mix that equals no fixed profile, moves the live settings away to "Normal", and then
// brings the mix back with choice 2. Without the move in between, the last comparison would pass
// even if applyChoice did nothing.
TEST_F(QualityProfiles, TheUsersOwnProfileTakesTheLiveSettings) {
    live(kBest);
    setSetting(kTextAsBlackId, 1);
    GKVWPrintQualityFeature feature(sheet.guardian());
    feature.saveCustom();
    live(kNormal);
    feature.applyChoice(2);
    std::vector<std::int32_t> expected = valuesOf(kBest);
    expected[6] = 1;
    EXPECT_EQ(liveValues(), expected);
}

TEST_F(QualityProfiles, TheXlRadiosShowTheChoiceAndTheSecondProfilesLabel) {
    openPage(kFinishingPage);
    GKVWPrintQualityWrapper wrapper(new GKVWPrintQualityFeature(sheet.guardian()),
                                    GKVWPrintQualityWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(3031));
    EXPECT_EQ(windowText(GetDlgItem(page_, 3031)), resourceString(7083));
    EXPECT_EQ(windowText(GetDlgItem(page_, 3032)), "&Normalna");

    // The mark is moved first and the click delivered afterwards, as a real click would leave the
    // buttons. The middle button stands for choice 1, so the live settings must then equal
    // "Normal".
    CheckRadioButton(page_, 3031, 3033, 3032);
    EXPECT_EQ(notifyCommand(wrapper, 3032, BN_CLICKED), 1);
    EXPECT_EQ(liveValues(), valuesOf(kNormal));
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(3032));

    // Locked: the custom button is disabled, and checked while nothing matches.
    sheet.guardian().uiStateAccessor().setInt(kCustomQualityLockId, 1);
    // Raster mode 3 belongs to neither fixed profile, so the choice becomes 2. The lock takes away
    // only the chance to click the custom button; it still has to show that choice.
    setSetting(kRasterModeId, 3);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(3033));
    EXPECT_FALSE(isEnabled(3033));
    EXPECT_TRUE(isEnabled(3031));
    sheet.guardian().uiStateAccessor().setInt(kCustomQualityLockId, 0);
    wrapper.refresh(0);
    EXPECT_TRUE(isEnabled(3033));

    // A label id naming no string leaves the middle button without text.
    setOrAdd(deviceProfile(kNormalQualityProfileId), kProfileLabelTextId, 0);
    wrapper.refresh(0);
    EXPECT_EQ(windowText(GetDlgItem(page_, 3032)), "");
}

TEST_F(QualityProfiles, ThePcl5eRadiosHideTheMiddleOneAndMoveTheCustomOneUp) {
    openPage(kFinishingPage);
    const int firstTop = top(3031);
    // The distance is given in dialog units, which depend on the dialog's font. MapDialogRect
    // turns the 12 vertical units into pixels, leaving the result in twelve.bottom.
    RECT twelve{0, 0, 0, 12};
    MapDialogRect(page_, &twelve);
    GKVWPQWrapperPCL5 wrapper(new GKVWDefCustPrintQualityFeature(sheet.guardian()),
                              GKVWPQWrapperPCL5::kControls);
    wrapper.setDialog(page_);
    // The second round guards against a shift that adds up: the custom button's place is measured
    // from the first button, so refreshing again must leave it at the same 12 units and not at 24.
    for (int refresh = 0; refresh < 2; ++refresh) {
        wrapper.refresh(refresh);
        EXPECT_FALSE(isVisible(3032));
        EXPECT_EQ(top(3033), firstTop + twelve.bottom) << refresh;
    }
    EXPECT_TRUE(isChecked(3031));
    EXPECT_EQ(windowText(GetDlgItem(page_, 3031)), resourceString(7082));
    // Button 3033 is choice 1 in this variant although it is the third control. Reading it applies
    // the user's own profile, which holds "Normal" here; the next refresh finds no match with
    // "Best" and checks 3033 again.
    CheckRadioButton(page_, 3031, 3033, 3033);
    wrapper.readControls();
    EXPECT_EQ(liveValues(), valuesOf(kNormal)) << "the user's own";
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(3033));
    sheet.guardian().uiStateAccessor().setInt(kCustomQualityLockId, 1);
    wrapper.refresh(0);
    EXPECT_FALSE(isEnabled(3033));
}

TEST_F(QualityProfiles, TheLabelNamesTheChoice) {
    struct Case {
        Profile profile;
        std::int16_t textId;
        std::string xl;
        std::string pcl5e;
    };
    // One value off "Best" is enough to match neither fixed profile, so this case stands for the
    // user's own in both variants.
    Profile none = kBest;
    none.rasterMode = 3;
    openPage(kXlDetails);
    GPQLabelWrapper xl(new GKVWPrintQualityFeature(sheet.guardian()), GPQLabelWrapper::kControls);
    GPQLabelWrapperPCL5 pcl5e(new GKVWDefCustPrintQualityFeature(sheet.guardian()),
                              GPQLabelWrapperPCL5::kControls);
    xl.setDialog(page_);
    pcl5e.setDialog(page_);
    // With "Normal" live, XL shows the description named by the profile itself, 11905, while PCL
    // 5e sees no fixed match and shows 11908. In the last case the profile's text id is 0: XL goes
    // blank, and PCL 5e is untouched because it never reaches that profile.
    for (const Case& c : {Case{kBest, kNormalText, resourceString(11903), resourceString(8008)},
                          Case{kNormal, kNormalText, resourceString(11905), resourceString(11908)},
                          Case{none, kNormalText, resourceString(11908), resourceString(11908)},
                          Case{kNormal, 0, "", resourceString(11908)}}) {
        live(c.profile);
        setOrAdd(deviceProfile(kNormalQualityProfileId), kProfileDescriptionTextId, c.textId);
        // Both wrappers write to the same control, 9002, so each text has to be checked before the
        // other wrapper refreshes.
        xl.refresh(1);
        EXPECT_EQ(windowText(GetDlgItem(page_, 9002)), c.xl);
        pcl5e.refresh(1);
        EXPECT_EQ(windowText(GetDlgItem(page_, 9002)), c.pcl5e);
    }
}

TEST_F(QualityProfiles, TheTrueTypeAndPatternBoxes) {
    openPage(kXlDetails);
    GTrueTypeWrapper trueType(new GTrueTypeFeature(sheet.guardian()), GTrueTypeWrapper::kControls);
    GPatternWrapper pattern(new GPatternFeature(sheet.guardian()), GPatternWrapper::kControls);
    trueType.setDialog(page_);
    pattern.setDialog(page_);
    // A value of 2 does not check the box, and reading the unchecked box back stores 0. A plain
    // read of the controls can thus change the setting without a click.
    setSetting(kTrueTypeAsBitmapId, 2);
    trueType.refresh(1);
    EXPECT_FALSE(isChecked(3021));
    trueType.readControls();
    EXPECT_EQ(setting(kTrueTypeAsBitmapId), 0);
    // The UI state decides how the box appears: 1 leaves it visible but disabled, 2 hides it.
    sheet.guardian().uiStateAccessor().setInt(kTrueTypeAsBitmapStateId, 1);
    trueType.refresh(0);
    EXPECT_TRUE(isVisible(3021));
    EXPECT_FALSE(isEnabled(3021));
    sheet.guardian().uiStateAccessor().setInt(kTrueTypeAsBitmapStateId, 2);
    trueType.refresh(0);
    EXPECT_FALSE(isVisible(3021));

    pattern.refresh(1);
    EXPECT_TRUE(isChecked(9015)) << "Best scales patterns";
    CheckDlgButton(page_, 9015, 0);
    EXPECT_EQ(notifyCommand(pattern, 9015, BN_CLICKED), 1);
    EXPECT_EQ(setting(kScaledResolutionId), 0);
}

TEST_F(QualityProfiles, TheSamplesSecondProfileNamesItsLabelAndDescription) {
    openPage(kFinishingPage);
    // This sheet gets no addProfiles call here, so the two text ids come from the sample's own
    // device data and not from the profiles built for the other tests.
    SheetFixture sample;
    GKVWPrintQualityFeature feature(sample.guardian());
    EXPECT_EQ(resourceString(UINT(feature.profileLabelId())), "&Normalna");
    EXPECT_EQ(resourceString(UINT(feature.profileTextId())), "To jest ustawienie \"Normalna\"");
}

TEST_F(QualityProfiles, TheFinishingPageAsAPersonSeesIt) {
    openPage(kFinishingPage);
    {
        // The inner block ends this wrapper's life before the page is opened again for the PCL 5e
        // variant, whose refresh hides and moves buttons and so needs a fresh page.
        GKVWPrintQualityWrapper wrapper(new GKVWPrintQualityFeature(sheet.guardian()),
                                        GKVWPrintQualityWrapper::kControls);
        wrapper.setDialog(page_);
        wrapper.refresh(1);
        EXPECT_TRUE(
            renderWindowToPng(page_, (uiPictureFolder() / "finishing-quality-xl.png").string()));
    }
    openPage(kFinishingPage);
    GKVWPQWrapperPCL5 wrapper(new GKVWDefCustPrintQualityFeature(sheet.guardian()),
                              GKVWPQWrapperPCL5::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_TRUE(
        renderWindowToPng(page_, (uiPictureFolder() / "finishing-quality-pcl5e.png").string()));
}

} // namespace
