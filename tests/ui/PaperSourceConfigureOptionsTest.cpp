// The smaller paper-source options of "Papier" and the configuration options of "Konfiguruj"
// and "Więcej opcji konfiguracji" over the sample sheet: other paper for the first page and
// the covers (with the controls it moves), the cover of the selected page kind, scaling from
// large paper, the paper types in the applications' list, the "&Więcej..." button, and the
// configuration-status record.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GFormToTrayDatabase.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GCoversFeature.h"
#include "ui/GCoversWrapper.h"
#include "ui/GDiffFirstPgFeature.h"
#include "ui/GDiffFirstPgWrapper.h"
#include "ui/GEnablePaperTypeFeature.h"
#include "ui/GFeature.h"
#include "ui/GLargePapersizeFeature.h"
#include "ui/GModalRunner.h"
#include "ui/GMoreOptionsWrapper.h"
#include "ui/GUpdateFeature.h"
#include "ui/GVerifiedCheckWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Drives option wrappers on dialog pages and checks both the controls and the settings behind
// them. A typical test puts values into the sheet, opens a page, attaches a wrapper with setDialog
// and refresh, changes a check box and passes the click on by hand. The feature behind the wrapper
// then writes to the settings, which the helpers read back. Settings and interface state are
// separate stores: the chosen page part and the control states live in the second. The status
// tests call their feature directly and look into a list of entries built in SetUp.
constexpr INT16 kDiffBox = 11586;
constexpr INT16 kCoversBox = 11554;
constexpr INT16 kLargePaperBox = 7025;
constexpr INT16 kPaperTypesBox = 7077;
constexpr INT16 kMoreButton = 7049;

class PaperSourceOptionsTest : public OptionPageTest {
protected:
    // The marker keeps a text that was not read apart from an empty text, which some tests expect
    // as a real value.
    std::string textSetting(std::int32_t key) {
        std::string value = "(none)";
        sheet.guardian().settingsAccessor().getString(key, value);
        return value;
    }
    void setText(std::int32_t key, const char* value) {
        if (auto* found = findSettingAs<GStringAttribute>(&sheet.settings(), key)) {
            found->setValue(value);
        } else {
            sheet.settings().insert(new GStringAttribute(value, key));
        }
    }
    // Takes the member under the key out of whichever composite holds it first.
    static void removeSetting(MPersistent& tree, std::int32_t key) {
        // removeById hands the member over to the caller, so it has to be deleted here. When the
        // tree itself has no such member, the walk below goes down into the first member that
        // findSetting reports as holding the key, and stops after that one removal.
        if (MPersistent* removed = tree.removeById(key)) {
            delete removed;
            return;
        }
        forEachMemberWhile(&tree, [&](MPersistent& member) {
            if (findSetting(&member, key) == nullptr) {
                return true;
            }
            removeSetting(member, key);
            return false;
        });
    }
    std::int32_t uiState(std::int32_t key) {
        std::int32_t value = -99;
        sheet.guardian().uiStateAccessor().getInt(key, value);
        return value;
    }
    RECT placement(INT16 id) {
        WINDOWPLACEMENT at;
        GetWindowPlacement(GetDlgItem(page_, id), &at);
        return at.rcNormalPosition;
    }
};

