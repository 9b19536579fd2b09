// The custom paper size feature: the limits, the working size and the named sizes the host
// driver adds and removes, the unit, unique names; and the guardian's media of a custom size.
#include "ui/GCustomFeature.h"

#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "platform/win16/Profile.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/support/PlatformTest.h"
#include "ui/GGuardian.h"
#include "ui/GPaperSizeFeature.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace papersheet;

namespace {

// 0x4001, the first id of the custom range. With the 999 ids of a full list the range ends at
// 17383; the pseudo sizes 17386 and 17387 lie above it.
constexpr std::int16_t kFirstId = 16385;

class CustomFeature : public PlatformTest {
protected:
    // sheet is a member and so already built when this runs; the resource module is loaded only
    // here and freed before the platform is torn down.
    void SetUp() override {
        PlatformTest::SetUp();
        registerDriverResourceModule();
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
    }
    void TearDown() override {
        freeResourceModule();
        PlatformTest::TearDown();
    }
    std::int32_t setting(std::int32_t key) {
        std::int32_t value = -1;
        sheet.guardian().settingsAccessor().getInt(key, value);
        return value;
    }
    void list(GCustomMediaSize* size) { sheet.customList().insert(size); }
    // The pointers belong to the list and may be dead after a save or delete, so the tests call
    // this anew after such a step. The class is tested before the cast, because a list can hold
    // other members.
    std::vector<const GCustomMediaSize*> listed() {
        std::vector<const GCustomMediaSize*> sizes;
        forEachMember(&sheet.customList(), [&](const MPersistent& member) {
            if (member.isA() == GCustomMediaSize::kClassId) {
                sizes.push_back(static_cast<const GCustomMediaSize*>(&member));
            }
        });
        return sizes;
    }
    // A working size of the name and dimensions, in hundredths of an inch.
    void work(GCustomFeature& custom, const std::string& name, std::uint32_t width,
              std::uint32_t height) {
        // Starts from paper 1, because the setters have nothing to write to until a working size
        // exists.
        custom.loadWorkingSize(1);
        custom.setWorkingName(name);
        custom.setWorkingWidth(width);
        custom.setWorkingHeight(height);
    }

    PaperSheet sheet;
};

TEST_F(CustomFeature, TheLimitsComeFromThePseudoSizesOfTheTraysUnit) {
    {
        // Limits are in hundredths of an inch: 1800 / 600 is 3 inches, so 300. 11.667 inches gives
        // 1166.7, which rounds up to 1167.
        GCustomFeature custom(sheet.guardian());
        EXPECT_EQ(custom.minWidth(), 300u) << "1800 dots at 600 dpi";
        EXPECT_EQ(custom.minHeight(), 500u);
        EXPECT_EQ(custom.maxWidth(), 1167u) << "11.667 inches rounded";
        EXPECT_EQ(custom.maxHeight(), 1500u);
    }
    setValue(sheet.settings(), kCustomSizeTrayId, 15);
    EXPECT_EQ(GCustomFeature(sheet.guardian()).maxWidth(), 1167u) << "a main tray";
    setValue(sheet.settings(), kCustomSizeTrayId, 3);
    GCustomFeature unit(sheet.guardian());
    EXPECT_EQ(unit.minWidth(), 400u) << "the optional unit's tray: 17387";
    EXPECT_EQ(unit.maxWidth(), 850u) << "and 17386";
    EXPECT_EQ(unit.maxHeight(), 1100u);
}

TEST_F(CustomFeature, SavingStoresTheSizeUprightUnderTheFirstFreeIdAndReplacesItsName) {
    GCustomFeature custom(sheet.guardian());
    // 1400 by 900 is wider than high, so it is stored turned, as 900 by 1400.
    work(custom, "Karta", 1400, 900);
    ASSERT_EQ(custom.saveWorkingSize(), 1);
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0]->sizeId(), kFirstId);
    EXPECT_EQ(listed()[0]->dimensions(), (GMediaDimensions{900, 1400}));
    EXPECT_EQ(custom.workingSizeId(), kFirstId) << "the working size is the stored one";
    EXPECT_TRUE(custom.isWorkingSizeSaved());

    // Only the working size changes here, which is why it no longer counts as saved. It was turned
    // upright by the save too: the new width 500 goes with height 1400, not 900.
    custom.setWorkingWidth(500);
    EXPECT_FALSE(custom.isWorkingSizeSaved());
    ASSERT_EQ(custom.saveWorkingSize(), 1);
    ASSERT_EQ(listed().size(), 1u) << "the same name replaces the listed size";
    EXPECT_EQ(listed()[0]->dimensions(), (GMediaDimensions{500, 1400}));
}

