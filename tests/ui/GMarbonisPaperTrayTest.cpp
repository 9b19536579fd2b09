// The paper source list: the installed input trays in the printer's tray order, their names
// from the display string or the host's tray map, the tray of the current page part written
// and shown, and when the list is greyed or hidden.
#include "foundation/GAttributeComposite.h"
#include "foundation/GDisplayString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "tests/ui/PaperPartsPage.h"
#include "ui/GMarbonisPaperTrayFeature.h"
#include "ui/GMarbonisPaperTrayWrapper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Gives the tests the three things the list depends on in the trees: the tray order, the input
// devices and the form-to-tray table.
class PaperSourceListTest : public PaperPartsPage {
protected:
    // The tray order of the device data (replacing one there).
    void setTrayOrder(std::initializer_list<MPersistent*> members) {
        putComposite(sheet().deviceData(), kBinListId, members);
    }
    // Returns the device itself, not a copy, so a test can change it in place. The result is null
    // when no device has the name, and the tests use it without checking, so the name must exist
    // in the sample.
    GPaperHandlingDevice* inputDevice(const char* name) {
        GPaperHandlingDevice* found = nullptr;
        forEachMember(
            sheet().deviceData().findById(kPaperHandlingDevicesId), [&](MPersistent& member) {
                auto* device = static_cast<GPaperHandlingDevice*>(&member);
                // The class is tested first, so name() is called on real devices only. The walk
                // does not stop at a hit; of two devices with one name the last would be returned.
                if (member.isA() == GPaperHandlingDevice::kClassId && device->name() == name) {
                    found = device;
                }
            });
        return found;
    }
    // With false there is still a table, but an empty one; that is the case of a table without
    // assignments.
    void putFormTable(bool assigned) {
        auto* table = new GFormToTrayDatabase(kFormToTrayDatabaseId);
        if (assigned) {
            // One assignment of any kind is enough here, since the tests only need the table not
            // to be empty.
            table->assign(23, 15, 11104);
        }
        // The old table is taken out before the new one goes in, so a lookup by id cannot find the
        // old one. Removing hands the object to the caller, who deletes it; deleting null does
        // nothing.
        delete sheet().settings().removeById(kFormToTrayDatabaseId);
        sheet().settings().insert(table);
    }
};

TEST_F(PaperSourceListTest, TheTraysOfTheInstalledInputDevicesAreListedInOrder) {
    GMarbonisPaperTrayFeature trays(guardian());
    std::vector<std::int16_t> ids;
    std::vector<std::string> names;
    ASSERT_TRUE(trays.trayList(ids, &names));
    // Tray 3 is known to the printer but belongs to a device that is not installed yet.
    EXPECT_EQ(ids, (std::vector<std::int16_t>{7, 15, 1, 4})) << "not the unit's tray 3";
    EXPECT_EQ(names,
              (std::vector<std::string>{"Automatically Select", "Tray 1", "Tray 2", "Manual Feed"}))
        << "the tray map's names for empty display strings";
    // The 99 must be gone afterwards: the list is replaced, not added to. The names may be left
    // out by passing null.
    ids = {99};
    ASSERT_TRUE(trays.trayList(ids, nullptr));
    EXPECT_EQ(ids.size(), 4u);

    // Installing the device is enough; the same feature object lists its tray on the next call.
    inputDevice("Tray3_500")->setInstalled(1);
    ASSERT_TRUE(trays.trayList(ids, &names));
    EXPECT_EQ(ids, (std::vector<std::int16_t>{7, 15, 1, 4, 3}));
    EXPECT_EQ(names.back(), "Tray 3");
}

