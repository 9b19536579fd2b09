// The printer model as a bundle, the optional paper sources and output accessories, memory and
// work space, tray 1, scaling from larger paper and the finishing accessory units.
#include "DmcFixture.h"

#include "config/GDMCInstallableOptionTranslators.h"
#include "foundation/GStringAttribute.h"
#include "media/GPaperHandlingDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Installed options with the value settings given and the string settings {id, text}.
GAttributeComposite* installed(std::initializer_list<std::pair<std::int32_t, int>> values,
                               std::initializer_list<std::pair<std::int32_t, const char*>> texts) {
    // The node is a raw pointer meant to be handed straight to root(), which places it among the
    // tree's children.
    auto* node = new GAttributeComposite(365);
    for (const auto& [id, v] : values) {
        // The cast narrows to 16 bits, so a case must keep its numbers within -32768 and 32767 or
        // the tree starts with another value.
        node->insert(new GValueAttribute(std::int16_t(v), id));
    }
    for (const auto& [id, text] : texts) {
        node->insert(new GStringAttribute(text, id));
    }
    return node;
}

// Adds to the driver fixture a way to read back the installed flags of the configuration and a way
// to build the bundle translator directly. The flags live in the configuration, not in the job's
// settings tree, so tests of paper sources have to look in both places.
class OptionsTest : public DmcDriverTest {
protected:
    // Whether each paper-handling device of the configuration is installed, in order.
    std::vector<int> installedDevices() {
        std::vector<int> out;
        // The cast below is unchecked, so setting 90 of the sample configuration must hold nothing
        // but paper-handling devices.
        forEachMember(findSetting(&configuration(), 90), [&out](const MPersistent& member) {
            out.push_back(static_cast<const GPaperHandlingDevice&>(member).isInstalled());
        });
        return out;
    }
    // Each call builds a fresh translator from the current library and driver, so no result can
    // depend on state kept from an earlier import or export.
    GDMCBundleTranslator bundle() { return GDMCBundleTranslator(library_.get(), driver_); }
};