TEST_F(CustomFeature, AFullListAddsNothing) {
    // Fills 16385 to 17383, every id a new size could take.
    for (std::int16_t id = kFirstId; id <= kLastUserPaperSize; ++id) {
        list(customSize(id, "Rozmiar " + std::to_string(id), 800, 1000));
    }
    GCustomFeature custom(sheet.guardian());
    work(custom, "Karta", 900, 1100);
    EXPECT_EQ(custom.saveWorkingSize(), 0);
    EXPECT_EQ(listed().size(), 999u);
    // A failed save returns 0 and loses nothing: the name is kept, and the id is 0 as for a size
    // not yet stored.
    EXPECT_EQ(custom.workingName(), "Karta") << "the working size stays";
    EXPECT_EQ(custom.workingSizeId(), 0);
}

TEST_F(CustomFeature, UniqueNamesAreNumbered) {
    list(customSize(kFirstId, "Karta", 800, 1000));
    list(customSize(kFirstId + 1, "Karta #2", 800, 1000));
    list(customSize(kFirstId + 2, "Karta #3", 800, 1000));
    GCustomFeature custom(sheet.guardian());
    std::string name = "Karta";
    // Numbering starts at 2 and takes the first free number: #2 and #3 are listed, so #4.
    custom.makeUniqueName(name);
    EXPECT_EQ(name, "Karta #4");
    name = "karta";
    custom.makeUniqueName(name);
    EXPECT_EQ(name, "karta") << "names are compared exactly";
}

TEST_F(CustomFeature, DeletingTheCurrentPaperFallsBackToTheDefaultsPaper) {
    list(customSize(kFirstId, "Karta", 800, 1000));
    list(customSize(kFirstId + 1, "Pocztówka", 400, 600));
    setValue(sheet.settings(), kPaperSizeId, kFirstId);
    setValue(sheet.settings(), kSecondPaperSizeId, kFirstId);
    GCustomFeature custom(sheet.guardian());
    custom.loadWorkingSize(kFirstId);
    EXPECT_EQ(custom.workingName(), "Karta");
    // Read before the deletion, so the expected paper is the defaults' own and not a number fixed
    // in the test.
    std::int32_t defaultsPaper = 0;
    ASSERT_TRUE(sheet.guardian().defaultsAccessor().getInt(kPaperSizeId, defaultsPaper));
    custom.deleteWorkingSize();
    EXPECT_EQ(setting(kPaperSizeId), defaultsPaper);
    EXPECT_EQ(setting(kSecondPaperSizeId), defaultsPaper) << "the target follows";
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0]->name(), "Pocztówka");
}

TEST_F(CustomFeature, DeletingAnotherSizeKeepsTheCurrentCustomPaperByName) {
    list(customSize(kFirstId, "Karta", 800, 1000));
    list(customSize(kFirstId + 1, "Pocztówka", 400, 600));
    setValue(sheet.settings(), kPaperSizeId, kFirstId + 1);
    GCustomFeature custom(sheet.guardian());
    custom.loadWorkingSize(kFirstId);
    custom.deleteWorkingSize();
    ASSERT_EQ(listed().size(), 1u);
    // The id is taken from the list and not from a constant, so the check holds even if the
    // remaining size gets another number.
    EXPECT_EQ(setting(kPaperSizeId), listed()[0]->sizeId());
    EXPECT_EQ(listed()[0]->name(), "Pocztówka");
}

TEST_F(CustomFeature, TheWorkingSizeOfAPaperAndOfAnUnlistedCustomId) {
    GCustomFeature custom(sheet.guardian());
    custom.loadWorkingSize(kLegal);
    EXPECT_EQ(custom.workingWidth(), 850u);
    EXPECT_EQ(custom.workingHeight(), 1400u);
    EXPECT_EQ(custom.workingName(), "");
    // 0x4100 is 16640, inside the custom range but not listed, so the dimensions of paper 1 are
    // used.
    custom.loadWorkingSize(0x4100);
    EXPECT_EQ(custom.workingWidth(), 850u) << "paper 1, Letter";
    EXPECT_EQ(custom.workingHeight(), 1100u);
    EXPECT_TRUE(sheet.guardian().uiStateAccessor().wasSelected(kCustomSizeTemplateId) ||
                sheet.guardian().settingsAccessor().wasSelected(kCustomSizeTemplateId))
        << "the old working size was reported";
}

