// The watermark model: the factory watermarks of the user-interface language, the selection and
// print mode, unique names, the working copy shared by every watermark feature of a sheet, its
// setters and readers, the full list, the printer fonts, and stored collections of any form.
#include "dialogs/GWatermarkFeature.h"

#include "driver/MassStorageFonts.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Modules.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/dialogs/WatermarkSheet.h"
#include "tests/support/MSDFontFile.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/VersionBlockImage.h"
#include "tests/win16/ServicesFactoryFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<std::pair<std::int32_t, std::string>>;

// The entry's members in order, each as key and text ("s:" a string, else the value).
Members membersOf(const MPersistent& entry) {
    // Members of any other class are skipped without a word, so two entries that differ only in
    // such a member would give equal lists.
    Members members;
    forEachMember(&entry, [&](const MPersistent& member) {
        if (member.isA() == GStringAttribute::kClassId) {
            members.emplace_back(member.objectId(),
                                 "s:" + static_cast<const GStringAttribute&>(member).value());
        } else if (member.isA() == GValueAttribute::kClassId) {
            members.emplace_back(
                member.objectId(),
                std::to_string(static_cast<const GValueAttribute&>(member).value()));
        }
    });
    return members;
}

// The comparison is of whole vectors, so the order here is part of the check: 403 stands before
// 398 to 400. The shade is one number written to those four members, and the entry has 17 members
// in all.
Members factoryEntry(const std::string& name, const std::string& text, const std::string& face,
                     int charSet, int style, int size, int shade, int kind) {
    const std::string d = std::to_string(shade);
    return {{384, "s:" + name},
            {385, "s:" + text},
            {386, "s:" + face},
            {387, std::to_string(charSet)},
            {388, std::to_string(style)},
            {389, "0"},
            {390, std::to_string(size)},
            {392, "0"},
            {393, "1"},
            {394, "0"},
            {396, "0"},
            {397, "0"},
            {403, d},
            {398, d},
            {399, d},
            {400, d},
            {1112, std::to_string(kind)}};
}

// Each test starts with an empty collection, so the first beginEditing of a feature fills it with
// factory entries unless the test inserts its own first. Tests keep their features as locals,
// which are gone before TearDown takes the guardian away.
class WatermarkFeatureTest : public DialogTest {
protected:
    // The base SetUp has to come first, since list() and group() look into the sheet's settings.
    // The flag member is inserted because setDialogRefreshFlag changes an existing value and adds
    // none.
    void SetUp() override {
        DialogTest::SetUp();
        services = new TestServicesFactory; // current; the holder owns it
        list().clear();
        group().insert(new GValueAttribute(1, kWatermarkFlagId));
    }
    // The feature works on the guardian, so it goes first, and both go before the services factory
    // is destroyed. The services pointer is not to be used after that.
    void TearDown() override {
        feature.reset();
        guardian.reset();
        servicesFactoryHolderDestroy();
        DialogTest::TearDown();
    }
    MPersistent& list() { return watermarksheet::collection(sheet.settings()); }
    MPersistent& group() { return watermarksheet::group(sheet.settings()); }
    std::int16_t groupValue(std::int32_t key) {
        return watermarksheet::groupValue(sheet.settings(), key);
    }
    std::string selected() { return watermarksheet::selectedName(sheet.settings()); }
    std::vector<std::string> names() { return watermarksheet::storedNames(sheet.settings()); }
    // A result of -1 means that no such value is there, which is how tests tell a removed or
    // unwritten value from a stored 0.
    std::int16_t uiState(std::int32_t key) {
        return static_cast<std::int16_t>(guardian->uiStateAccessor().getIntOr(key, -1));
    }
    // Loads a module image whose version block lists just this language and code page pair. It
    // must run before beginEditing fills the empty collection, as the factory entries take their
    // face and character set from it at that moment.
    void useLanguage(std::uint16_t language, std::uint16_t codePage) {
        platform::ModuleImage image = resources::resourceModuleImage();
        image.versionBlock = versionBlockImage(false, {{language, codePage}}, {});
        loadModule(std::move(image), "LANG.DLL");
    }
    void useSystem(std::uint16_t type) { services->setOSVersion(OSVersion{type, 0, 0}); }
    // A stored watermark under its own name and text, selected.
    void editStored(GWatermarkFeature& watermarks, const std::string& name) {
        // Selecting alone does not load the entry: beginEditing reads the selection and makes the
        // working copy from it. In the other order the copy would still be that of the former
        // selection.
        watermarks.selectWatermark(name);
        watermarks.beginEditing();
    }

    TestServicesFactory* services = nullptr;
};

