// The paper size, fit to size, scaling, and the different first page with its back cover.
#include "DmcFixture.h"

#include "config/GDMCPaperSizeTranslators.h"
#include "foundation/GStringAttribute.h"

#include <gtest/gtest.h>

namespace {

constexpr const char16_t* kPaperSize = u"printing/PaperSize";
constexpr const char16_t* kFitToSize = u"printing/FitToOtherSizeChoice";
// The target size and the back cover are nested choices. Their paths extend the path of the choice
// that decides whether they are read or sent at all.
constexpr const char16_t* kTargetSize = u"printing/FitToOtherSizeChoice/TargetSizeChoice";
constexpr const char16_t* kFirstPage = u"printing/UseDiffFirstPageChoice";
constexpr const char16_t* kBackCover = u"printing/UseDiffFirstPageChoice/BackCoverChoice";

// The library paths a call selected, in order.
std::vector<std::string> contexts(const std::vector<std::string>& calls) {
    // Filters a recorded call list down to its context switches, which shows what nested
    // translators ran and in what order, even where they changed nothing.
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        // rfind with position 0 can match at the start only, which makes it a prefix test.
        if (call.rfind("DMCSetContext ", 0) == 0) {
            // The prefix "DMCSetContext " is 14 characters long with its blank, so the path alone
            // is left.
            out.push_back(call.substr(14));
        }
    }
    return out;
}

// Setting 270 decides whether the target size 272 is tied to the paper size 260. At 0 an import of
// A4 (23) moves both; at 1 the target keeps its own 5. The change list gets 260 and the flag 1111
// in both cases, so a target that merely follows is not listed.
TEST_F(DmcTranslatorTest, PaperSizeImportRecordsTheSizeAndTheFlagAndTheTargetFollows) {
    for (const int fitToSize : {0, 1}) {
        auto tree = root({composite(362, {{260, 1}, {270, fitToSize}, {272, 5}})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"PaperSize", kPaperSize, u"A4", tree.get(), &changed), 1);
        EXPECT_EQ(value(tree.get(), 260), 23);
        EXPECT_EQ(value(tree.get(), 272), fitToSize == 0 ? 23 : 5) << fitToSize;
        EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{260, 1111}));
        EXPECT_EQ(value(changed.members().at(0), 260), 23);
        EXPECT_EQ(value(changed.members().at(1), 1111), 0);
        // The change list and the tree each hold an object of their own. Sharing one would let a
        // later change to the tree alter the recorded change.
        EXPECT_NE(changed.members().at(0), findSetting(tree.get(), 260)) << "a copy";
    }
    auto tree = root({composite(362, {{260, 1}, {270, 0}, {272, 5}})});
    GAttributeComposite changed(1101);
    // Names must match a row exactly: one trailing blank makes "A4 " unknown. A failed import
    // leaves the tree as it was and does not add the flag 1111 either.
    EXPECT_EQ(importOne(u"PaperSize", kPaperSize, u"A4 ", tree.get(), &changed), 0);
    EXPECT_EQ(value(tree.get(), 260), 1);
    EXPECT_EQ(value(tree.get(), 272), 5);
    EXPECT_EQ(changed.entries(), 0);
}

// Several names may stand for one value, so import accepts more than export can give back. B5 and
// B5ISO both import as 56, yet 56 is exported as B5, the earlier row; likewise 53 comes back as
// JISB6. Reordering such rows would change what is exported.
TEST_F(DmcTranslatorTest, PaperSizeRowsWithTwoNamesExportTheFirst) {
    struct Case {
        const char16_t* name;
        int value;
    };
    const Case cases[] = {{u"B5", 56},        {u"B5ISO", 56}, {u"JISB6", 53},
                          {u"B6_JIS", 53},    {u"LETTER", 1}, {u"QX_GREETING_CARD_ENV", 73},
                          {u"JENV_KAKU2", 84}};
    for (const Case& c : cases) {
        // A fresh tree with 0, which is none of the expected values, so each case proves its own
        // write.
        auto tree = root({composite(362, {{260, 0}})});
        EXPECT_EQ(importOne(u"PaperSize", kPaperSize, c.name, tree.get(), nullptr), 1);
        EXPECT_EQ(value(tree.get(), 260), c.value) << maker::utf8(c.name);
    }
    auto tree = root({composite(362, {{260, 56}})});
    calls();
    EXPECT_EQ(exportOne(u"PaperSize", tree.get()), 1);
    findSettingAs<GValueAttribute>(tree.get(), 260)->setValue(53);
    EXPECT_EQ(exportOne(u"PaperSize", tree.get()), 1);
    // No row holds 29: the export returns 0 and sends nothing, which is why the list below has two
    // entries for three exports.
    findSettingAs<GValueAttribute>(tree.get(), 260)->setValue(29);
    EXPECT_EQ(exportOne(u"PaperSize", tree.get()), 0);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{"printing/PaperSize B5", "printing/PaperSize JISB6"}));
    EXPECT_EQ(GDMCTargetSizeChoiceTranslator(library_.get(), nullptr, 0).rowCount(), 84);
}

