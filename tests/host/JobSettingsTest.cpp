/*
 * Follows job settings from their text form to their effect. parseJobSetting turns a text such as
 * "329/266=4" into a group, an id and a value, or into nothing when it refuses the text. The
 * parsed list is then applied to a tree of settings, through printerModelRoot for the sample
 * printer or through applyJobSettings for a document built by hand. What landed where is read back
 * by id with findSetting, settingValue and settingText.
 */
#include "host/JobSettings.h"
#include "command/GPeripheralComposite.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "host/SampleModelData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = JobSetting::Kind;

TEST(JobSettingsTest, ParsesEachForm) {
    struct Case {
        Kind kind;
        const char* text;
        bool valid;
        std::int32_t group, id;
        std::int16_t value;
    };
    // Numbers may be decimal or hexadecimal: 0x149/0x10A is 329/266. Without a group the setting's
    // group is 0. 32768 is refused as one more than an int16 holds, 0 is refused as an id, and a
    // configuration setting takes no group.
    const Case cases[] = {
        {Kind::Value, "266=2", true, 0, 266, 2},
        {Kind::Value, "329/266=4", true, 329, 266, 4},
        {Kind::Value, "0x149/0x10A=-3", true, 329, 266, -3},
        {Kind::Configuration, "204=1", true, 0, 204, 1},
        {Kind::Value, "266=32768", false, 0, 0, 0},
        {Kind::Value, "266=", false, 0, 0, 0},
        {Kind::Value, "266", false, 0, 0, 0},
        {Kind::Value, "0=1", false, 0, 0, 0},
        {Kind::Value, "x/266=1", false, 0, 0, 0},
        {Kind::Configuration, "329/266=1", false, 0, 0, 0},
        {Kind::Value, "266=2 ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto setting = parseJobSetting(c.kind, c.text);
        // Stops the test on a mismatch, so an empty result is never dereferenced below.
        ASSERT_EQ(setting.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(setting->group, c.group) << c.text;
            EXPECT_EQ(setting->id, c.id) << c.text;
            EXPECT_EQ(setting->value, c.value) << c.text;
        }
    }
    // Only the first equals sign divides id from text; later ones belong to the text.
    const auto text = parseJobSetting(Kind::Text, "975=Ann=B");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Ann=B");
    const auto grouped = parseJobSetting(Kind::Text, "0x16C/261=Bond");
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->group, kDocumentSettingsId);
    EXPECT_EQ(grouped->id, 261);
    EXPECT_EQ(grouped->text, "Bond");
}

TEST(JobSettingsTest, SettingsChangeTheSamplePrintersDefaults) {
    JobSettings settings;
    for (const auto& [kind, text] :
         {std::pair{Kind::Value, "329/266=2"}, std::pair{Kind::Value, "329/267=1"},
          std::pair{Kind::Value, "265=90"}, std::pair{Kind::Value, "0x144=300"},
          std::pair{Kind::Text, "975=Ann"}, std::pair{Kind::Configuration, "204=1"},
          std::pair{Kind::Value, "0x16C/0xFF=3"}, std::pair{Kind::Text, "0x16C/261=Bond"},
          std::pair{Kind::Configuration, "308=1"}}) {
        // Every text in the list must parse, as the result is dereferenced at once.
        settings.push_back(*parseJobSetting(kind, text));
    }
    const std::unique_ptr<MPersistentComposite> root(
        sample::printerModelRoot(0, sample::Language::PclXl, settings));
    // The cast gives null both for an id that is not found and for an object of another type.
    const auto* printer =
        dynamic_cast<GPeripheralComposite*>(findSetting(root.get(), kPrinterPeripheralId));
    ASSERT_NE(printer, nullptr);
    const MPersistent* document = findSetting(printer->defaultState(), kDocumentSetId);
    const MPersistent* group = findSetting(document, kNUpId);
    ASSERT_NE(group, nullptr);
    // Two settings named group 329, and both values must end up in the one group.
    EXPECT_EQ(settingValue(group, kPagesPerSheetId), 2);
    EXPECT_EQ(settingValue(group, kDrawBordersId), 1);
    EXPECT_EQ(settingValue(document, kOrientationId), 90);
    // A member inside a group of its own takes the value in place.
    EXPECT_EQ(settingValue(findSetting(document, kResolutionId), kYResolutionId), 300);
    ASSERT_NE(settingText(document, 975), nullptr);
    EXPECT_EQ(*settingText(document, 975), "Ann");
    // In the printer's own configuration, the one that is stored, whether the member was there
    // (204) or is new (308).
    EXPECT_EQ(settingValue(printer->ownConfiguration(), kDuplexUnitId), 1);
    EXPECT_EQ(settingValue(printer->ownConfiguration(), kDuplexUnitInstalledId), 1);
    // The driver's own document settings are the base template's.
    EXPECT_EQ(findSetting(document, kDocumentSettingsId), nullptr);
    // Looked up through configuration(), where the checks above used ownConfiguration().
    const MPersistent* driverSettings =
        findSetting(printer->configuration()->findById(kBaseTemplateId), kDocumentSettingsId);
    EXPECT_EQ(settingValue(driverSettings, 0xFF), 3);
    ASSERT_NE(settingText(driverSettings, 261), nullptr);
    EXPECT_EQ(*settingText(driverSettings, 261), "Bond");
}

// The document starts with a plain attribute under the group's id, which has no place for member
// 266. Applying 329/266=2 must put a composite there that holds the value.
TEST(JobSettingsTest, AGroupOfAnotherKindIsReplaced) {
    GAttributeComposite document(kDocumentSetId);
    document.insert(new GValueAttribute(7, kNUpId));
    GConfiguration configuration(kConfigurationId);
    applyJobSettings({*parseJobSetting(Kind::Value, "329/266=2")}, document, configuration);
    const MPersistent* group = findSetting(&document, kNUpId);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isComposite());
    EXPECT_EQ(settingValue(group, kPagesPerSheetId), 2);
}

} // namespace