TEST_F(WatermarkFeatureTest, TheFirstEditingMakesTheFactoryWatermarksOfThePolishLanguage) {
    GWatermarkFeature watermarks(*guardian);
    ASSERT_EQ(watermarks.beginEditing(), 1);
    // This has to be an ASSERT: the loop below indexes the four expected entries by position and
    // would run past their end if the collection held more.
    ASSERT_EQ(list().entries(), 4);
    // The kinds run 0, 1, 3, 2 in collection order, so a kind is not a position. The literal is
    // split after \xD3 because a hex escape takes every hex digit that follows, and the B of BKA
    // is one.
    const std::vector<Members> expected = {
        factoryEntry("", " (brak)", "Arial", 238, 0, 80, 224, 0),
        factoryEntry("Poufne", "Poufne", "Arial", 238, 1, 140, 224, 1),
        factoryEntry("PR\xD3"
                     "BKA",
                     "PR\xD3"
                     "BKA",
                     "Arial", 238, 1, 120, 224, 3),
        factoryEntry("Szkic", "Szkic", "Arial", 238, 1, 180, 224, 2)};
    std::size_t k = 0;
    forEachMember(&list(), [&](const MPersistent& member) {
        EXPECT_EQ(member.objectId(), kEntryTemplateId);
        EXPECT_EQ(membersOf(member), expected[k]) << k;
        ++k;
    });
    EXPECT_EQ(watermarks.editState(), 0) << "nothing selected: the none entry";
    // The text starts as "x" so that the empty result proves that the call wrote to it.
    std::string name = "x";
    watermarks.workingName(name);
    EXPECT_EQ(name, "");

    // A second call finds four members and adds nothing; a repeated fill would give eight.
    watermarks.beginEditing();
    EXPECT_EQ(list().entries(), 4) << "only an empty collection gets them";
}

TEST_F(WatermarkFeatureTest, FactoryFacesFollowTheLanguageAndTheSystem) {
    struct Case {
        std::uint16_t language;
        std::uint16_t codePage;
        std::uint16_t system;
        std::string face;
        int charSet;
    };
    // The same code page can give two faces: 1251 gives plain "Arial" under Windows 95 but "Arial
    // Cyr" under Windows 3, with character set 204 both times. Code page 1256 keeps "Arial" even
    // under Windows 3. The names outside ASCII are written as raw bytes, so the source file's
    // encoding does not matter.
    for (const Case& c :
         {Case{0x0419, 1251, OSVersion::kWindows95, "Arial", 204},
          Case{0x0419, 1251, OSVersion::kWindows3, "Arial Cyr", 204},
          Case{0x0415, 1250, OSVersion::kWindows3, "Arial CE", 238},
          Case{0x0412, 949, OSVersion::kWindows3, "\xB9\xD9\xC5\xC1\xC3\xBC", 129},
          Case{0x0412, 949, OSVersion::kWindows95, "\xB9\xD9\xC5\xC1", 129},
          Case{0x0411, 932, OSVersion::kWindows95, "\x82l\x82r \x82o\x96\xBE\x92\xA9", 128},
          Case{0x0401, 1256, OSVersion::kWindows3, "Arial", 178},
          Case{0x0409, 437, OSVersion::kWindows95, "Arial", 255}}) {
        SCOPED_TRACE(c.codePage);
        // Without this the entries of the previous case would remain, and beginEditing would not
        // make new ones for the next language.
        list().clear();
        useLanguage(c.language, c.codePage);
        useSystem(c.system);
        // Declared inside the loop, so the shared working copy goes with the feature at the end of
        // each case and the next case starts from a fresh one.
        GWatermarkFeature watermarks(*guardian);
        watermarks.beginEditing();
        std::string face;
        // Nothing is selected, so the face and character set read here are those of the none
        // entry.
        watermarks.fontName(face);
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(watermarks.charSet(), c.charSet);
    }
}

TEST_F(WatermarkFeatureTest, TheDefaultShadeComesFromTheSettingsWhenThere) {
    // The value must be in the group before beginEditing, because the factory entries copy it into
    // their own members when they are made.
    group().insert(new GValueAttribute(96, kWatermarkDefaultShadeId));
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    const Members second = membersOf(*watermarks.findByName("Poufne"));
    // Positions 12 and 15 are the first and the last of the four shade members, keys 403 and 400.
    // Both hold 96 in place of the 224 used when the setting is missing.
    EXPECT_EQ(second[12], (std::pair<std::int32_t, std::string>{403, "96"}));
    EXPECT_EQ(second[15], (std::pair<std::int32_t, std::string>{400, "96"}));
}