// The sheet starts with everything that switching off has to replace: document tray 4, media
// Karton, covers at 2 and page part 3 selected. Afterwards the four other trays hold 4, the four
// other media types hold Karton, and the cover choices and the selected part are 0.
TEST_F(PaperSourceOptionsTest, SwitchingOtherPaperOffGivesEveryKindTheDocumentsPaper) {
    setSetting(kPaperSourceId, 4);
    setText(kMediaTypeNameId, "Karton");
    for (const std::int32_t key : {kBackCoverChoiceId, kFrontCoverId, kBackCoverId}) {
        setSetting(key, 2);
    }
    setSetting(kFrontCoverOnId, 2);
    setSetting(kDifferentFirstPageId, 1);
    sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, 3);
    openPage(2000);
    GDiffFirstPgWrapper wrapper(new GDiffFirstPgFeature(sheet.guardian()),
                                GDiffFirstPgWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(kDiffBox));
    EXPECT_EQ(uiState(kPagePartChoiceId), 3) << "kept while the option is on";
    // CheckDlgButton changes only the box and sends no notification, so the click has to be handed
    // to the wrapper as a separate step, after the box has its new state.
    CheckDlgButton(page_, kDiffBox, 0);
    EXPECT_EQ(notifyCommand(wrapper, kDiffBox, BN_CLICKED), 1);
    EXPECT_EQ(setting(kDifferentFirstPageId), 0);
    for (const std::int32_t key :
         {kOtherSourceId, kLastPageSourceId, kBackCoverSourceId, kFrontCoverSourceId}) {
        EXPECT_EQ(setting(key), 4) << key;
    }
    for (const std::int32_t key :
         {kOtherMediaTypeId, kLastPageMediaTypeId, kBackCoverMediaTypeId, kFrontCoverMediaTypeId}) {
        EXPECT_EQ(textSetting(key), "Karton") << key;
    }
    for (const std::int32_t key :
         {kBackCoverChoiceId, kFrontCoverOnId, kFrontCoverId, kBackCoverId}) {
        EXPECT_EQ(setting(key), 0) << key;
    }
    EXPECT_EQ(uiState(kPagePartChoiceId), 0);
}

// Switching on is narrower than switching off. The other pages get the document's tray and media
// type, the last page gets the media type but keeps tray 7, and the front cover's media type stays
// empty.
TEST_F(PaperSourceOptionsTest, SwitchingItOnCopiesOnlyTheRemainingPages) {
    setSetting(kPaperSourceId, 4);
    setText(kMediaTypeNameId, "Karton");
    openPage(2000);
    GDiffFirstPgWrapper wrapper(new GDiffFirstPgFeature(sheet.guardian()),
                                GDiffFirstPgWrapper::kControls);
    wrapper.setDialog(page_);
    CheckDlgButton(page_, kDiffBox, 1);
    notifyCommand(wrapper, kDiffBox, BN_CLICKED);
    EXPECT_EQ(setting(kDifferentFirstPageId), 1);
    EXPECT_EQ(setting(kOtherSourceId), 4);
    EXPECT_EQ(textSetting(kOtherMediaTypeId), "Karton");
    EXPECT_EQ(textSetting(kLastPageMediaTypeId), "Karton");
    EXPECT_EQ(setting(kLastPageSourceId), 7) << "the sample's automatic tray stays";
    EXPECT_EQ(textSetting(kFrontCoverMediaTypeId), "");
}

// The feature is called without a page or wrapper. The sheet has no document tray here, so
// switching off has no value to copy, and the other pages keep 7 rather than receiving 0.
TEST_F(PaperSourceOptionsTest, ADocumentWithoutATrayLeavesTheOtherTrays) {
    setSetting(kDifferentFirstPageId, 1);
    GDiffFirstPgFeature feature(sheet.guardian());
    EXPECT_TRUE(feature.setValue(0));
    EXPECT_EQ(setting(kOtherSourceId), 7) << "no tray 0";
    EXPECT_EQ(setting(kFrontCoverOnId), 0);
}