// Choosing another size runs the nested target import in the same call: "LETTER" is value 1, so
// 272 goes from 23 to 1. The change list shows the order of work: the choice 270, then its target
// 272, and the flag 1111 last.
TEST_F(DmcTranslatorTest, FitToOtherSizeBringsItsTargetSize) {
    table().values[kTargetSize] = u"LETTER";
    auto tree = root({composite(362, {{260, 23}, {270, 0}, {272, 23}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(
        importOne(u"FitToOtherSizeChoice", kFitToSize, u"FitToOtherSize", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 270), 1);
    EXPECT_EQ(value(tree.get(), 272), 1);
    EXPECT_EQ(value(tree.get(), 260), 23) << "the paper size is not touched";
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{270, 272, 1111}));

    // Clears the calls left by the import; the export below must be seen by itself.
    calls();
    EXPECT_EQ(exportOne(u"FitToOtherSizeChoice", tree.get()), 1);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{"printing/FitToOtherSizeChoice FitToOtherSize",
                                        "printing/FitToOtherSizeChoice/TargetSizeChoice LETTER"}));

    // Actual size, or a value no row holds: no target size either way.
    for (const char16_t* choice : {u"PrintActualSize", u"Fit"}) {
        // 270 starts at 1, so for the unmatched "Fit" the stored value alone is not enough to
        // start the nested import. This differs from pages per sheet, where the nested imports run
        // even when no row matches.
        auto other = root({composite(362, {{270, 1}, {272, 23}})});
        importOne(u"FitToOtherSizeChoice", kFitToSize, choice, other.get(), nullptr);
        EXPECT_EQ(value(other.get(), 272), 23) << maker::utf8(choice);
        // Each read of calls() also empties the record, so every round compares its own context
        // switches only.
        EXPECT_EQ(contexts(calls()), (std::vector<std::string>{"printing/FitToOtherSizeChoice"}));
    }
}

// The percentage is taken from the text as a number, "150" giving 150. Zero and the empty text are
// refused with result 0, and the last good value stays in 269.
TEST_F(DmcTranslatorTest, ScalingInPercentAndScaleToFit) {
    auto tree = root({composite(362, {{269, 100}, {271, 0}})});
    EXPECT_EQ(importOne(u"ScaleChoice", u"printing/ScaleChoice", u"150", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 269), 150);
    EXPECT_EQ(importOne(u"ScaleChoice", u"printing/ScaleChoice", u"0", tree.get(), nullptr), 0);
    EXPECT_EQ(importOne(u"ScaleChoice", u"printing/ScaleChoice", u"", tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 269), 150);
    EXPECT_EQ(importOne(u"ScalePageChoice", u"printing/ScalePageChoice", u"ScaleToFit", tree.get(),
                        nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 271), 1);
}

// A first page of its own: the other pages' media type and tray and the back cover.
class FirstPageTest : public DmcDriverTest {
protected:
    // Fills the table with an answer for each nested choice except the back cover itself, which
    // the tests set as they need it. Whether the media type and tray answers are used then depends
    // on the choices above them in the path.
    void SetUp() override {
        DmcDriverTest::SetUp();
        table().values[u"printing/UseDiffFirstPageChoice/MediaTypeRest"] = u"BOND";
        table().values[u"printing/UseDiffFirstPageChoice/InputBinRest"] = u"Tray2";
        table().values[u"printing/UseDiffFirstPageChoice/BackCoverChoice/"
                       u"BackCoverMediaTypeSetting"] = u"LABELS";
        table().values[u"printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice"] =
            u"ManualFeed";
        // The other pages' settings 262 to 264 sit in composite 364, while the back cover's 920,
        // 921 and 973 sit in 362. The trays start at 7, which none of the tests expects as a
        // result, so an untouched tray can be told from an imported one.
        GAttributeComposite* features = composite(364, {{264, 0}, {263, 7}});
        features->insert(new GStringAttribute("Plain", 262));
        GAttributeComposite* job = composite(362, {{920, 0}, {921, 7}});
        job->insert(new GStringAttribute("Plain", 973));
        tree = root({job, features});
    }
    std::unique_ptr<GAttributeComposite> tree;
};