TEST_F(CustomFeature, TheWorkingSizeIdIsSetWithoutAReport) {
    GCustomFeature custom(sheet.guardian());
    custom.setWorkingSizeId(0x4005);
    EXPECT_EQ(custom.workingSizeId(), 0) << "nothing without a working size";
    custom.loadWorkingSize(kLegal);
    // Counted after loadWorkingSize, which may report changes itself; only the setter's effect is
    // measured.
    const std::size_t reported = sheet.guardian().changeSet().size();
    custom.setWorkingSizeId(0x4005);
    EXPECT_EQ(custom.workingSizeId(), 0x4005);
    EXPECT_EQ(sheet.guardian().changeSet().size(), reported);
}

TEST_F(CustomFeature, TheUnitConvertsEverySizeAndFollowsTheSetting) {
    list(customSize(kFirstId, "Karta", 900, 1400));
    setValue(sheet.settings(), kSizeUnitId, 0);
    // With the unit setting at 0 the Windows profile decides, and iMeasure 0 is metric. The
    // feature then stores 2, micrometres, as the setting.
    platform::WriteProfileString("intl", "iMeasure", "0");
    GCustomFeature custom(sheet.guardian());
    custom.loadWorkingSize(kFirstId);
    EXPECT_EQ(custom.currentUnit(), GCustomMediaSize::kMicrometres);
    EXPECT_EQ(setting(kSizeUnitId), 2);
    // One hundredth of an inch is 254 micrometres: 900 becomes 228600, 1400 becomes 355600 and the
    // minimum 300 becomes 76200. The factor is whole, so the way back gives 900 and 1400 exactly.
    EXPECT_EQ(listed()[0]->dimensions(), (GMediaDimensions{228600, 355600}));
    EXPECT_EQ(custom.workingWidth(), 228600u);
    EXPECT_EQ(custom.minWidth(), 76200u);
    custom.setUnit(GCustomMediaSize::kHundredthsOfInch);
    EXPECT_EQ(setting(kSizeUnitId), 1);
    EXPECT_EQ(listed()[0]->dimensions(), (GMediaDimensions{900, 1400}));
    EXPECT_EQ(custom.currentUnit(), GCustomMediaSize::kHundredthsOfInch);
}

TEST_F(CustomFeature, ListedMembersOfAnotherClassAndAForeignWorkingSizeArePassedOver) {
    // This member stands first and has the wanted number as its value, so a search without a class
    // test could stop at it.
    sheet.customList().insert(new GValueAttribute(kFirstId, 0));
    list(customSize(kFirstId, "Karta", 900, 1400));
    GCustomFeature custom(sheet.guardian());
    ASSERT_NE(custom.findById(kFirstId), nullptr);
    EXPECT_EQ(custom.findById(kFirstId)->name(), "Karta");
    // nextSize goes on from where the last call stopped, hence the reset; at the end it returns
    // false.
    custom.resetIterator();
    std::string name;
    std::int16_t id = 0;
    EXPECT_TRUE(custom.nextSize(name, id));
    EXPECT_EQ(name, "Karta");
    EXPECT_EQ(id, kFirstId);
    EXPECT_FALSE(custom.nextSize(name, id));

    // Puts an object of another class where the working size is kept: the width reads as 0, the
    // setter does nothing and the save fails without touching the list.
    sheet.guardian().putUIStateEntry(new GValueAttribute(3, kCustomSizeTemplateId));
    EXPECT_EQ(custom.workingWidth(), 0u);
    custom.setWorkingWidth(5);
    EXPECT_EQ(custom.saveWorkingSize(), 0) << "no working size";
    EXPECT_EQ(listed().size(), 1u);
}

TEST_F(CustomFeature, TheStates) {
    GCustomFeature custom(sheet.guardian());
    EXPECT_EQ(custom.uiState(), 0);
    EXPECT_TRUE(custom.isEnabled());
    sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, 1);
    sheet.guardian().uiStateAccessor().setInt(kCustomSizeButtonStateId, 1);
    EXPECT_EQ(custom.uiState(), 2);
    EXPECT_FALSE(custom.isEnabled());
}