// Each top follows from the line above it. With option 0 the anchor is at 29: 29 + 26 = 55, 55 +
// 20 = 75, 75 + 26 = 101 and 101 + 20 = 121. With option 1 the anchor is at 182, and the same
// steps give 208, 228, 254 and 274.
TEST_F(PaperSourceOptionsTest, TheSourceAndTypeControlsMoveBelowTheAnchor) {
    openPage(2000);
    GDiffFirstPgWrapper wrapper(new GDiffFirstPgFeature(sheet.guardian()),
                                GDiffFirstPgWrapper::kControls);
    wrapper.setDialog(page_);
    struct Case {
        std::int16_t option;
        INT16 anchor;
        // Tops in pixels (base units 6 x 13): 16 dialog units are 26 pixels, 12 are 20.
        INT16 tops[6];
    };
    const INT16 controls[] = {11583, 11584, 12138, 11581, 11585, 11582};
    for (const Case& c : {Case{0, kDiffBox, {55, 75, 75, 101, 121, 121}},
                          Case{1, kCoversBox, {208, 228, 228, 254, 274, 274}}}) {
        setSetting(kDifferentFirstPageId, c.option);
        const RECT before = placement(11584);
        wrapper.refresh(1);
        EXPECT_EQ(placement(c.anchor).top, c.anchor == kDiffBox ? 29 : 182);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(placement(controls[i]).top, c.tops[i]) << controls[i];
        }
        const RECT after = placement(11584);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    }
    // A control the dialog lacks is not moved, and moves nothing.
    const RECT list = placement(11584);
    wrapper.moveBelow(11584, 4242, 16);
    wrapper.moveBelow(4242, 11583, 16);
    EXPECT_EQ(placement(11584), list);
}

class CoversTest : public PaperSourceOptionsTest {
protected:
    void SetUp() override {
        PaperSourceOptionsTest::SetUp();
        for (const std::int32_t key : {kBackCoverChoiceId, kFrontCoverId, kBackCoverId}) {
            setSetting(key, 0);
        }
        openPage(2000);
    }
    // Makes a new wrapper on the page already open and refreshes it with 1, so that it picks up
    // the page kind and settings of that moment. Callers that click keep the result; others need
    // only what attaching does to the settings.
    std::unique_ptr<GCoversWrapper> attach() {
        auto wrapper = std::make_unique<GCoversWrapper>(new GCoversFeature(sheet.guardian()),
                                                        GCoversWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
        return wrapper;
    }
    void selectKind(std::int16_t kind) {
        sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, kind);
    }
};

// The selected page kind decides which setting the one box edits: 2, 3, 5 and 6 each have their
// own key. A checked box is stored as 2 and a cleared one as 0, so each round starts at 2, clears
// the box and checks it again.
TEST_F(CoversTest, EachPageKindHasItsOwnCoverChoice) {
    struct Case {
        std::int16_t kind;
        std::int32_t key;
    };
    for (const Case& c : {Case{2, kBackCoverChoiceId}, Case{3, kFrontCoverOnId},
                          Case{5, kFrontCoverId}, Case{6, kBackCoverId}}) {
        selectKind(c.kind);
        setSetting(c.key, 2);
        auto wrapper = attach();
        EXPECT_TRUE(isChecked(kCoversBox)) << c.kind;
        EXPECT_TRUE(isVisible(kCoversBox)) << c.kind;
        CheckDlgButton(page_, kCoversBox, 0);
        EXPECT_EQ(notifyCommand(*wrapper, kCoversBox, BN_CLICKED), 1);
        EXPECT_EQ(setting(c.key), 0) << c.kind;
        CheckDlgButton(page_, kCoversBox, 1);
        notifyCommand(*wrapper, kCoversBox, BN_CLICKED);
        EXPECT_EQ(setting(c.key), 2) << c.kind;
    }
    // Kinds 0, 1 and 4 have no cover setting: the box is hidden and unchecked, and the feature
    // itself refuses a write and reads as 0.
    for (const std::int16_t kind : {0, 1, 4}) {
        selectKind(kind);
        auto wrapper = attach();
        EXPECT_FALSE(isVisible(kCoversBox)) << kind;
        EXPECT_FALSE(isChecked(kCoversBox)) << kind;
        GCoversFeature feature(sheet.guardian());
        EXPECT_FALSE(feature.setValue(2));
        EXPECT_EQ(feature.value(), 0);
    }
    selectKind(3);
    sheet.guardian().uiStateAccessor().setInt(kCoversStateId, 1);
    auto wrapper = attach();
    EXPECT_FALSE(isEnabled(kCoversBox)) << "the option's own state for a cover kind";
}

