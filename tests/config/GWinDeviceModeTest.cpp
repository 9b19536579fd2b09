// Quality codes of the device mode: print-quality presets and the resolution list.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "config/GWinDeviceMode.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/QualityPresets.h"
#include "tests/support/SampleModelDriver.h"
#include "tests/support/WinDeviceModeStandIn.h"

namespace {

using quality::entry;
using quality::kMediaNameId;
using quality::kTonerId;
using quality::twoPresets;

using Quality = std::pair<std::int16_t, std::int16_t>;
// A hit is answer 1 plus the code, so comparing with this checks both at once. Misses are tested
// through .first alone.
Quality found(std::int16_t quality) {
    return {1, quality};
}

// What qualityToResolution answered together with its three outputs. A -1 left in x, y or variant
// shows that the call did not write that output.
struct Resolution {
    std::int16_t result;
    std::int16_t x;
    std::int16_t y;
    std::int16_t variant;
    bool operator==(const Resolution&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Resolution& r) {
    return out << r.result << " (" << r.x << ", " << r.y << ", " << r.variant << ")";
}

// The mode reads presets and lists from the driver's configuration and compares or changes the job
// settings in the tree. Toner starts at 1, so a change to 0 shows that a preset's outputs were
// applied.
class QualityTest : public ::testing::Test {
protected:
    // Job settings: media name, toner, and a held 323 that no preset's 323 is compared with.
    void SetUp() override {
        ASSERT_NE(driver.printerConfiguration(), nullptr);
        tree.reset(node(360, {text(kMediaNameId, "Plain"), value(kTonerId, 1),
                              node(kResolutionId, {value(kXResolutionId, 300)})}));
    }

    // Inserts add up within a test: a second call leaves the first setting in the configuration.
    void configure(MPersistent* setting) { driver.printerConfiguration()->insert(setting); }

    Resolution toResolution(std::int16_t quality, MPersistent* settings) {
        Resolution r{0, -1, -1, -1};
        r.result = mode.qualityToResolution(settings, quality, r.x, r.y, r.variant);
        return r;
    }
    Resolution toResolution(std::int16_t quality) { return toResolution(quality, tree.get()); }

    // The answer and the code, 0 for the code when none was written.
    Quality toQuality(std::int16_t x, std::int16_t y) {
        std::int16_t quality = 0;
        const std::int16_t result = mode.resolutionToQuality(tree.get(), x, y, quality);
        return {result, quality};
    }

    // The cast is unchecked: it relies on SetUp having put a text under this id.
    void setMediaName(const char* name) {
        static_cast<GStringAttribute*>(tree->findById(kMediaNameId))->setValue(name);
    }
    std::int16_t toner() const { return settingValue(tree.get(), kTonerId).value_or(-99); }

