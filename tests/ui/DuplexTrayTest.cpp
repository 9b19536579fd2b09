// The duplex and paper-source models over the sample sheet: the binding shown relative to the
// page, the booklet switched off with one-sided printing, the trays and media types of the
// five page ranges and the list of the printer's trays with their names.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDuplexFeature.h"
#include "ui/GPaperTrayFeature.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Both duplex tests start one-sided, with the booklet binding on and its paper set to 1. A later
// change of any of the three therefore comes from the test's own steps.
class DuplexTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        setSetting(kDuplexId, 0);
        setSetting(kBookletId, 1);
        setSetting(kBookletPaperSizeId, 1);
    }
};

// The stored binding depends on the orientation and the shown one does not. In portrait 1 and 2
// change places on the way to the setting, in landscape they go through as they are, and a value
// outside that pair, such as 7, is stored unchanged.
TEST_F(DuplexTest, TheBindingIsShownRelativeToThePage) {
    GDuplexFeature duplex(sheet.guardian());
    struct Case {
        std::int16_t orientation;
        std::int16_t shown;
        std::int32_t stored;
    };
    // At 0 degrees the shown 1 is stored as 2 and at 180 the shown 2 as 1. At 90 and 270 the
    // stored number equals the shown one.
    for (const Case& c :
         {Case{0, 1, 2}, Case{180, 2, 1}, Case{90, 1, 1}, Case{270, 2, 2}, Case{0, 7, 7}}) {
        // The orientation has to be in place before setValue, because the conversion uses the
        // orientation of that moment.
        setSetting(kOrientationId, c.orientation);
        EXPECT_TRUE(duplex.setValue(c.shown));
        EXPECT_EQ(setting(kDuplexId), c.stored) << c.orientation << " " << c.shown;
        // Reading turns the stored number back under the same orientation, so the page gets the
        // number it wrote.
        EXPECT_EQ(duplex.value(), c.shown);
        EXPECT_EQ(duplex.isPortrait(), c.orientation == 0 || c.orientation == 180);
    }
    EXPECT_EQ(setting(kBookletId), 1) << "two-sided keeps the booklet";
    EXPECT_EQ(duplex.bookletValue(), 1);
}

// Turning to one-sided writes two settings, and wasChanged looks at both of them. It is asked
// after endChanges, so the result of a round outlives its bracket.
TEST_F(DuplexTest, OneSidedSwitchesTheBookletOffAndBothCountAsChanges) {
    GDuplexFeature duplex(sheet.guardian());
    sheet.guardian().beginChanges(1);
    // The duplex setting is already 0 from SetUp, so this write repeats it. What differs after the
    // round is the booklet, which goes from 1 to 0.
    duplex.setValue(0);
    sheet.guardian().endChanges();
    EXPECT_EQ(setting(kBookletId), 0);
    EXPECT_EQ(setting(kBookletPaperSizeId), 1);
    EXPECT_TRUE(duplex.wasChanged()) << "the booklet binding changed";
    // A new round forgets the changes of the one before; otherwise the booklet's change would
    // still be reported below.
    sheet.guardian().beginChanges(1);
    sheet.guardian().settingsAccessor().setInt(kBookletPaperSizeId, 6);
    sheet.guardian().endChanges();
    EXPECT_FALSE(duplex.wasChanged()) << "the booklet's paper is not watched";
    sheet.guardian().uiStateAccessor().setInt(kDuplexStateId, 1);
    EXPECT_EQ(duplex.uiState(), 1);
}

// Prepares a sheet on which none of the ranges has a source chosen, and opens the page with the
// sample's strings. The ranges share one feature class, and the number kept under
// kPagePartChoiceId decides whose keys it works on.
class PaperTrayTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        // Zero is none of the trays used below, so a source that reads 19, 15 or 1 later must have
        // been written by the feature.
        for (const std::int32_t key :
             {kPaperSourceId, kOtherSourceId, kBackCoverSourceId, kFrontCoverSourceId,
              kLastPageSourceId, kDifferentFirstPageId, kBackCoverChoiceId, kLastChosenSourceId}) {
            setSetting(key, 0);
        }
        for (const std::int32_t key : {kMediaTypeNameId, kOtherMediaTypeId, kBackCoverMediaTypeId,
                                       kFrontCoverMediaTypeId, kLastPageMediaTypeId}) {
            // A name is added only where the sheet has none, so that no key occurs twice in the
            // settings.
            if (findSetting(&sheet.settings(), key) == nullptr) {
                sheet.settings().insert(new GStringAttribute("", key));
            }
        }
        // The strings are keyed by resource number because display names are looked up that way:
        // choosing 11105 has to give "Folia".
        std::map<UINT, std::string> strings;
        for (const sample::ResourceString& string : sample::kResourceStrings) {
            strings[string.id] = string.text;
        }
        openPage(2000, strings);
    }
    // The range is state of the page and not a print setting, so it goes through the accessor of
    // the UI state.
    void setRange(std::int16_t range) {
        sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, range);
    }
    std::string text(std::int32_t key) {
        std::string value;
        sheet.guardian().settingsAccessor().getStringValue(key, value);
        return value;
    }

    // "Folia" in code page 1250.
    static constexpr std::int16_t kTransparency = 11105;
};