// Attaching can rewrite the setting. An empty table leaves 2 alone; after a single assignment the
// next attach turns 2 into 1, and since the checked box stands for 2 it then shows unchecked.
TEST_F(CoversTest, AssignedFormsTurnAnAddedCoverIntoATrayCoverAtAttach) {
    selectKind(2);
    setSetting(kBackCoverChoiceId, 2);
    auto* table = new GFormToTrayDatabase(kFormToTrayDatabaseId);
    sheet.settings().insert(table);
    attach();
    EXPECT_EQ(setting(kBackCoverChoiceId), 2) << "a database without assignments";
    table->assign(1, 15, GFormToTrayDatabase::kUnspecifiedMediaType);
    attach();
    EXPECT_EQ(setting(kBackCoverChoiceId), 1);
    EXPECT_FALSE(isChecked(kCoversBox));
}

// Switching the option off twice shows both outcomes. Legal may stay without the option, so only
// the option changes; the poster size may not, so the driver's default paper replaces it and
// fit-to-size goes from 1 to 0.
TEST_F(PaperSourceOptionsTest, LargePaperOffWhileOutsideTheLimitsPutsTheDefaultPaperBack) {
    papersheet::addPapers(sheet.deviceData());
    papersheet::addPaperSettings(sheet.settings());
    setSetting(kScaleFromLargePaperId, 1);
    setSetting(kFitToSizeId, 1);
    setSetting(kPaperSizeId, papersheet::kLegal);
    openPage(7000);
    GLargePapersizeWrapper wrapper(new GLargePapersizeFeature(sheet.guardian()),
                                   GLargePapersizeWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(kLargePaperBox));
    CheckDlgButton(page_, kLargePaperBox, 0);
    notifyCommand(wrapper, kLargePaperBox, BN_CLICKED);
    EXPECT_EQ(setting(kScaleFromLargePaperId), 0);
    EXPECT_EQ(setting(kPaperSizeId), papersheet::kLegal) << "Legal is inside the limits";
    EXPECT_EQ(setting(kFitToSizeId), 1);
    // The box is still clear from the first click, so putting the option back to 1 in the settings
    // is enough for the second click to switch it off again.
    setSetting(kScaleFromLargePaperId, 1);
    setSetting(kPaperSizeId, papersheet::kPoster);
    notifyCommand(wrapper, kLargePaperBox, BN_CLICKED);
    EXPECT_EQ(setting(kScaleFromLargePaperId), 0);
    EXPECT_EQ(setting(kPaperSizeId), sheet.driver().defaultPaperSize());
    EXPECT_EQ(setting(kFitToSizeId), 0);
}

// The write fails while the settings have no member under the key, and the wrapper then sets the
// box from the stored state, undoing the check. Once the member exists with 0, the same click
// stores 1 and the check stays.
TEST_F(PaperSourceOptionsTest, ARefusedWriteShowsTheStoredStateAgain) {
    removeSetting(sheet.settings(), kFormsAsBinsId);
    openPage(7500);
    GEnablePaperTypeWrapper wrapper(new GEnablePaperTypeFeature(sheet.guardian()),
                                    GEnablePaperTypeWrapper::kControls);
    wrapper.setDialog(page_);
    CheckDlgButton(page_, kPaperTypesBox, 1);
    notifyCommand(wrapper, kPaperTypesBox, BN_CLICKED);
    EXPECT_FALSE(isChecked(kPaperTypesBox)) << "the settings hold no 197";
    setSetting(kFormsAsBinsId, 0);
    CheckDlgButton(page_, kPaperTypesBox, 1);
    notifyCommand(wrapper, kPaperTypesBox, BN_CLICKED);
    EXPECT_TRUE(isChecked(kPaperTypesBox));
    EXPECT_EQ(setting(kFormsAsBinsId), 1);
    sheet.guardian().uiStateAccessor().setInt(kFormsAsBinsStateId, 1);
    wrapper.refresh(0);
    EXPECT_FALSE(isEnabled(kPaperTypesBox));
}

