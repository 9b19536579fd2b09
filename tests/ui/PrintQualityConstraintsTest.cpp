// The print-quality rules: resolution enhancement at 1200 dpi, sending the page or the
// graphics as raster, and TrueType fonts as bitmaps with and without the printer's capability.
#include "foundation/GCapabilities.h"
#include "foundation/SettingIds.h"
#include "tests/ui/ConstraintSheet.h"
#include "ui/GREtConstraint.h"
#include "ui/GRasterConstraint.h"
#include "ui/GTTConstraint.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Each test writes settings, adds the constraint under test to the guardian, calls propagate(1)
// and compares the messages and states that were posted with fixed numbers. Where a rule also
// changes settings, value() reads them back afterwards. The constraints share one sheet and one
// guardian, so the loops over independent cases end with resetSheet() and add the constraint again
// for the next case. Settings have to be in place before propagate, because the results are read
// straight after it.
class PrintQualityConstraintsTest : public ConstraintSheet {
protected:
    void resolution(std::int16_t x, std::int16_t y) {
        put(kXResolutionId, x);
        put(kYResolutionId, y);
    }
    // One page, no watermark, normal size, no booklet, no fitting, the mode and text in black.
    void plainJob(std::int16_t mode, std::int16_t textAsBlack) {
        put(kPagesPerSheetId, 1);
        putText(kWatermarkNameId, "");
        put(kScaleId, 100);
        put(kBookletId, 0);
        put(kFitToSizeId, 0);
        put(kRasterModeId, mode);
        put(kTextAsBlackId, textAsBlack);
    }
    // The six entries: the messages on text in black, page and graphics as raster, then their
    // states.
    std::vector<std::int32_t> rasterEntries() {
        return {state(kTextAsBlackMessageId),    state(kPageRasterMessageId),
                state(kGraphicsRasterMessageId), state(kTextAsBlackStateId),
                state(kPageRasterStateId),       state(kGraphicsRasterStateId)};
    }
    // The printer's paper-change capability set with bit 0, or without it.
    void bitmapCapability(bool on) {
        MPersistent* composite = sheet().driver().capabilityComposite();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(composite, nullptr);
        // The old set is taken out and deleted first, so that the composite holds one entry under
        // this id. Deleting is harmless when there was none.
        delete composite->removeById(kPaperChangeCapabilitiesId);
        // The set without the capability is not empty but holds bit 1, so the tests show that bit
        // 0 itself counts and not the mere presence of a set.
        composite->insert(on ? new GCapabilities(kPaperChangeCapabilitiesId, 16, {0})
                             : new GCapabilities(kPaperChangeCapabilitiesId, 16, {1}));
    }
};

TEST_F(PrintQualityConstraintsTest, EnhancementIsOffAt1200By1200Only) {
    struct Case {
        std::int16_t x;
        std::int16_t y;
        std::int32_t state;
        std::int32_t message;
    };
    // The middle case has 1200 on one axis only and must stay silent: both axes have to be 1200
    // before 5152 is posted.
    for (const Case& c : {Case{600, 600, 0, 0}, Case{1200, 600, 0, 0}, Case{1200, 1200, 1, 5152}}) {
        resolution(c.x, c.y);
        add<GREtConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(state(kEnhancementStateId), c.state) << c.x << "x" << c.y;
        EXPECT_EQ(state(kEnhancementMessageId), c.message) << c.x << "x" << c.y;
        resetSheet();
    }
}