// One choice can reach several ranges. With no different first page, a choice made for range 0 is
// copied to the other pages as well, and with a different first page it stays where it was made.
TEST_F(PaperTrayTest, AMediaTypeOfTheFirstPageIsTheOtherRangesToo) {
    setRange(0);
    GPaperTrayFeature tray(sheet.guardian());
    EXPECT_TRUE(tray.setValue(kTransparency));
    EXPECT_EQ(text(kMediaTypeNameId), "Folia");
    EXPECT_EQ(text(kOtherMediaTypeId), "Folia");
    EXPECT_EQ(text(kLastPageMediaTypeId), "Folia");
    EXPECT_EQ(text(kBackCoverMediaTypeId), "");
    // A media type is stored as its name plus the source 19. The chosen number 11105 itself is
    // kept only as the last choice.
    EXPECT_EQ(setting(kPaperSourceId), 19);
    EXPECT_EQ(setting(kOtherSourceId), 19);
    EXPECT_EQ(setting(kLastChosenSourceId), kTransparency);

    // A different first page keeps the others; the mirror is written only where it exists.
    setSetting(kDifferentFirstPageId, 1);
    setSetting(kSourceTrayId, 0);
    tray.setValue(15);
    EXPECT_EQ(setting(kPaperSourceId), 15);
    EXPECT_EQ(setting(kSourceTrayId), 15);
    // The other pages still hold the 19 of the media type, so the 15 went to the first page alone.
    EXPECT_EQ(setting(kOtherSourceId), 19);
    EXPECT_EQ(setting(kLastChosenSourceId), 15);
    setSetting(kDifferentFirstPageId, 0);
    // With the different first page off again, the tray 1 spreads to the other pages and also to
    // the back cover, whose media type was left alone above.
    tray.setValue(1);
    EXPECT_EQ(setting(kOtherSourceId), 1);
    EXPECT_EQ(setting(kBackCoverSourceId), 1);
    // Neither a tray nor a media type: only the last choice.
    tray.setValue(52);
    EXPECT_EQ(setting(kPaperSourceId), 1);
    EXPECT_EQ(setting(kLastChosenSourceId), 52);
}

