// The print-quality options: the resolution folded into choices and back, REt, the rendering
// mode, the check boxes and the compression pair, over the details dialogs' templates and the
// finishing page of the sample sheet.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/support/PrintQualitySheet.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDlgItem.h"
#include "ui/GREtFeature.h"
#include "ui/GREtWrapper.h"
#include "ui/GRasterizationFeature.h"
#include "ui/GRasterizationWrapper.h"
#include "ui/GResolutionFeature.h"
#include "ui/GResolutionWrapper.h"
#include "ui/PrintQualityOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Checks how print-quality settings become control states and how control states become settings
// again. A feature holds the reading and writing of a setting, and a wrapper ties it to the
// controls of an open dialog: refresh carries the setting to the controls, while readControls or a
// command notification carries it back. The sheet is therefore prepared first, then the page
// opened, then setDialog called, and only then refresh. The folding of resolutions into choice
// numbers is tested without a dialog, and the last two tests draw whole dialogs to picture files.
constexpr UINT kXlDetails = 13000;
constexpr UINT kPcl5eDetails = 9000;
constexpr UINT kFinishingPage = 3000;

// The helpers work on the sheet and page of the base fixture. Resolution values lie one level
// down, in the composite kResolutionId, and so need their own readers and writers beside setting()
// and setSetting().
class PrintQuality : public OptionPageTest {
protected:
    void prepare(bool extended = false, bool pcl5e = false, std::int16_t offered = 1) {
        printquality::addResolutionList(sheet.deviceData(), extended, offered);
        printquality::addQualitySettings(sheet.settings(), extended);
        if (pcl5e) {
            printquality::usePcl5eWriter(sheet.deviceTree());
        }
    }
    std::int32_t resolution(std::int32_t key) {
        GSettingsAccessor group = sheet.guardian().settingsAccessor();
        // The value -99 stands for a missing composite as well as a missing key. No test expects
        // it, so either shows up as a mismatch.
        return group.enterChild(kResolutionId) ? group.getIntOr(key, -99) : -99;
    }
    std::vector<std::int32_t> group() {
        return {resolution(kXResolutionId), resolution(kYResolutionId), resolution(kBitsPerPixelId),
                resolution(kDitherMatrixId)};
    }
    // All four values are written each time; leaving out the last argument sets the fourth value
    // back to 0 and does not keep the old one.
    void setGroup(std::int16_t x, std::int16_t y, std::int16_t bits, std::int16_t fourth = 0) {
        GSettingsAccessor group = sheet.guardian().settingsAccessor();
        ASSERT_TRUE(group.enterChild(kResolutionId));
        group.setInt(kXResolutionId, x);
        group.setInt(kYResolutionId, y);
        group.setInt(kBitsPerPixelId, bits);
        group.setInt(kDitherMatrixId, fourth);
    }
    // The list's items, data and text (the selection moves over them).
    std::vector<std::pair<LONG, std::string>> items(INT16 id) {
        const GDlgItem list(page_, id);
        std::vector<std::pair<LONG, std::string>> found;
        for (LONG i = 0; i < list.comboGetCount(); ++i) {
            // Data and text can be read only for the selected item here, so each item is selected
            // in turn. The last one stays selected, and a test that cares about the selection must
            // check it before this call or set it again afterwards.
            list.comboSetCurSel(WORD(i));
            std::string text;
            list.comboSelectedText(text);
            found.emplace_back(list.comboSelectedData(), text);
        }
        return found;
    }
    void uiState(std::int32_t key, std::int16_t value) {
        // Writes the state directly where a constraint would post it, so no constraint has to run.
        // In the tests below 1 disables a control and 2 hides it.
        sheet.guardian().uiStateAccessor().setInt(key, value);
    }

public:
    HWND open(UINT templateId) { return openPage(templateId); }
};

