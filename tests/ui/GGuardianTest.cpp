/*
 * Builds a guardian over a host block and checks the trees, the copied lists and the record of
 * changes it then offers. Most tests let SheetFixture supply the block and its trees; one builds a
 * block by hand that leads to nothing. The settings tree is shared between fixture and guardian,
 * so a test prepares it before the first call of guardian(), while the change record belongs to
 * the guardian and grows with each recordChange.
 */
#include "ui/GGuardian.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Serves twice: as an old state that must vanish when the guardian is made, and as a key that an
// empty sheet refuses to store.
constexpr std::int32_t kStaleStateKey = 0x40000099;

// Counts at every depth by calling itself for each member; the root passed in is not counted
// itself. For the tree of the first test, the template's own 283 gives 1 and the one nested in
// 0x7100 gives 1, so 2.
int countMembers(const MPersistent& tree, std::int32_t id) {
    int count = 0;
    forEachMember(&tree, [&](const MPersistent& member) {
        count += (member.objectId() == id ? 1 : 0) + countMembers(member, id);
    });
    return count;
}

TEST(GuardianTest, ConstructionReplacesEveryStoredUiStateSubtreeByAnEmptyOne) {
    SheetFixture sheet;
    // The sample's template holds a 283 of its own; a device mode may bring another, nested,
    // with old states that a lookup would find first.
    sheet.settings().insert(node(0x7100, {node(kUIStateId, {value(kStaleStateKey, 2)})}));
    // Counted before guardian() is called, since the next count expects the subtrees to be
    // replaced by then.
    ASSERT_EQ(countMembers(sheet.settings(), kUIStateId), 2);

    GGuardian& guardian = sheet.guardian();
    EXPECT_EQ(countMembers(sheet.settings(), kUIStateId), 1);
    EXPECT_FALSE(guardian.settingsAccessor().contains(kStaleStateKey));
    const MPersistent* state = guardian.uiStateAccessor().composite();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->isA(), GAttributeComposite::kClassId);
    EXPECT_EQ(state->entries(), 0);
    // The accessor must point at the node inside the settings tree, not at a copy, or states
    // written through it would be lost to lookups there.
    EXPECT_EQ(state, findSetting(&sheet.settings(), kUIStateId));
}

TEST(GuardianTest, TheFactoriesCoverTheTreesOfTheBlock) {
    SheetFixture sheet(0x0F);
    GGuardian& guardian = sheet.guardian();
    EXPECT_EQ(guardian.hostInterface(), &sheet.driver());
    EXPECT_EQ(guardian.sheetMode(), 3);
    EXPECT_EQ(guardian.batchWindow(), 0);
    EXPECT_EQ(guardian.customMediaEntry(16400, 600, 600), nullptr);
    // Copies of the host's lists.
    ASSERT_NE(sheet.driver().idMappings(), nullptr);
    EXPECT_EQ(guardian.paperIdMapping().entries(), sheet.driver().idMappings()->entries());
    EXPECT_NE(&guardian.paperIdMapping(), sheet.driver().idMappings());
    ASSERT_NE(sheet.driver().osTrayMap(), nullptr);
    EXPECT_EQ(guardian.trayMap().entries(), sheet.driver().osTrayMap()->entries());
    EXPECT_NE(&guardian.trayMap(), sheet.driver().osTrayMap());

    EXPECT_EQ(guardian.settingsAccessor().composite(), &sheet.settings());
    EXPECT_FALSE(guardian.settingsAccessor().readOnly());
    EXPECT_EQ(guardian.deviceDataAccessor().composite(), &sheet.deviceData());
    EXPECT_TRUE(guardian.deviceDataAccessor().readOnly());
    EXPECT_TRUE(guardian.deviceDataAccessor().contains(kMediaPoolId));
    EXPECT_FALSE(guardian.uiStateAccessor().readOnly());
    GSettingsAccessor defaults = guardian.defaultsAccessor();
    EXPECT_TRUE(defaults.readOnly());
    ASSERT_NE(defaults.composite(), nullptr);
    EXPECT_NE(defaults.composite(), &sheet.settings()) << "a tree of its own";
    EXPECT_TRUE(defaults.contains(kPaperSizeId));
}