// A dialog that ends with the answer given, recording its runs.
class AnsweringDialog : public GModalRunner {
public:
    explicit AnsweringDialog(std::int16_t answer, std::vector<HWND>& runs)
        : answer_(answer), runs_(runs) {}
    std::int16_t doModal(HWND parent, std::int16_t withTransaction) override {
        EXPECT_EQ(withTransaction, 1);
        runs_.push_back(parent);
        return answer_;
    }

private:
    std::int16_t answer_;
    std::vector<HWND>& runs_;
};

TEST_F(PaperSourceOptionsTest, MoreOptionsAnswersAChangeOnlyForOk) {
    openPage(7000);
    std::vector<HWND> runs;
    for (const auto& [answer, changed] : {std::pair{IDOK, 1}, {IDCANCEL, 0}}) {
        GMoreOptionsWrapper wrapper(new AnsweringDialog(answer, runs),
                                    new GFeature(sheet.guardian()), GMoreOptionsWrapper::kControls);
        wrapper.setDialog(page_);
        // Clears the focus first, so that finding it on the button proves that the wrapper put it
        // there after the dialog ended.
        SetFocus(0);
        EXPECT_EQ(notifyCommand(wrapper, kMoreButton, BN_CLICKED), changed);
        EXPECT_EQ(GetFocus(), GetDlgItem(page_, kMoreButton)) << "the focus back on the button";
        // Another notification of the button and a click of another control answer 0 and open no
        // dialog; the list of runs, one for each round, confirms that.
        EXPECT_EQ(notifyCommand(wrapper, kMoreButton, WORD(5)), 0);
        EXPECT_EQ(notifyCommand(wrapper, 7045, BN_CLICKED), 0);
    }
    EXPECT_EQ(runs, (std::vector<HWND>{page_, page_})) << "over the page";
}

class ConfigurationStatusTest : public PaperSourceOptionsTest {
protected:
    // Status entries: the user's with a value not recorded; the automatic one; members that
    // are not composites or hold the message as a text are passed.
    void SetUp() override {
        PaperSourceOptionsTest::SetUp();
        registerAndLoadResources();
        MPersistent* installed = findSetting(&sheet.settings(), kInstalledOptionsId);
        ASSERT_NE(installed, nullptr);
        for (const auto& [key, v] : {std::pair{kDuplexUnitInstalledId, 1},
                                     {kInstalledMemoryId, 64},
                                     {kManualDuplexEnabledId, 3},
                                     {kModelBundleId, 8001}}) {
            delete installed->removeById(key);
            installed->insert(value(key, static_cast<std::int16_t>(v)));
        }
        delete installed->removeById(kTrayDeviceNameId);
        delete installed->removeById(kConfigurationStatusListId);
        installed->insert(text(kTrayDeviceNameId, "XXXX1"));
        // Positions matter, since entry() counts each member: 0 is a plain value, 1 holds the
        // message as a text, 2 is the user's entry and 3 the automatic one. The -101 marks a value
        // that recording must leave alone, and the empty names are what the first recording fills.
        installed->insert(
            node(kConfigurationStatusListId,
                 {value(0, 14118), node(0, {text(kModelBundleId, "14118")}),
                  node(0, {value(kModelBundleId, 14118), text(kEntryNameId, ""),
                           value(kDuplexUnitInstalledId, -101), value(kInstalledMemoryId, 0),
                           value(kManualDuplexEnabledId, 5), text(kTrayDeviceNameId, "")}),
                  node(0, {value(kModelBundleId, GUpdateFeature::kAutomaticStatus),
                           text(kEntryNameId, ""), value(kInstalledMemoryId, 0)})}));
    }
    void registerAndLoadResources() { openPage(7000); }
    // Counts members of every kind, so composites and plain values share one numbering. The walk
    // goes on after the hit, and an index beyond the end gives null.
    MPersistent* entry(std::size_t index) {
        MPersistent* list = findSetting(&sheet.settings(), kConfigurationStatusListId);
        std::size_t i = 0;
        MPersistent* found = nullptr;
        forEachMember(list, [&](MPersistent& member) {
            if (i++ == index) {
                found = &member;
            }
        });
        return found;
    }
    static std::int32_t member(MPersistent* entry, std::int32_t key) {
        std::int32_t v = -99;
        GSettingsAccessor(entry, nullptr).getInt(key, v);
        return v;
    }
    static std::string memberText(MPersistent* entry, std::int32_t key) {
        std::string v = "(none)";
        GSettingsAccessor(entry, nullptr).getString(key, v);
        return v;
    }
};