TEST_F(PrintQuality, SettingsFoldIntoChoicesAsEachFormReadsThem) {
    struct Case {
        std::int32_t x, y, bits, fourth;
        std::int16_t plain, extended;
    };
    // Choice 2 is the fallback: 8 bits at 600, unequal axes and all zeros end there. At 1200 by
    // 1200 the plain form ignores the bits and the fourth value and gives 1. The extended form
    // tells 141, 180 and 212 apart as 4, 5 and 6, keeps 1 for a fourth value of 0, and sends an
    // unknown one such as 99 to 2.
    for (const Case& c :
         {Case{300, 300, 1, 0, 3, 3}, Case{600, 600, 1, 0, 2, 2}, Case{600, 600, 2, 0, 0, 0},
          Case{600, 600, 24, 0, 7, 7}, Case{600, 600, 8, 0, 2, 2}, Case{1200, 1200, 7, 0, 1, 1},
          Case{1200, 1200, 1, 141, 1, 4}, Case{1200, 1200, 1, 180, 1, 5},
          Case{1200, 1200, 1, 212, 1, 6}, Case{1200, 1200, 1, 99, 1, 2},
          Case{1200, 600, 1, 0, 2, 2}, Case{0, 0, 0, 0, 2, 2}}) {
        EXPECT_EQ(GResolutionFeature::choiceOf(c.x, c.y, c.bits), c.plain) << c.x << " " << c.bits;
        EXPECT_EQ(GResolutionFeature::choiceOfExtended(c.x, c.y, c.bits, c.fourth), c.extended)
            << c.x << " " << c.fourth;
    }
}

TEST_F(PrintQuality, TheCurrentChoiceIsNarrowedToTheWriter) {
    struct Case {
        bool pcl5e;
        std::int16_t x, bits;
        std::int16_t choice;
    };
    // A choice that the writer lacks becomes 2. 300 by 300 folds to 3, which only the PCL 5e
    // writer keeps; that writer in turn narrows 1200 by 1200 and the 2-bit and 24-bit forms of 600
    // to 2.
    for (const Case& c : {Case{false, 300, 1, 2}, Case{false, 1200, 1, 1}, Case{false, 600, 2, 0},
                          Case{true, 300, 1, 3}, Case{true, 1200, 1, 2}, Case{true, 600, 2, 2},
                          Case{true, 600, 24, 2}}) {
        // A sheet of its own for each case, since the switch of writer would otherwise carry over
        // into the next one.
        SheetFixture fresh;
        printquality::addQualitySettings(fresh.settings(), false);
        if (c.pcl5e) {
            printquality::usePcl5eWriter(fresh.deviceTree());
        }
        GSettingsAccessor group = fresh.guardian().settingsAccessor();
        ASSERT_TRUE(group.enterChild(kResolutionId));
        group.setInt(kXResolutionId, c.x);
        group.setInt(kYResolutionId, c.x);
        group.setInt(kBitsPerPixelId, c.bits);
        EXPECT_EQ(GResolutionFeature(fresh.guardian()).currentChoice(), c.choice)
            << c.pcl5e << " " << c.x << " " << c.bits;
    }
}

TEST_F(PrintQuality, ReadingStopsAtTheFirstMissingKey) {
    prepare();
    GSettingsAccessor group = sheet.guardian().settingsAccessor();
    ASSERT_TRUE(group.enterChild(kResolutionId));
    delete group.composite()->removeById(kYResolutionId);
    GResolutionFeature feature(sheet.guardian());
    // The -1 marks what readResolution leaves untouched. The missing y comes back as 0 and ends
    // the reading, so bits keeps its mark.
    std::int32_t x = -1, y = -1, bits = -1;
    feature.readResolution(x, y, bits);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(bits, -1) << "not read";
    // The key is put back before setGroup writes the group, so that the bits are the only value
    // missing in the second half.
    printquality::setOrAdd(*group.composite(), kYResolutionId, 1200);
    setGroup(1200, 1200, 1);
    delete group.composite()->removeById(kBitsPerPixelId);
    // The fallback would be 2, so 1 shows that the axes were still read and that missing bits do
    // not matter at this resolution.
    EXPECT_EQ(feature.currentChoice(), 1) << "1200 by 1200 with the bits missing";
}

