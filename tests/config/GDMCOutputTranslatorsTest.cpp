// The staple option, the stapler choice, the output bin and the binder choice.
#include "DmcFixture.h"

#include "config/GDMCFinishingTranslators.h"
#include "config/GDMCOutputTranslators.h"
#include "foundation/GStringAttribute.h"
#include "platform/win16/Modules.h"

#include <gtest/gtest.h>

namespace {

// Covers the output side of a job: the bin, the staple option, the stapler choice and the binder
// choice. The stored number often depends on a second setting, such as the accessory named in 316
// or the stapler flag 311, so each tree combines job settings in 362 with installed options in
// 365. An installed hook can take over a setting in both directions. The stapler choice runs the
// staple option as a nested import or export, so those two have to be changed together.
constexpr const char16_t* kStapling = u"printing/StaplerChoice/Stapling";

// Installed options with the accessory text in 316 (null: none), and the members given.
GAttributeComposite* installed(const char* accessory,
                               std::initializer_list<std::pair<std::int32_t, int>> values = {}) {
    auto* node = new GAttributeComposite(365);
    for (const auto& [member, value] : values) {
        node->insert(new GValueAttribute(std::int16_t(value), member));
    }
    // A null accessory leaves 316 out of the tree altogether. That differs from a name that is not
    // known: MainBinFaceDown gives 62 without 316 but 60 for "XYZ".
    if (accessory != nullptr) {
        node->insert(new GStringAttribute(accessory, 316));
    }
    return node;
}

TEST_F(DmcTranslatorTest, OutputBinFollowsTheInstalledAccessory) {
    struct Case {
        const char16_t* bin;
        const char* accessory;
        int result;
        int expected;
    };
    // The accessory name must match in full: "QXACC-0" gives Stacker the same 13 as no accessory,
    // and a trailing blank turns the 67 of UpperBinFaceUp into 65.
    const Case cases[] = {
        {u"Stacker", nullptr, 1, 13},
        {u"Stacker", "QXACC-01", 1, 15},
        {u"Stacker", "QXACC-02", 1, 4},
        {u"Stacker", "QXACC-0", 1, 13},
        {u"Stacker-Stapled", "QXACC-04", 1, 9},
        {u"Stacker-Stapled", "QXACC-03", 1, 3},
        {u"MainBinFaceDown", "QXACC-05", 1, 62},
        {u"MainBinFaceDown", "XYZ", 1, 60},
        {u"MainBinFaceDown", nullptr, 1, 62},
        {u"UpperBinFaceUp", "QXACC-06", 1, 67},
        {u"UpperBinFaceUp", "QXACC-06 ", 1, 65},
        {u"Nowhere", "QXACC-01", 0, 5},
    };
    for (const Case& c : cases) {
        // The bin starts at 5, which none of the matching rows stores, so "Nowhere" can be seen to
        // leave it alone.
        auto tree = root({composite(362, {{248, 5}}), installed(c.accessory)});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"OutputBin", u"printing/OutputBin", c.bin, tree.get(), &changed),
                  c.result)
            << maker::utf8(c.bin);
        EXPECT_EQ(value(tree.get(), 248), c.expected) << maker::utf8(c.bin);
        EXPECT_EQ(value(&changed, 248), c.expected) << "a copy, also without a match";
    }
    // There are no installed options here: the export finds its text by the bin's number alone, so
    // 9 is Stacker-Stapled whatever accessory is fitted.
    auto tree = root({composite(362, {{248, 60}})});
    calls();
    EXPECT_EQ(exportOne(u"OutputBin", tree.get()), 1);
    findSettingAs<GValueAttribute>(tree.get(), 248)->setValue(9);
    EXPECT_EQ(exportOne(u"OutputBin", tree.get()), 1);
    // For 5 there is no row, so the export returns 0 and the log keeps its two entries.
    findSettingAs<GValueAttribute>(tree.get(), 248)->setValue(5);
    EXPECT_EQ(exportOne(u"OutputBin", tree.get()), 0);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/OutputBin MainBinFaceDown",
                                                   "printing/OutputBin Stacker-Stapled"}));
}