// The feature is built once and the range is switched under it, so it has to look the range up at
// each call instead of remembering it.
TEST_F(PaperTrayTest, EachRangeReadsAndWritesItsOwnKeys) {
    GPaperTrayFeature tray(sheet.guardian());
    setSetting(kPaperSourceId, 7);
    setSetting(kOtherSourceId, 1);
    setSetting(kBackCoverSourceId, 4);
    setSetting(kFrontCoverSourceId, 15);
    setSetting(kLastPageSourceId, 3);
    // Five different numbers, indexed by range, so that a range reading its neighbour's key is
    // noticed.
    const std::int16_t trays[] = {7, 1, 4, 15, 3};
    for (std::int16_t range = 0; range < 5; ++range) {
        setRange(range);
        EXPECT_EQ(tray.value(), trays[range]) << range;
    }
    // The back cover follows the first page while 920 is 1.
    setRange(2);
    setSetting(kBackCoverChoiceId, 1);
    // The back cover's own 4 gives way to the first page's 7, and the stored source becomes 7 too
    // without a call of setValue.
    EXPECT_EQ(tray.value(), 7);
    EXPECT_EQ(setting(kBackCoverSourceId), 7);
    // With 2 the back cover has a source of its own, so the 15 is stored. With 0 the next choice
    // leaves that 15 in place.
    setSetting(kBackCoverChoiceId, 2);
    tray.setValue(15);
    EXPECT_EQ(setting(kBackCoverSourceId), 15);
    setSetting(kBackCoverChoiceId, 0);
    tray.setValue(1);
    EXPECT_EQ(setting(kBackCoverSourceId), 15) << "the current value is kept";
    // The rows stand in the order of ranges 3, 4 and 2. The index below is range - 3 for the first
    // two, giving 0 and 1, and 2 for the back cover.
    const std::pair<std::int32_t, std::int32_t> keys[] = {
        {kFrontCoverMediaTypeId, kFrontCoverSourceId},
        {kLastPageMediaTypeId, kLastPageSourceId},
        {kBackCoverMediaTypeId, kBackCoverSourceId}};
    // The back cover choice is still 0 here. That kept the tray 1 out just above, yet a media type
    // chosen in range 2 is stored together with its 19.
    for (std::int16_t range : {3, 4, 2}) {
        setRange(range);
        tray.setValue(kTransparency);
        const auto [mediaKey, trayKey] = keys[range == 2 ? 2 : range - 3];
        EXPECT_EQ(text(mediaKey), "Folia") << range;
        EXPECT_EQ(setting(trayKey), 19) << range;
    }
    // A tray for the front cover goes to the back cover's key, as in range 2; the front
    // cover's own tray stays.
    setRange(3);
    setSetting(kBackCoverChoiceId, 2);
    tray.setValue(4);
    EXPECT_EQ(setting(kBackCoverSourceId), 4);
    EXPECT_EQ(setting(kFrontCoverSourceId), 19);
    EXPECT_EQ(tray.value(), 19);
    setSetting(kBackCoverChoiceId, 1);
    tray.setValue(1);
    EXPECT_EQ(setting(kBackCoverSourceId), 7) << "the back cover follows the first page";
    // Range 1 writes only its own source; the first page keeps the 7 it has had since the start.
    setRange(1);
    tray.setValue(4);
    EXPECT_EQ(setting(kOtherSourceId), 4);
    EXPECT_EQ(setting(kPaperSourceId), 7);
}

// In the answers 0 means usable, 1 disabled and 2 hidden. Several conditions are combined, and the
// test adds them one at a time so that each new answer has a single cause.
TEST_F(PaperTrayTest, TheStateFollowsTheRangeAndTheBackCover) {
    GPaperTrayFeature tray(sheet.guardian());
    GSettingsAccessor state = sheet.guardian().uiStateAccessor();
    // The two states differ, so reading the wrong one for range 0 or range 1 would show.
    state.setInt(kFirstPageSourceStateId, 0);
    state.setInt(kOtherPagesSourceStateId, 2);
    setRange(0);
    EXPECT_EQ(tray.uiState(), 0);
    setRange(1);
    EXPECT_EQ(tray.uiState(), 2);
    setRange(2);
    EXPECT_EQ(tray.uiState(), 2) << "no back cover";
    // For the back cover its choice decides: 0 hides the source, 1 disables it because the first
    // page's is used, and 2 leaves it usable.
    setSetting(kBackCoverChoiceId, 1);
    EXPECT_EQ(tray.uiState(), 1);
    setSetting(kBackCoverChoiceId, 2);
    EXPECT_EQ(tray.uiState(), 0) << "no form assignments";
    // A single assignment, here of tray 15, is enough to disable the source. The sheet takes the
    // table over, so the test does not delete it.
    auto* table = new GFormToTrayDatabase(kFormToTrayDatabaseId);
    table->assign(1, 15, GFormToTrayDatabase::kUnspecifiedMediaType);
    sheet.deviceData().insert(table);
    EXPECT_EQ(tray.uiState(), 1);
    state.setInt(kSourceListStateId, 1);
    EXPECT_EQ(tray.uiState(), 1);
    // The first page's own state is 0, so this 1 comes from the state of the whole list.
    setRange(0);
    EXPECT_EQ(tray.uiState(), 1) << "disabled before the range's own state";
    // The list's state is still 1 at this point. The answer 2 shows that the test for hiding comes
    // before the one for disabling.
    setSetting(kDifferentFirstPageId, 2);
    setSetting(kBackCoverChoiceId, 0);
    EXPECT_EQ(tray.uiState(), 2) << "hidden before any other test";
}

