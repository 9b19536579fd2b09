// The paper-source map of the printer picture: the areas a point hits, the seed points of the
// highlight, the tray the page part reads and writes, and the shared values of the picture.
#include "ui/GSourcemapFeature.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/ui/PaperPartsPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace platform;

namespace {

class GSourcemapFeatureTest : public PaperPartsPage {
protected:
    // Takes a point relative to the picture's origin and adds the origin before asking the
    // feature, so the tables below hold for whatever origin is set.
    std::int16_t hitAt(GSourcemapFeature& map, INT16 x, INT16 y) {
        // The origin comes packed, x in the low word and y in the high word. For (5, -4) it is
        // 0xFFFC0005, and the cast to INT16 turns 0xFFFC back into -4, so the relative point (40,
        // 100) is tested as (45, 96).
        const DWORD at = map.origin();
        return map.hitTest({INT16(INT16(at & 0xFFFF) + x), INT16(INT16(at >> 16) + y)});
    }
};

TEST_F(GSourcemapFeatureTest, PointsHitTheTraysRelativeToTheOriginInTheOrderOfTheAreas) {
    setText(kTrayDeviceNameId, "XXXX1");
    GSourcemapFeature map(guardian());
    // The negative y shows that packing keeps the sign and does not spill into x.
    map.setOrigin(5, -4);
    EXPECT_EQ(map.origin(), 0xFFFC0005u);
    struct Case {
        INT16 x, y;
        std::int16_t withUnit, withoutUnit;
    };
    // Each row gives a relative point and the region expected with the name "XXXX1" and with an
    // empty name; -1 means no hit. Left and top edges belong to an area, right and bottom edges do
    // not: x = 7 hits tray 6 but x = 90 is outside it, and y = 158 still hits the unit's area but
    // y = 159 does not.
    const Case cases[] =
        {
            {40, 100, 6, 6}, // in both upper areas: tray 6 is tested first
            {7, 72, 6, 6},   // left and top edges inside
            {6, 72, -1, -1},  {20, 120, 1, 1},  {88, 135, 1, 1},
            {90, 100, 3, -1}, // right edge of tray 6 and right of tray 1: the unit's area
            {89, 110, 3, -1}, {8, 158, 3, -1},  {92, 120, -1, -1},
            {8, 159, -1, -1}, {90, 72, -1, -1}, {0, 0, -1, -1},
        };
    for (const Case& c : cases) {
        EXPECT_EQ(hitAt(map, c.x, c.y), c.withUnit) << c.x << "," << c.y;
    }
    // The same feature is asked again, so the hit test must follow the name as it is now and not
    // as it was at construction. Only the points that gave 3 change, to -1.
    writeText(kTrayDeviceNameId, "");
    for (const Case& c : cases) {
        EXPECT_EQ(hitAt(map, c.x, c.y), c.withoutUnit) << c.x << "," << c.y;
    }
    // Locked by the UI state: nothing is hit.
    writeText(kTrayDeviceNameId, "XXXX1");
    // The name is put back first, so that the lock alone can explain the misses.
    ASSERT_TRUE(guardian().uiStateAccessor().setInt(kSourceListStateId, 1));
    for (const Case& c : cases) {
        EXPECT_EQ(hitAt(map, c.x, c.y), -1) << c.x << "," << c.y;
    }
}

TEST_F(GSourcemapFeatureTest, SeedPointsAndThePictureStateOfTheLowerUnit) {
    GSourcemapFeature map(guardian());
    const std::pair<std::int16_t, POINT> seeds[] = {{1, {43, 108}}, {3, {43, 131}}, {6, {43, 92}},
                                                    {18, {43, 92}}, {19, {0, 0}},   {0, {0, 0}},
                                                    {-1, {0, 0}},   {2, {0, 0}}};
    for (const auto& [region, expected] : seeds) {
        // Starts at a value that no case expects, so a region without a seed point passes only if
        // the call really writes (0, 0).
        POINT seed{7, 7};
        map.regionSeedPoint(region, seed);
        EXPECT_EQ(seed.x, expected.x) << region;
        EXPECT_EQ(seed.y, expected.y) << region;
    }
    EXPECT_EQ(map.pictureState(), 0) << "no name";
    EXPECT_EQ(map.setting213(), 2) << "absent";
    // The name is compared exactly: another case, a trailing space or a missing last character all
    // give state 0, and only "XXXX1" gives 2.
    for (const auto& [name, state] : {std::pair{"XXXX1", 2},
                                      {"xxxx1", 0},
                                      {"XXXX1 ", 0},
                                      {"XXXX", 0},
                                      {"Tray3_500", 0},
                                      {"", 0}}) {
        SheetFixture sheet;
        // The old entry goes before the new one comes in, so that two attributes never share the
        // id. The removed object is the caller's to delete.
        delete sheet.settings().removeById(kTrayDeviceNameId);
        sheet.settings().insert(new GStringAttribute(name, kTrayDeviceNameId));
        sheet.settings().insert(new GValueAttribute(5, kOutputBinOptionId));
        GSourcemapFeature other(sheet.guardian());
        EXPECT_EQ(other.pictureState(), state) << name;
        EXPECT_EQ(other.setting213(), 5);
    }
}

TEST_F(GSourcemapFeatureTest, TheNameOfAnotherKindIsNoLowerUnit) {
    set(kTrayDeviceNameId, 1);
    GSourcemapFeature map(guardian());
    EXPECT_EQ(map.pictureState(), 0);
}

TEST_F(GSourcemapFeatureTest, ThePagePartsTrayIsReadAndAClickSwitchesItsCoverOn) {
    set(kPaperSourceId, 4);
    set(kOtherSourceId, 15);
    set(kBackCoverSourceId, 1);
    set(kFrontCoverSourceId, 3);
    set(kLastPageSourceId, 6);
    GSourcemapFeature map(guardian());
    EXPECT_EQ(map.selectedRegion(), 4) << "the part is made: the first page";
    EXPECT_EQ(guardian().uiStateAccessor().getIntOr(kPagePartChoiceId, -9), 0);
    struct Case {
        std::int16_t part;
        std::int16_t region;
    };
    // Parts 2 and 3 give 0 although their sources hold 1 and 3, because their covers are not
    // switched on. Parts 5 and -1 lie outside the range and give 0 as well.
    for (const Case& c :
         {Case{1, 15}, Case{2, 0}, Case{3, 0}, Case{4, 6}, Case{5, 0}, Case{-1, 0}}) {
        choosePart(c.part);
        EXPECT_EQ(map.selectedRegion(), c.region) << c.part;
    }
    write(kBackCoverChoiceId, 1);
    write(kFrontCoverOnId, 1);
    choosePart(2);
    EXPECT_EQ(map.selectedRegion(), 1);
    choosePart(3);
    EXPECT_EQ(map.selectedRegion(), 3);

    // Both covers are switched off again, so that a switch found on afterwards can only come from
    // the click.
    write(kBackCoverChoiceId, 0);
    write(kFrontCoverOnId, 0);
    choosePart(2);
    map.selectRegion(6);
    EXPECT_EQ(valueOf(kBackCoverSourceId), 6);
    // A click stores the tray and also sets the cover's own switch to 2, not to the 1 written
    // above. The other cover's switch stays at 0.
    EXPECT_EQ(valueOf(kBackCoverChoiceId), 2);
    EXPECT_EQ(valueOf(kFrontCoverOnId), 0);
    choosePart(3);
    map.selectRegion(1);
    EXPECT_EQ(valueOf(kFrontCoverSourceId), 1);
    EXPECT_EQ(valueOf(kFrontCoverOnId), 2);
    choosePart(4);
    map.selectRegion(3);
    EXPECT_EQ(valueOf(kLastPageSourceId), 3);
    choosePart(0);
    map.selectRegion(1);
    EXPECT_EQ(valueOf(kPaperSourceId), 1);
    EXPECT_EQ(valueOf(kOtherSourceId), 15);
    // A part outside 0 to 4 writes nothing.
    choosePart(9);
    // The new batch starts after the part is chosen, because choosing a part is itself a watched
    // change and would make hasChanged return 1.
    newBatch();
    guardian().beginChanges(0);
    map.selectRegion(6);
    EXPECT_EQ(map.hasChanged(), 0);
    guardian().endChanges();
}

TEST_F(GSourcemapFeatureTest, TheWatchedSettingsMakeAChange) {
    // The name exists, empty, before the batch starts, so the later write changes a setting that
    // is already there.
    setText(kTrayDeviceNameId, "");
    GSourcemapFeature map(guardian());
    newBatch();
    guardian().beginChanges(0);
    EXPECT_EQ(map.hasChanged(), 0);
    write(kPaperSizeId, 2);
    EXPECT_EQ(map.hasChanged(), 0) << "not watched";
    writeText(kTrayDeviceNameId, "XXXX1");
    EXPECT_EQ(map.hasChanged(), 1);
    guardian().endChanges();
    // Reading the region creates the part's setting. This comes before the new batch, so that only
    // the choice of part 1 counts as the change.
    map.selectedRegion(); // makes the part
    newBatch();
    guardian().beginChanges(0);
    choosePart(1);
    EXPECT_EQ(map.hasChanged(), 1) << "the page part, in the UI state";
    guardian().endChanges();
}

TEST_F(GSourcemapFeatureTest, SharedValuesAreMadeWithTheirDefaultsAndWrittenInPairs) {
    GSourcemapFeature map(guardian());
    GSettingsAccessor state = guardian().uiStateAccessor();
    const std::int32_t keys[] = {0x4000004A, 0x4000004B, 0x4000004C, 0x4000004D,
                                 0x4000004E, 0x4000004F, 0x40000050, 0x40000051};
    for (const std::int32_t key : keys) {
        EXPECT_FALSE(state.contains(key)) << key;
    }
    // The five getters create all eight keys on first use. The handles take a pair each, a lower
    // and an upper half, while the count and the drawn state take one key each.
    EXPECT_EQ(map.pictureBitmap(), 0);
    EXPECT_EQ(map.savedBitmap(), 0);
    EXPECT_EQ(map.memoryContext(), 0);
    EXPECT_EQ(map.useCount(), 0);
    EXPECT_EQ(map.drawnState(), -1);
    for (const std::int32_t key : keys) {
        EXPECT_TRUE(state.contains(key)) << key;
    }
    EXPECT_EQ(state.getIntOr(0x40000051, 0), -1);
    map.setPictureBitmap(0x1234);
    // 0xFEDC does not fit a signed 16-bit value and is stored as -292. The getter must widen it
    // without the sign to give 65244 again.
    map.setSavedBitmap(0xFEDC);
    map.setMemoryContext(0x0321);
    map.setUseCount(2);
    map.setDrawnState(2);
    EXPECT_EQ(map.pictureBitmap(), 0x1234);
    EXPECT_EQ(map.savedBitmap(), 0xFEDC) << "16 bits, stored signed";
    EXPECT_EQ(map.memoryContext(), 0x0321);
    EXPECT_EQ(map.useCount(), 2);
    EXPECT_EQ(map.drawnState(), 2);
    // The upper halves stay 0 even for 0xFEDC; carrying its sign over would leave -1 there.
    for (const std::int32_t upper : {0x4000004B, 0x4000004D, 0x4000004F}) {
        EXPECT_EQ(state.getIntOr(upper, -9), 0) << upper;
    }
    // A second feature of the sheet sees the same values.
    GSourcemapFeature other(guardian());
    EXPECT_EQ(other.memoryContext(), 0x0321);
}

} // namespace