TEST_F(DmcTranslatorTest, TheHookSetsTheBinAndTheLockIsStillRecorded) {
    maker::registerDmcHook("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    const HANDLE16 module = platform::LoadLibrary("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    // The hook merely receives a reference to the converter, so the address of any object will do.
    int converter = 0;
    library_->installHook(
        reinterpret_cast<dmc::Hook>(platform::GetProcAddress(module, "DMCHELPER")->entry),
        &converter);
    // The hook answers 1 for both directions, which tells the translator that the setting has been
    // dealt with and its own rows are not to be used.
    maker::dmcHook().answers[{248, 0}] = 1;
    maker::dmcHook().answers[{248, 1}] = 1;
    table().attributes[{u"printing/OutputBin", u"lock"}] = u"TRUE";
    auto tree = root({composite(362, {{248, 5}}), lockList()});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"OutputBin", u"printing/OutputBin", u"Stacker", tree.get(), &changed), 1);
    // The import returned 1, yet the bin is still 5 and nothing was recorded: after the hook's
    // answer the text "Stacker" is not looked up.
    EXPECT_EQ(value(tree.get(), 248), 5);
    EXPECT_EQ(changed.entries(), 0);
    // The lock is handled apart from the value. The list in 1102 gets one entry, which holds the
    // number of the locked setting, 248, under id 0.
    const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
    ASSERT_EQ(locks->entries(), 1);
    EXPECT_EQ(value(locks, 0), 248);
    calls();
    EXPECT_EQ(exportOne(u"OutputBin", tree.get()), 1);
    EXPECT_TRUE(exports().empty()) << "the hook exported";
    // Gives back the reference taken by LoadLibrary above, so the test does not leave the hook
    // module loaded.
    platform::FreeLibrary(module);
}

TEST_F(DmcTranslatorTest, TheOutputBinLockNeedsTheJobSettings) {
    table().attributes[{u"printing/OutputBin", u"lock"}] = u"true";
    // Without 362 there is no bin to set, so the import returns 0 and the lock list stays empty
    // despite the lock attribute.
    auto without = root({lockList()});
    EXPECT_EQ(importOne(u"OutputBin", u"printing/OutputBin", u"Top", without.get(), nullptr), 0);
    EXPECT_EQ(findSettingAs<GAttributeComposite>(without.get(), 1102)->entries(), 0);
    // The same attribute now adds an entry. It is written "true" here and "TRUE" in the hook test,
    // and both spellings lock.
    auto tree = root({composite(362, {{248, 5}}), lockList()});
    EXPECT_EQ(importOne(u"OutputBin", u"printing/OutputBin", u"Left", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 248), 2);
    EXPECT_EQ(findSettingAs<GAttributeComposite>(tree.get(), 1102)->entries(), 1);
}

TEST_F(DmcTranslatorTest, StaplePositionsFollowTheAccessory) {
    struct Case {
        const char16_t* stapling;
        const char* accessory;
        int expected;
    };
    // QXACC-04 has numbers of its own for parallel staples: "2parallel" gives 9 with it but 3 with
    // QXACC-03 or no accessory.
    const Case cases[] = {{u"2parallel", "QXACC-04", 9}, {u"2parallel", "QXACC-03", 3},
                          {u"2parallel", nullptr, 3},    {u"1parallel", "QXACC-04", 8},
                          {u"6parallel", "QXACC-04", 5}, {u"None", nullptr, 7}};
    for (const Case& c : cases) {
        auto tree = root({composite(362, {{289, 0}, {982, 0}}), installed(c.accessory)});
        EXPECT_EQ(importOne(u"Stapling", kStapling, c.stapling, tree.get(), nullptr), 1);
        EXPECT_EQ(value(tree.get(), 289), c.expected) << maker::utf8(c.stapling);
    }
}

TEST_F(DmcTranslatorTest, StitchingMovesTheStapleOptionToSetting982) {
    auto tree = root({composite(362, {{289, 4}, {982, 0}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"Stapling", kStapling, u"Stitching", tree.get(), &changed), 1);
    // Stitching is kept in 982 as a flag, so the staple position in 289 stays at 4 and just 982 is
    // recorded.
    EXPECT_EQ(value(tree.get(), 289), 4);
    EXPECT_EQ(value(tree.get(), 982), 1);
    ASSERT_EQ(changed.entries(), 1);
    EXPECT_EQ(value(&changed, 982), 1);
    // An unknown text gives 0 but still puts a copy of the unchanged 289 into the record, so an
    // entry there does not prove that the value changed.
    EXPECT_EQ(importOne(u"Stapling", kStapling, u"Bogus", tree.get(), &changed), 0);
    EXPECT_EQ(value(&changed, 289), 4) << "a copy without a match";

    // Without 982 there is nowhere to store stitching, and the import fails rather than falling
    // back to 289.
    auto without982 = root({composite(362, {{289, 4}})});
    EXPECT_EQ(importOne(u"Stapling", kStapling, u"Stitching", without982.get(), nullptr), 0);
}

TEST_F(DmcTranslatorTest, StitchingExportsTwoValues) {
    // Setting 982 wins over 289: although 289 is 7, which alone would export "None", the stapler
    // is turned on first and "Stitching" follows.
    auto tree = root({composite(362, {{289, 7}, {982, 1}})});
    calls();
    EXPECT_EQ(exportOne(u"Stapling", tree.get()), 1);
    findSettingAs<GValueAttribute>(tree.get(), 982)->setValue(0);
    EXPECT_EQ(exportOne(u"Stapling", tree.get()), 1);
    // With 982 at 0 the export goes by 289 again, and as 6 has no row nothing is sent.
    findSettingAs<GValueAttribute>(tree.get(), 289)->setValue(6);
    EXPECT_EQ(exportOne(u"Stapling", tree.get()), 0);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/StaplerChoice TRUE",
                                                   "printing/StaplerChoice/Stapling Stitching",
                                                   "printing/StaplerChoice/Stapling None"}));
}