TEST_F(PrintQuality, ChoicesAreWrittenWithTheirREtSetting) {
    prepare();
    GResolutionFeature plain(sheet.guardian());
    plain.writeChoice(3);
    EXPECT_EQ(group(), (std::vector<std::int32_t>{300, 300, 1, 0}));
    plain.writeChoice(7);
    EXPECT_EQ(group(), (std::vector<std::int32_t>{600, 600, 24, 0}));
    EXPECT_EQ(setting(kEnhancementId), 4) << "only the Crispel choice touches REt";
    // 5 is a choice of the extended form only; the plain form writes it as 600 by 600 with 1 bit.
    plain.writeChoice(5);
    EXPECT_EQ(group(), (std::vector<std::int32_t>{600, 600, 1, 0}));
    plain.writeChoice(1);
    EXPECT_EQ(group(), (std::vector<std::int32_t>{1200, 1200, 1, 0}));
    EXPECT_EQ(setting(kEnhancementId), 0);

    struct Case {
        std::int16_t choice;
        std::vector<std::int32_t> group;
        std::int32_t enhancement;
    };
    // This setting makes the feature built next an extended one, which the assertion confirms
    // before its choices are tried.
    printquality::setOrAdd(sheet.settings(), kDitherSelectorId, 1);
    GResolutionFeature extended(sheet.guardian());
    ASSERT_TRUE(extended.isExtended());
    // The cases run on one sheet, so each enhancement value is seen replacing the last: choice 1
    // turns -1 into 0, and choice 7 turns 0 into 4. The unknown choice -1 is written as 600 by 600
    // with 1 bit.
    for (const Case& c : {Case{6, {1200, 1200, 1, 212}, 0}, Case{5, {1200, 1200, 1, 180}, -1},
                          Case{4, {1200, 1200, 1, 141}, -1}, Case{1, {1200, 1200, 1, 0}, 0},
                          Case{7, {600, 600, 24, 0}, 4}, Case{-1, {600, 600, 1, 0}, 4},
                          Case{0, {600, 600, 2, 0}, 4}}) {
        extended.writeChoiceExtended(c.choice);
        EXPECT_EQ(group(), c.group) << c.choice;
        EXPECT_EQ(setting(kEnhancementId), c.enhancement) << c.choice;
    }
}

TEST_F(PrintQuality, TheListOffersTheLabelledResolutionsInDeviceOrder) {
    prepare();
    setGroup(1200, 1200, 1);
    openPage(kXlDetails);
    GResolutionWrapper wrapper(new GResolutionFeature(sheet.guardian()),
                               GResolutionWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(0);
    // Has to come before items(), which moves the selection to the last entry.
    EXPECT_EQ(GDlgItem(page_, 9009).comboSelectedData(), 1);
    // Each pair is the choice number and its label. The number decides what is written: choice 0
    // is labelled 1200 but stands for 600 by 600 with 2 bits.
    const std::vector<std::pair<LONG, std::string>> expected = {
        {2, "600 dpi"}, {1, "Crispel 1200"}, {0, "Zelvane 1200"},
        {2, "600 dpi"}, {3, "300 dpi"},      {1, "Crispel 1200"}};
    EXPECT_EQ(items(9009), expected)
        << "duplicates stay; 600 x 600 x 24 has no label; the fourth value counts only in the "
           "extended form";
    // Index 4 is the entry with choice 3, so the selection change must write 300, 300 and 1 bit.
    // Setting the selection by message sends no notification of its own, which is why the test
    // supplies it.
    SendDlgItemMessage(page_, 9009, CB_SETCURSEL, 4, 0);
    EXPECT_EQ(notifyCommand(wrapper, 9009, CBN_DROPDOWN), 0);
    EXPECT_EQ(resolution(kXResolutionId), 1200) << "only a selection change is read";
    EXPECT_EQ(notifyCommand(wrapper, 9009, CBN_SELCHANGE), 1);
    EXPECT_EQ(group(), (std::vector<std::int32_t>{300, 300, 1, 0}));
    // An index of -1 clears the selection, and reading the list then writes the fallback of 600 by
    // 600 with 1 bit.
    SendDlgItemMessage(page_, 9009, CB_SETCURSEL, WORD(-1), 0);
    wrapper.readControls();
    EXPECT_EQ(group(), (std::vector<std::int32_t>{600, 600, 1, 0})) << "no selection";
}

TEST_F(PrintQuality, REtShowsOffAtTheCrispelResolutionWhateverItHolds) {
    prepare();
    openPage(kXlDetails);
    GREtWrapper wrapper(new GREtFeature(sheet.guardian()), GREtWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(9013));
    // At this resolution the off button is shown while the setting stays 4, so a return to 600 can
    // bring the stored level back.
    setGroup(1200, 1200, 1);
    wrapper.refresh(1);
    EXPECT_FALSE(isChecked(9013));
    EXPECT_TRUE(isChecked(9014));
    EXPECT_EQ(setting(kEnhancementId), 4);
    setSetting(kEnhancementId, 2);
    setGroup(600, 600, 1);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(9014)) << "a level between shows off";
    // Ticks 9013 and clears 9014. Reading the pair then replaces the level 2 by 4: a level between
    // is shown as off but is not kept once the buttons are read.
    CheckRadioButton(page_, 9013, 9014, 9013);
    wrapper.readControls();
    EXPECT_EQ(setting(kEnhancementId), 4);
    uiState(kEnhancementStateId, 2);
    wrapper.refresh(0);
    EXPECT_FALSE(isVisible(9012));
}

