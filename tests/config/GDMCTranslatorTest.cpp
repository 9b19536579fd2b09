// The translator family: the factory, the row rule and its variants, the numeric rule, the
// lock entry, and the translators of the installed options, the rendering settings, job
// retention, copies and orientation.
#include "DmcFixture.h"

#include "config/GDMCInstalledOptionTranslators.h"
#include "config/GDMCJobOptionTranslators.h"
#include "config/GDMCPrintRenderingTranslators.h"
#include "config/GDMCTranslatorFactory.h"
#include "foundation/GStringAttribute.h"

#include <gtest/gtest.h>

namespace {

// Lower case, a trailing space and the empty name all yield null, so a caller has to test the
// result before using it.
TEST_F(DmcTranslatorTest, TheFactoryComparesNamesExactly) {
    auto tree = root({composite(362, {{1200, 1}})});
    EXPECT_NE(dynamic_cast<GDMCDuplexerTranslator*>(make(u"DuplexUnit", tree.get()).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<GDMCJobRetentionEnabledTranslator*>(make(u"JobRetention", tree.get()).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<GDMCResolutionChoiceTranslator*>(make(u"Resolution", tree.get()).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<GDMCCopiesChoiceTranslator*>(make(u"Copies", tree.get()).get()),
              nullptr);
    for (const char16_t* none : {u"duplexunit", u"DuplexUnit ", u"", u"memory", u"Tray 1"}) {
        EXPECT_EQ(make(none, tree.get()), nullptr) << maker::utf8(none);
    }
    // static_cast checks nothing; the line relies on the translator for MetChoice being one that
    // works by rows.
    EXPECT_EQ(static_cast<GDMCRowTranslator*>(make(u"MetChoice", tree.get()).get())->rowCount(), 9);
}

TEST_F(DmcTranslatorTest, RowsMatchExactlyAndRecordByKind) {
    auto tree = root({composite(365, {{308, 0}, {918, 0}})});
    GAttributeComposite changed(1101);
    // The trailing space keeps the text from matching a row, and an import without a matching row
    // leaves both the tree and the changed list as they were.
    EXPECT_EQ(importOne(u"DuplexUnit", u"physical/DuplexUnit", u"Installed ", tree.get(), &changed),
              0);
    EXPECT_EQ(value(tree.get(), 308), 0);
    EXPECT_EQ(importOne(u"DuplexUnit", u"physical/DuplexUnit", u"Installed", tree.get(), &changed),
              1);
    EXPECT_EQ(value(tree.get(), 308), 1);
    ASSERT_EQ(changed.entries(), 1);
    const MPersistent* copy = changed.findById(308);
    EXPECT_NE(copy, findSetting(tree.get(), 308)) << "a copy";
    EXPECT_EQ(value(&changed, 308), 1);
    // This translator writes its setting but records nothing, so the list still has the single
    // entry from the duplex unit.
    EXPECT_EQ(
        importOne(u"ScannerChoice", u"physical/ScannerChoice", u"Installed", tree.get(), &changed),
        1);
    EXPECT_EQ(value(tree.get(), 918), 1);
    EXPECT_EQ(changed.entries(), 1) << "record none";
    calls();
    EXPECT_EQ(exportOne(u"DuplexUnit", tree.get()), 1);
    EXPECT_EQ(exports(), std::vector<std::string>{"physical/duplexunit Installed"});
}

// One stored 1 is written as TRUE under one key and as Installed under the other. An import
// through either feature therefore changes what both export. The key for the collation unit is
// "CollationUnitSetting", not the feature's name.
TEST_F(DmcTranslatorTest, CollationAndQuorixShareSetting310) {
    auto tree = root({composite(365, {{310, 1}})});
    EXPECT_EQ(exportOne(u"CollationUnit", tree.get()), 1);
    EXPECT_EQ(exportOne(u"DeviceIsQuorix", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/CollationUnitSetting TRUE",
                                                   "physical/DeviceIsQuorix Installed"}));
    EXPECT_EQ(importOne(u"DeviceIsQuorix", u"physical/DeviceIsQuorix", u"NotInstalled", tree.get(),
                        nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 310), 0);
}

TEST_F(DmcTranslatorTest, ImportsRefuseMissingOrForeignSettings) {
    auto foreign = root({new GAttributeComposite(365)});
    // The id is right but the class is not, so 308 is present and still unusable.
    foreign->findById(365)->insert(new GStringAttribute("1", 308));
    // Here 308 is a proper value, but it sits in 362, and this translator looks for it in 365.
    auto noComposite = root({composite(362, {{308, 0}})});
    for (GAttributeComposite* tree : {foreign.get(), noComposite.get()}) {
        EXPECT_EQ(importOne(u"DuplexUnit", u"physical/DuplexUnit", u"Installed", tree, nullptr), 0);
        EXPECT_EQ(exportOne(u"DuplexUnit", tree), 0);
    }
    EXPECT_TRUE(exports().empty());
    auto tree = root({composite(365, {{308, 0}})});
    table().values[u"physical/DuplexUnit"] = u"Installed";
    // The value is in the table, yet a refused context has to end the import before it is used.
    table().refusedContexts.insert(u"physical/DuplexUnit");
    EXPECT_EQ(make(u"DuplexUnit", tree.get())->importValue(tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 308), 0);
}

// A 0 from the library is refused and leaves the 32 in place; 64 and 3 are stored and recorded,
// which makes two entries. The export writes the setting as decimal text.
TEST_F(DmcTranslatorTest, WorkSpaceAndCopiesFollowTheNumericRule) {
    auto tree = root({composite(365, {{202, 32}}), composite(364, {{291, 1}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"DriverWorkSpaceSetting", u"physical/DriverWorkSpaceSetting", u"0",
                        tree.get(), &changed),
              0);
    EXPECT_EQ(value(tree.get(), 202), 32);
    EXPECT_EQ(importOne(u"DriverWorkSpaceSetting", u"physical/DriverWorkSpaceSetting", u"64",
                        tree.get(), &changed),
              1);
    EXPECT_EQ(value(tree.get(), 202), 64);
    EXPECT_EQ(value(&changed, 202), 64);
    EXPECT_EQ(importOne(u"Copies", u"printing/Copies", u"3", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 291), 3);
    EXPECT_EQ(changed.entries(), 2);
    calls();
    EXPECT_EQ(exportOne(u"DriverWorkSpaceSetting", tree.get()), 1);
    EXPECT_EQ(exportOne(u"Copies", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"physical/DriverWorkSpaceSetting 64",
                                                   "printing/Copies 3"}));
    table().refusedExportValues.insert(u"3");
    EXPECT_EQ(exportOne(u"Copies", tree.get()), 0) << "the library's answer decides";
}

// 202 sits outside 365 here. The export finds it anyway and writes the negative number unchanged,
// so a setting that can be exported need not be importable.
TEST_F(DmcTranslatorTest, TheWorkSpaceExportSearchesTheWholeRoot) {
    auto tree = root({composite(365, {}), composite(366, {{202, -5}})});
    EXPECT_EQ(exportOne(u"DriverWorkSpaceSetting", tree.get()), 1);
    EXPECT_EQ(exports(), std::vector<std::string>{"physical/DriverWorkSpaceSetting -5"});
    EXPECT_EQ(importOne(u"DriverWorkSpaceSetting", u"physical/DriverWorkSpaceSetting", u"9",
                        tree.get(), nullptr),
              0)
        << "the import looks in 365 only";
}

// Leading blanks and one sign are read, then digits up to the first other character, so "- 5"
// gives 0. The result keeps the low 16 bits: 70000 - 65536 = 4464. Numbers too long are first held
// at the limit of the range: the upper limit ends in sixteen 1 bits and gives -1, the lower one
// ends in zeros and gives 0. Plain wrapping would give 1 for the long negative text.
TEST(DmcDecimalValue, ReadsLikeAtolWithoutOverflow) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"abc", 0},
        {"12abc", 12},
        {"  -12abc", -12},
        {"\t+7", 7},
        {"- 5", 0},
        {"70000", 4464},
        {"99999999999999999999", -1},
        {"-99999999999999999999", 0},
        {"2147483647", -1},
        {"-32768", -32768},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(dmcDecimalValue(text), expected) << text;
    }
}

// MaxValue and MinValue are accepted on import only as further names for 5 and -1. The export
// picks another row with the same number, so the text does not survive a round trip.
TEST_F(DmcTranslatorTest, MetAndRetTakeTheirBoundNames) {
    auto tree = root({composite(362, {{251, 0}, {250, 0}})});
    EXPECT_EQ(importOne(u"MetChoice", u"printing/MetChoice", u"MaxValue", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 251), 5);
    EXPECT_EQ(importOne(u"RetChoice", u"printing/RetChoice", u"MinValue", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 250), -1);
    calls();
    EXPECT_EQ(exportOne(u"MetChoice", tree.get()), 1);
    EXPECT_EQ(exportOne(u"RetChoice", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/MetChoice PageProtA4",
                                                   "printing/RetChoice NotSupported"}));
}