TEST_F(PaperSourceListTest, ATrayOrderListsItsMembersEachTime) {
    // The tray number is the member's value, not its object id, which is 0 throughout. Of the five
    // members, 1 and both 15s are listed; the 7 is a text, and 99 is no tray of an installed
    // device. Trays 7 and 4 exist but are not named in the order, so they are missing.
    setTrayOrder({new GValueAttribute(1, 0), new GValueAttribute(15, 0),
                  new GStringAttribute("7", 0), new GValueAttribute(15, 0),
                  new GValueAttribute(99, 0)});
    GMarbonisPaperTrayFeature trays(guardian());
    std::vector<std::int16_t> ids;
    ASSERT_TRUE(trays.trayList(ids, nullptr));
    EXPECT_EQ(ids, (std::vector<std::int16_t>{1, 15, 15})) << "a text member is skipped";
    // An order that is there but empty gives an empty list with success; the list does not fall
    // back to all installed trays.
    setTrayOrder({});
    ASSERT_TRUE(trays.trayList(ids, nullptr));
    EXPECT_TRUE(ids.empty());

    delete sheet().deviceData().removeById(kPaperHandlingDevicesId);
    std::vector<std::string> names{"x"};
    // Without the device list the call fails, yet it still empties the names, so no old entry is
    // left for the caller.
    EXPECT_FALSE(trays.trayList(ids, &names));
    EXPECT_TRUE(names.empty());
}

TEST_F(PaperSourceListTest, ADisplayStringNamesItsTrayAndAnUnmappedTrayIsListedUnnamed) {
    forEachMember(inputDevice("Input"), [](MPersistent& member) {
        auto& tray = static_cast<GTray&>(member);
        if (tray.id() == 15) {
            tray.setDisplayString(GDisplayString(0, "Podajnik boczny", nullptr));
        }
    });
    // Tray 9 has neither a display string nor an entry in the tray map. The plain value added next
    // to it is no tray and must not appear.
    inputDevice("Input")->findMember(1)->insert(new GTray("Tray 9", 9, 0));
    inputDevice("Input")->findMember(1)->insert(new GValueAttribute(5, 0));
    GMarbonisPaperTrayFeature feature(guardian());
    std::vector<std::int16_t> ids;
    std::vector<std::string> names;
    ASSERT_TRUE(feature.trayList(ids, &names));
    EXPECT_EQ(ids, (std::vector<std::int16_t>{7, 15, 1, 4, 9}));
    EXPECT_EQ(names[1], "Podajnik boczny");
    // The unnamed tray keeps its place with an empty name, so that ids and names stay parallel and
    // an index fits both.
    EXPECT_EQ(names[4], "");
}

TEST_F(PaperSourceListTest, AChoiceWritesThePartsTrayAndTheLastChosenSource) {
    set(kDifferentFirstPageId, 1);
    struct Case {
        std::int16_t part;
        std::int16_t backCover, frontCover;
        std::int16_t chosen;
        std::int32_t key;
        std::int32_t expected;
    };
    // Three rules meet here. A cover whose choice is 0 gets 19 whatever is chosen. A choice from 1
    // to 51 is stored as it is: 51 passes. Anything outside that range becomes 7, as 52, 0 and -3
    // show.
    const Case cases[] = {
        {0, 0, 0, 15, kPaperSourceId, 15},     {1, 0, 0, 1, kOtherSourceId, 1},
        {4, 0, 0, 51, kLastPageSourceId, 51},  {2, 0, 0, 15, kBackCoverSourceId, 19},
        {2, 1, 0, 15, kBackCoverSourceId, 15}, {3, 0, 0, 4, kFrontCoverSourceId, 19},
        {3, 0, 2, 4, kFrontCoverSourceId, 4},  {0, 0, 0, 52, kPaperSourceId, 7},
        {0, 0, 0, 0, kPaperSourceId, 7},       {0, 0, 0, -3, kPaperSourceId, 7},
    };
    GMarbonisPaperTrayFeature trays(guardian());
    for (const Case& c : cases) {
        // Puts the sources back, so a value stored by the row before cannot pass for the result of
        // this one.
        write(kPaperSourceId, 7);
        write(kBackCoverSourceId, 7);
        write(kFrontCoverSourceId, 7);
        write(kBackCoverChoiceId, c.backCover);
        write(kFrontCoverOnId, c.frontCover);
        choosePart(c.part);
        trays.setValue(c.chosen);
        EXPECT_EQ(valueOf(c.key), c.expected) << "part " << c.part << " tray " << c.chosen;
        // The last chosen source keeps the raw choice, even where the part's own source was
        // corrected: for 52 it holds 52 while the part gets 7.
        EXPECT_EQ(valueOf(kLastChosenSourceId), c.chosen);
        EXPECT_EQ(trays.value(), c.expected);
    }
    // A part the list never writes: nothing but the last chosen source; shown as the first
    // page's tray.
    choosePart(6);
    trays.setValue(15);
    EXPECT_EQ(valueOf(kPaperSourceId), 7);
    EXPECT_EQ(valueOf(kLastChosenSourceId), 15);
    EXPECT_EQ(trays.value(), 7);
}