TEST_F(FirstPageTest, ADifferentFirstPageImportsTheOtherPagesAndTheBackCover) {
    table().values[kBackCover] = u"UseAlternateSource";
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"UseDiffFirstPageChoice", kFirstPage, u"DifferentFirstPage", tree.get(),
                        &changed),
              1);
    // The walk goes depth first: the choice, the other pages' media type and tray, then the back
    // cover and, below it, its own media type and tray. A translator that is skipped or run twice
    // would show up here.
    EXPECT_EQ(
        contexts(calls()),
        (std::vector<std::string>{
            "printing/UseDiffFirstPageChoice", "printing/UseDiffFirstPageChoice/MediaTypeRest",
            "printing/UseDiffFirstPageChoice/InputBinRest",
            "printing/UseDiffFirstPageChoice/BackCoverChoice",
            "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting",
            "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice"}));
    EXPECT_EQ(value(tree.get(), 264), 1);
    EXPECT_EQ(*settingText(tree.get(), 262), "Bond");
    EXPECT_EQ(value(tree.get(), 263), 1) << "the sample's tray 2";
    EXPECT_EQ(value(tree.get(), 920), 2);
    EXPECT_EQ(*settingText(tree.get(), 973), "Labels");
    EXPECT_EQ(value(tree.get(), 921), 4) << "the sample's manual feed";
    // The recorded ids follow the same order as the contexts above, one changed setting for each.
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{264, 262, 263, 920, 973, 921}));
}

// Each level can end the walk. The same first page stops it after one context; a back cover that
// uses the first page stops it after the fourth, so the back cover's media type and tray answers
// in the table are never asked for.
TEST_F(FirstPageTest, TheSameFirstPageOrABackCoverWithoutSourceRunsNoMore) {
    importOne(u"UseDiffFirstPageChoice", kFirstPage, u"SameFirstPage", tree.get(), nullptr);
    EXPECT_EQ(contexts(calls()), (std::vector<std::string>{"printing/UseDiffFirstPageChoice"}));
    table().values[kBackCover] = u"UseFirstPage";
    importOne(u"UseDiffFirstPageChoice", kFirstPage, u"DifferentFirstPage", tree.get(), nullptr);
    EXPECT_EQ(contexts(calls()),
              (std::vector<std::string>{"printing/UseDiffFirstPageChoice",
                                        "printing/UseDiffFirstPageChoice/MediaTypeRest",
                                        "printing/UseDiffFirstPageChoice/InputBinRest",
                                        "printing/UseDiffFirstPageChoice/BackCoverChoice"}));
    // "UseFirstPage" is stored as 1, beside 2 for "UseAlternateSource" in the test above.
    EXPECT_EQ(value(tree.get(), 920), 1);
}

// The export reverses the import's mapping and keeps its order. Tray 15 goes out as Tray1 and tray
// 1 as Tray2, and the untouched "Plain" texts in 262 and 973 both go out as PLAIN.
TEST_F(FirstPageTest, TheExportSendsTheOtherPagesFromThePrintFeatureSettings) {
    findSettingAs<GValueAttribute>(tree.get(), 264)->setValue(1);
    findSettingAs<GValueAttribute>(tree.get(), 263)->setValue(15);
    findSettingAs<GValueAttribute>(tree.get(), 920)->setValue(2);
    findSettingAs<GValueAttribute>(tree.get(), 921)->setValue(1);
    calls();
    EXPECT_EQ(exportOne(u"UseDiffFirstPageChoice", tree.get()), 1);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{
                  "printing/UseDiffFirstPageChoice DifferentFirstPage",
                  "printing/UseDiffFirstPageChoice/MediaTypeRest PLAIN",
                  "printing/UseDiffFirstPageChoice/InputBinRest Tray1",
                  "printing/UseDiffFirstPageChoice/BackCoverChoice UseAlternateSource",
                  "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverMediaTypeSetting PLAIN",
                  "printing/UseDiffFirstPageChoice/BackCoverChoice/BackCoverTrayChoice Tray2"}));
    // The back cover still stands at 2, but with 264 back at 0 nothing below the first-page choice
    // is sent.
    findSettingAs<GValueAttribute>(tree.get(), 264)->setValue(0);
    EXPECT_EQ(exportOne(u"UseDiffFirstPageChoice", tree.get()), 1);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{"printing/UseDiffFirstPageChoice SameFirstPage"}));
}

} // namespace
