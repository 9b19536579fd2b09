/*
 * Tests the small feature classes that a property sheet uses to read and change settings through
 * its guardian. The base class answers from the guardian's flags and entries, GValueFeature works
 * on one integer key and remembers whether it changed, and GRangeFeature takes its limits from the
 * device data. Each test builds its own sheet, so no state passes between them.
 */
#include "ui/GFeature.h"

#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/SheetFixture.h"
#include "ui/GGuardian.h"
#include "ui/GRangeFeature.h"
#include "ui/GValueFeature.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int32_t kStateKey = 0x40000099;
constexpr std::int32_t kCountKey = 0x7300;
constexpr std::int32_t kCountRangeKey = 0x7301;

TEST(FeatureTest, TheBaseAnswersFromItsOwner) {
    // The low two bits alone are the access flags: 0x6 gives 2, as its bit 0x4 is masked off.
    for (const DWORD flags : {0x0u, 0x1u, 0x6u}) {
        SheetFixture sheet(flags);
        GFeature feature(sheet.guardian());
        EXPECT_EQ(feature.uiState(), 0);
        EXPECT_EQ(feature.accessFlags(), static_cast<std::int16_t>(flags & 3));
        EXPECT_EQ(feature.isSupported(), 1);
    }
    SheetFixture sheet;
    GFeature feature(sheet.guardian());
    ASSERT_TRUE(sheet.guardian().uiStateAccessor().setInt(kStateKey, 2));
    EXPECT_EQ(feature.settingValue(kStateKey), 2) << "UI-state entries are settings too";
    EXPECT_EQ(feature.settingValue(kCountKey), 0);
    EXPECT_EQ(feature.settingValue(kResolutionId), 0) << "a composite is no value";
}

TEST(FeatureTest, AValueFeatureReadsAndWritesItsKey) {
    SheetFixture sheet;
    sheet.settings().insert(value(kCountKey, -3));
    GValueFeature feature(sheet.guardian(), kCountKey);
    EXPECT_EQ(feature.value(), -3);
    EXPECT_FALSE(feature.wasChanged());
    EXPECT_TRUE(feature.setValue(-3));
    EXPECT_FALSE(feature.wasChanged()) << "an unchanged value is no change";
    EXPECT_TRUE(feature.setValue(4));
    EXPECT_TRUE(feature.wasChanged());
    EXPECT_EQ(feature.value(), 4);

    // The key is not in the settings, and a write does not create it: setValue fails and the value
    // still reads 0.
    GValueFeature missing(sheet.guardian(), kCountKey + 5);
    EXPECT_FALSE(missing.setValue(1));
    EXPECT_EQ(missing.value(), 0);
}

TEST(FeatureTest, ARangeFeatureReadsTheDeviceDataRange) {
    SheetFixture sheet;
    // The arguments are minimum, maximum, step, value and key, as the getters below show.
    sheet.deviceData().insert(new GRangeAttribute(1, 999, 2, 7, kCountRangeKey));
    // A range of the settings does not count: the range comes from the device data.
    sheet.settings().insert(new GRangeAttribute(5, 6, 1, 5, kCountRangeKey + 1));
    const GRangeFeature present(sheet.guardian(), kCountKey, kCountRangeKey);
    EXPECT_EQ(present.maximum(), 999);
    EXPECT_EQ(present.minimum(), 1);
    EXPECT_EQ(present.step(), 2);
    EXPECT_EQ(present.rangeValue(), 7);
    // This key exists in the settings but not in the device data, so the defaults apply: 0 to
    // 32767, with step and value 0.
    const GRangeFeature absent(sheet.guardian(), kCountKey, kCountRangeKey + 1);
    EXPECT_EQ(absent.maximum(), 32767);
    EXPECT_EQ(absent.minimum(), 0);
    EXPECT_EQ(absent.step(), 0);
    EXPECT_EQ(absent.rangeValue(), 0);
}

} // namespace