TEST_F(PaperSourceListTest, TheStateFollowsThePartAndItsRestriction) {
    set(kDifferentFirstPageId, 1);
    GMarbonisPaperTrayFeature trays(guardian());
    GSettingsAccessor uiState = guardian().uiStateAccessor();
    struct Case {
        std::int16_t part;
        std::int16_t cover;       // 920 or 1218 for the cover parts
        bool assignments;         // the form-to-tray table assigns something
        std::int16_t restriction; // 0x40000073 or 0x400000B8 for the cover parts, else the
                                  // part's own state
        std::int16_t expected;
    };
    // Parts 0, 1 and 4 simply follow their own state. A cover part is hidden (2) when its choice
    // is 0. With choice 2 the form table alone decides: greyed (1) with assignments, usable (0)
    // without, even if the restriction is 1. With another choice the restriction alone decides.
    // Part 5 has no rule and stays usable.
    const Case cases[] = {
        {0, 0, false, 0, 0}, {0, 0, false, 1, 1}, {1, 0, false, 2, 2}, {4, 0, false, 1, 1},
        {2, 0, true, 1, 2},  {2, 2, true, 0, 1},  {2, 2, false, 1, 0}, {2, 1, false, 1, 1},
        {2, 1, true, 0, 0},  {3, 0, false, 0, 2}, {3, 2, true, 0, 1},  {3, 3, false, 1, 1},
        {3, 1, false, 0, 0}, {5, 1, true, 1, 0},
    };
    for (const Case& c : cases) {
        putFormTable(c.assignments);
        // The cover that is not under test is set to 0, so only the current part's own choice can
        // affect the row.
        write(kBackCoverChoiceId, c.part == 2 ? c.cover : 0);
        write(kFrontCoverOnId, c.part == 3 ? c.cover : 0);
        for (const std::int32_t key :
             {kFirstPageSourceStateId, kOtherPagesSourceStateId, kLastPageSourceStateId,
              kBackCoverSourceStateId, kFrontCoverSourceStateId}) {
            // All five states are cleared first; the restriction of the row before would otherwise
            // still be set for another part.
            uiState.setInt(key, 0);
        }
        // Part 5 ends up at the last page's key. Its expected 0 with a restriction of 1 shows that
        // this state is not applied to it.
        const std::int32_t stateKey = c.part == 0   ? kFirstPageSourceStateId
                                      : c.part == 1 ? kOtherPagesSourceStateId
                                      : c.part == 2 ? kBackCoverSourceStateId
                                      : c.part == 3 ? kFrontCoverSourceStateId
                                                    : kLastPageSourceStateId;
        uiState.setInt(stateKey, c.restriction);
        choosePart(c.part);
        EXPECT_EQ(trays.uiState(), c.expected)
            << "part " << c.part << " cover " << c.cover << " assignments " << c.assignments
            << " restriction " << c.restriction;
    }
    // The last row restricted only the last page's key, so the first page's own state is 0 here
    // and the 1 can only come from the key for the whole list.
    uiState.setInt(kSourceListStateId, 1);
    choosePart(0);
    EXPECT_EQ(trays.uiState(), 1) << "the whole list restricted";
}

