// The access and configuration rules: a sheet without the right to store system settings, the
// watermark details, the configuration mode, job retention and the hard disk, and the printer
// variant after a change of an installed option.
#include "foundation/SettingIds.h"
#include "platform/win16/Modules.h"
#include "resources/ResourceModule.h"
#include "tests/ui/ConstraintSheet.h"
#include "ui/GBiDiConstraint.h"
#include "ui/GBundleConstraint.h"
#include "ui/GDiskConstraint.h"
#include "ui/GWatermarkFontConstraint.h"
#include "ui/GWriteAccessConstraint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the rules on a small sheet and compares the states, messages and values they leave behind.
// A test puts its starting settings, adds the rules, then propagates: 1 forces the rules to run
// with nothing changed, 0 lets them react only to what was written since. Cases in a loop reset
// the sheet so that rules and settings of one don't reach the next. The last test needs no sheet
// and checks that the message ids have texts in the string table.
class AccessConstraintsTest : public ConstraintSheet {
protected:
    // The two rules in their order on a sheet of the flags, with the page part and the
    // watermark flag.
    void runAccess(DWORD sheetFlags, std::int16_t part, std::int16_t watermarkFlag) {
        // The reset comes first so that the sheet is then made with this case's flags; the
        // settings below must follow, as they belong to the new sheet.
        resetSheet();
        sheet(sheetFlags);
        put(kWatermarkFlagId, watermarkFlag);
        setState(kPagePartChoiceId, part);
        add<GWriteAccessConstraint>();
        add<GWatermarkFontConstraint>();
        // Forced, because the settings were only put in place and no change was written that would
        // start the rules.
        guardian().propagate(1);
    }
    std::vector<std::int32_t> accessEntries() {
        // The order here is the order of the numbers in each case's entries, so both must change
        // together.
        return {state(kCustomSizeButtonStateId), state(kWriteAccessMessageId),
                state(kFirstPartAccessStateId),  state(kQuicksetAccessStateId),
                state(kQuicksetAccessMessageId), state(kWatermarkAccessStateId),
                state(kWatermarkAccessMessageId)};
    }
};