TEST_F(WatermarkFeatureTest, NamesAreMadeUniqueForTheirText) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    // Each pass commits under the name it was given, and so takes that name from the next one.
    // "Szkic" is a factory name, so the first pass gets "Szkic #2"; with that stored, the second
    // gets "Szkic #3".
    for (const char* expected : {"Szkic #2", "Szkic #3"}) {
        watermarks.setEditState(1);
        watermarks.setWorkingText("Szkic");
        // The name is worked out from the working text and the names already stored, so this call
        // has to follow setWorkingText and come before the commit.
        watermarks.setWorkingName();
        std::string name;
        watermarks.workingName(name);
        EXPECT_EQ(name, expected);
        // State 2 marks a new watermark that is to be stored. The commit then selects it and
        // leaves state 3, a stored watermark without changes.
        watermarks.setEditState(2);
        watermarks.commitWorkingCopy();
        EXPECT_EQ(selected(), expected);
        EXPECT_EQ(watermarks.editState(), 3);
    }
    // New watermarks are appended, so the factory entries keep their places.
    EXPECT_EQ(names(), (std::vector<std::string>{"", "Poufne",
                                                 "PR\xD3"
                                                 "BKA",
                                                 "Szkic", "Szkic #2", "Szkic #3"}));
    watermarks.setWorkingText("");
    watermarks.setWorkingName();
    std::string name = "x";
    watermarks.workingName(name);
    EXPECT_EQ(name, "") << "an empty text gives an empty name";
}

// Follows the edit states of a stored watermark: 3 when loaded, 4 after a change, and 3 again
// after the commit.
TEST_F(WatermarkFeatureTest, AFontChangeOfAStoredWatermarkKeepsItsNameAndIsCommitted) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    editStored(watermarks, "Poufne");
    ASSERT_EQ(watermarks.editState(), 3);
    // Opens a round of change tracking, closed by endChanges. The questions about changed keys are
    // asked inside it, once before the setter and once after.
    guardian->beginChanges(0);
    EXPECT_FALSE(watermarks.anyWatermarkKeyChanged());
    watermarks.setFontName("Verdana");
    EXPECT_EQ(watermarks.editState(), 4);
    EXPECT_TRUE(watermarks.anyWatermarkKeyChanged()) << "a change of the working copy";
    EXPECT_FALSE(watermarks.nameChanged());
    guardian->endChanges();
    // The entry "Poufne" is itself in the collection, so a plain search for a free name would give
    // "Poufne #2". The stored name is kept because the text is still the stored one.
    watermarks.setWorkingName();
    std::string name;
    watermarks.workingName(name);
    EXPECT_EQ(name, "Poufne") << "the stored text is unchanged";
    watermarks.commitWorkingCopy();
    // The changed entry replaces the stored one but goes to the end, so "Poufne" moves from the
    // second place to the last. The count stays at four.
    EXPECT_EQ(names(), (std::vector<std::string>{"",
                                                 "PR\xD3"
                                                 "BKA",
                                                 "Szkic", "Poufne"}));
    EXPECT_EQ(settingTextOr(watermarks.findByName("Poufne"), kWatermarkFaceId), "Verdana");
    EXPECT_EQ(selected(), "Poufne");
    EXPECT_EQ(watermarks.editState(), 3);

    // Now the text differs from the stored one, so the name is made anew, and "Szkic" is taken by
    // another entry.
    watermarks.setWorkingText("Szkic");
    watermarks.setEditState(4);
    watermarks.setWorkingName();
    watermarks.workingName(name);
    EXPECT_EQ(name, "Szkic #2") << "a text another entry has";
}

TEST_F(WatermarkFeatureTest, TheWorkingCopyItselfIsStoredAndACopyEditedOn) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    watermarks.setEditState(2);
    watermarks.setWorkingText("Tajne");
    watermarks.setWorkingName();
    // Taken before the commit, to show that the object itself changes hands. A pointer from
    // workingCopy() points to the stored entry afterwards, and the feature goes on with another
    // object.
    const MPersistent* working = watermarks.workingCopy();
    watermarks.commitWorkingCopy();
    EXPECT_EQ(watermarks.findByName("Tajne"), working);
    EXPECT_NE(watermarks.workingCopy(), working);
    EXPECT_TRUE(watermarks.collectionChanged());
    EXPECT_TRUE(watermarks.selectionChanged());
    // 999 is the kind of a name that is not one of the factory names.
    EXPECT_EQ(groupValue(kWatermarkKindId), 999);

    // Deleting also clears the selection, so the group does not go on naming an entry that is
    // gone: the name becomes empty and the kind 0.
    watermarks.deleteSelected();
    EXPECT_EQ(watermarks.findByName("Tajne"), nullptr);
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(groupValue(kWatermarkKindId), 0);
}