TEST_F(PaperSourceListTest, TheComboListsTheTraysAndFollowsThePart) {
    set(kDifferentFirstPageId, 1);
    set(kOtherSourceId, 1);
    set(kBackCoverChoiceId, 2);
    set(kBackCoverSourceId, 15);
    // The settings above were made first, so that filling the combo already finds a different tray
    // for each part.
    GMarbonisPaperTrayWrapper wrapper(guardian());
    wrapper.setDialog(page());
    wrapper.refresh(0);
    const GDlgItem combo(page(), GMarbonisPaperTrayWrapper::kComboId);
    EXPECT_EQ(comboTexts(combo), (std::vector<std::string>{"Automatically Select", "Tray 1",
                                                           "Tray 2", "Manual Feed"}));
    // Each item carries its tray number, and selection goes by that number, not by position.
    EXPECT_EQ(comboData(combo), (std::vector<LONG>{7, 15, 1, 4}));
    EXPECT_EQ(combo.comboSelectedData(), 7);

    // Switching the part re-selects that part's tray.
    newBatch();
    choosePart(1);
    wrapper.refresh(0);
    EXPECT_EQ(combo.comboSelectedData(), 1);
    choosePart(2);
    putFormTable(true);
    wrapper.refresh(0);
    EXPECT_EQ(combo.comboSelectedData(), 15);
    // The cover choice is 2 and the table now has an assignment, which gives state 1: the tray is
    // still shown but cannot be changed.
    EXPECT_FALSE(IsWindowEnabled(combo.window())) << "greyed for the cover with assignments";
    EXPECT_TRUE(IsWindowVisible(combo.window()));

    // The user's choice; no selection writes automatic selection.
    choosePart(0);
    wrapper.refresh(0);
    combo.comboSetCurSel(3);
    // Position 3 carries tray 4, and the message stores it both for the part and as the last
    // chosen source.
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, GMarbonisPaperTrayWrapper::kComboId,
                                LONG(DWORD(CBN_SELCHANGE) << 16)),
              1);
    EXPECT_EQ(valueOf(kPaperSourceId), 4);
    EXPECT_EQ(valueOf(kLastChosenSourceId), 4);
    EXPECT_EQ(
        wrapper.onMessage(WM_COMMAND, GMarbonisPaperTrayWrapper::kComboId, LONG(DWORD(7) << 16)),
        0);
    combo.comboSetCurSel(WORD(-1));
    wrapper.readControls();
    // 19 lies within 1 to 51, so it is stored unchanged in both settings and not turned into 7.
    EXPECT_EQ(valueOf(kPaperSourceId), 19);
    EXPECT_EQ(valueOf(kLastChosenSourceId), 19);

    // The list is rebuilt on a watched change only.
    setTrayOrder({new GValueAttribute(4, 0)});
    // The tray order was put straight into the device data, which the refresh does not notice. The
    // combo therefore still shows its four old trays.
    newBatch();
    wrapper.refresh(0);
    EXPECT_EQ(combo.comboGetCount(), 4);
    // The paper size is one of the watched settings. Its change makes the next refresh rebuild the
    // list, which then picks up the new tray order as well.
    write(kPaperSizeId, 23);
    wrapper.refresh(0);
    EXPECT_EQ(comboData(combo), (std::vector<LONG>{4}));
}

} // namespace

namespace {

// Works on the plain sheet without the page fixture, so what it reads are the sample's own
// settings.
class SamplePaperSourceTest : public PlatformTest {};

// The sample's own settings hold the parts' keys but the first page's: the first page's
// source is shown from the fixture only.
TEST_F(SamplePaperSourceTest, TheSampleSettingsHoldThePartsSourcesAndTheLastChosenOne) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    GMarbonisPaperTrayFeature trays(guardian);
    GSettingsAccessor settings = guardian.settingsAccessor();
    for (const std::int32_t key : {kOtherSourceId, kBackCoverSourceId, kFrontCoverSourceId,
                                   kLastPageSourceId, kLastChosenSourceId}) {
        // Starts at 0, so a lookup that leaves it untouched cannot look like the automatic tray.
        std::int32_t tray = 0;
        EXPECT_TRUE(settings.getInt(key, tray)) << key;
        EXPECT_EQ(tray, sample::kAutomaticTray) << key;
    }
    EXPECT_FALSE(settings.contains(kPaperSourceId));
    // Part 1 is chosen because its source exists in the sample, while the first page's does not.
    ASSERT_TRUE(guardian.uiStateAccessor().setInt(kPagePartChoiceId, 1));
    trays.setValue(15);
    std::int32_t tray = 0;
    settings.getInt(kOtherSourceId, tray);
    EXPECT_EQ(tray, 15);
    settings.getInt(kLastChosenSourceId, tray);
    EXPECT_EQ(tray, 15);
    // Filled beforehand, so that the empty text afterwards proves the setting was found and read.
    std::string media = "x";
    EXPECT_TRUE(settings.getString(kFrontCoverMediaTypeId, media));
    EXPECT_EQ(media, "");
}

} // namespace
