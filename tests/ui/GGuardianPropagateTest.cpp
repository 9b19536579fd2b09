// The guardian runs its constraints over the changed keys to a fixed point.
#include "ui/GGuardian.h"

#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Each test hands the guardian constraints that log every check with its keys, flag and batch
// window, then starts a propagation and compares the logs. A script can write to the UI state
// during a check, which is what makes another pass necessary. A pass sees the keys collected
// before it began, and the run ends when a pass leaves no new ones or the cap is reached. The
// constraints are created with new and not deleted here, since they are passed to the guardian.
constexpr std::int32_t kState = 0x40000099;
constexpr std::int32_t kOther = 0x4000009A;

using Keys = std::vector<std::int32_t>;

// A UI-state write through the constraint's owner (created on the first write, reported after).
void write(RecordingConstraint& constraint, std::int32_t key, std::int32_t value) {
    constraint.owner().uiStateAccessor().setInt(key, value);
}

TEST(GuardianPropagateTest, PassesRunUntilNothingChanges) {
    struct Case {
        const char* what;
        bool keyBefore;
        std::int16_t force;
        RecordingConstraint::Script script;
        int resets;
        std::vector<Keys> checks;
    };
    // With force 0 and no keys nothing runs, not even a reset. Force 1 gives one pass over an
    // empty list. In the last case pass 1 starts empty, its write of 5 over 0 adds the key, and
    // pass 2 sees that key, writes nothing and ends the run.
    const std::vector<Case> cases = {
        {"no keys, force 0", false, 0, {}, 0, {}},
        {"force 1", false, 1, {}, 1, {Keys{}}},
        {"a key changed before", true, 0, {}, 1, {Keys{kOther}}},
        {"a write in pass 1",
         false,
         1,
         [](RecordingConstraint& c, int check) {
             if (check == 1) {
                 write(c, kOther, 5);
             }
         },
         1,
         {Keys{}, Keys{kOther}}},
    };
    for (const Case& c : cases) {
        SheetFixture sheet;
        GGuardian& guardian = sheet.guardian();
        // Were the entry not there yet, the script's write of 5 would be the one that creates it,
        // would go unreported, and no second pass would follow.
        guardian.uiStateAccessor().setInt(kOther, 0); // created, not reported
        if (c.keyBefore) {
            guardian.uiStateAccessor().setInt(kOther, 1);
        }
        auto* scripted = new RecordingConstraint(guardian, c.script);
        auto* second = new RecordingConstraint(guardian);
        guardian.addConstraint(scripted);
        guardian.addConstraint(second);
        guardian.propagate(c.force);
        // The second constraint runs after the scripted one but logs the same keys: a write made
        // during pass 1 does not reach the constraints still to be checked in that pass. Both also
        // see the original force value in later passes.
        for (const RecordingConstraint* constraint : {scripted, second}) {
            EXPECT_EQ(constraint->resets, c.resets) << c.what;
            std::vector<Keys> keys;
            for (const RecordingConstraint::Check& check : constraint->checks) {
                keys.push_back(check.keys);
                EXPECT_EQ(check.flag, c.force) << c.what;
            }
            EXPECT_EQ(keys, c.checks) << c.what;
        }
        EXPECT_TRUE(guardian.changedKeys().empty()) << c.what;
    }
}

TEST(GuardianPropagateTest, TheCapStopsAKeyChangedEveryPass) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    guardian.uiStateAccessor().setInt(kState, 0);
    auto* flipper = new RecordingConstraint(
        guardian, [](RecordingConstraint& c, int check) { write(c, kState, check % 2); });
    guardian.addConstraint(flipper);
    guardian.propagate(1);
    // Checks count from 1 and write check % 2, so the state goes 0, 1, 0, 1 and changes in each
    // pass. The cap ends this after check 101, an odd number, which leaves 1. The pending key is
    // dropped, not kept for the next run.
    EXPECT_EQ(flipper->checks.size(), 101u);
    EXPECT_EQ(flipper->resets, 1);
    std::int32_t last = -1;
    guardian.uiStateAccessor().getInt(kState, last);
    EXPECT_EQ(last, 1) << "the value of the last pass stays";
    EXPECT_TRUE(guardian.changedKeys().empty());
}

TEST(GuardianPropagateTest, ARequestFromInsideTheRunReturnsAndItsChangesComeNextPass) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    guardian.uiStateAccessor().setInt(kState, 0);
    auto* nested = new RecordingConstraint(guardian, [](RecordingConstraint& c, int check) {
        if (check == 1) {
            write(c, kState, 1);
            // The inner request returns at once even though it asks for force 1. Had it run passes
            // of its own, there would be more than two checks or a second reset.
            c.owner().propagate(1);
        }
    });
    guardian.addConstraint(nested);
    guardian.propagate(1);
    ASSERT_EQ(nested->checks.size(), 2u);
    EXPECT_EQ(nested->checks[1].keys, Keys{kState});
    EXPECT_EQ(nested->resets, 1);
}

TEST(GuardianPropagateTest, ARevertIsSeenByTheNextPropagation) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    auto* constraint = new RecordingConstraint(guardian);
    guardian.addConstraint(constraint);
    const std::int16_t paper = settingValue(&sheet.settings(), kPaperSizeId).value_or(0);
    guardian.beginChanges(1);
    ASSERT_TRUE(guardian.settingsAccessor().setInt(kPaperSizeId, paper + 1));
    guardian.revertChanges();
    // Force is 0, so this pass runs because the revert listed the key as changed.
    guardian.propagate(0);
    ASSERT_EQ(constraint->checks.size(), 1u);
    EXPECT_EQ(constraint->checks[0].keys, Keys{kPaperSizeId});
    EXPECT_EQ(settingValue(&sheet.settings(), kPaperSizeId), paper);
}

TEST(GuardianPropagateTest, TheFirstPageMessageRunsOneForcedPassWithThePageAsBatchWindow) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    auto* constraint = new RecordingConstraint(guardian);
    guardian.addConstraint(constraint);
    guardian.forwardPageMessage(0x31, 0x110, 0, 0);
    guardian.forwardPageMessage(0x32, 0x111, 0, 0);
    ASSERT_EQ(constraint->checks.size(), 1u);
    EXPECT_EQ(constraint->checks[0].flag, 1);
    EXPECT_EQ(constraint->checks[0].batchWindow, 0x31);
    EXPECT_EQ(guardian.batchWindow(), 0) << "restored";

    // An open batch keeps its window.
    SheetFixture other;
    // A second sheet is needed because the first guardian has already used up its first message
    // and would run no further pass.
    GGuardian& inBatch = other.guardian();
    auto* seen = new RecordingConstraint(inBatch);
    inBatch.addConstraint(seen);
    inBatch.beginChanges(0x40);
    inBatch.forwardPageMessage(0x31, 0x110, 0, 0);
    ASSERT_EQ(seen->checks.size(), 1u);
    EXPECT_EQ(seen->checks[0].batchWindow, 0x40);
    EXPECT_EQ(inBatch.batchWindow(), 0x40);
}

} // namespace
