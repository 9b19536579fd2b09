// The print quality: a choice of its own (901) or the printer's quality profiles, and the
// TrueType download mode.
#include "DmcFixture.h"

#include "config/GDMCPrintQualityTranslators.h"
#include "foundation/GStringAttribute.h"

#include <gtest/gtest.h>

namespace {

constexpr const char16_t* kQuality = u"printing/PrintQuality";

class ProfileTest : public DmcDriverTest {
protected:
    // Job and print-feature settings that hold targets of the sample's profiles: 250, 251,
    // 277 and the resolution 249 {323, 324, 325} in 362; 293, 585 and 582 in 364. None equals
    // a profile.
    static std::unique_ptr<GAttributeComposite> profileTree() {
        // Every target starts at 5, a value that no import in these profile tests writes, so a 5
        // found afterwards means that its pair was not copied.
        GAttributeComposite* job = composite(362, {{250, 5}, {251, 5}, {277, 5}});
        job->insert(composite(249, {{323, 5}, {324, 5}, {325, 5}}));
        return root({job, composite(364, {{293, 5}, {585, 5}, {582, 5}})});
    }
};

TEST_F(ProfileTest, AQualityChoiceOfItsOwnTakesTheRowAndANewValue) {
    auto tree = root({composite(362, {{901, 0}, {250, 5}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"FastNormal", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 901), -1);
    ASSERT_EQ(ids(changed), (std::vector<std::int32_t>{901}));
    EXPECT_EQ(value(&changed, 901), -1);
    // The changed list holds an object of its own, so altering the setting in the tree later
    // leaves the recorded value alone.
    EXPECT_NE(changed.members().at(0), findSetting(tree.get(), 901));
    EXPECT_EQ(value(tree.get(), 250), 5) << "no profile";
    // calls() hands over the recorded library calls and empties the record, so exports() below
    // sees nothing of the import.
    calls();
    EXPECT_EQ(exportOne(u"PrintQuality", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/PrintQuality FastNormal"}));
}

TEST_F(ProfileTest, BestCopiesEveryPairOfTheProfileWhoseSidesExist) {
    auto tree = profileTree();
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", tree.get(), &changed), 1);
    // The sample's "Best": 218 = 1, 219 = 1, 220 = 0, 589 = 0, 222 {600, 600, 1}; no 221.
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{250, 251, 293, 585, 323, 324, 325}));
    // The pairs run 218 to 250, 219 to 251, 220 to 293, 589 to 585 and the members of 222 to those
    // of 249, which is why the changed list names 323, 324 and 325 and not 249.
    EXPECT_EQ(value(tree.get(), 250), 1);
    EXPECT_EQ(value(tree.get(), 251), 1);
    EXPECT_EQ(value(tree.get(), 277), 5) << "the profile has no 221";
    EXPECT_EQ(value(tree.get(), 293), 0);
    EXPECT_EQ(value(tree.get(), 323), 600);
    EXPECT_EQ(value(tree.get(), 325), 1);
    EXPECT_EQ(value(tree.get(), 582), 5) << "pairs 8 to 10 want 593";

    // With 593 set pair 8 counts; the follow-up imports restore the library's TrueType mode.
    auto* profile = findSettingAs<GAttributeComposite>(&configuration(), 326);
    profile->insert(new GValueAttribute(1, 593));
    // This is the source of pair 8: its 3 goes to 582, which stayed at 5 in the first import.
    profile->insert(new GValueAttribute(3, 586));
    // The follow-up runs after the profile, so the order decides the result: the profile writes 0
    // to 293 and TTModeBitmap then sets it to 1.
    table().values[u"printing/TTAsBitmapSetting"] = u"TTModeBitmap";
    auto again = profileTree();
    GAttributeComposite more(1101);
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", again.get(), &more), 1);
    EXPECT_EQ(value(again.get(), 582), 3);
    EXPECT_EQ(value(again.get(), 293), 1);
    // 293 stands twice, first for the profile's 0 and then for the follow-up's 1: the list gets an
    // entry for each write and does not merge duplicates.
    EXPECT_EQ(ids(more), (std::vector<std::int32_t>{250, 251, 293, 585, 582, 323, 324, 325, 293}));
}

TEST_F(ProfileTest, AProfileThatCannotBeReadImportsNothingButTheFollowUpsRun) {
    struct Case {
        const char16_t* value;
        bool answersTwo;
    };
    // "Best" has a profile in the configuration, so there the failure has to come from the
    // library's answer; the other two names fail without such help.
    for (const Case c : {Case{u"Best", true}, Case{u"Custom", false}, Case{u"Fast", false}}) {
        if (c.answersTwo) {
            table().getAnswersTwo.insert(kQuality);
        }
        auto tree = profileTree();
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"PrintQuality", kQuality, c.value, tree.get(), &changed), 0);
        EXPECT_EQ(value(tree.get(), 250), 5) << maker::utf8(c.value);
        EXPECT_EQ(changed.entries(), 0);
        const std::vector<std::string> expected = {"DMCGet printing/PrintQuality",
                                                   "DMCSetContext printing/TextAsBlack",
                                                   "DMCSetContext printing/TTAsBitmapSetting"};
        // Neither follow-up has a value in the table here, so both stop after asking for their
        // context and no further Get is recorded.
        EXPECT_EQ(calls(), expected) << "no context before the profile's Get";
        // Left in place, the answer would also apply to the next two cases, which are meant to
        // fail by their names alone.
        table().getAnswersTwo.clear();
    }
    // A follow-up that imports makes the result 1.
    table().values[u"printing/TextAsBlack"] = u"TRUE";
    auto tree = profileTree();
    // The 1 comes from TextAsBlack, which finds its setting 585 in the tree; "Custom" still
    // supplies no profile.
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Custom", tree.get(), nullptr), 1);
}

TEST_F(ProfileTest, AProfileWithMembersOfOtherClassesOrNoChangedListCopiesNothing) {
    auto* profile = findSettingAs<GAttributeComposite>(&configuration(), 326);
    // removeById hands the object over to the caller, who has to delete it. The old 218 goes first
    // so that the id stands only once, now with a class the pair does not accept.
    delete profile->removeById(218);
    profile->insert(new GStringAttribute("1", 218));
    auto tree = profileTree();
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 250), 5) << "the pair is skipped";
    // A pair of the wrong class does not end the copying: the next one, 219 to 251, still goes
    // through.
    EXPECT_EQ(value(tree.get(), 251), 1);
    auto without = profileTree();
    // The 1 means that the profile was read, not that a setting changed: without a changed list
    // even the pair that worked above leaves its 5.
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", without.get(), nullptr), 1);
    EXPECT_EQ(value(without.get(), 251), 5);
}