TEST_F(WatermarkFeatureTest, NothingIsStoredWithoutANameOrWhileUnchanged) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    // The working copy has a text and a name in both passes, and still the collection must keep
    // its four entries.
    for (const std::int16_t state : {0, 3}) {
        watermarks.setEditState(state);
        watermarks.setWorkingText("Tekst");
        watermarks.setWorkingName();
        watermarks.commitWorkingCopy();
        EXPECT_EQ(list().entries(), 4) << state;
    }
    // State 2 would store the watermark, but an empty text gives an empty name, and that alone
    // stops the commit.
    watermarks.setEditState(2);
    watermarks.setWorkingText("");
    watermarks.setWorkingName();
    watermarks.commitWorkingCopy();
    EXPECT_EQ(list().entries(), 4) << "no name";
}

TEST_F(WatermarkFeatureTest, TheListIsFullAtThirtyOneWithTheOneNotYetStored) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    // Adds W4 to W29, which is 26 entries; with the four factory ones the collection holds 30.
    for (int i = 4; i < 30; ++i) {
        list().insert(watermarksheet::entry("W" + std::to_string(i), "W"));
    }
    // Editing a stored entry gives state 3, in which the working copy is not counted a second
    // time.
    editStored(watermarks, "W10");
    ASSERT_EQ(watermarks.editState(), 3);
    EXPECT_EQ(watermarks.isListFull(), 0) << "30 stored";
    EXPECT_EQ(uiState(kWatermarkListButtonId), 2);
    EXPECT_EQ(uiState(kWatermarkListMessageId), -1);
    // In state 1 the watermark being made counts too: 30 stored and 1 new make 31, the limit. The
    // list button's state then changes from 2 to 1 and the message value, absent before, appears.
    watermarks.setEditState(1); // New
    EXPECT_EQ(watermarks.isListFull(), 1);
    EXPECT_EQ(uiState(kWatermarkListButtonId), 1);
    EXPECT_EQ(uiState(kWatermarkListMessageId), 11081);

    watermarks.setWorkingText("Ostatni");
    watermarks.setWorkingName();
    watermarks.setEditState(2);
    // Full by isListFull does not yet mean refused: the new watermark was already counted, so it
    // may take the last place and become the 31st member.
    watermarks.commitWorkingCopy();
    EXPECT_EQ(list().entries(), 31);
    watermarks.setWorkingText("Za dużo");
    watermarks.setWorkingName();
    watermarks.setEditState(2);
    watermarks.commitWorkingCopy();
    EXPECT_EQ(list().entries(), 31) << "a full list takes no new watermark";
}

// There is no beginEditing here, so the collection is empty. The selection and its kind come from
// the name alone, whether or not such an entry exists.
TEST_F(WatermarkFeatureTest, SelectionKindAndPrintMode) {
    GWatermarkFeature watermarks(*guardian);
    struct Case {
        std::string name;
        int kind;
    };
    // Names are compared exactly: a lower-case first letter or a trailing space is enough for 999.
    // The empty name and the none entry's text both give 0, but the selected name is kept as it
    // was passed.
    for (const Case& c : {Case{"", 0}, Case{" (brak)", 0}, Case{"Poufne", 1}, Case{"Szkic", 2},
                          Case{"PR\xD3"
                               "BKA",
                               3},
                          Case{"poufne", 999}, Case{"Szkic ", 999}}) {
        watermarks.selectWatermark(c.name);
        EXPECT_EQ(groupValue(kWatermarkKindId), c.kind) << c.name;
        EXPECT_EQ(selected(), c.name);
    }
    // The mode follows the name passed in, not the selection: 2 for the empty name or the none
    // text, 0 for another name. A stored 1 is kept when a watermark is named, as the last step
    // shows.
    watermarks.updatePrintMode("");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 2);
    watermarks.updatePrintMode("Draft");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 0);
    watermarks.updatePrintMode(" (brak)");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 2);
    guardian->settingsAccessor().setInt(kWatermarkNoneId, 1);
    watermarks.updatePrintMode("Draft");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 1) << "the first page only stays";
}

