// The paper source as a tray of the printer's paper-handling devices, and the media type.
#include "DmcFixture.h"

#include "config/GDMCPaperSourceTranslators.h"
#include "foundation/GStringAttribute.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/win16/Modules.h"

#include <gtest/gtest.h>

namespace {

// Unlike the nested tray choices, these two are the job's own tray and media type, whose imports
// also carry over to companion settings.
constexpr const char16_t* kInputBin = u"printing/InputBin";
constexpr const char16_t* kMediaType = u"printing/MediaType";

// A device of trays {name, id}.
GPaperHandlingDevice* device(const char* name, std::int16_t id, std::int16_t installed,
                             std::initializer_list<std::pair<const char*, int>> trays) {
    // The second argument tells input devices (0) from output devices (1), and the fourth whether
    // the device is installed. The tray search below depends on both.
    auto* made = new GPaperHandlingDevice(name, id, 1, installed, 0, 0, 0);
    auto* variant = new GAttributeComposite(0);
    for (const auto& [trayName, trayId] : trays) {
        variant->insert(new GTray(trayName, std::int16_t(trayId), 0));
    }
    // The device holds its trays through a counted pointer, so the caller has nothing to free but
    // the device.
    made->insertMember(1, GCountedSmrtPtr<MPersistent>(variant));
    return made;
}

class TrayTest : public DmcDriverTest {
protected:
    // The paper-handling devices become these (adopted).
    void devices(std::initializer_list<MPersistent*> members) {
        // The list has id 90, under which the configuration keeps its devices. It replaces the
        // whole previous list, so one test can call this several times without trays adding up.
        auto* list = new GAttributeComposite(90);
        for (MPersistent* member : members) {
            list->insert(member);
        }
        replaceInConfiguration(list);
    }
    // Imports into a new tree each time and returns the tray stored in 258. The -1 stands for an
    // import that did not succeed and keeps that apart from a tray that was left at 0.
    int importTray(const char16_t* text) {
        auto tree = root({composite(362, {{258, 0}})});
        return importOne(u"InputBin", kInputBin, text, tree.get(), nullptr) == 1
                   ? value(tree.get(), 258)
                   : -1;
    }
};

TEST_F(TrayTest, TheLibraryNamesATrayOfTheSampleOrAutomaticSelection) {
    struct Case {
        const char16_t* text;
        int tray;
    };
    // "Tray3_500" names the optional unit, which is not installed.
    const Case cases[] = {{u"Tray1", 15},         {u"Tray2", 1},      {u"ManualFeed", 4},
                          {u"PrinterSelect", 19}, {u"Tray3_500", 19}, {u"Nowhere", 7},
                          {u"tray1", 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(importTray(c.text), c.tray) << maker::utf8(c.text);
    }
}

// The search has two stages: a tray whose name is equal, wherever it stands in the list, and
// failing that the first whose name contains the text. With a single "contains" pass, "Tray 10" in
// front would take the place of "Tray 1".
TEST_F(TrayTest, ATrayOfTheVeryNameWinsOverOneThatContainsIt) {
    // The first tray whose name contains "Tray 1" would be "Tray 10": the user's tray 1 is
    // taken instead.
    devices({device("Input", 0, 1, {{"Tray 10", 10}, {"Tray 1", 1}})});
    EXPECT_EQ(importTray(u"Tray1"), 1);
    EXPECT_EQ(importTray(u"Tray10"), 10);
    devices({device("Input", 0, 1, {{"Tray 10", 10}, {"Tray 2", 2}})});
    EXPECT_EQ(importTray(u"Tray1"), 10) << "none of the very name: the first that contains it";
}

TEST_F(TrayTest, OnlyInstalledInputDevicesAreSearched) {
    // Each entry before the last must be passed over for its own reason: the first is no
    // paper-handling device, the second is not installed, the third is an output device. "Tray 2"
    // is then found inside "Upper Tray 2", giving 2 and not 22 or 33.
    devices({new GAttributeComposite(5), device("Off", 0, 0, {{"Tray 2", 22}}),
             device("Output", 1, 1, {{"Tray 2", 33}}),
             device("Input", 0, 1, {{"Auto Select", 5}, {"Upper Tray 2", 2}})});
    EXPECT_EQ(importTray(u"Tray2"), 2);
    EXPECT_EQ(importTray(u"PrinterSelect"), 19) << "no search, though a tray has the row's name";
    EXPECT_EQ(importTray(u"Tray99"), 5) << "no row: the empty name is in every name";
    // "Tray9" does have a row, but no tray bears its name, so it ends in automatic selection, not
    // in the first tray as "Tray99" does.
    EXPECT_EQ(importTray(u"Tray9"), 19);
    devices({device("Off", 0, 0, {{"Tray 2", 22}})});
    EXPECT_EQ(importTray(u"Tray2"), 19);
    // removeById hands the list back to the caller, who has to delete it. From here the searches
    // meet a missing device list and then a missing driver; both end in 19.
    delete configuration().removeById(90);
    EXPECT_EQ(importTray(u"Tray2"), 19);
    driver_ = nullptr;
    EXPECT_EQ(importTray(u"Tray2"), 19);
}

// While 264 is 0, the job's tray is also written to six companion settings and each is recorded
// after 258, in this order. With a different first page only 258 changes and is recorded, so the
// other pages keep their own tray.
TEST_F(TrayTest, TheJobsTrayTakesItsCompanionsWhileTheFirstPageIsTheSame) {
    const std::vector<std::int32_t> companions = {263, 921, 1212, 1214, 1216, 1217};
    for (const int different : {0, 1}) {
        GAttributeComposite* features = composite(364, {{264, different}});
        for (const std::int32_t id : companions) {
            features->insert(new GValueAttribute(0, id));
        }
        auto tree = root({composite(362, {{258, 0}}), features});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"InputBin", kInputBin, u"Tray2", tree.get(), &changed), 1);
        std::vector<std::int32_t> recorded = {258};
        for (const std::int32_t id : companions) {
            EXPECT_EQ(value(tree.get(), id), different == 0 ? 1 : 0) << id;
            if (different == 0) {
                recorded.push_back(id);
            }
        }
        EXPECT_EQ(ids(changed), recorded);
    }
    // The other pages' tray has no companions.
    auto tree = root({composite(364, {{264, 0}, {263, 0}, {921, 0}})});
    // importOne is not used here: the source kind given to the translator selects the path it
    // reads and the setting it writes, 263 for the other pages.
    table().values[u"printing/UseDiffFirstPageChoice/InputBinRest"] = u"Tray2";
    EXPECT_EQ(GDMCSrcTrayChoiceTranslator(library_.get(), driver_, DMCSourceKind::otherPages)
                  .importValue(tree.get(), nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 263), 1);
    // 264 is 0, the very condition under which the job's tray would have written 921 too.
    EXPECT_EQ(value(tree.get(), 921), 0);
}