    SampleModelDriver driver{1};
    StandInDeviceMode mode{driver};
    std::unique_ptr<MPersistent> tree;
};

// In a preset, members before the quality code are conditions on the tree and members after it are
// outputs. P1 (-3) asks for the media name "Plain" and outputs toner 0; P2 is code -4.
TEST_F(QualityTest, PresetConditionsDecideAndOutputsApply) {
    configure(twoPresets());
    setMediaName("Photo");
    EXPECT_EQ(toResolution(-3).result, 0) << "P1's condition fails, P2 is another code";
    EXPECT_EQ(toner(), 1);

    setMediaName("Plain");
    EXPECT_EQ(toResolution(-3), (Resolution{1, 600, 600, 1}));
    EXPECT_EQ(toner(), 0) << "P1's output";
    EXPECT_EQ(toResolution(-4), (Resolution{1, 1200, 1200, 2}));
    EXPECT_EQ(toResolution(-2).result, 0);
    EXPECT_EQ(toResolution(-3, nullptr), (Resolution{1, 600, 600, 1})) << "no tree: no condition";
}

// A preset whose conditions and resolution agree but whose outputs differ from the tree is a
// candidate. The first call finds P1 that way, since toner is 1 and P1 wants 0, and so changes the
// tree.
TEST_F(QualityTest, ResolutionToQualityMatchesOrTakesTheCandidate) {
    configure(twoPresets());
    EXPECT_EQ(toQuality(600, 600), found(-3));
    EXPECT_EQ(toner(), 0) << "the candidate P1's outputs are applied";

    // P1 now matches whole: nothing to apply.
    EXPECT_EQ(toQuality(600, 600), found(-3));
    EXPECT_EQ(toQuality(1200, 1200), found(-4));
    EXPECT_EQ(toQuality(300, 300).first, 0);
    // Both axes must agree with the same preset: 600 is P1's x and 1200 is P2's y.
    EXPECT_EQ(toQuality(600, 1200).first, 0);

    setMediaName("Photo");
    EXPECT_EQ(toQuality(600, 600).first, 0) << "P1's condition fails";
}

// Q1's toner 1 already equals the tree's, so if a resolution before the code were ignored, Q1
// would match whole for any size.
TEST_F(QualityTest, PresetResolutionCountsWhereverItStands) {
    // Q1 names its resolution before its code, Q2 after its differing output.
    configure(node(kQualityPresetsId,
                   {node(1, {value(kXResolutionId, 150), value(kYResolutionId, 150),
                             value(kQualityNumberId, -1), value(kTonerId, 1)}),
                    node(2, {value(kQualityNumberId, -2), value(kTonerId, 0),
                             value(kXResolutionId, 300), value(kYResolutionId, 300)})}));
    EXPECT_EQ(toQuality(600, 600).first, 0);
    EXPECT_EQ(toner(), 1) << "nothing applied";
    EXPECT_EQ(toQuality(300, 300), found(-2));
    EXPECT_EQ(toner(), 0) << "Q2, the candidate, applied";
    // Members ahead of the code are written before the code is compared, so Q1's 150 by 150 stays
    // in the outputs although the answer is 0. Q2's 300 stands after its code and is not reached.
    EXPECT_EQ(toResolution(-3), (Resolution{0, 150, 150, -1})) << "Q1's members were written";
}

TEST_F(QualityTest, PresetMembersOfOtherKindsArePassedOver) {
    configure(node(kQualityPresetsId,
                   {value(7, 1),                           // not a composite: no members
                    node(1, {text(kQualityNumberId, "-1"), // a code that is no value
                             value(kTonerId, 5)}),
                    node(2, {value(kTonerId, 1), // condition: holds
                             node(8, {value(kTonerId, 9)}), value(kQualityNumberId, -1),
                             text(kXResolutionId, "600"), value(kMediaNameId, 3),
                             text(kMediaNameId, "Draft"), value(kYResolutionId, 150)})}));
    // The text "600" under the x id is passed over, so x keeps its -1 while y gets 150. Toner
    // stays 1: the 9 lies one level too deep and the 5 belongs to a preset without a usable code.
    EXPECT_EQ(toResolution(-1), (Resolution{1, -1, 150, -1}));
    EXPECT_EQ(*settingText(tree.get(), kMediaNameId), "Draft") << "only the text went to the text";
    EXPECT_EQ(toner(), 1);
    // Its 323 is a text, so any x agrees.
    EXPECT_EQ(toQuality(7, 150), found(-1));
}

// Without presets the code picks by position: -4 is the first entry, -3 the second, -2 the third.
// The plain value between the entries takes up no position, and -1 falls on the third entry
// because there is no fourth.
TEST_F(QualityTest, ResolutionListByPosition) {
    configure(node(kResolutionListId,
                   {entry(600, 600, 1), value(9, 9), entry(1200, 1200, 2), entry(300, 300, 1)}));
    const struct {
        std::int16_t quality;
        Resolution expected;
    } cases[] = {
        {-4, {1, 600, 600, 1}}, {-3, {1, 1200, 1200, 2}}, {-2, {1, 300, 300, 1}},
        {-1, {1, 300, 300, 1}}, {-5, {0, -1, -1, -1}},    {0, {0, -1, -1, -1}},
        {600, {0, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toResolution(c.quality), c.expected) << c.quality;
    }
    EXPECT_EQ(toner(), 1) << "the tree is not touched";
}

// Going from resolution to quality, a list entry counts by its own code, not its position. For
// 1200 by 1200 the first entry has no code and is passed over, then -3 is met before -4.
TEST_F(QualityTest, ResolutionListGivesTheFirstEntryWithACode) {
    EXPECT_EQ(toResolution(-4).result, 0) << "no list";
    EXPECT_EQ(toQuality(600, 600).first, 0);
    auto* coded = entry(1200, 1200, 2);
    coded->insert(value(kQualityNumberId, -3));
    auto* other = entry(1200, 1200, 1);
    other->insert(value(kQualityNumberId, -4));
    auto* textCode = entry(600, 600, 1);
    textCode->insert(text(kQualityNumberId, "-4"));
    configure(node(kResolutionListId, {entry(1200, 1200, 1), textCode, coded, other}));
    EXPECT_EQ(toQuality(1200, 1200), found(-3));
    EXPECT_EQ(toQuality(600, 600).first, 0) << "a code that is no value";
    EXPECT_EQ(toQuality(300, 300).first, 0);
}

// The empty preset list joins the empty resolution list already configured, so the later checks
// run with both present.
TEST_F(QualityTest, EmptyListsFindNothing) {
    configure(node(kResolutionListId, {}));
    EXPECT_EQ(toResolution(-1).result, 0);
    configure(node(kQualityPresetsId, {}));
    EXPECT_EQ(toResolution(-1).result, 0) << "presets rule once there is a list of them";
    EXPECT_EQ(toQuality(600, 600).first, 0);
}

} // namespace
