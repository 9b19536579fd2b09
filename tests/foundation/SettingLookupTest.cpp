#include "foundation/SettingLookup.h"

#include <gtest/gtest.h>

#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"

namespace {

// A tree of every kind of setting: a value 1, a range 2 (value 6), a text 3, and a composite
// 4 holding a second value under the id 1 that the depth-first search never reaches first.
GAttributeComposite makeTree() {
    GAttributeComposite tree(100);
    tree.insert(new GValueAttribute(-4, 1));
    tree.insert(new GRangeAttribute(0, 10, 1, 6, 2));
    tree.insert(new GStringAttribute("five", 3));
    auto* inner = new GAttributeComposite(4);
    inner->insert(new GValueAttribute(9, 1));
    inner->insert(new GValueAttribute(7, 5));
    tree.insert(inner);
    return tree;
}

TEST(SettingLookupTest, ValuesOfEachKindOfSetting) {
    const GAttributeComposite tree = makeTree();
    const struct {
        std::int32_t id;
        std::optional<std::int16_t> value;
        std::optional<std::int16_t> plain;
        const char* text;
    } cases[] = {
        {1, -4, -4, nullptr},          // the first match wins, not the nested one
        {2, 6, std::nullopt, nullptr}, // a range has a value but is no plain value
        {3, std::nullopt, std::nullopt, "five"},
        {4, std::nullopt, std::nullopt, nullptr},
        {5, 7, 7, nullptr}, // found inside the composite
        {6, std::nullopt, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingValue(&tree, c.id), c.value) << c.id;
        EXPECT_EQ(plainSettingValue(&tree, c.id), c.plain) << c.id;
        const std::string* text = settingText(&tree, c.id);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.id;
        } else {
            ASSERT_NE(text, nullptr) << c.id;
            EXPECT_EQ(*text, c.text);
        }
        // A setting that is no text gives the fallback, as a missing one does.
        EXPECT_EQ(settingTextOr(&tree, c.id, "none"), c.text != nullptr ? c.text : "none") << c.id;
        std::int16_t out = 123;
        EXPECT_EQ(settingValue(&tree, c.id, out), c.value.has_value()) << c.id;
        EXPECT_EQ(out, c.value.value_or(123)) << c.id; // untouched when there is no value
    }
    EXPECT_EQ(findSettingAs<GAttributeComposite>(&tree, 4)->objectId(), 4);
    EXPECT_EQ(findSettingAs<GValueAttribute>(&tree, 3), nullptr);
}

TEST(SettingLookupTest, WideValuesAndNarrowOnesWidened) {
    GAttributeComposite tree = makeTree();
    tree.insert(new GValue32Attribute(-100000, 7));
    EXPECT_EQ(wideSettingValue(&tree, 7), -100000);
    EXPECT_EQ(wideSettingValue(&tree, 1), -4); // a 16-bit value, sign kept
    EXPECT_EQ(wideSettingValue(&tree, 2), 6);  // a range
    EXPECT_EQ(wideSettingValue(&tree, 3), std::nullopt);
    EXPECT_EQ(wideSettingValue(nullptr, 7), std::nullopt);
}

TEST(SettingLookupTest, NullTreeHoldsNoSetting) {
    std::int16_t out = 123;
    EXPECT_EQ(findSetting(nullptr, 1), nullptr);
    EXPECT_EQ(settingValue(nullptr, 1), std::nullopt);
    EXPECT_FALSE(settingValue(nullptr, 1, out));
    EXPECT_EQ(out, 123);
    EXPECT_EQ(plainSettingValue(nullptr, 1), std::nullopt);
    EXPECT_EQ(settingText(nullptr, 1), nullptr);
    EXPECT_EQ(settingTextOr(nullptr, 1), "");
}

TEST(SettingLookupTest, AttributeValueReadsAndSetsValueAndRangeAttributes) {
    std::int16_t value = 0;
    GValueAttribute plain(-4, 1);
    EXPECT_TRUE(attributeValue(&plain, value));
    EXPECT_EQ(value, -4);
    GRangeAttribute range(0, 10, 1, 6, 2);
    EXPECT_TRUE(attributeValue(&range, value));
    EXPECT_EQ(value, 6);
    GStringAttribute text("5", 3);
    EXPECT_FALSE(attributeValue(&text, value));
    EXPECT_FALSE(attributeValue(nullptr, value));
    EXPECT_EQ(value, 6);

    EXPECT_TRUE(setAttributeValue(&plain, 300));
    EXPECT_EQ(plain.value(), 300);
    EXPECT_TRUE(setAttributeValue(&range, 30)); // clamped to the range
    EXPECT_EQ(range.value(), 10);
    EXPECT_FALSE(setAttributeValue(&text, 1));
    EXPECT_FALSE(setAttributeValue(nullptr, 1));
}

} // namespace