// The tray goes where its source kind says, 921 for the back cover, but the lock is entered under
// 258, the job's tray, whichever kind was read. Code that looks for a tray lock must therefore ask
// for 258.
TEST_F(TrayTest, ALockOfAnyKindIsRecordedForTheJobsTray) {
    const char16_t* path = u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice";
    table().values[path] = u"Tray1";
    table().attributes[{path, u"lock"}] = u"true";
    auto tree = root({composite(362, {{921, 0}}), lockList()});
    EXPECT_EQ(GDMCSrcTrayChoiceTranslator(library_.get(), driver_, DMCSourceKind::backCover)
                  .importValue(tree.get(), nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 921), 15);
    const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
    ASSERT_EQ(locks->entries(), 1);
    // A lock entry is a value attribute with id 0 whose value is the id of the locked setting.
    EXPECT_EQ(value(locks, 0), 258);
}

// Export is stricter than import: a name that merely contains the row's name does not count. Tray
// 2, called "Tray 2 Extra", is sent as PrinterSelect, although an import of "Tray2" could find it.
// 19 and the unknown 99 go out the same way, so each tray value here produces some export.
TEST_F(TrayTest, TheExportNamesTheTrayByItsExactName) {
    devices({device("Input", 0, 1, {{"Tray 1", 15}, {"Tray 2 Extra", 2}, {"Manual Feed", 4}})});
    auto tree = root({composite(362, {{258, 0}})});
    calls();
    for (const int tray : {15, 2, 4, 19, 99}) {
        findSettingAs<GValueAttribute>(tree.get(), 258)->setValue(std::int16_t(tray));
        EXPECT_EQ(exportOne(u"InputBin", tree.get()), 1);
    }
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/InputBin Tray1", "printing/InputBin PrinterSelect",
                             "printing/InputBin ManualFeed", "printing/InputBin PrinterSelect",
                             "printing/InputBin PrinterSelect"}));
    // Without setting 258 there is nothing to send, and the result is 0 instead of a fallback to
    // PrinterSelect.
    auto without = root({composite(362, {})});
    EXPECT_EQ(exportOne(u"InputBin", without.get()), 0);
}