TEST_F(WatermarkFeatureTest, TheSamplesDraftIsSelectedForPrinting) {
    // The sample's collection as the model makes it: no none entry.
    delete findSetting(&sheet.settings(), kDriverSettingsId)->removeById(kWatermarkListId);
    RecordingHostDriver other;
    std::unique_ptr<MPersistent> sample(other.createBaseSettings());
    // A deep copy is needed because the sample tree stays owned by its unique_ptr and is freed at
    // the end of the test, while the sheet's settings need a collection of their own.
    findSetting(&sheet.settings(), kDriverSettingsId)
        ->insert(findSetting(sample.get(), kWatermarkListId)->deepCopy());
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    EXPECT_EQ(names(), (std::vector<std::string>{"Draft", "Gray draft"}))
        << "no factory entry joins a collection with members";
    EXPECT_EQ(watermarks.editState(), 3) << "the sample selects Draft";
    watermarks.selectWatermark("Draft");
    watermarks.updatePrintMode("Draft");
    EXPECT_EQ(selected(), "Draft");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 0);

    // The name is accepted as a selection, but beginEditing finds no entry for it, so it clears
    // the selection and falls back to state 0.
    watermarks.selectWatermark("Nowhere");
    watermarks.beginEditing();
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(watermarks.editState(), 0);
    ASSERT_NE(watermarks.workingCopy(), nullptr) << "a fresh none entry, not stored";
    std::string text;
    watermarks.workingText(text);
    EXPECT_EQ(text, " (brak)");
    EXPECT_EQ(list().entries(), 2);
}

// The missing collection is not created on demand. Editing still works on a working copy, the
// commit drops it, and the iteration and the full-list question answer 0.
TEST_F(WatermarkFeatureTest, WithoutACollectionNothingIsStored) {
    delete findSetting(&sheet.settings(), kDriverSettingsId)->removeById(kWatermarkListId);
    GWatermarkFeature watermarks(*guardian);
    EXPECT_EQ(watermarks.beginEditing(), 1);
    ASSERT_NE(watermarks.workingCopy(), nullptr);
    watermarks.setEditState(2);
    watermarks.setWorkingText("Tekst");
    watermarks.setWorkingName();
    watermarks.commitWorkingCopy();
    EXPECT_EQ(findSetting(&sheet.settings(), kWatermarkListId), nullptr);
    std::string name;
    std::int16_t unmarked = 0;
    watermarks.restartIteration();
    EXPECT_EQ(watermarks.nextWatermark(name, unmarked), 0);
    EXPECT_EQ(watermarks.isListFull(), 0);
}

TEST_F(WatermarkFeatureTest, ThreeFeaturesShareOneWorkingCopyUntilTheLastGoes) {
    // The features are held by pointers so that the test can destroy them one at a time and watch
    // when the shared record goes.
    auto first = std::make_unique<GWatermarkFeature>(*guardian);
    auto second = std::make_unique<GWatermarkFeature>(*guardian);
    auto third = std::make_unique<GWatermarkFeature>(*guardian);
    first->beginEditing();
    second->setEditState(2);
    second->setWorkingText("Wspólny");
    std::string text;
    third->workingText(text);
    EXPECT_EQ(text, "Wspólny");
    EXPECT_EQ(first->editState(), 2);
    // One record serves all three. It is found through a handle kept in the UI state as two
    // values, a low and a high half.
    EXPECT_EQ(guardian->sharedRecords().size(), 1u);
    EXPECT_NE(uiState(kWatermarkEditHandleLowId), 0);
    first.reset();
    second.reset();
    // One feature is left, so the handle must still be there; the record goes with its last user,
    // not with the feature that made it.
    EXPECT_NE(uiState(kWatermarkEditHandleLowId), -1);
    third.reset();
    EXPECT_EQ(uiState(kWatermarkEditHandleLowId), -1) << "both values removed";
    EXPECT_EQ(uiState(kWatermarkEditHandleHighId), -1);
    EXPECT_EQ(guardian->sharedRecords().size(), 0u);

    GWatermarkFeature later(*guardian);
    // The working copy exists from beginEditing on, so a reader has to allow for a null pointer
    // before that.
    EXPECT_EQ(later.workingCopy(), nullptr) << "a fresh record";
    EXPECT_EQ(later.editState(), 0);
}

TEST_F(WatermarkFeatureTest, MadeUpHandlesGiveAFreshRecord) {
    // None of these pairs names a record the guardian holds. A feature must look the handle up
    // before using it, and start a record of its own when nothing is found. Only the first pair is
    // spelt out, as the loop's element type is deduced from it.
    for (const auto& [low, high] : {std::pair{0x2222, 0}, {0x0001, 0}, {0x0001, 0x7FFF}}) {
        GSettingsAccessor state = guardian->uiStateAccessor();
        state.setInt(kWatermarkEditHandleLowId, low);
        state.setInt(kWatermarkEditHandleHighId, high);
        GWatermarkFeature watermarks(*guardian);
        EXPECT_EQ(watermarks.workingCopy(), nullptr);
        watermarks.beginEditing();
        EXPECT_NE(watermarks.workingCopy(), nullptr);
        // The count stays at 1 over the passes, because each pass's feature takes its record with
        // it when it is destroyed.
        EXPECT_EQ(guardian->sharedRecords().size(), 1u);
    }
}