TEST_F(PrintQualityConstraintsTest, EnhancementOutsideTheResolutionCompositeSaysNothing) {
    resolution(1200, 1200);
    add<GREtConstraint>();
    guardian().propagate(1);
    // Proves that the rule does post on this sheet, so the zeros further down mean that the
    // message was withdrawn.
    ASSERT_EQ(state(kEnhancementMessageId), 5152);
    // A profile holding the two resolutions, and no composite 249 or one of another kind.
    removeAll(kResolutionId);
    // Both values are still 1200, but they now lie outside the composite that the rule reads. A
    // lookup by key alone would still find them and post 5152.
    putComposite(kDeviceSettingsId, {new GValueAttribute(1200, kXResolutionId),
                                     new GValueAttribute(1200, kYResolutionId)});
    // The missing composite has to be tried first, because the second round leaves a plain value
    // under its id.
    for (const bool otherKind : {false, true}) {
        if (otherKind) {
            put(kResolutionId, 1200);
        }
        guardian().propagate(1);
        EXPECT_EQ(state(kEnhancementStateId), 0) << otherKind;
        EXPECT_EQ(state(kEnhancementMessageId), 0) << otherKind;
    }
}

TEST_F(PrintQualityConstraintsTest, RasterModesAndTheOptionsThatExcludeThem) {
    struct Case {
        const char* name;
        std::int16_t mode;
        std::int16_t textAsBlack;
        std::int32_t other; // an option that excludes raster, set to 1 (0: none)
        std::vector<std::int32_t> entries;
        std::int32_t modeAfter;
        std::int32_t textAsBlackAfter;
    };
    // Raster as the mode gives way to the excluding option: mode 3 with two pages ends as 0 with
    // 14122 on all three entries. Text in black gives way to page raster instead: mode 3 stays,
    // the text setting drops from 1 to 0 and its state becomes 1. With a watermark, 14121 takes
    // the place of 14120 although text in black is still set.
    const Case cases[] = {
        {"graphics raster, text black", 2, 1, 0, {14120, 14120, 0, 0, 1, 0}, 2, 1},
        {"graphics raster", 2, 0, 0, {0, 0, 0, 0, 0, 0}, 2, 0},
        {"page raster", 3, 1, 0, {14123, 14123, 14123, 1, 0, 0}, 3, 0},
        {"page raster, two pages", 3, 0, kPagesPerSheetId, {14122, 14122, 14122, 0, 1, 1}, 0, 0},
        {"automatic, a watermark", 0, 1, kWatermarkNameId, {14121, 14121, 14121, 0, 1, 1}, 0, 1},
        {"automatic, scaled", 0, 0, kScaleId, {14124, 14124, 14124, 0, 1, 1}, 0, 0},
        {"automatic, booklet", 0, 0, kBookletId, {5115, 5115, 5115, 0, 1, 1}, 0, 0},
        {"automatic, fitted", 0, 0, kFitToSizeId, {5135, 5135, 5135, 0, 1, 1}, 0, 0},
        {"automatic, text black", 0, 1, 0, {14120, 14120, 0, 0, 1, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        // The neutral job is written first and one option is then put over it, so the message can
        // be traced to that option.
        plainJob(c.mode, c.textAsBlack);
        if (c.other == kWatermarkNameId) {
            putText(kWatermarkNameId, "Draft");
        } else if (c.other == kPagesPerSheetId) {
            // Pages per sheet are neutral at 1 and the scale at 100, so these two need 2 and 50 to
            // exclude raster; booklet and fitting are neutral at 0 and take 1.
            put(kPagesPerSheetId, 2);
        } else if (c.other != 0) {
            put(c.other, c.other == kScaleId ? 50 : 1);
        }
        add<GRasterConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(rasterEntries(), c.entries) << c.name;
        EXPECT_EQ(value(kRasterModeId), c.modeAfter) << c.name;
        EXPECT_EQ(value(kTextAsBlackId), c.textAsBlackAfter) << c.name;
        resetSheet();
    }
}

TEST_F(PrintQualityConstraintsTest, AFallBackToAutomaticPostsOnlyInTheNextPass) {
    plainJob(3, 0);
    put(kPagesPerSheetId, 2);
    add<GRasterConstraint>();
    std::vector<std::int32_t> seen;
    // The recorder notes the message each time it is run, which makes the separate passes inside
    // one propagate call visible. In the first, mode 3 is set back to 0 and nothing is posted; in
    // the next, the mode is already 0 and two pages give 14122.
    guardian().addConstraint(new RecordingConstraint(guardian(), [&](RecordingConstraint&, int) {
        seen.push_back(state(kTextAsBlackMessageId));
    }));
    guardian().propagate(1);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0) << "nothing in the pass that fell back";
    EXPECT_EQ(seen[1], 14122);
    EXPECT_EQ(value(kRasterModeId), 0);
}

TEST_F(PrintQualityConstraintsTest, RasterRuleRunsOnlyOnItsWatchedSettings) {
    plainJob(0, 0);
    put(kPagesPerSheetId, 2);
    add<GRasterConstraint>();
    guardian().propagate(1);
    ASSERT_EQ(state(kGraphicsRasterMessageId), 14122);
    // The booklet is read but not watched: after the reset nothing is posted again.
    write(kBookletId, 1);
    guardian().propagate(0);
    EXPECT_EQ(rasterEntries(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
    // With two pages, booklet and scale 50 all set, the message is 14122 and not the scale's
    // 14124, so the page count is judged before the scale.
    write(kScaleId, 50);
    guardian().propagate(0);
    EXPECT_EQ(state(kGraphicsRasterMessageId), 14122) << "the scale is watched";
}

TEST_F(PrintQualityConstraintsTest, TrueTypeAsBitmapsByTheCapability) {
    struct Case {
        bool capability;
        std::int16_t mode;
        std::int16_t scale;
        std::int16_t pages;
        std::int16_t fit;
        std::int16_t booklet;
        std::int32_t message;
    };
    // With the capability only page raster, mode 3, blocks the option, whatever the other settings
    // are. Without it the first match wins in the order scale, pages, fitting, booklet: scale 50
    // gives 5108 although all four apply. Fitting counts only at 1, so the last case, with 2,
    // passes on to the booklet's 5115.
    const Case cases[] = {
        {true, 3, 50, 2, 1, 1, 5153},   {true, 2, 50, 2, 1, 1, 0},
        {false, 3, 100, 1, 0, 0, 0},    {false, 0, 50, 2, 1, 1, 5108},
        {false, 0, 100, 2, 1, 1, 5109}, {false, 0, 100, 1, 1, 1, 5135},
        {false, 0, 100, 1, 2, 1, 5115},
    };
    for (const Case& c : cases) {
        bitmapCapability(c.capability);
        put(kRasterModeId, c.mode);
        put(kScaleId, c.scale);
        put(kPagesPerSheetId, c.pages);
        put(kFitToSizeId, c.fit);
        put(kBookletId, c.booklet);
        put(kTrueTypeAsBitmapId, 1);
        // The profile's value starts at 1, so that a blocking rule can be seen turning it to 0
        // while the user's own setting stays 1.
        putComposite(kDeviceSettingsId, {new GValueAttribute(1, kDeviceTrueTypeAsBitmapId)});
        add<GTTConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(state(kTrueTypeAsBitmapMessageId), c.message) << c.capability << c.mode;
        EXPECT_EQ(state(kTrueTypeAsBitmapStateId), c.message != 0 ? 1 : 0);
        EXPECT_EQ(value(kDeviceTrueTypeAsBitmapId), c.message != 0 ? 0 : 1) << "the profile's";
        EXPECT_EQ(value(kTrueTypeAsBitmapId), 1) << "the choice itself is kept";
        resetSheet();
    }
}

TEST_F(PrintQualityConstraintsTest, NoCapabilitySetIsNoCapability) {
    MPersistent* composite = sheet().driver().capabilityComposite();
    ASSERT_NE(composite, nullptr);
    delete composite->removeById(kPaperChangeCapabilitiesId);
    EXPECT_FALSE(add<GTTConstraint>().hasBitmapCapability());
    bitmapCapability(true);
    // A newly built constraint is asked, so its answer cannot stem from the time before the set
    // was inserted.
    EXPECT_TRUE(GTTConstraint(guardian()).hasBitmapCapability());
}

} // namespace