// Media types are stored by name, not by number. Two library names may share one type, as both
// card stocks do, and AUTO is stored as the empty name. While 264 is 0 the type is also copied to
// the four companions, recorded after 261.
TEST_F(DmcTranslatorTest, MediaTypesByNameAndTheirCompanions) {
    struct Case {
        const char16_t* text;
        const char* type;
    };
    const Case cases[] = {{u"CARDSTOCK_GP", "Card Stock"},
                          {u"CARDSTOCK", "Card Stock"},
                          {u"AUTO", ""},
                          {u"GLOSSY(75_105GM2)", "Gloss"},
                          {u"CUSTOM", "Custom"}};
    for (const Case& c : cases) {
        GAttributeComposite* features = composite(364, {{264, 0}});
        for (const std::int32_t id : {262, 973, 1213, 1215}) {
            features->insert(new GStringAttribute("Plain", id));
        }
        auto tree = root({features, composite(362, {})});
        tree->insert(new GStringAttribute("Plain", 261));
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"MediaType", kMediaType, c.text, tree.get(), &changed), 1);
        for (const std::int32_t id : {261, 262, 973, 1213, 1215}) {
            EXPECT_EQ(*settingText(tree.get(), id), c.type) << maker::utf8(c.text) << " " << id;
        }
        EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{261, 262, 973, 1213, 1215}));
    }
    // With 264 at 1 the import of BOND changes 261 but leaves 262. "Cardstock" fails before that,
    // since rows are matched with their exact case.
    auto tree = root({composite(364, {{264, 1}})});
    tree->insert(new GStringAttribute("Plain", 261));
    tree->insert(new GStringAttribute("Plain", 262));
    EXPECT_EQ(importOne(u"MediaType", kMediaType, u"Cardstock", tree.get(), nullptr), 0);
    EXPECT_EQ(importOne(u"MediaType", kMediaType, u"BOND", tree.get(), nullptr), 1);
    EXPECT_EQ(*settingText(tree.get(), 261), "Bond");
    EXPECT_EQ(*settingText(tree.get(), 262), "Plain") << "a different first page";
}

TEST_F(DmcTranslatorTest, AListedMediaTypeChangeIsUpdatedInPlace) {
    auto tree = root({composite(364, {})});
    tree->insert(new GStringAttribute("Plain", 261));
    GAttributeComposite changed(1101);
    // The list already has an entry for 261, with a value older than this import. It must end with
    // one entry holding "Labels", or a reader of the list could meet the stale "Bond" first.
    changed.insert(new GStringAttribute("Bond", 261));
    EXPECT_EQ(importOne(u"MediaType", kMediaType, u"LABELS", tree.get(), &changed), 1);
    ASSERT_EQ(changed.entries(), 1);
    EXPECT_EQ(*settingText(&changed, 261), "Labels");
}

// A type with several rows is offered under each name in row order until the library accepts one.
// With CARDSTOCK_GP refused, CARDSTOCK is taken and the result is 1; with both refused it is 0.
// Refused offers are recorded as well, which makes two entries for each of the first two exports.
TEST_F(DmcTranslatorTest, TheMediaTypeExportOffersEveryRowOfItsNameUntilOneIsTaken) {
    auto tree = root({composite(364, {})});
    tree->insert(new GStringAttribute("Card Stock", 261));
    table().refusedExportValues.insert(u"CARDSTOCK_GP");
    calls();
    EXPECT_EQ(exportOne(u"MediaType", tree.get()), 1);
    table().refusedExportValues.insert(u"CARDSTOCK");
    EXPECT_EQ(exportOne(u"MediaType", tree.get()), 0);
    // The lower-case name equals no row, so the third export adds no call at all to the four
    // expected below.
    findSettingAs<GStringAttribute>(tree.get(), 261)->setValue("card stock");
    EXPECT_EQ(exportOne(u"MediaType", tree.get()), 0);
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/MediaType CARDSTOCK_GP", "printing/MediaType CARDSTOCK",
                             "printing/MediaType CARDSTOCK_GP", "printing/MediaType CARDSTOCK"}));
}

TEST_F(DmcTranslatorTest, AHookThatHandlesTheMediaTypeWritesNothingAndTheLockIsChecked) {
    // The path registered here is the one loaded next, and the entry of its DMCHELPER function is
    // what the library gets as its hook.
    maker::registerDmcHook("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    const HANDLE16 module = platform::LoadLibrary("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    int converter = 0;
    library_->installHook(
        reinterpret_cast<dmc::Hook>(platform::GetProcAddress(module, "DMCHELPER")->entry),
        &converter);
    // With both answers at 1, the hook reports setting 261 as handled for the import and for the
    // export that follow.
    maker::dmcHook().answers[{261, 0}] = 1;
    maker::dmcHook().answers[{261, 1}] = 1;
    table().attributes[{kMediaType, u"lock"}] = u"TRUE";
    auto tree = root({lockList()});
    tree->insert(new GStringAttribute("Plain", 261));
    GAttributeComposite changed(1101);
    // Handled counts as success, so the result is 1 although the tree keeps "Plain" and nothing is
    // recorded as changed.
    EXPECT_EQ(importOne(u"MediaType", kMediaType, u"BOND", tree.get(), &changed), 1);
    EXPECT_EQ(*settingText(tree.get(), 261), "Plain");
    EXPECT_EQ(changed.entries(), 0);
    // The lock is looked up apart from the value, so it is recorded even though the hook took over
    // the import. The attribute reads "TRUE" here and "true" in the tray test; both count as
    // locked.
    const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
    ASSERT_EQ(locks->entries(), 1);
    EXPECT_EQ(value(locks, 0), 261);
    calls();
    EXPECT_EQ(exportOne(u"MediaType", tree.get()), 1);
    // The export also reports 1 without a value being sent, so a result of 1 does not prove that
    // the library received one.
    EXPECT_TRUE(exports().empty());
    // Released only after the last export, because the library holds an entry point into this
    // module until then.
    platform::FreeLibrary(module);
}

} // namespace