TEST_F(PrintQuality, TheRenderingModeButtons) {
    prepare(false, true, 0);
    openPage(kPcl5eDetails);
    GRasterizationWrapper wrapper(new GRasterizationFeature(sheet.guardian()),
                                  GRasterizationWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    for (const INT16 id : {9020, 9021, 9022, 9023, 9024}) {
        EXPECT_FALSE(isVisible(id)) << id;
    }
    EXPECT_TRUE(isVisible(9004)) << "the group stays";

    struct Case {
        std::int16_t value;
        INT16 checked;
    };
    // The buttons were found hidden above, yet they still carry the tick and are read from it. The
    // value 9 is none of the modes: it ticks the last button, 9024, and is stored as 3 when read
    // back.
    for (const Case c :
         {Case{0, 9021}, Case{1, 9022}, Case{2, 9023}, Case{3, 9024}, Case{9, 9024}}) {
        setSetting(kRasterModeId, c.value);
        wrapper.refresh(1);
        EXPECT_TRUE(isChecked(c.checked)) << c.value;
        wrapper.readControls();
        EXPECT_EQ(setting(kRasterModeId), c.value == 9 ? 3 : c.value);
    }
}

TEST_F(PrintQuality, TheRasterButtonsFollowTheirOwnStatesButNeverOnAReadOnlySheet) {
    prepare();
    openPage(kPcl5eDetails);
    GRasterizationWrapper wrapper(new GRasterizationFeature(sheet.guardian()),
                                  GRasterizationWrapper::kControls);
    wrapper.setDialog(page_);
    // Page raster has button 9024 and graphics raster 9023, each disabled by its own state entry.
    uiState(kPageRasterStateId, 1);
    wrapper.refresh(1);
    EXPECT_FALSE(isEnabled(9024));
    EXPECT_TRUE(isEnabled(9023));
    uiState(kPageRasterStateId, 0);
    uiState(kGraphicsRasterStateId, 1);
    // The wrapper as a whole is given state 1, yet 9024 must come out enabled: the refresh goes by
    // the two state entries and not by the state applied before.
    wrapper.applyState(1);
    wrapper.refresh(0);
    EXPECT_TRUE(isEnabled(9024)) << "whatever the wrapper remembers";
    EXPECT_FALSE(isEnabled(9023));

    // No state entry is set on this second sheet, so it is the read-only sheet itself that
    // disables all four buttons. The new wrapper takes over the page that is already open.
    SheetFixture readOnly(1);
    printquality::addQualitySettings(readOnly.settings(), false);
    GRasterizationWrapper locked(new GRasterizationFeature(readOnly.guardian()),
                                 GRasterizationWrapper::kControls);
    locked.setDialog(page_);
    locked.refresh(1);
    for (const INT16 id : {9021, 9022, 9023, 9024}) {
        EXPECT_FALSE(isEnabled(id)) << id;
    }
}

TEST_F(PrintQuality, CheckBoxesAreTickedExactlyForOne) {
    prepare();
    openPage(kFinishingPage);
    GEconoModeWrapper econo(new GEconoModeFeature(sheet.guardian()), GEconoModeWrapper::kControls);
    econo.setDialog(page_);
    // 2 is neither on nor off; the box is ticked for 1 alone.
    setSetting(kEconomodeId, 2);
    econo.refresh(1);
    EXPECT_FALSE(isChecked(3035));
    std::vector<std::int32_t> stored;
    for (int click = 0; click < 2; ++click) {
        // The notification does not change the box, so the test flips the tick first, as a real
        // click would. The box starts clear, hence 1 is stored first and then 0.
        CheckDlgButton(page_, 3035, isChecked(3035) ? 0 : 1);
        EXPECT_EQ(notifyCommand(econo, 3035, BN_CLICKED), 1);
        stored.push_back(setting(kEconomodeId));
    }
    EXPECT_EQ(stored, (std::vector<std::int32_t>{1, 0}));
    uiState(kEconomodeStateId, 1);
    econo.refresh(0);
    EXPECT_FALSE(isEnabled(3035));
}

TEST_F(PrintQuality, TextInBlackAndTheCompressionPair) {
    prepare();
    openPage(kPcl5eDetails);
    GTxtBlackWrapper black(new GTxtBlackFeature(sheet.guardian()), GTxtBlackWrapper::kControls);
    black.setDialog(page_);
    setSetting(kTextAsBlackId, 1);
    black.refresh(1);
    EXPECT_TRUE(isChecked(9026));
    // Hiding the option takes 9003 away together with the check box itself.
    uiState(kTextAsBlackStateId, 2);
    black.refresh(0);
    EXPECT_FALSE(isVisible(9026));
    EXPECT_FALSE(isVisible(9003));

    // The compression pair is on another template. The wrapper is bound after this call, so that
    // it gets the newly opened page.
    openPage(10000);
    GCompressionWrapper compression(new GCompressionFeature(sheet.guardian()),
                                    GCompressionWrapper::kControls);
    compression.setDialog(page_);
    // Any value other than 0 shows the second button, and reading stores it as 1: 5 goes in and 1
    // comes back.
    for (const std::int16_t value : {0, 1, 5}) {
        setSetting(kCompressionId, value);
        compression.refresh(1);
        EXPECT_EQ(isChecked(10021), value == 0) << value;
        EXPECT_EQ(isChecked(10022), value != 0) << value;
        compression.readControls();
        EXPECT_EQ(setting(kCompressionId), value == 0 ? 0 : 1);
    }
}

// The dialog of the writer with its REt, text-black and resolution or rendering-mode options.
void renderDetails(PrintQuality& test, SheetFixture& sheet, bool pcl5e) {
    GGuardian& guardian = sheet.guardian();
    // The template follows from the sheet's writer and not from the flag, so the caller must have
    // prepared the sheet with the same writer that it passes here.
    const UINT templateId = printQualityDialogTemplate(guardian);
    EXPECT_EQ(templateId, pcl5e ? kPcl5eDetails : kXlDetails);
    const HWND dialog = test.open(templateId);
    // The vector owns the wrappers and keeps them alive until the dialog has been drawn.
    std::vector<std::unique_ptr<GWrapper>> wrappers;
    wrappers.emplace_back(new GREtWrapper(new GREtFeature(guardian), GREtWrapper::kControls));
    wrappers.emplace_back(
        new GTxtBlackWrapper(new GTxtBlackFeature(guardian), GTxtBlackWrapper::kControls));
    // The two dialogs differ in their third option: the PCL 5e one has the rendering mode where
    // the other has the resolution list.
    if (pcl5e) {
        wrappers.emplace_back(new GRasterizationWrapper(new GRasterizationFeature(guardian),
                                                        GRasterizationWrapper::kControls));
    } else {
        wrappers.emplace_back(new GResolutionWrapper(new GResolutionFeature(guardian),
                                                     GResolutionWrapper::kControls));
    }
    for (const auto& wrapper : wrappers) {
        wrapper->setDialog(dialog);
        wrapper->refresh(1);
    }
    // The template number in the name keeps the pictures apart, as in print-quality-13000.png and
    // print-quality-9000.png. The test checks that the picture could be made, not what it shows.
    const std::string name = "print-quality-" + std::to_string(templateId) + ".png";
    EXPECT_TRUE(renderWindowToPng(dialog, (uiPictureFolder() / name).string()));
}

TEST_F(PrintQuality, TheXlDetailsDialogAsAPersonSeesIt) {
    prepare();
    renderDetails(*this, sheet, false);
}

TEST_F(PrintQuality, ThePcl5eDetailsDialogAsAPersonSeesIt) {
    // The second argument switches the writer and has to agree with the flag given to
    // renderDetails, which expects template 9000 here.
    prepare(false, true);
    renderDetails(*this, sheet, true);
}

} // namespace
