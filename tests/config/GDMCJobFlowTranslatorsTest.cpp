// Ignoring collation, page order, the straight paper path, dry time and the booklet size.
#include "DmcFixture.h"

#include "config/GDMCRowTranslator.h"

#include <gtest/gtest.h>

namespace {

// Covers the job flow features: each import changes one number in a small tree, and each export is
// judged by its result and by the texts the library was offered. The tests also set conditions
// around the plain row lookup, such as a library that refuses a value or a second setting that
// must be nonzero before an import may proceed. Reading the log empties it, so a later check
// counts just the calls made since.
TEST_F(DmcTranslatorTest, IgnoreCollationRecordsNothing) {
    auto tree = root({composite(364, {{451, 0}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"IgnoreCollationChoice", u"printing/IgnoreCollationChoice", u"ON",
                        tree.get(), &changed),
              1);
    EXPECT_EQ(value(tree.get(), 451), 1);
    EXPECT_EQ(changed.entries(), 0);
}

TEST_F(DmcTranslatorTest, PageOrderRecordsANewValueAndNeedsAcceptance) {
    auto tree = root({composite(362, {{710, 0}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"PageOrder", u"printing/PageOrder", u"BackToFront", tree.get(), &changed),
              1);
    ASSERT_EQ(changed.entries(), 1);
    // The recorded attribute must be a separate object, so that the record does not change along
    // with the tree.
    EXPECT_NE(changed.findById(710), findSetting(tree.get(), 710));
    EXPECT_EQ(value(&changed, 710), 1);
    EXPECT_EQ(exportOne(u"PageOrder", tree.get()), 1);
    // The same row now fails because the library turns the text down: here the export's result
    // depends on acceptance, not just on finding a row.
    table().refusedExportValues.insert(u"BackToFront");
    EXPECT_EQ(exportOne(u"PageOrder", tree.get()), 0);
}

TEST_F(DmcTranslatorTest, ExportUntilAcceptedTriesEveryRowOfTheValue) {
    // Three rows share the value 1 with a row for 2 in between, which makes both the order of the
    // attempts and the skipping of other values visible.
    static constexpr DMCRow rows[] = {{1, u"First"}, {2, u"Other"}, {1, u"Second"}, {1, u"Third"}};
    static const DMCRowRule rule{
        u"printing/X", u"printing/X", 362, 710, 32, DMCRecordKind::none, DMCMemberScope::composite,
        false,         true};
    GDMCRowTranslator translator(library_.get(), rule, rows);
    auto tree = root({composite(362, {{710, 1}})});
    table().refusedExportValues = {u"First"};
    calls();
    EXPECT_EQ(translator.exportValue(tree.get()), 1);
    // Refused attempts are logged too. "First" is refused, "Other" belongs to 2 and is skipped,
    // "Second" is accepted, and so "Third" is not tried.
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/X First", "printing/X Second"}));
    table().refusedExportValues = {u"First", u"Second", u"Third"};
    EXPECT_EQ(translator.exportValue(tree.get()), 0);
    // With all three texts of the value refused, each is tried once and the export gives 0.
    EXPECT_EQ(exports().size(), 3u);
}

TEST_F(DmcTranslatorTest, TheStraightPaperPathNeedsManualDuplex) {
    // Setting 245 is the gate: at 0 the import stops before any library call and 905 stays 0,
    // while a nonzero value such as 3 lets it through.
    for (const auto& [manual, result] : {std::pair{0, 0}, std::pair{3, 1}}) {
        auto tree = root({composite(362, {{905, 0}}), composite(365, {{245, manual}})});
        calls();
        EXPECT_EQ(importOne(u"StraightPaperPath", u"printing/StraightPaperPath", u"ON", tree.get(),
                            nullptr),
                  result);
        EXPECT_EQ(value(tree.get(), 905), result);
        EXPECT_EQ(calls().empty(), result == 0) << "the library is not asked";
    }
    // A missing 245 blocks the import just like a zero, even for "OFF". The export does not look
    // at 245 and depends on the library's acceptance alone.
    auto without = root({composite(362, {{905, 1}})});
    EXPECT_EQ(importOne(u"StraightPaperPath", u"printing/StraightPaperPath", u"OFF", without.get(),
                        nullptr),
              0);
    EXPECT_EQ(exportOne(u"StraightPaperPath", without.get()), 1) << "245 not needed";
    table().refusedExportValues.insert(u"ON");
    EXPECT_EQ(exportOne(u"StraightPaperPath", without.get()), 0);
}

TEST_F(DmcTranslatorTest, DryTimeMapsNumbersToSteps) {
    // The accepted numbers fit step = number / 5 + 4, so -15 gives 1 and 30 gives 10. Leading
    // blanks, a plus sign and trailing text are tolerated, as " +25x" gives 9. A step of 0 in this
    // list marks a refusal. The text 65531 would be -5 if cut to 16 bits, and must be refused
    // rather than stored as 3.
    const std::pair<const char16_t*, int> imports[] = {{u"-5", 3},    {u"-15", 1}, {u"30", 10},
                                                       {u" +25x", 9}, {u"0", 0},   {u"7", 0},
                                                       {u"65531", 0}, {u"", 0}};
    for (const auto& [text, step] : imports) {
        // The setting starts at 6, which no listed text produces, so a refusal is seen as an
        // unchanged 6.
        auto tree = root({composite(362, {{1133, 6}})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"DryTime", u"printing/DryTime", text, tree.get(), &changed),
                  step != 0 ? 1 : 0)
            << maker::utf8(text);
        EXPECT_EQ(value(tree.get(), 1133), step != 0 ? step : 6) << maker::utf8(text);
        EXPECT_EQ(changed.entries(), step != 0 ? 1 : 0);
    }
    auto tree = root({composite(362, {{1133, 1}})});
    calls();
    // Steps 11, 0 and -2 lie outside the scale and are exported as "0", the same text as step 4.
    // An import does not take that "0" back, so this value does not make the round trip.
    for (const int step : {1, 3, 4, 10, 11, 0, -2}) {
        findSettingAs<GValueAttribute>(tree.get(), 1133)->setValue(std::int16_t(step));
        EXPECT_EQ(exportOne(u"DryTime", tree.get()), 1);
    }
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/DryTime -15", "printing/DryTime -5",
                                                   "printing/DryTime 0", "printing/DryTime 30",
                                                   "printing/DryTime 0", "printing/DryTime 0",
                                                   "printing/DryTime 0"}));
}

TEST_F(DmcTranslatorTest, BookletSizeRows) {
    auto tree = root({composite(362, {{280, 1}})});
    EXPECT_EQ(
        importOne(u"BookletTargetSize", u"printing/BookletTargetSize", u"A4", tree.get(), nullptr),
        1);
    EXPECT_EQ(value(tree.get(), 280), 23);
    calls();
    findSettingAs<GValueAttribute>(tree.get(), 280)->setValue(39);
    EXPECT_EQ(exportOne(u"BookletTargetSize", tree.get()), 1);
    // No booklet row has the value 9, so the export returns 0 and the log below holds B4_JIS
    // alone.
    findSettingAs<GValueAttribute>(tree.get(), 280)->setValue(9);
    EXPECT_EQ(exportOne(u"BookletTargetSize", tree.get()), 0);
    EXPECT_EQ(exports(), std::vector<std::string>{"printing/BookletTargetSize B4_JIS"});
}

} // namespace
