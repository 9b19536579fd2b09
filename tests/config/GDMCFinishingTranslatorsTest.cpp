// Stapling positions, punching, folding, image shift and transparency interleave.
#include "DmcFixture.h"

#include <gtest/gtest.h>

namespace {

// Drives the finishing translators in both directions against small settings trees built for each
// case. An import takes a feature, its path and a text, writes the matching number into the tree
// and may put a copy into the composite of changed settings. An export turns stored numbers back
// into path and text pairs, which the tests read from a log. The texts must match to the letter,
// so the cases lean on case differences and a trailing space.
TEST_F(DmcTranslatorTest, FinishingRowsMatchTheLibraryNamesExactly) {
    struct Case {
        const char16_t* feature;
        const char16_t* path;
        const char16_t* text;
        std::int32_t setting;
        int result;
        int expected;
    };
    // Case and blanks count: for punching "none" stores 0 while "None" is refused, and
    // "TriFoldOutward " with its trailing blank stores 2 while the trimmed name is refused.
    const Case cases[] = {
        {u"Stapling", u"printing/Stapling", u"2top", 1200, 1, 14},
        {u"Punching", u"printing/Punching", u"None", 1201, 0, 9},
        {u"Punching", u"printing/Punching", u"none", 1201, 1, 0},
        {u"Folding", u"printing/Folding", u"TriFoldOutward", 1209, 0, 9},
        {u"Folding", u"printing/Folding", u"TriFoldOutward ", 1209, 1, 2},
        {u"Folding", u"printing/Folding", u"ZFold", 1209, 1, 3},
        {u"QXImageShift", u"printing/QXImageShift", u"NotInstalled", 1202, 1, 0},
        {u"TransparencyInterleave", u"printing/TransparencyInterleave", u"PRINTED", 1204, 1, 2},
    };
    for (const Case& c : cases) {
        // Each setting starts at 9, a number none of the matching rows stores, so a refused text
        // shows as an untouched 9.
        auto tree = root({composite(362, {{c.setting, 9}})});
        EXPECT_EQ(importOne(c.feature, c.path, c.text, tree.get(), nullptr), c.result)
            << maker::utf8(c.text);
        EXPECT_EQ(value(tree.get(), c.setting), c.expected) << maker::utf8(c.text);
    }
}

TEST_F(DmcTranslatorTest, PunchShiftAndInterleaveRecordANewValue) {
    struct Case {
        const char16_t* feature;
        const char16_t* path;
        const char16_t* text;
        std::int32_t setting;
    };
    const Case cases[] = {
        {u"Punching", u"printing/Punching", u"Top", 1201},
        {u"QXImageShift", u"printing/QXImageShift", u"Installed", 1202},
        {u"TransparencyInterleave", u"printing/TransparencyInterleave", u"BLANK", 1204}};
    for (const Case& c : cases) {
        auto tree = root({composite(362, {{c.setting, 0}})});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(c.feature, c.path, c.text, tree.get(), &changed), 1);
        ASSERT_EQ(changed.entries(), 1);
        // The record must be an attribute of its own with an equal value, not the tree's object
        // listed twice.
        EXPECT_NE(changed.findById(c.setting), findSetting(tree.get(), c.setting));
        EXPECT_EQ(value(&changed, c.setting), value(tree.get(), c.setting));
    }
}

TEST_F(DmcTranslatorTest, AnyFoldSetsTheFolderTo3) {
    // "None" moves 1004 from 0 to 3 just as a real fold would, while an unknown text leaves it at
    // 0.
    for (const auto& [text, folder] : {std::pair{u"None", 3}, std::pair{u"Bogus", 0}}) {
        auto tree = root({composite(362, {{1209, 5}}), composite(365, {{1004, 0}})});
        GAttributeComposite changed(1101);
        importOne(u"Folding", u"printing/Folding", text, tree.get(), &changed);
        EXPECT_EQ(value(tree.get(), 1004), folder) << maker::utf8(text);
        EXPECT_EQ(changed.findById(1004), nullptr) << "not recorded";
    }
}

TEST_F(DmcTranslatorTest, FinishingExportsTheLibraryNames) {
    auto tree = root({composite(362, {{1200, 6}, {1201, 0}, {1209, 2}, {1202, 1}, {1204, 1}})});
    calls();
    for (const char16_t* feature :
         {u"Stapling", u"Punching", u"Folding", u"QXImageShift", u"TransparencyInterleave"}) {
        EXPECT_EQ(exportOne(feature, tree.get()), 1) << maker::utf8(feature);
    }
    // No stapling row carries 7, so the export returns 0 and adds nothing to the five entries
    // expected below.
    findSettingAs<GValueAttribute>(tree.get(), 1200)->setValue(7);
    EXPECT_EQ(exportOne(u"Stapling", tree.get()), 0);
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/Stapling FoldAndStitch", "printing/Punching none",
                             "printing/Folding TriFoldOutward ", "printing/QXImageShift Installed",
                             "printing/TransparencyInterleave BLANK"}));
}

} // namespace
