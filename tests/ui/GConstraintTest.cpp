/*
 * Checks how a constraint raises and clears numbered states in the guardian's UI state, how it
 * searches the lock list in the settings, and which ids the label tables give for a choice. The
 * constraint tests work through the guardian of a sample sheet and compare stored values with the
 * growing change set, so their steps depend on the ones before. The label tables are plain
 * functions of a value; paper and tray names need a guardian, whose maps come from its host
 * driver.
 */
#include "ui/GConstraint.h"

#include "foundation/GEnumAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"
#include "ui/ChoiceLabels.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::int32_t kState = 0x40000099;

// check gets an empty body, so that the tests can call raiseTo, clearKey and listHasValue on their
// own.
class TestConstraint : public GConstraint {
public:
    using GConstraint::GConstraint;
    void check(const std::vector<std::int32_t>&, std::int16_t) override {}
};

std::int32_t stateOf(GGuardian& guardian, std::int32_t key) {
    // A start value no test expects, so a key that getInt leaves unfilled cannot pass for 0.
    std::int32_t value = -99;
    guardian.uiStateAccessor().getInt(key, value);
    return value;
}

TEST(ConstraintTest, RaiseAndClearWriteTheUiStateAndReportOnlyChanges) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    TestConstraint constraint(guardian);
    EXPECT_EQ(constraint.hook(), 0);

    constraint.raiseTo(kState, 1);
    EXPECT_EQ(stateOf(guardian, kState), 1);
    EXPECT_TRUE(guardian.changeSet().empty()) << "a created entry is not reported";
    // Raising 1 to 2 is one change; asking for 1 afterwards does nothing, so the set has one
    // record.
    constraint.raiseTo(kState, 2);
    constraint.raiseTo(kState, 1);
    EXPECT_EQ(stateOf(guardian, kState), 2) << "never lowered";
    EXPECT_EQ(guardian.changeSet().size(), 1u);

    constraint.clearKey(kState);
    EXPECT_EQ(stateOf(guardian, kState), 0);
    EXPECT_EQ(guardian.changeSet().size(), 2u);
    constraint.raiseTo(kState, 1);
    EXPECT_EQ(stateOf(guardian, kState), 1);
    ASSERT_EQ(guardian.changeSet().size(), 3u) << "0 to 1 is reported";
    EXPECT_EQ(guardian.changedKeys().back(), kState);

    // Clearing a key without an entry stores 0 unreported. Raising one takes the value as it is,
    // even -3, since there is no old value to exceed.
    constraint.clearKey(kState + 1);
    EXPECT_EQ(stateOf(guardian, kState + 1), 0);
    EXPECT_EQ(guardian.changeSet().size(), 3u);
    constraint.raiseTo(kState + 2, -3);
    EXPECT_EQ(stateOf(guardian, kState + 2), -3);
}

TEST(ConstraintTest, TheLockListCountsValueMembersOnly) {
    SheetFixture sheet;
    TestConstraint constraint(sheet.guardian());
    // removeById hands the member over, so it must be deleted here; the loop runs until no list of
    // that id is left.
    while (MPersistent* stored = sheet.settings().removeById(kLockListId)) {
        delete stored;
    }
    EXPECT_FALSE(constraint.listHasValue(0)) << "no list";
    sheet.settings().insert(node(kLockListId, {text(0, "5"), value(0, -2), value(0, 5)}));
    EXPECT_TRUE(constraint.listHasValue(5)) << "past the string member";
    EXPECT_TRUE(constraint.listHasValue(-2)) << "sign-extended";
    // The stored -2 keeps its sign when widened, so 65534, its 16-bit pattern, is no match.
    EXPECT_FALSE(constraint.listHasValue(0xFFFE));
    EXPECT_FALSE(constraint.listHasValue(7));

    delete sheet.settings().removeById(kLockListId);
    auto* choices = new GEnumAttribute(kLockListId);
    choices->insert(value(0, 9));
    choices->insert(value(0, 7));
    sheet.settings().insert(choices);
    EXPECT_TRUE(constraint.listHasValue(7)) << "a choice list too";
}

TEST(ChoiceLabelsTest, TablesAnswerTheirIdsAndMinusOneOutside) {
    struct Case {
        std::int32_t (*table)(std::int32_t);
        std::int32_t value;
        std::int32_t id;
    };
    // Gaps matter as much as the ends: 3 lies between 1 and 16 pages per sheet but has no label,
    // and so gives -1.
    const Case cases[] = {
        {resolutionLabelId, 0, 12120},
        {resolutionLabelId, 5, 12131},
        {resolutionLabelId, 7, 16022},
        {resolutionLabelId, 8, 12133},
        {resolutionLabelId, 9, -1},
        {bookletLabelId, 0, 11032},
        {bookletLabelId, 8, 11040},
        {bookletLabelId, 9, 11098},
        {bookletLabelId, 11, 13625},
        {bookletLabelId, 14, 13624},
        {bookletLabelId, -1, -1},
        {pagesPerSheetLabelId, 1, 16010},
        {pagesPerSheetLabelId, 16, 16015},
        {pagesPerSheetLabelId, 3, -1},
        {pageOrderLabelId, 3, 11050},
        {memoryLabelId, 2, 14002},
        {memoryLabelId, 3, -1},
        {baseModelLabelId, 7, 13000},
        {baseModelLabelId, 12, 13005},
        {baseModelLabelId, 6, -1},
        {emptyChoiceLabelId, 0, 11150},
        {emptyChoiceLabelId, 1, -1},
        {emptyChoiceLabelId, 5, 11157},
        {twoStateLabelIdA, 1, 11302},
        {twoStateLabelIdB, 0, 11351},
        {twoStateLabelIdC, 1, 16021},
        {twoStateLabelIdC, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table(c.value), c.id) << c.value;
    }
}

TEST(ChoiceLabelsTest, PaperAndTrayNamesComeFromTheGuardiansMaps) {
    SheetFixture sheet;
    EXPECT_EQ(paperNameStringId(sample::kA4, sheet.guardian()), 1001);
    EXPECT_EQ(paperNameStringId(sample::kOffsetLetter, sheet.guardian()), 1003);
    EXPECT_EQ(paperNameStringId(777, sheet.guardian()), -1);
    EXPECT_EQ(trayNameStringId(15, sheet.guardian()), 2002);
    EXPECT_EQ(trayNameStringId(777, sheet.guardian()), -1);
    // A zeroed block holds no driver reference, so the guardian has nothing to fill its maps from.
    std::array<std::uint8_t, uihost::kSize> bytes{};
    const GGuardian alone{uihost::UiHostBlock(bytes.data(), bytes.size())};
    EXPECT_EQ(paperNameStringId(sample::kA4, alone), -1) << "no host driver: empty maps";
}

} // namespace