// Setters take string ids and readers give them back, but an id that is not listed falls back to a
// default: 11061 for the style and 11090 for the shade.
TEST_F(WatermarkFeatureTest, SettersChangeTheWorkingCopyAndReadersReadIt) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    editStored(watermarks, "Szkic");
    watermarks.setStyleById(11064);
    EXPECT_EQ(watermarks.editState(), 4);
    EXPECT_EQ(watermarks.styleStringId(), 11064);
    watermarks.setStyleById(4711);
    EXPECT_EQ(watermarks.styleStringId(), 11061) << "an id not listed is regular";
    // The result says whether the working copy has a size member to change; an entry without one
    // gives 0.
    EXPECT_EQ(watermarks.setSize(99), 1);
    EXPECT_EQ(watermarks.size(), 99);
    watermarks.setOrientationMode(GWatermarkFeature::kAtAngle);
    watermarks.setAngle(-30);
    EXPECT_EQ(watermarks.orientationMode(), 4);
    EXPECT_EQ(watermarks.angle(), -30);
    watermarks.setCharSet(186);
    EXPECT_EQ(watermarks.charSet(), 186);

    struct Shade {
        std::uint16_t id;
        std::uint16_t readBack;
    };
    for (const Shade s :
         {Shade{11089, 11089}, Shade{11093, 11093}, Shade{11097, 11097}, Shade{1, 11090}}) {
        watermarks.setShadeById(s.id);
        EXPECT_EQ(watermarks.shadeStringId(), s.readBack) << s.id;
    }
    // 11067 can be set like the others, and it is also the answer for a colour that is not in the
    // table. Reading it back therefore does not prove that it was chosen.
    for (const std::uint16_t id : {11083, 11084, 11085, 11086, 11087, 11088, 11067}) {
        watermarks.setColorById(id);
        EXPECT_EQ(watermarks.colorStringId(), id);
    }
    // The colour is held as separate members for each part, so the id has to be turned into
    // numbers: 11087 writes 255 for blue and 0 for red.
    watermarks.setColorById(11087);
    EXPECT_EQ(settingValue(watermarks.workingCopy(), kWatermarkBlueId), 255);
    EXPECT_EQ(settingValue(watermarks.workingCopy(), kWatermarkRedId), 0);
    watermarks.setColorById(12);
    EXPECT_EQ(settingValue(watermarks.workingCopy(), kWatermarkRedId), 255) << "grey's white";
    // Loads another entry over the uncommitted changes. The readers must now answer from the
    // factory members of "Poufne", whose colour parts are 224 each.
    editStored(watermarks, "Poufne");
    EXPECT_EQ(watermarks.colorStringId(), 11067) << "the factory 224 grey is no colour";
    EXPECT_EQ(watermarks.shadeStringId(), 11090);
}