// One name sets three members: the mode goes to 325 and the same number to 323 and 324. "600dpi",
// for example, stores 1, 2 and 2. None of this is recorded, although a changed list is passed.
TEST_F(DmcTranslatorTest, ResolutionSetsBothResolutionsAndTheMode) {
    auto* resolution = composite(249, {{325, 9}, {323, 9}, {324, 9}});
    auto* settings = composite(362, {});
    settings->insert(resolution);
    auto tree = root({settings});
    GAttributeComposite changed(1101);
    const struct {
        const char16_t* name;
        int mode, both;
    } cases[] = {{u"SWIFTEL_1200", 2, 0}, {u"600dpi", 1, 2}, {u"CRISPEL_1200_212", 1, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(importOne(u"Resolution", u"printing/Resolution", c.name, tree.get(), &changed),
                  1);
        EXPECT_EQ(value(tree.get(), 325), c.mode);
        EXPECT_EQ(value(tree.get(), 323), c.both);
        EXPECT_EQ(value(tree.get(), 324), c.both);
    }
    EXPECT_EQ(changed.entries(), 0);
    EXPECT_EQ(importOne(u"Resolution", u"printing/Resolution", u"1200dpi", tree.get(), nullptr), 0);
    // The 6 is left over from the last case, which shows that the unknown name wrote nothing.
    EXPECT_EQ(value(tree.get(), 323), 6);
    setAttributeValue(findSetting(tree.get(), 323), 3);
    // 2 in both members stands for 600dpi; the export below says 300dpi, so it does not go by the
    // 2 in 324.
    setAttributeValue(findSetting(tree.get(), 324), 2);
    calls();
    EXPECT_EQ(exportOne(u"Resolution", tree.get()), 1);
    EXPECT_EQ(exports(), std::vector<std::string>{"printing/Resolution 300dpi"});
    delete resolution->removeById(324);
    // 324 did not settle the name above, but it has to exist: without it both directions fail.
    EXPECT_EQ(exportOne(u"Resolution", tree.get()), 0);
    EXPECT_EQ(importOne(u"Resolution", u"printing/Resolution", u"600dpi", tree.get(), nullptr), 0);
}

TEST_F(DmcTranslatorTest, TextAsBlackLivesAnywhereInTheRootAndRecordsANewValue) {
    auto tree = root({composite(362, {}), composite(364, {{585, 0}})});
    // A missing changed list does not stop this translator: the setting is written and the result
    // is 1.
    EXPECT_EQ(importOne(u"TextAsBlack", u"printing/TextAsBlack", u"TRUE", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 585), 1);
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"TextAsBlack", u"printing/TextAsBlack", u"FALSE", tree.get(), &changed),
              1);
    ASSERT_EQ(changed.entries(), 1);
    EXPECT_EQ(value(&changed, 585), 0);
    // The setting itself is there, but the import also requires a 362 in the root and refuses
    // without it.
    auto without362 = root({composite(364, {{585, 0}})});
    EXPECT_EQ(
        importOne(u"TextAsBlack", u"printing/TextAsBlack", u"TRUE", without362.get(), nullptr), 0);
}