TEST_F(CustomFeature, TheGuardianKeepsTheMediaOfTheCustomSizeLookedUp) {
    list(customSize(kFirstId, "Karta", 900, 1400));
    GGuardian& guardian = sheet.guardian();
    // Dots are hundredths of an inch times the resolution over 100: 900 gives 5400 at 600 dpi and
    // 2700 at 300.
    GMedia* media = guardian.customMediaEntry(kFirstId, 600, 600);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->paperSize(), (GPoint{5400, 8400}));
    EXPECT_EQ(media->objectId(), kCustomMediaEntryId);
    EXPECT_EQ(guardian.findUIStateEntry(kCustomMediaEntryId), media);
    // The second lookup takes over the entry under kCustomMediaEntryId, so media is no longer read
    // after this.
    GMedia* again = guardian.customMediaEntry(kFirstId, 300, 300);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->paperSize(), (GPoint{2700, 4200}));
    EXPECT_EQ(guardian.findUIStateEntry(kCustomMediaEntryId), again) << "replaced";

    setValue(sheet.settings(), kPaperSizeId, 0x4100);
    // The lookup has a side effect: a missing custom paper that is the current one is also changed
    // in the settings.
    EXPECT_EQ(guardian.customMediaEntry(0x4100, 600, 600), nullptr);
    EXPECT_EQ(setting(kPaperSizeId), 1) << "an unlisted custom paper falls back to paper 1";
    delete findSetting(&sheet.settings(), kDriverSettingsId)->removeById(kCustomSizesId);
    EXPECT_EQ(guardian.customMediaEntry(kFirstId, 600, 600), nullptr) << "no list";
}

// Stored lists may hold anything: duplicate ids and names, ids outside the custom range, units
// that do not exist, dimensions near 2^32, members of other classes.
TEST_F(CustomFeature, StoredListsOfAnyContentDoNotBreakTheWork) {
    list(customSize(kFirstId, "Karta", 900, 1400));
    list(customSize(kFirstId, "Karta", 0xFFFFFFFF, 0xFFFFFFFE));
    list(new GCustomMediaSize(5, "Zły", 77, 10, 20, kCustomSizeTemplateId));
    // The length 2 is given because the name begins with a zero byte, at which a plain C string
    // would end.
    list(new GCustomMediaSize(-3, std::string("\0\xFF", 2), 3, 0x80000000, 1, 0));
    sheet.customList().insert(new GValueAttribute(kFirstId + 1, 0));
    setValue(sheet.settings(), kPaperSizeId, kFirstId);
    setValue(sheet.settings(), kSizeUnitId, -7);
    GGuardian& guardian = sheet.guardian();
    guardian.beginChanges(1);
    GCustomFeature custom(guardian);
    custom.loadWorkingSize(kFirstId);
    const std::uint16_t unit = custom.currentUnit();
    // There and back again with units 3 and 77 and huge dimensions in the list: the point is that
    // the conversion gets through; no converted value is checked.
    custom.setUnit(GCustomMediaSize::kMicrometres);
    custom.setUnit(unit);
    std::string name = "Karta";
    custom.makeUniqueName(name);
    EXPECT_EQ(name, "Karta #2");
    custom.loadWorkingSize(1);
    custom.setWorkingName(name);
    custom.setWorkingWidth(0xFFFFFFFF);
    custom.setWorkingHeight(3);
    ASSERT_EQ(custom.saveWorkingSize(), 1);
    const std::int16_t added = custom.workingSizeId();
    // 16385 is taken twice, so 16386 is next. The value attribute with that number does not count,
    // because it is no size.
    EXPECT_EQ(added, kFirstId + 1) << "the first id no listed size uses";
    const std::vector<const GCustomMediaSize*> sizes = listed();
    EXPECT_EQ(std::count_if(sizes.begin(), sizes.end(),
                            [&](const GCustomMediaSize* size) { return size->sizeId() == added; }),
              1);
    EXPECT_FALSE(GPaperSizeFeature(guardian).sizeText(true).empty());
    custom.deleteWorkingSize();
    EXPECT_EQ(custom.findByName(name), nullptr);
    guardian.revertChanges();
    guardian.endChanges();
}

} // namespace
