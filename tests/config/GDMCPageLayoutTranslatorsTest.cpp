// Pages per sheet with their order and borders, and booklet printing.
#include "DmcFixture.h"

#include <gtest/gtest.h>

namespace {

// Paths under which the test table holds the library's answers. Order and borders lie below the
// pages-per-sheet choice, and these tests reach them through its import and export.
constexpr const char16_t* kNUp = u"printing/NUpChoice";
constexpr const char16_t* kOrder = u"printing/NUpChoice/NUpPageOrderChoice";
constexpr const char16_t* kBorders = u"printing/NUpChoice/NUpBordersChoice";

TEST_F(DmcTranslatorTest, NUpImportsItsOrderAndBorders) {
    table().values[kOrder] = u"DownThenLeft";
    table().values[kBorders] = u"PrintBorders";
    auto tree = root({composite(362, {{266, 1}, {268, 0}, {267, 0}, {279, 0}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"NUpChoice", kNUp, u"TwoUp", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 266), 2);
    EXPECT_EQ(value(tree.get(), 268), 3);
    EXPECT_EQ(value(tree.get(), 267), 1);
    // The nested translators record into the same list as the outer one: 266, 268 and 267.
    EXPECT_EQ(changed.entries(), 3);

    // No row matches: 266 stays, the nested imports still run.
    table().values[kOrder] = u"RightThenDown";
    // The result speaks for the outer choice alone: it is 0 here although the nested order has
    // moved 268 from 3 to 0.
    EXPECT_EQ(importOne(u"NUpChoice", kNUp, u"ThreeUp", tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 266), 2);
    EXPECT_EQ(value(tree.get(), 268), 0);
}

TEST_F(DmcTranslatorTest, BookletPrintingKeepsNUpFromImporting) {
    table().values[kOrder] = u"DownThenLeft";
    // 279 is the booklet setting. At 2 it stops the import before the table's "FourUp" row is
    // applied and before the order is read.
    auto tree = root({composite(362, {{266, 1}, {268, 0}, {279, 2}})});
    EXPECT_EQ(importOne(u"NUpChoice", kNUp, u"FourUp", tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 266), 1);
    EXPECT_EQ(value(tree.get(), 268), 0) << "nothing nested";
}

TEST_F(DmcTranslatorTest, NUpExportsItsOrderAndBordersBeyondOneUp) {
    auto tree = root({composite(362, {{266, 1}, {268, 2}, {267, 1}})});
    // Drops the calls recorded so far, so that exports() sees the next export alone.
    calls();
    EXPECT_EQ(exportOne(u"NUpChoice", tree.get()), 1);
    EXPECT_EQ(exports(), std::vector<std::string>{"printing/NUpChoice OneUp"});
    // 268 and 267 held 2 and 1 during the first export too; only the change from 1 to 4 pages lets
    // them out.
    findSettingAs<GValueAttribute>(tree.get(), 266)->setValue(4);
    EXPECT_EQ(exportOne(u"NUpChoice", tree.get()), 1);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{"printing/NUpChoice FourUp",
                                        "printing/NUpChoice/NUpPageOrderChoice LeftThenDown",
                                        "printing/NUpChoice/NUpBordersChoice PrintBorders"}));
}

TEST_F(DmcTranslatorTest, BookletPrintingForcesOnePagePerSheet) {
    auto tree = root({composite(362, {{266, 4}, {279, 0}})});
    GAttributeComposite changed(1101);
    // The list already has an entry for 266 with the old 4. Forcing one page must overwrite it,
    // not add a second entry with the same id.
    changed.insert(new GValueAttribute(4, 266));
    EXPECT_EQ(importOne(u"BookletPrintingChoice", u"printing/BookletPrintingChoice", u"LeftEdge",
                        tree.get(), &changed),
              1);
    EXPECT_EQ(value(tree.get(), 279), 1);
    EXPECT_EQ(value(tree.get(), 266), 1);
    ASSERT_EQ(changed.entries(), 2) << "266 updated in place, 279 copied";
    EXPECT_EQ(value(&changed, 266), 1);
    EXPECT_EQ(value(&changed, 279), 1);

    // Turning the booklet off is a matched row as well, so the result is 1, but the 4 pages per
    // sheet are left alone.
    auto off = root({composite(362, {{266, 4}, {279, 0}})});
    EXPECT_EQ(importOne(u"BookletPrintingChoice", u"printing/BookletPrintingChoice", u"OFF",
                        off.get(), nullptr),
              1);
    EXPECT_EQ(value(off.get(), 266), 4);
}

} // namespace