// 45 and 3 have no row, so these exports answer 0 and send nothing. -1 is a listed value for the
// retention mode and goes out as NotSupported, which makes it the only entry.
TEST_F(DmcTranslatorTest, UnlistedValuesExportNothing) {
    auto tree = root({composite(362, {{265, 45}, {442, 3}, {287, -1}})});
    EXPECT_EQ(exportOne(u"Orientation", tree.get()), 0);
    EXPECT_EQ(exportOne(u"EdgeToEdge", tree.get()), 0);
    EXPECT_EQ(exportOne(u"JobRetentionModeChoice", tree.get()), 1);
    EXPECT_EQ(exports(), std::vector<std::string>{"printing/JobRetentionModeChoice NotSupported"});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"Orientation", u"printing/Orientation", u"RotatedPortrait", tree.get(),
                        &changed),
              1);
    EXPECT_EQ(value(&changed, 265), 180);
}

// Exposes the lock check of the family.
class LockingTranslator : public GDMCTranslator {
public:
    using GDMCTranslator::GDMCTranslator;
    std::int16_t importValue(MPersistent* root, MPersistent*) override {
        DMCValueBuffer buffer(255);
        recordLock(root, u"printing/OutputBin", 248, buffer);
        // The result does not depend on the lock, so only the lock list can tell whether one was
        // recorded.
        return 1;
    }
    std::int16_t exportValue(MPersistent*) override { return 0; }
};

TEST_F(DmcTranslatorTest, ALockAddsTheSettingToTheLockList) {
    auto* internal = composite(366, {});
    // The lock list has to be inside 366 beforehand; the test counts what is added to it.
    internal->insert(new GAttributeComposite(1102));
    auto tree = root({internal});
    LockingTranslator translator(library_.get());
    // Only the two spellings in one case throughout are accepted; mixed case or a trailing space
    // means no lock.
    const std::pair<const char16_t*, int> texts[] = {
        {u"TRUE", 1}, {u"true", 1}, {u"True", 0}, {u"TRUE ", 0}};
    for (const auto& [text, added] : texts) {
        table().attributes[{u"printing/OutputBin", u"lock"}] = text;
        const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
        // The list is kept from one text to the next, so the test compares the growth and not the
        // total, which ends at 2.
        const int before = locks->entries();
        translator.importValue(tree.get(), nullptr);
        ASSERT_EQ(locks->entries() - before, added) << maker::utf8(text);
    }
    const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
    // A lock entry has the id 0 and carries the number of the locked setting as its value.
    EXPECT_EQ(value(locks, 0), 248);
    auto without366 = root({composite(365, {})});
    // Without 366 there is no list to add to, and the attempt is passed over without failing the
    // import.
    EXPECT_EQ(translator.importValue(without366.get(), nullptr), 1);
}

} // namespace