TEST_F(DmcTranslatorTest, WithoutTheStaplingFeatureAChosenStaplerStaplesOnce) {
    // Refusing the context stands for a library without the stapling feature. The text "2parallel"
    // is then ignored and 278 decides: 1 stores a single staple, 1, while 0 returns 0 and keeps
    // the 3.
    table().refusedContexts.insert(kStapling);
    for (const int stapler : {1, 0}) {
        auto tree = root({composite(362, {{289, 3}, {278, stapler}})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"Stapling", kStapling, u"2parallel", tree.get(), &changed), stapler);
        EXPECT_EQ(value(tree.get(), 289), stapler == 1 ? 1 : 3);
        EXPECT_EQ(changed.entries(), stapler);
    }
}

TEST_F(DmcTranslatorTest, TheStaplingFactoryRowFollowsSetting1200) {
    // The factory looks at the tree: 1200 selects the newer translator, 289 the staple option, and
    // a tree with neither gets null.
    auto newer = root({composite(362, {{1200, 0}})});
    auto older = root({composite(362, {{289, 0}})});
    auto none = root({composite(365, {})});
    EXPECT_NE(dynamic_cast<GDMCNewStaplerChoiceTranslator*>(make(u"Stapling", newer.get()).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<GDMCStapleOptionChoiceTranslator*>(make(u"Stapling", older.get()).get()),
              nullptr);
    EXPECT_EQ(make(u"Stapling", none.get()), nullptr);
}

TEST_F(DmcTranslatorTest, TheStaplerChoiceRunsTheStapleOption) {
    // The nested import reads its own text from the library under this path, so the value is set
    // in the table and not passed to importOne.
    table().values[kStapling] = u"2parallel";
    // With 311 at 0 no stapler is installed: the choice is refused before the nested import, and
    // 289 stays 0 although the table offers "2parallel".
    auto off = root({composite(362, {{278, 0}, {289, 0}}), installed(nullptr, {{311, 0}})});
    EXPECT_EQ(importOne(u"StaplerChoice", u"printing/StaplerChoice", u"TRUE", off.get(), nullptr),
              0);
    EXPECT_EQ(value(off.get(), 278), 0);
    EXPECT_EQ(value(off.get(), 289), 0) << "no nested import";

    auto tree = root({composite(362, {{278, 0}, {289, 0}}), installed(nullptr, {{311, 1}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"StaplerChoice", u"printing/StaplerChoice", u"TRUE", tree.get(), &changed),
              1);
    EXPECT_EQ(value(tree.get(), 278), 1);
    EXPECT_EQ(value(tree.get(), 289), 3);
    // One import records two settings, the choice in 278 and the staple position in 289.
    EXPECT_EQ(changed.entries(), 2);

    // With 982 present the nested text "Stitching" goes there instead of 289. The outer import
    // then returns 0 and leaves 278 at 0, so a failed result here does not mean an unchanged tree.
    auto stitched =
        root({composite(362, {{278, 0}, {289, 0}, {982, 0}}), installed(nullptr, {{311, 1}})});
    table().values[kStapling] = u"Stitching";
    EXPECT_EQ(
        importOne(u"StaplerChoice", u"printing/StaplerChoice", u"TRUE", stitched.get(), nullptr),
        0);
    EXPECT_EQ(value(stitched.get(), 278), 0);
    EXPECT_EQ(value(stitched.get(), 982), 1) << "the nested import still runs";

    calls();
    EXPECT_EQ(exportOne(u"StaplerChoice", tree.get()), 1);
    // A single export sends the choice first and the staple position second, the same pairing that
    // the staple option uses for stitching.
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/StaplerChoice TRUE",
                                                   "printing/StaplerChoice/Stapling 2parallel"}));
}

TEST_F(DmcTranslatorTest, TheBinderChoiceExportsUnderItsOwnPath) {
    // Import reads "printing/BinderChoice" but export writes "printing/BindChoice", so the two
    // paths must not be merged into one.
    auto tree = root({composite(362, {{612, 0}})});
    EXPECT_EQ(
        importOne(u"BinderChoice", u"printing/BinderChoice", u"BindStacker", tree.get(), nullptr),
        1);
    EXPECT_EQ(value(tree.get(), 612), 3);
    calls();
    EXPECT_EQ(exportOne(u"BinderChoice", tree.get()), 1);
    // The value 2 has no row in this feature, so nothing is added to the single entry expected
    // below.
    findSettingAs<GValueAttribute>(tree.get(), 612)->setValue(2);
    EXPECT_EQ(exportOne(u"BinderChoice", tree.get()), 0);
    EXPECT_EQ(exports(), std::vector<std::string>{"printing/BindChoice BindStacker"});
}

} // namespace