// The return value and copied tell different things: the first is 1 when the empty name was
// filled, the second is 1 when an entry of that message was found and updated. The second call
// therefore gives 0 and 1, while the entry's memory goes from 64 to 96.
TEST_F(ConfigurationStatusTest, TheUsersStatusFillsItsTextOnceAndCopiesEveryTime) {
    GUpdateFeature feature(sheet.guardian());
    std::int16_t copied = 7;
    EXPECT_EQ(feature.recordStatus(GUpdateFeature::kUserStatus, &copied), 1);
    EXPECT_EQ(copied, 1);
    MPersistent* user = entry(2);
    EXPECT_EQ(memberText(user, kEntryNameId), "Skonfigurowane przez u\xBFytkownika")
        << "code page 1250";
    EXPECT_EQ(member(user, kInstalledMemoryId), 64);
    EXPECT_EQ(member(user, kManualDuplexEnabledId), 3) << "the sample's manual duplex";
    EXPECT_EQ(member(user, kDuplexUnitInstalledId), -101) << "not recorded";
    EXPECT_EQ(memberText(user, kTrayDeviceNameId), "XXXX1");
    EXPECT_TRUE(sheet.guardian().changeSet().empty()) << "no change reported";

    setSetting(kInstalledMemoryId, 96);
    EXPECT_EQ(feature.recordStatus(GUpdateFeature::kUserStatus, &copied), 0);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(member(user, kInstalledMemoryId), 96);
    EXPECT_EQ(member(user, kDuplexUnitInstalledId), -101);

    EXPECT_EQ(feature.recordStatus(GUpdateFeature::kAdministratorStatus, &copied), 0);
    EXPECT_EQ(copied, 0) << "no entry of that message";
    // Deletes the list with its entries, so user must not be used after this line. Without a list
    // the feature answers 0.
    delete findSetting(&sheet.settings(), kInstalledOptionsId)
        ->removeById(kConfigurationStatusListId);
    EXPECT_EQ(feature.recordStatus(GUpdateFeature::kUserStatus, &copied), 0);
}

// Answer 5 stands for a failure: it is passed through, and entry 3 and the model value stay as
// they were. Answer 0 fills the entry's name, copies memory 64 and sets the model value to the
// automatic status.
TEST_F(ConfigurationStatusTest, TheUpdateRecordsTheAutomaticStatusUnderTheWaitCursor) {
    GUpdateFeature feature(sheet.guardian());
    sheet.driver().updateAnswer = 5;
    EXPECT_EQ(feature.updateConfiguration(), 5);
    EXPECT_EQ(setting(kModelBundleId), 8001) << "a failed update records nothing";
    EXPECT_EQ(memberText(entry(3), kEntryNameId), "");
    const std::string wait = "SetCursor " + std::to_string(LoadCursor(0, IDC_WAIT));
    EXPECT_NE(std::find(windowLog().begin(), windowLog().end(), wait), windowLog().end());

    sheet.driver().updateAnswer = 0;
    EXPECT_EQ(feature.updateConfiguration(), 0);
    EXPECT_EQ(memberText(entry(3), kEntryNameId), "Skonfigurowane automatycznie");
    EXPECT_EQ(member(entry(3), kInstalledMemoryId), 64);
    EXPECT_EQ(setting(kModelBundleId), GUpdateFeature::kAutomaticStatus);
}

} // namespace