TEST_F(WatermarkFeatureTest, MissingMembersAreLeftAloneAndReadAsDefaults) {
    // Stored collections can hold entries that lack members or have them in another class. This
    // one has a name and a text of the value class, and nothing else.
    auto* bare = new GAttributeComposite(kEntryTemplateId);
    bare->insert(new GStringAttribute("Goły", kWatermarkEntryNameId));
    bare->insert(new GValueAttribute(5, kWatermarkTextId)); // of the wrong kind
    list().insert(bare);
    GWatermarkFeature watermarks(*guardian);
    editStored(watermarks, "Goły");
    ASSERT_EQ(watermarks.editState(), 3);
    // Setters change members that are there and add none. As no member changes, the edit state
    // stays at 3 and the entry does not count as edited.
    EXPECT_EQ(watermarks.setSize(40), 0);
    watermarks.setAngle(12);
    watermarks.setFontName("Arial");
    watermarks.setWorkingText("Nowy");
    EXPECT_EQ(watermarks.editState(), 3) << "nothing to change";
    std::string text = "x";
    // The call still succeeds and clears the caller's text, since a value member under the text's
    // key is not read as a string.
    EXPECT_EQ(watermarks.workingText(text), 1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(watermarks.charSet(), 1);
    EXPECT_EQ(watermarks.size(), 0);
    EXPECT_EQ(watermarks.shadeStringId(), 11090);
    EXPECT_EQ(watermarks.colorStringId(), 11067) << "black (all 0) is not in the table";
    EXPECT_EQ(list().entries(), 1) << "a collection with members gets no factory entry";
}

// The iteration steps over members that are no composite or have no name member, but an empty name
// counts as a name. Five members are inserted and three are listed.
TEST_F(WatermarkFeatureTest, TheIterationListsNamedEntriesWithTheirMark) {
    list().insert(watermarksheet::entry("", " (brak)"));
    list().insert(new GValueAttribute(3, kEntryTemplateId)); // no composite
    auto* unnamed = new GAttributeComposite(kEntryTemplateId);
    unnamed->insert(new GStringAttribute("Bez nazwy", kWatermarkTextId));
    list().insert(unnamed);
    GAttributeComposite* marked = watermarksheet::entry("Oznaczony", "O");
    marked->insert(new GValueAttribute(2, kWatermarkMarkId));
    list().insert(marked);
    list().insert(watermarksheet::entry("Oznaczony", "drugi")); // the first of a name wins
    GWatermarkFeature watermarks(*guardian);
    // The position is kept in the feature, so a walk has to begin with this call and then go on
    // until nextWatermark returns 0.
    watermarks.restartIteration();
    std::vector<std::pair<std::string, int>> seen;
    std::string name;
    std::int16_t unmarked = 0;
    while (watermarks.nextWatermark(name, unmarked) != 0) {
        seen.emplace_back(name, unmarked);
    }
    // The second value is 0 for a marked entry and 1 for the others. Both entries called
    // "Oznaczony" are listed, although findByName reaches the first one only.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"", 1}, {"Oznaczony", 0}, {"Oznaczony", 1}}));
    EXPECT_EQ(settingTextOr(watermarks.findByName("Oznaczony"), kWatermarkTextId), "O");
    watermarks.setEditState(1);
    // These values are no watermarks and the iteration would skip them, yet 5 members and 26 more
    // make 31 and fill the list.
    for (int i = 0; i < 26; ++i) {
        list().insert(new GValueAttribute(0, 1));
    }
    EXPECT_EQ(list().entries(), 31);
    EXPECT_EQ(watermarks.isListFull(), 1) << "every member counts";
}

TEST_F(WatermarkFeatureTest, MarkingNeedsTheHostOption8AndUnlocks) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    editStored(watermarks, "Szkic");
    // The host block of this fixture lacks the option, so the call adds no mark, and the stored
    // watermark stays locked.
    watermarks.markWorkingCopy();
    EXPECT_EQ(settingValue(watermarks.workingCopy(), kWatermarkMarkId), std::nullopt);
    EXPECT_EQ(watermarks.isWorkingLocked(), 1);
    // The lock alone does not close the details. They close when the custom size button's state is
    // 1 as well, and the host has not set option 8.
    EXPECT_EQ(watermarks.canEditDetails(), 1);
    guardian->uiStateAccessor().setInt(kCustomSizeButtonStateId, 1);
    EXPECT_EQ(watermarks.canEditDetails(), 0);
    watermarks.setEditState(0);
    EXPECT_EQ(watermarks.isWorkingLocked(), 0) << "the none entry is never locked";
}

class MarkingHost : public WatermarkFeatureTest {
protected:
    // Set in the constructor because the test framework runs it before SetUp, so whatever SetUp
    // builds from the host block already finds the option.
    MarkingHost() { sheet.hostBlock().setField32(uihost::kSheetFlagsOffset, 8); }
};

TEST_F(MarkingHost, TheMarkIsAddedOnceAndTheIterationSaysSo) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    editStored(watermarks, "Szkic");
    watermarks.markWorkingCopy();
    // The second call must add nothing: the 17 factory members and one mark make 18, with the mark
    // last.
    watermarks.markWorkingCopy();
    const Members members = membersOf(*watermarks.workingCopy());
    EXPECT_EQ(members.back(), (std::pair<std::int32_t, std::string>{1125, "2"}));
    EXPECT_EQ(members.size(), 18u);
    // With the mark the same stored watermark is no longer locked.
    EXPECT_EQ(watermarks.isWorkingLocked(), 0);
    guardian->uiStateAccessor().setInt(kCustomSizeButtonStateId, 1);
    EXPECT_EQ(watermarks.canEditDetails(), 1) << "the host option 8 opens the details";
}

TEST_F(WatermarkFeatureTest, DeviceQuestionsAndTheRefreshFlag) {
    GWatermarkFeature watermarks(*guardian);
    // Without a range among the device data both limits are 0, so a caller cannot take them as
    // real limits before checking.
    EXPECT_EQ(watermarks.sizeMinimum(), 0);
    EXPECT_EQ(watermarks.sizeMaximum(), 0);
    sheet.deviceData().insert(new GRangeAttribute(6, 300, 1, 6, kWatermarkSizeRangeId));
    EXPECT_EQ(watermarks.sizeMinimum(), 6);
    EXPECT_EQ(watermarks.sizeMaximum(), 300);
    for (const std::int16_t value : {1, 2, 0}) {
        // The old value goes first, so that the lookup cannot find it ahead of the new one. If
        // there is none, deleting the null pointer does nothing.
        delete sheet.deviceData().removeById(kCachedSettingId);
        sheet.deviceData().insert(new GValueAttribute(value, kCachedSettingId));
        EXPECT_EQ(watermarks.colorSupported(), value == 1 ? 1 : 0) << value;
    }

    watermarks.setDialogRefreshFlag(0);
    EXPECT_EQ(groupValue(kWatermarkFlagId), 0);
    delete group().removeById(kWatermarkFlagId);
    // SetUp inserted the flag and the line above removed it. The setter must leave the settings
    // without it, even for the value 1.
    watermarks.setDialogRefreshFlag(1);
    EXPECT_EQ(findSetting(&sheet.settings(), kWatermarkFlagId), nullptr) << "not added";

    EXPECT_EQ(watermarks.dialogRestriction(), 0);
    guardian->uiStateAccessor().setInt(kWatermarkAccessStateId, 1);
    EXPECT_EQ(watermarks.dialogRestriction(), 1);
}