TEST_F(AccessConstraintsTest, ARestrictedSheetMarksWhatStoresSystemSettings) {
    struct Case {
        const char* name;
        DWORD flags;
        std::int16_t part;
        std::int16_t watermarkFlag;
        std::vector<std::int32_t> entries;
    };
    // In the flags, the mode is 2 or 3, 4 means per-user quick sets and 8 the watermark
    // restriction. Flags 2 | 4 = 6 free the quick sets (0, 0), while 3 | 4 = 7 keep them
    // restricted (1, 5137). A watermark flag of 1 lifts only the last pair, and another page part
    // clears only the third entry.
    const Case cases[] = {
        {"mode 2, first part", 2, 0, 0, {1, 5137, 1, 1, 5137, 1, 7416}},
        {"mode 2, watermark flag", 2, 0, 1, {1, 5137, 1, 1, 5137, 0, 0}},
        {"mode 2, other part", 2, 1, 0, {1, 5137, 0, 1, 5137, 1, 7416}},
        {"mode 2, per-user quick sets", 2 | 4, 0, 0, {1, 5137, 1, 0, 0, 1, 7416}},
        {"mode 3, per-user quick sets", 3 | 4, 0, 0, {1, 5137, 1, 1, 5137, 1, 7416}},
        {"mode 0", 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {"mode 0, watermark restriction", 8, 0, 0, {0, 0, 0, 0, 0, 1, 7416}},
    };
    for (const Case& c : cases) {
        runAccess(c.flags, c.part, c.watermarkFlag);
        EXPECT_EQ(accessEntries(), c.entries) << c.name;
    }
}

TEST_F(AccessConstraintsTest, TheWatermarkRuleWithoutThePaperPagesState) {
    // The flag is 0, as in the restricted cases above, but neither the page part state nor the
    // write access rule is set up, so the flag alone must not restrict.
    put(kWatermarkFlagId, 0);
    add<GWatermarkFontConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(state(kWatermarkAccessStateId), 0) << "no state: no restriction";
    EXPECT_EQ(state(kWatermarkAccessMessageId), 0);
}

TEST_F(AccessConstraintsTest, TheConfigurationModeBecomesMessages) {
    struct Case {
        bool present;
        std::int16_t mode;
        std::vector<std::int32_t> entries; // 31, 32, 33, 34
    };
    // A missing status counts like mode 0: state 1 with message 5144. Mode 2 posts message 5136
    // but leaves its state at 0.
    const Case cases[] = {{false, 0, {0, 0, 1, 5144}},
                          {true, 1, {0, 0, 0, 0}},
                          {true, 2, {0, 5136, 0, 0}},
                          {true, 0, {0, 0, 1, 5144}}};
    for (const Case& c : cases) {
        // Makes sure the first case really runs without the status, whatever the sheet starts
        // with.
        removeAll(kAgentUpdateStatusId);
        if (c.present) {
            put(kAgentUpdateStatusId, c.mode);
        }
        add<GBiDiConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(
            (std::vector<std::int32_t>{state(kConfigurationStateId), state(kConfigurationMessageId),
                                       state(kBidiStateId), state(kBidiMessageId)}),
            c.entries)
            << c.present << " " << c.mode;
        resetSheet();
    }
}

TEST_F(AccessConstraintsTest, JobRetentionFollowsTheHardDisk) {
    struct Case {
        std::int16_t retentionReset; // 519 of the defaults
        std::int16_t disk;           // 239 written
        std::int32_t offered;        // 441 after
        std::int32_t mode;           // 287 after
    };
    // With the disk added, the offer comes from the defaults (1) and mode 2 stays. With it
    // removed, the offer drops to 0, and the mode falls to 0 only where the defaults' reset value
    // is 1.
    const Case cases[] = {{1, 1, 1, 2}, {1, 0, 0, 0}, {0, 0, 0, 2}};
    for (const Case& c : cases) {
        auto* defaults = new GAttributeComposite(0);
        defaults->insert(new GValueAttribute(1, kJobStorageAvailableId));
        defaults->insert(new GValueAttribute(c.retentionReset, kJobRetentionResetId));
        sheet().driver().setBaseSettings(defaults);
        // Starts at the opposite of the value written later, so that the write is a real change.
        put(kHardDiskInstalledId, c.disk == 1 ? 0 : 1);
        put(kJobStorageAvailableId, 0);
        put(kRetentionModeId, 2);
        add<GDiskConstraint>();
        guardian().propagate(0);
        // Where the disk starts installed, a rule that ran here would already have raised the
        // offer to the default 1.
        EXPECT_EQ(value(kJobStorageAvailableId), 0) << "nothing changed, not forced";
        write(kHardDiskInstalledId, c.disk);
        guardian().propagate(0);
        EXPECT_EQ(value(kJobStorageAvailableId), c.offered) << c.disk;
        EXPECT_EQ(value(kRetentionModeId), c.mode) << c.disk << c.retentionReset;
        resetSheet();
    }
}

TEST_F(AccessConstraintsTest, WithoutDefaultsTheDiskOffersNoRetention) {
    // With no defaults to read, even an installed disk turns the offer from 1 to 0.
    sheet().driver().makesDefaults = false;
    put(kHardDiskInstalledId, 1);
    put(kJobStorageAvailableId, 1);
    add<GDiskConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(value(kJobStorageAvailableId), 0);
}

TEST_F(AccessConstraintsTest, AnInstalledOptionMakesTheVariantTheUsersOwn) {
    put(kModelBundleId, 8002);
    put(kInstalledMemoryId, 32);
    add<GBundleConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(value(kModelBundleId), 8002) << "forcing alone changes nothing";
    write(kInstalledMemoryId, 64);
    guardian().propagate(0);
    EXPECT_EQ(value(kModelBundleId), 14118);
    // Both writes come before one propagation: the new memory size alone would give 14118 again,
    // but a variant written in the same pass wins.
    write(kModelBundleId, 8003);
    write(kInstalledMemoryId, 96);
    guardian().propagate(0);
    EXPECT_EQ(value(kModelBundleId), 8003) << "the variant chosen in the same pass";
}

} // namespace

namespace {

TEST(ConstraintMessages, TheStringTableHoldsEveryMessageTheRulesPost) {
    const platform::ModuleImage image = resources::resourceModuleImage();
    for (const UINT id : {5108, 5109, 5115, 5135, 5152, 5153, 14120, 14121, 14122, 14123, 14124,
                          5136, 5137, 5144, 7416, 14118}) {
        // Stops at the first missing id, since the at() calls below would throw on one.
        ASSERT_TRUE(image.strings.count(id) == 1) << id;
    }
    // Some messages share their text under separate ids, so an edit to one string must be repeated
    // in its twin.
    EXPECT_EQ(image.strings.at(7416), image.strings.at(5137));
    EXPECT_EQ(image.strings.at(14122), image.strings.at(5109));
    EXPECT_EQ(image.strings.at(14124), image.strings.at(5108));
    EXPECT_NE(image.strings.at(5136).find(" \nKliknij"), std::string::npos) << "a line feed";
    EXPECT_NE(image.strings.at(5137).find(" \ndo zachowania"), std::string::npos);
}

} // namespace