TEST_F(OptionsTest, ABundleOfTheTableMergesACopyOfTheModelsSettings) {
    table().values[u"physical/Bundles"] = u"QX Lumotype K4410";
    auto tree = root({composite(362, {})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(bundle().importValue(tree.get(), &changed), 1);
    // The job settings 362 keep their place and the model's 360 is appended behind them.
    ASSERT_EQ(ids(*tree), (std::vector<std::int32_t>{362, 360}));
    EXPECT_EQ(value(tree.get(), 361), 13) << "the base model's settings";
    // This compares addresses with the 360 of the record at index 2. If both were one object, a
    // later change to the job's tree would also change the configuration.
    const auto* models = findSettingAs<GAttributeComposite>(&configuration(), 369);
    EXPECT_NE(tree->members().at(1), findSetting(models->members().at(2), 360))
        << "the root gets a copy, never the configuration's own";
    // Although the tree gained a whole composite, a bundle import leaves the composite of changed
    // settings empty.
    EXPECT_EQ(changed.entries(), 0);

    // A model of the table without a record: 1, nothing merged; a name off the table: 0.
    for (const auto& [name, result] :
         {std::pair{u"QX Lumotype K4410 Series PS", 1}, std::pair{u"qx lumotype k4410", 0},
          std::pair{u"Other", 0}}) {
        table().values[u"physical/Bundles"] = name;
        // A new tree for each name keeps a merge by one name from hiding in the result of the
        // next. The "Series PS" name shows that a result of 1 means the name is known, not that
        // something was merged.
        auto other = root({composite(362, {})});
        EXPECT_EQ(bundle().importValue(other.get(), nullptr), result) << maker::utf8(name);
        EXPECT_EQ(ids(*other), (std::vector<std::int32_t>{362}));
    }
}

TEST_F(OptionsTest, TheBundleExportTakesTheFirstModelRecordOfTheModelId) {
    // The model id is read from 927 among the installed options, here 1, and leads to the record
    // whose name is exported.
    auto tree = root({installed({{927, 1}}, {})});
    calls();
    EXPECT_EQ(bundle().exportValue(tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/Bundles QX Lumotype K4410"}));

    // Records without 927 are passed over; the first of the id decides, even without a row.
    auto* models = new GAttributeComposite(369);
    // This record has a known name but no 927, so an export that searched by name alone would
    // wrongly stop here.
    auto* nameless = new GAttributeComposite(369);
    nameless->insert(new GStringAttribute("QX Lumotype K4410", 370));
    models->insert(nameless);
    // Here the id 1 matches but there is no name in 370, which ends the search with 0 instead of
    // moving on to the next record.
    auto* unnamed = new GAttributeComposite(369);
    unnamed->insert(new GValueAttribute(1, 927));
    models->insert(unnamed);
    models->insert(sample::namedEntry("QX Lumotype K4410", 13));
    // The configuration's list has to be swapped before the next export, because the translator
    // looks the models up there and not in the job's tree.
    replaceInConfiguration(models);
    EXPECT_EQ(bundle().exportValue(tree.get()), 0);
    findSettingAs<GValueAttribute>(tree.get(), 927)->setValue(7);
    EXPECT_EQ(bundle().exportValue(tree.get()), 0);
    // The earlier exports() call emptied the log, so this proves that neither failed export sent
    // anything.
    EXPECT_TRUE(exports().empty());
    // The count is of the translator's own rows: four, although the configuration now lists three
    // records.
    EXPECT_EQ(bundle().rowCount(), 4);
}

TEST_F(OptionsTest, AnOptionalPaperSourceIsInstalledByNameAndNeverRemoved) {
    // "Old" stands in 315 first, so the test can tell a replaced text from one that was merely
    // missing.
    auto tree = root({installed({}, {{315, "Old"}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"OptionalPaperSources", u"physical/OptionalPaperSources", u"Tray3_500",
                        tree.get(), &changed),
              1);
    EXPECT_EQ(*settingText(tree.get(), 315), "Tray3_500");
    // The sample starts with 1, 0, 0, 1, as the next test shows, so naming Tray3_500 turns on the
    // second flag alone.
    EXPECT_EQ(installedDevices(), (std::vector<int>{1, 1, 0, 1})) << "the other unit stays out";
    EXPECT_EQ(importOne(u"OptionalPaperSources", u"physical/OptionalPaperSources", u"None",
                        tree.get(), &changed),
              1);
    // The text "None" is stored as an empty string, and the export below turns the empty string
    // back into "None".
    EXPECT_EQ(*settingText(tree.get(), 315), "");
    EXPECT_EQ(installedDevices(), (std::vector<int>{1, 1, 0, 1})) << "not uninstalled";
    EXPECT_EQ(changed.entries(), 0);
    calls();
    EXPECT_EQ(exportOne(u"OptionalPaperSources", tree.get()), 1);
    // Writing the name straight into the tree shows that the export sends the stored text itself
    // and does not look at the installed flags.
    findSettingAs<GStringAttribute>(tree.get(), 315)->setValue("Tray3_500");
    EXPECT_EQ(exportOne(u"OptionalPaperSources", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/OptionalPaperSources None",
                                                   "physical/OptionalPaperSources Tray3_500"}));
}

TEST_F(OptionsTest, TheNoneValueChangesNoDevice) {
    // The tree names a source that the configuration has as not installed. "None" does not settle
    // that difference: the flags keep their starting values.
    auto tree = root({installed({}, {{315, "Tray3_500"}})});
    EXPECT_EQ(importOne(u"OptionalPaperSources", u"physical/OptionalPaperSources", u"None",
                        tree.get(), nullptr),
              1);
    EXPECT_EQ(installedDevices(), (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(OptionsTest, AnAccessoryPartSetsItsInstalledFlags) {
    struct Case {
        const char16_t* text;
        const char* part;
        int stapler;
        int second;
    };
    // Each row gives the part stored in 316 and the flags 311 and 981 it should lead to. QXACC-03
    // raises both, QXACC-01 just the first, QXACC-07 neither, and "NotInstalled" is stored as an
    // empty text.
    const Case cases[] = {{u"QXACC-03", "QXACC-03", 1, 1},
                          {u"QXACC-01", "QXACC-01", 1, 0},
                          {u"QXACC-07", "QXACC-07", 0, 0},
                          {u"NotInstalled", "", 0, 0}};
    for (const Case& c : cases) {
        // Both flags start at 0 and another part is already named, so a raised flag or a replaced
        // text must come from the import under test.
        auto tree = root({installed({{311, 0}, {981, 0}}, {{316, "QXACC-02"}})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"AccessoryOutputBins", u"physical/AccessoryOutputBins", c.text,
                            tree.get(), &changed),
                  1);
        EXPECT_EQ(*settingText(tree.get(), 316), c.part);
        EXPECT_EQ(value(tree.get(), 311), c.stapler) << maker::utf8(c.text);
        EXPECT_EQ(value(tree.get(), 981), c.second) << maker::utf8(c.text);
        EXPECT_EQ(changed.entries(), 0);
    }
    // The reverse case starts with both flags at 1. Removing the accessory empties 316 but does
    // not lower the flags, so they cannot be used to tell whether a part is still named.
    auto kept = root({installed({{311, 1}, {981, 1}}, {{316, "QXACC-03"}})});
    importOne(u"AccessoryOutputBins", u"physical/AccessoryOutputBins", u"NotInstalled", kept.get(),
              nullptr);
    EXPECT_EQ(value(kept.get(), 311), 1);
    EXPECT_EQ(value(kept.get(), 981), 1);
    calls();
    // The export goes by the text in 316: it is empty, so "NotInstalled" is sent although 311 and
    // 981 are both 1.
    EXPECT_EQ(exportOne(u"AccessoryOutputBins", kept.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/AccessoryOutputBins NotInstalled"}));
}

TEST_F(OptionsTest, TextsLongerThanTheNarrowBufferAreNotExported) {
    const std::string text(200, 'x');
    // With its terminator a text of 127 characters takes 128, and it must still go out whole. The
    // refused length tried here is 200, so the lengths in between are not pinned down.
    const std::string longest(127, 'y');
    // The settings take plain character pointers, so the two strings are named locals that outlive
    // the building of the tree.
    auto tree =
        root({installed({}, {{315, text.c_str()}, {316, text.c_str()}, {1203, text.c_str()}})});
    calls();
    EXPECT_EQ(exportOne(u"OptionalPaperSources", tree.get()), 0);
    EXPECT_EQ(exportOne(u"AccessoryOutputBins", tree.get()), 0);
    EXPECT_EQ(exportOne(u"QXPunchUnitType", tree.get()), 0);
    EXPECT_TRUE(exports().empty());
    // The same tree is used again with just 315 shortened, which shows that the length alone
    // decided the refusal above.
    findSettingAs<GStringAttribute>(tree.get(), 315)->setValue(longest);
    EXPECT_EQ(exportOne(u"OptionalPaperSources", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/OptionalPaperSources " + longest}));
}

TEST_F(DmcTranslatorTest, TheWorkSpaceFollowsTheMemory) {
    struct Case {
        const char16_t* text;
        int oldMemory;
        int workSpace;
        int result;
        int memory;
        int expected;
    };
    // The rows fit a change of 50 for each unit of memory, cut down to a full hundred and held
    // between 0 and 32767. From 8 to 16 adds 400 to 1000 and gives 1400; with no change in memory
    // 1050 becomes 1000. From 1 to 32000 the sum far exceeds 16 bits and stops at 32767.
    const Case cases[] = {
        {u"16", 8, 1000, 1, 16, 1400},
        {u"8", 8, 1050, 1, 8, 1000},
        // Less memory takes work space away instead of wrapping round.
        {u"4", 8, 1400, 1, 4, 1200},
        {u"8", 16, 1400, 1, 8, 1000},
        {u"1", 30000, 100, 1, 1, 0},
        {u"32000", 1, 30000, 1, 32000, 32767},
        {u"0", 8, 1000, 0, 8, 1000},
        {u"abc", 8, 1000, 0, 8, 1000},
    };
    for (const Case& c : cases) {
        auto tree = root({installed({{925, c.oldMemory}, {307, c.workSpace}}, {})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"Memory", u"physical/Memory", c.text, tree.get(), &changed), c.result)
            << maker::utf8(c.text);
        EXPECT_EQ(value(tree.get(), 925), c.memory);
        EXPECT_EQ(value(tree.get(), 307), c.expected) << maker::utf8(c.text) << " " << c.oldMemory;
        // An accepted text records the memory first and the work space second, even when 8
        // replaces 8. The refused texts "0" and "abc" record neither and leave both settings as
        // they were.
        const std::vector<std::int32_t> recorded =
            c.result == 1 ? std::vector<std::int32_t>{925, 307} : std::vector<std::int32_t>{};
        EXPECT_EQ(ids(changed), recorded);
    }
    // There is no 307 in this tree: exporting the memory does not need the work space.
    auto tree = root({installed({{925, 64}}, {})});
    calls();
    EXPECT_EQ(exportOne(u"Memory", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/Memory 64"}));
}

TEST_F(DmcTranslatorTest, TrayOneSetsItsRoleWhetherOrNotARowMatched) {
    for (const auto& [text, result, installedValue, role] :
         {std::tuple{u"Installed", 1, 1, 8}, std::tuple{u"NotInstalled", 1, 0, 7},
          std::tuple{u"Bogus", 0, 1, 8}}) {
        // "Bogus" starts from 1 and the others from 0. Its role of 8 can then come just from the
        // flag already stored, as no row matched to set one.
        const int before = text[0] == u'B' ? 1 : 0;
        auto tree = root({installed({{974, before}, {274, 0}}, {})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"Tray1", u"physical/Tray1", text, tree.get(), &changed), result);
        EXPECT_EQ(value(tree.get(), 974), installedValue);
        // The role follows the flag as it stands after the import: 1 gives 8 and 0 gives 7. A
        // refused text therefore still changes 274, from 0 to 8.
        EXPECT_EQ(value(tree.get(), 274), role) << maker::utf8(text);
        EXPECT_EQ(changed.entries(), 0);
    }
}

TEST_F(DmcTranslatorTest, ScalingFromLargerPaperWantsTrueExactly) {
    auto tree = root({installed({{915, 0}}, {})});
    EXPECT_EQ(importOne(u"ScaleFromLargePaper", u"physical/ScaleFromLargePaper", u"TRUE",
                        tree.get(), nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 915), 1);
    calls();
    EXPECT_EQ(exportOne(u"ScaleFromLargePaper", tree.get()), 1);
    // The setting is 1 at this point, so the 0 below was really written. Lower-case "true" counts
    // as off yet returns 1, which means the result does not tell whether scaling was turned on.
    EXPECT_EQ(importOne(u"ScaleFromLargePaper", u"physical/ScaleFromLargePaper", u"true",
                        tree.get(), nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 915), 0);
    EXPECT_EQ(exportOne(u"ScaleFromLargePaper", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/ScaleFromLargePaper TRUE",
                                                   "physical/ScaleFromLargePaper FALSE"}));
}

TEST_F(OptionsTest, AnAccessoryUnitIsAFlagOrAName) {
    // The type of the stored setting decides how a unit is handled: 1205 is a number and acts as a
    // flag, 1203 is a string and holds the unit's name.
    auto tree = root({installed({{1205, 0}}, {{1203, "2HolePunch"}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"QXPostInsertionKit", u"physical/QXPostInsertionKit", u"Kit", tree.get(),
                        &changed),
              1);
    // The text "Kit" is not kept; for a numeric setting it simply becomes 1.
    EXPECT_EQ(value(tree.get(), 1205), 1);
    EXPECT_EQ(
        importOne(u"QXPunchUnitType", u"physical/QXPunchUnitType", u"None", tree.get(), &changed),
        1);
    EXPECT_EQ(*settingText(tree.get(), 1203), "");
    // Unlike the paper source and the output accessory, both forms of unit are recorded as
    // changed, in the order of the imports.
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{1205, 1203}));
    calls();
    EXPECT_EQ(exportOne(u"QXPunchUnitType", tree.get()), 1);
    // Import takes "None" with a capital, while an empty name is exported as lower-case "none".
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/QXPunchUnitType none"}));
    EXPECT_EQ(importOne(u"QXPostInsertionKit", u"physical/QXPostInsertionKit", u"None", tree.get(),
                        nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 1205), 0);
    EXPECT_EQ(exportOne(u"QXPostInsertionKit", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/QXPostInsertionKit none"}));

    auto other = root({installed({}, {})});
    // Here 1203 is a composite, neither number nor string, so import and export both have to
    // return 0 instead of treating it as one of the two.
    other->members().at(0)->insert(new GAttributeComposite(1203));
    EXPECT_EQ(
        importOne(u"QXPunchUnitType", u"physical/QXPunchUnitType", u"Unit", other.get(), nullptr),
        0);
    EXPECT_EQ(exportOne(u"QXPunchUnitType", other.get()), 0);
}

TEST_F(OptionsTest, AnInstalledUnitExportsEveryListedValueOfItsSetting) {
    // The sample lists 1203 "2HolePunch", 1203 "3HolePunch" and 1205 "Installed"; records
    // without 1207 or with a 1206 that is no text are passed over.
    auto* accessories = findSettingAs<GAttributeComposite>(&configuration(), 1208);
    // This record has a name in 1206 but no 1207 to say which setting it belongs to, so "Lost"
    // must not appear in any export.
    auto* noSetting = new GAttributeComposite(0);
    noSetting->insert(new GStringAttribute("Lost", 1206));
    accessories->insert(noSetting);
    // The second odd record does name setting 1203, but its 1206 is the number 4 and cannot be
    // sent as a text.
    accessories->insert(composite(0, {{1207, 1203}, {1206, 4}}));
    // As a number, 1203 says that a unit is installed but not which one. The export therefore
    // sends each name the configuration lists for 1203, two in the sample, in list order.
    auto tree = root({installed({{1203, 1}}, {})});
    calls();
    EXPECT_EQ(exportOne(u"QXPunchUnitType", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/QXPunchUnitType 2HolePunch",
                                                   "physical/QXPunchUnitType 3HolePunch"}));
    auto kit = root({installed({{1205, 1}}, {})});
    // The names of a flagged unit come from the driver's configuration, so without a driver the
    // export returns 0 even though 1205 is 1.
    driver_ = nullptr;
    EXPECT_EQ(exportOne(u"QXPostInsertionKit", kit.get()), 0);
    EXPECT_TRUE(exports().empty());
}

} // namespace

namespace {

TEST_F(DmcTranslatorTest, TheFactoryMakesEveryTranslatorOfTheseFeatures) {
    // An empty tree is enough for these features: the factory picks their translators by name,
    // without needing a setting to be present.
    auto tree = root({});
    const auto made = [&](const char16_t* name) { return make(name, tree.get()); };
    // The cast yields null for a missing translator as well as for one of another class, so this
    // one check covers both failures.
    EXPECT_NE(dynamic_cast<GDMCOPSTranslator*>(made(u"OptionalPaperSources").get()), nullptr);
    EXPECT_NE(dynamic_cast<GDMCAccOutBinsTranslator*>(made(u"AccessoryOutputBins").get()), nullptr);
    EXPECT_NE(dynamic_cast<GDMCMemoryTranslator*>(made(u"Memory").get()), nullptr);
    EXPECT_NE(dynamic_cast<GDMCTray1InstalledTranslator*>(made(u"Tray1").get()), nullptr);
    EXPECT_NE(dynamic_cast<GDMCScaleFromLargerPaperTranslator*>(made(u"ScaleFromLargePaper").get()),
              nullptr);
    for (const auto& [name, rows] :
         {std::pair{u"QXPostInsertionKit", 2}, {u"QXPunchUnitType", 2}}) {
        auto unit = made(name);
        // This has to be a fatal check, because the unchecked cast in the next step relies on the
        // class being right.
        ASSERT_NE(dynamic_cast<GDMCAccessoryUnitsTranslator*>(unit.get()), nullptr);
        EXPECT_EQ(static_cast<GDMCAccessoryUnitsTranslator*>(unit.get())->rowCount(), rows);
    }
    // The list of feature names ends with a null pointer, which is what stops the loop.
    for (std::size_t i = 0; const char16_t* name = translatorFeatureName(i); ++i) {
        // Stapling is left out because its translator depends on the tree: with neither 1200 nor
        // 289 present, as here, the factory returns null.
        if (!wideEquals(name, u"Stapling")) {
            EXPECT_NE(made(name), nullptr) << maker::utf8(name);
        }
    }
}

} // namespace