TEST(GuardianTest, ABlockThatNamesNothingGivesAnEmptySheet) {
    std::array<std::uint8_t, uihost::kSize> bytes{};
    bytes[2] = 0x55; // a reference no table entry has
    GGuardian guardian{uihost::UiHostBlock(bytes.data(), bytes.size())};
    EXPECT_EQ(guardian.hostInterface(), nullptr);
    EXPECT_EQ(guardian.settingsAccessor().composite(), nullptr);
    EXPECT_EQ(guardian.uiStateAccessor().composite(), nullptr);
    EXPECT_EQ(guardian.deviceDataAccessor().composite(), nullptr);
    EXPECT_EQ(guardian.defaultsAccessor().composite(), nullptr);
    // An accessor with no tree behind it reports the write as failed.
    EXPECT_FALSE(guardian.uiStateAccessor().setInt(kStaleStateKey, 1));
    EXPECT_EQ(guardian.sheetMode(), 0);
    EXPECT_EQ(guardian.paperIdMapping().entries(), 0);
    EXPECT_EQ(guardian.reloadSettings(), 0);
    EXPECT_EQ(guardian.updateConfiguration(), 0);
    EXPECT_EQ(guardian.forwardPageMessage(1, 2, 3, 4), 0);
    // Unlike the zeros around it, the result without any resolution is the largest signed 16-bit
    // number.
    EXPECT_EQ(guardian.lowestSquareResolution(), 0x7FFF);
    EXPECT_EQ(guardian.isPclXl(), 0);
    EXPECT_FALSE(guardian.putUIStateEntry(new GValueAttribute(1, kStaleStateKey)));
}

TEST(GuardianTest, ChangesAreRecordedAsCopiesNewestFirst) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    GValueAttribute paper(5, kPaperSizeId);
    guardian.recordChange(&paper, nullptr);
    // Altering the same object between two records shows that the first record keeps 5 and does
    // not follow it to 6.
    paper.setValue(6);
    guardian.recordChange(&paper, std::make_unique<GGuardian::GAttributeSelection::KeyPath>(
                                      GGuardian::GAttributeSelection::KeyPath{362}));
    GValueAttribute orientation(0, kOrientationId);
    guardian.recordChange(&orientation, nullptr);

    ASSERT_EQ(guardian.changeSet().size(), 3u);
    const auto* newest = guardian.changeSet()[0]->attribute();
    // Index 0 is the newest change, so the first of the three is at index 2.
    const auto* first = static_cast<const GValueAttribute*>(guardian.changeSet()[2]->attribute());
    EXPECT_EQ(newest->objectId(), kOrientationId);
    EXPECT_EQ(first->value(), 5) << "the value when it was recorded";
    EXPECT_NE(first, &paper);
    // The keys run oldest first, the reverse of changeSet(), and a key changed twice is listed
    // twice.
    EXPECT_EQ(guardian.changedKeys(),
              (std::vector<std::int32_t>{kPaperSizeId, kPaperSizeId, kOrientationId}));

    // The newest change of the key decides.
    const GGuardian::GAttributeSelection::KeyPath path{362};
    const GGuardian::GAttributeSelection::KeyPath other{363};
    EXPECT_TRUE(guardian.selectionMatches(kPaperSizeId, &path));
    // The older change of this key had no path, but the newer one has {362}, so a null path no
    // longer matches.
    EXPECT_FALSE(guardian.selectionMatches(kPaperSizeId, nullptr));
    EXPECT_FALSE(guardian.selectionMatches(kPaperSizeId, &other));
    EXPECT_TRUE(guardian.selectionMatches(kOrientationId, nullptr));
    EXPECT_FALSE(guardian.selectionMatches(kOrientationId, &path));
    // A key that was never recorded matches nothing, not even a null path.
    EXPECT_FALSE(guardian.selectionMatches(kResolutionId, nullptr));
}

} // namespace