TEST_F(ProfileTest, TheExportNamesTheProfileTheSettingsMatch) {
    auto tree = profileTree();
    const auto set = [&tree](std::int32_t id, int v) {
        findSettingAs<GValueAttribute>(tree.get(), id)->setValue(std::int16_t(v));
    };
    // The sample's "Normal": 218 = 0, 219 = 0, 220 = 0, 589 = 0, 222 {300, 300, 1}.
    for (const auto& [id, v] :
         {std::pair{250, 0}, {251, 0}, {293, 0}, {585, 0}, {323, 300}, {324, 300}, {325, 1}}) {
        set(id, v);
    }
    // Only the seven settings above were brought in line; 277 and 582 keep their 5 and do not
    // prevent the match.
    calls();
    EXPECT_EQ(exportOne(u"PrintQuality", tree.get()), 1);
    set(324, 600);
    // The 600 in 324 breaks "Normal", which has 300, and 250 at 0 rules out "Best", which has 1,
    // so "Custom" remains.
    EXPECT_EQ(exportOne(u"PrintQuality", tree.get()), 1);
    delete configuration().removeById(326);
    // The answer is "Best" although 250 is still 0: once 326 is gone, its absence is not treated
    // as a mismatch.
    EXPECT_EQ(exportOne(u"PrintQuality", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/PrintQuality Normal",
                                                   "printing/PrintQuality Custom",
                                                   "printing/PrintQuality Best"}));
}

TEST_F(ProfileTest, WithoutAPrinterConfigurationNoProfileIsReadAndBestIsExported) {
    driver_ = nullptr;
    auto tree = profileTree();
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 250), 5);
    calls();
    EXPECT_EQ(exportOne(u"PrintQuality", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/PrintQuality Best"}));
    auto empty = root({composite(364, {})});
    EXPECT_EQ(importOne(u"PrintQuality", kQuality, u"Best", empty.get(), nullptr), 0);
    // With an empty 364 and no 362 there are no settings to judge, and the export answers 0
    // instead of falling back to "Best".
    EXPECT_EQ(exportOne(u"PrintQuality", empty.get()), 0);
}

TEST_F(DmcTranslatorTest, TrueTypeModeRecordsANewValue) {
    auto tree = root({composite(364, {{293, 0}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"TTAsBitmapSetting", u"printing/TTAsBitmapSetting", u"TTModeBitmap",
                        tree.get(), &changed),
              1);
    EXPECT_EQ(value(&changed, 293), 1);
    // No row lists 2, so the export below answers 0 and sends nothing.
    findSettingAs<GValueAttribute>(tree.get(), 293)->setValue(2);
    calls();
    EXPECT_EQ(exportOne(u"TTAsBitmapSetting", tree.get()), 0);
    EXPECT_TRUE(exports().empty());
}

} // namespace