// The working copy is not part of the sheet's settings, so a rollback must neither undo its
// changes nor write its old values anywhere else.
TEST_F(WatermarkFeatureTest, ARollbackLeavesTheWorkingCopyAndTheStoredEntriesAlone) {
    GWatermarkFeature watermarks(*guardian);
    watermarks.beginEditing();
    editStored(watermarks, "Szkic");
    guardian->beginTransaction();
    watermarks.setSize(33);
    watermarks.setFontName("Verdana");
    guardian->endTransaction(1);
    EXPECT_EQ(watermarks.size(), 33);
    // Entries use the same keys for their members. The working copy came from "Szkic" with size
    // 180, so a rollback that looked up the key alone could put 180 into the first entry, the none
    // entry, whose size is 80.
    EXPECT_EQ(settingValue(watermarks.findByName(""), kWatermarkSizeId), 80)
        << "no stored entry takes the working copy's old members";
    EXPECT_EQ(settingTextOr(watermarks.findByName(""), kWatermarkFaceId), "Arial");
}

class PrinterFontsTest : public ServicesFactoryTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the factory starts with a full module path. The font
        // file is written to the same directory, while the printer string gives its bare name.
        platform::setModuleFileName("C:\\WINDOWS\\SYSTEM\\QXDRV.DRV");
        ServicesFactoryTest::SetUp();
        // The fifth field decides which fonts are listed: 0x05 and 0x01 have the lowest bit and
        // 0x04 does not, so Beta is left out.
        ASSERT_TRUE(writeMSDFontFile("C:\\WINDOWS\\SYSTEM\\D2.QXD",
                                     msdFontFile(5,
                                                 {{"Alpha", "S1", 400, 0, 0x05, 2, 0, {101}},
                                                  {"Beta", "S2", 400, 0, 0x04, 2, 0, {101}},
                                                  {"Gamma", "S3", 700, 0, 0x01, 2, 0, {101}}},
                                                 "DIMM B")));
        ASSERT_TRUE(factory->setPrinterString(driver, "DIMMFonts2", "D2.QXD"));
    }
    void TearDown() override {
        ServicesFactoryTest::TearDown();
        // The module name outlives the test, so it is put back for the tests that follow.
        platform::setModuleFileName("QXDRV.DRV");
    }

    // Must stay declared before the guardian, which is built from its block: members are made in
    // order of declaration and destroyed in reverse.
    SheetHostBlock host{&driver, nullptr, driver.deviceTree()};
    GGuardian guardian{host.block()};
};

TEST_F(PrinterFontsTest, TheFlaggedFontsOfTheDimmSlotsInUse) {
    GWatermarkFeature watermarks(guardian);
    // The fonts count only while the device's state is 1; both 0 and 2 give an empty list.
    setMassStorageDeviceState(driver, 7, 1);
    watermarks.loadPrinterFontNames();
    // Gamma has weight 700 and is listed with the ending " -Bd", while Alpha with 400 keeps its
    // plain name. isPrinterFontName compares with these listed names exactly, case included.
    EXPECT_EQ(watermarks.printerFontNames(), (std::vector<std::string>{"Alpha", "Gamma -Bd"}));
    EXPECT_EQ(watermarks.isPrinterFontName("Alpha"), 1);
    EXPECT_EQ(watermarks.isPrinterFontName("Beta"), 0);
    EXPECT_EQ(watermarks.isPrinterFontName("alpha"), 0);
    setMassStorageDeviceState(driver, 7, 0);
    // Loading replaces the former names instead of adding to them, so the list becomes empty. It
    // has to be called again after a device change.
    watermarks.loadPrinterFontNames();
    EXPECT_TRUE(watermarks.printerFontNames().empty());
    setMassStorageDeviceState(driver, 7, 2);
    watermarks.loadPrinterFontNames();
    EXPECT_TRUE(watermarks.printerFontNames().empty()) << "switched off";
}

} // namespace