// The trays and their names are two parallel vectors: the name at an index belongs to the tray at
// the same index, such as 15 and "Tray 1". The test compares the list before and after the devices
// and the order are changed.
TEST_F(PaperTrayTest, TheTrayListTakesTheInstalledInputTraysInTheOrderList) {
    GPaperTrayFeature tray(sheet.guardian());
    std::vector<std::int16_t> trays;
    std::vector<std::string> names;
    ASSERT_TRUE(tray.trayList(trays, &names));
    EXPECT_EQ(trays, (std::vector<std::int16_t>{7, 15, 1, 4})) << "the unit is not installed";
    EXPECT_EQ(names, (std::vector<std::string>{"Automatically Select", "Tray 1", "Tray 2",
                                               "Manual Feed"}));

    // A display string of the tray comes first; the order list skips what is no value.
    auto* devices = findSetting(&sheet.deviceData(), kPaperHandlingDevicesId);
    // The members are of mixed types, so each is cast and skipped when it is no device. Installing
    // "Tray3_500" is what lets tray 3 appear in the second list.
    forEachMember(devices, [&](MPersistent& member) {
        auto* device = dynamic_cast<GPaperHandlingDevice*>(&member);
        if (device != nullptr && device->name() == "Tray3_500") {
            device->setInstalled(1);
        }
        if (device != nullptr && device->name() == "Input") {
            forEachMember(device, [&](MPersistent& each) {
                auto* one = dynamic_cast<GTray*>(&each);
                // Tray 1 was listed as "Tray 2"; with string 11102 as its display string it is
                // listed under that text instead.
                if (one != nullptr && one->id() == 1) {
                    one->setDisplayString(GDisplayString(11102, "", ""));
                }
            });
        }
    });
    // A member that is no device must not disturb the listing. It is added after the walk, so the
    // container does not change while it is being walked.
    devices->insert(new GStringAttribute("not a device", 0));
    auto* order = new GAttributeComposite(kBinListId);
    // The order becomes 3, 1, a text, 7. The text is passed over, and the installed trays 15 and 4
    // drop out because the order does not name them.
    for (const std::int16_t id : {3, 1}) {
        order->insert(new GValueAttribute(id, 0));
    }
    order->insert(new GStringAttribute("skipped", 0));
    order->insert(new GValueAttribute(7, 0));
    sheet.deviceData().insert(order);
    trays.clear();
    names.clear();
    ASSERT_TRUE(tray.trayList(trays, &names));
    EXPECT_EQ(trays, (std::vector<std::int16_t>{3, 1, 7}));
    EXPECT_EQ(names, (std::vector<std::string>{"Tray 3", "Zwyk\xB3y", "Automatically Select"}));
    trays.clear();
    // The names are optional; a caller that needs only the numbers passes null.
    EXPECT_TRUE(tray.trayList(trays, nullptr));
    EXPECT_EQ(trays.size(), 3u);

    // removeById hands the object back to the caller, who deletes it. The pointer devices must not
    // be used after this line.
    delete sheet.deviceData().removeById(kPaperHandlingDevicesId);
    EXPECT_FALSE(tray.trayList(trays, nullptr));
}

// Each flag is read before any write and again after the opposite value is set, so a getter
// returning a constant would fail.
TEST_F(PaperTrayTest, TheTwoFlagsReadTheirDefaults) {
    GPaperTrayFeature tray(sheet.guardian());
    EXPECT_EQ(tray.key320Value(), 1);
    EXPECT_FALSE(tray.isKey922Set());
    setSetting(kSourceFlagId, 0);
    setSetting(kSourceMarkId, 1);
    EXPECT_EQ(tray.key320Value(), 0);
    EXPECT_TRUE(tray.isKey922Set());
}

// Besides the first page's own source, the feature watches settings that can alter what it shows.
// Each is changed alone in a round of its own.
TEST_F(PaperTrayTest, ChangesOfTheWatchedKeysAreChangesOfTheSource) {
    GPaperTrayFeature tray(sheet.guardian());
    for (const std::int32_t key : {kOtherSourceId, kDifferentFirstPageId, kBackCoverChoiceId}) {
        sheet.guardian().beginChanges(1);
        EXPECT_FALSE(tray.wasChanged());
        sheet.guardian().settingsAccessor().setInt(key, 2);
        sheet.guardian().endChanges();
        EXPECT_TRUE(tray.wasChanged()) << key;
        // Put back outside the bracket, so the next round begins from 0 and has one change only.
        setSetting(key, 0);
    }
    // The range starts at 0 so that 3 is a real change. It lives in the UI state, so the watching
    // covers more than the print settings.
    setRange(0);
    sheet.guardian().beginChanges(1);
    setRange(3);
    sheet.guardian().endChanges();
    EXPECT_TRUE(tray.wasChanged()) << "the range";
}

} // namespace
