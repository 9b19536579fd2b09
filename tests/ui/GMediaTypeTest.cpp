// The media type list: built-in types shown by their Polish names and stored by their English
// ones, the user's own types (at most five), the narrowing by the form-to-tray table, the
// current part's setting, and when the list is greyed or hidden.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GFormToTrayDatabase.h"
#include "tests/ui/PaperPartsPage.h"
#include "ui/GMediaTypeFeature.h"
#include "ui/GMediaTypeWrapper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr std::int16_t kA4 = 23;

// Prepares the two things that shape the list beyond the built-in types: the user's own types in
// the settings and the table that narrows the choice.
class MediaTypeListTest : public PaperPartsPage {
protected:
    void setUserTypes(std::initializer_list<MPersistent*> members) {
        putComposite(sheet().settings(), kUserFormsId, members);
    }
    // Associations of paper sizes (in the table's tray place) with media types.
    void putFormTable(std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs) {
        auto* table = new GFormToTrayDatabase(kFormToTrayDatabaseId);
        // Each pair gets a form number of its own, 100, 101 and so on, so that several types for
        // one paper stay separate associations.
        std::int16_t form = 100;
        for (const auto& [paper, mediaType] : pairs) {
            table->assign(form++, paper, mediaType);
        }
        // The old table leaves the tree before the new one enters it, so that a lookup by id finds
        // the new one. An empty list of pairs still leaves a table, but without assignments.
        delete sheet().settings().removeById(kFormToTrayDatabaseId);
        sheet().settings().insert(table);
    }
};

TEST_F(MediaTypeListTest, NamesAndIdsMapAsTabled) {
    // The table is read in both directions. The ids are not continuous: 11113 is missing, and
    // 11140 follows 11120. The empty name is a type of its own, 11101.
    const std::vector<std::pair<std::int32_t, std::string>> names{{11101, ""},
                                                                  {11102, "Plain"},
                                                                  {11103, "Preprinted"},
                                                                  {11104, "Letterhead"},
                                                                  {11105, "Transparency"},
                                                                  {11106, "Prepunched"},
                                                                  {11107, "Labels"},
                                                                  {11108, "Bond"},
                                                                  {11109, "Recycled"},
                                                                  {11110, "Color"},
                                                                  {11111, "Card Stock"},
                                                                  {11112, "Rough"},
                                                                  {11114, "Multipurpose"},
                                                                  {11115, "Office"},
                                                                  {11116, "All-In-One"},
                                                                  {11117, "QXLumotype"},
                                                                  {11118, "PremQXLumotype"},
                                                                  {11119, "Heavy"},
                                                                  {11120, "Envelope"},
                                                                  {11140, "Light"}};
    for (const auto& [id, name] : names) {
        // Filled beforehand, so the empty name of 11101 is seen to be written and not just left
        // over.
        std::string text = "kept";
        GMediaTypeFeature::mediaTypeName(id, text);
        EXPECT_EQ(text, name) << id;
        EXPECT_EQ(GMediaTypeFeature::mediaTypeStringId(name), id) << name;
    }
    // Ids below 11385 that have no name clear the text.
    for (const std::int32_t id : {11113, 11100, 0, 11384}) {
        std::string text = "kept";
        GMediaTypeFeature::mediaTypeName(id, text);
        EXPECT_EQ(text, "") << id;
    }
    // From 11385 on the ids belong to the user's types, whose text the caller already holds, so it
    // is left as it is. The same goes for -1.
    for (const std::int32_t id : {11385, 11390, -1, 40000}) {
        std::string text = "Mine";
        GMediaTypeFeature::mediaTypeName(id, text);
        EXPECT_EQ(text, "Mine") << id;
    }
    // The match is exact in case and length, and a displayed Polish name does not count as a
    // stored one. Whatever is not found gives 11385, the first id of the user's types.
    for (const char* name : {"plain", "Plain ", "Card stock", "All-in-One", "Nieokre\x9Clony"}) {
        EXPECT_EQ(GMediaTypeFeature::mediaTypeStringId(name), 11385) << name;
    }
}

TEST_F(MediaTypeListTest, TheComboListsTheBuiltInTypesAndFiveUserTypes) {
    set(kDifferentFirstPageId, 1);
    // Six texts and one value: five texts are listed, the value is passed over and the sixth text
    // is cut off.
    setUserTypes({new GStringAttribute("Mine 1", 0), new GValueAttribute(3, 0),
                  new GStringAttribute("Mine 2", 0), new GStringAttribute("Mine 3", 0),
                  new GStringAttribute("Mine 4", 0), new GStringAttribute("Mine 5", 0),
                  new GStringAttribute("Mine 6", 0)});
    GMediaTypeWrapper wrapper(guardian());
    wrapper.setDialog(page());
    wrapper.refresh(1);
    const GDlgItem combo(page(), GMediaTypeWrapper::kComboId);
    const std::vector<std::string> texts = comboTexts(combo);
    const std::vector<LONG> data = comboData(combo);
    // 20 built-in types and 5 of the user's.
    ASSERT_EQ(texts.size(), 25u);
    // The position in the combo is the position in the name table, not an offset from the id:
    // position 8 is 11109, but position 19 is 11140 because of the gaps.
    EXPECT_EQ(texts[0], "Nieokre\x9Clony");
    EXPECT_EQ(texts[1], "Zwyk\xB3y");
    EXPECT_EQ(texts[8], "makulaturowy");
    EXPECT_EQ(texts[16], "Pap. QX Premium do Lumotype");
    EXPECT_EQ(texts[19], "lekki 60-75 g/m2");
    EXPECT_EQ(
        std::vector<LONG>(data.begin(), data.begin() + 20),
        (std::vector<LONG>{11101, 11102, 11103, 11104, 11105, 11106, 11107, 11108, 11109, 11110,
                           11111, 11112, 11114, 11115, 11116, 11117, 11118, 11119, 11120, 11140}));
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 20, texts.end()),
              (std::vector<std::string>{"Mine 1", "Mine 2", "Mine 3", "Mine 4", "Mine 5"}))
        << "a value member is neither listed nor counted";
    // User ids are counted from 11385 over the texts alone. The value between "Mine 1" and "Mine
    // 2" uses up no id, so "Mine 2" is 11386.
    EXPECT_EQ(std::vector<LONG>(data.begin() + 20, data.end()),
              (std::vector<LONG>{11385, 11386, 11387, 11388, 11389}));
    EXPECT_EQ(combo.comboGetCurSel(), 0) << "the empty type";
}

TEST_F(MediaTypeListTest, AChoiceIsStoredByItsNameForTheCurrentPart) {
    set(kDifferentFirstPageId, 1);
    set(kBackCoverChoiceId, 1);
    set(kFrontCoverOnId, 1);
    setUserTypes({new GStringAttribute("Mine", 0)});
    GMediaTypeWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const GDlgItem combo(page(), GMediaTypeWrapper::kComboId);
    // Selecting by text changes the combo only; the setting is written when the notification
    // arrives, so both steps are needed. Returning nothing lets the assertion inside leave the
    // function early.
    const auto choose = [&](const std::string& text) {
        ASSERT_TRUE(combo.comboSelectText(text)) << text;
        EXPECT_EQ(wrapper.onMessage(WM_COMMAND, GMediaTypeWrapper::kComboId,
                                    LONG(DWORD(CBN_SELCHANGE) << 16)),
                  1);
    };
    choose("Zwyk\xB3y");
    EXPECT_EQ(textOf(kMediaTypeNameId), "Plain");
    choose("Nieokre\x9Clony");
    EXPECT_EQ(textOf(kMediaTypeNameId), "");
    // Each part has a media setting of its own. The unknown part 9 writes to the first page's.
    const std::pair<std::int16_t, std::int32_t> parts[] = {{1, kOtherMediaTypeId},
                                                           {2, kBackCoverMediaTypeId},
                                                           {3, kFrontCoverMediaTypeId},
                                                           {4, kLastPageMediaTypeId},
                                                           {9, kMediaTypeNameId}};
    for (const auto& [part, key] : parts) {
        choosePart(part);
        choose("Firmowy");
        EXPECT_EQ(textOf(key), "Letterhead") << part;
        // Emptied again, so that each setting is seen to be filled by its own row.
        writeText(key, "");
    }
    choosePart(1);
    choose("Mine");
    // A type of the user's has no English name; its text is stored as it is.
    EXPECT_EQ(textOf(kOtherMediaTypeId), "Mine");
    EXPECT_EQ(wrapper.onMessage(WM_COMMAND, GMediaTypeWrapper::kComboId, LONG(DWORD(7) << 16)), 0);
    // No selection: the empty type.
    combo.comboSetCurSel(WORD(-1));
    wrapper.readControls();
    EXPECT_EQ(textOf(kOtherMediaTypeId), "");
}

TEST_F(MediaTypeListTest, TheCurrentTextIsShownForItsPart) {
    set(kDifferentFirstPageId, 1);
    setText(kMediaTypeNameId, "Letterhead");
    setText(kOtherMediaTypeId, "plain");
    setText(kBackCoverMediaTypeId, "Labels");
    setText(kFrontCoverMediaTypeId, "Bond");
    setText(kLastPageMediaTypeId, "Mine");
    // "plain" in lower case is not the built-in "Plain". It can only be selected because a user
    // type has exactly this text.
    setUserTypes({new GStringAttribute("Mine", 0), new GStringAttribute("plain", 0)});
    GMediaTypeFeature feature(guardian());
    // The built-in names are shown in Polish and other texts unchanged. An unknown part, here 7
    // and -2, reads the back cover's text, although a choice made for an unknown part is written
    // to the first page's setting.
    const std::pair<std::int16_t, std::string> parts[] = {
        {0, "Firmowy"}, {1, "plain"},   {2, "Nalepki"}, {3, "Dokumentowy"},
        {4, "Mine"},    {7, "Nalepki"}, {-2, "Nalepki"}};
    for (const auto& [part, text] : parts) {
        choosePart(part);
        EXPECT_EQ(feature.currentMediaText(), text) << part;
    }

    GMediaTypeWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const GDlgItem combo(page(), GMediaTypeWrapper::kComboId);
    choosePart(1);
    wrapper.refresh(0);
    std::string selected;
    combo.comboSelectedText(selected);
    EXPECT_EQ(selected, "plain") << "the user type of exactly that text";
    // "plain" is the second of the user's types: 11385 + 1.
    EXPECT_EQ(combo.comboSelectedData(), 11386);
    // Without a change nothing is refilled or selected.
    newBatch();
    // Moves the selection by hand without telling the wrapper. If the refresh did any work, it
    // would select the stored type again.
    combo.comboSetCurSel(1);
    wrapper.refresh(0);
    EXPECT_EQ(combo.comboGetCurSel(), 1);
}

TEST_F(MediaTypeListTest, TheFormTableNarrowsTheListToThePapersTypes) {
    set(kDifferentFirstPageId, 1);
    set(kPaperSizeId, kA4);
    setUserTypes({new GStringAttribute("Mine 1", 0), new GStringAttribute("Mine 2", 0),
                  new GStringAttribute("Mine 3", 0)});
    // Three pairs belong to A4, the papers 1 and 5 have one each. 11387 is the third user type,
    // 11385 + 2.
    putFormTable({{kA4, 11104}, {kA4, 11120}, {1, 11102}, {kA4, 11387}, {5, 11101}});
    GMediaTypeWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const GDlgItem combo(page(), GMediaTypeWrapper::kComboId);
    // 11101 is listed although the table gives it to paper 5 only: the empty type stays available
    // for each paper. The others appear in list order, with the user's type last.
    EXPECT_EQ(comboData(combo), (std::vector<LONG>{11101, 11104, 11120, 11387}));
    EXPECT_EQ(comboTexts(combo).back(), "Mine 3");

    // The fit-to-size target takes the paper's place.
    set(kFitToSizeId, 0);
    set(kSecondPaperSizeId, 1);
    // Closes the batch after the direct settings, so the refresh below reacts to the two writes
    // that follow.
    newBatch();
    write(kFitToSizeId, 1);
    write(kPaperSizeId, 1);
    wrapper.refresh(0);
    // The second paper size is 1, and 11102 is the only type the table gives to that paper.
    EXPECT_EQ(comboData(combo), (std::vector<LONG>{11101, 11102}));

    // The paper size is watched only with assignments.
    GMediaTypeFeature feature(guardian());
    newBatch();
    write(kPaperSizeId, kA4);
    // The table still has assignments, so the list depends on the paper and has to be refilled.
    EXPECT_TRUE(feature.wasChanged());
    putFormTable({});
    // In the same batch, with the same write, the empty table makes the paper size irrelevant,
    // since there is nothing left to narrow by.
    EXPECT_FALSE(feature.wasChanged());
}

TEST_F(MediaTypeListTest, TheComboFollowsTheCoversAndTheSourceConflicts) {
    set(kDifferentFirstPageId, 1);
    GMediaTypeFeature feature(guardian());
    GSettingsAccessor uiState = guardian().uiStateAccessor();
    struct Case {
        std::int16_t part;
        std::int16_t cover;
        // Tells which source conflict is active; whether the restriction greys the list depends on
        // this number together with the part.
        std::int16_t message;
        std::int16_t expected;
    };
    // The restriction state is 1 (greyed) throughout.
    const Case cases[] = {
        {0, 0, 5164, 0}, {1, 0, 5164, 1}, {1, 0, 5165, 0}, {1, 0, 5161, 1}, {1, 0, 5162, 1},
        {1, 0, 5166, 1}, {1, 0, 5100, 0}, {2, 0, 5164, 2}, {2, 1, 0, 1},    {2, 2, 5165, 1},
        {2, 2, 5166, 0}, {3, 0, 0, 2},    {3, 5, 0, 1},    {3, 2, 5166, 1}, {3, 2, 5161, 0},
        {4, 0, 5161, 1}, {4, 0, 5162, 0}, {8, 0, 5164, 0},
    };
    // Set once for all rows, so every 0 below means that the part and the message did not let the
    // restriction through.
    uiState.setInt(kMediaTypeListStateId, 1);
    // Part 1 is greyed by 5161, 5162, 5164 and 5166, part 4 by 5161 but not by 5162. A cover with
    // choice 0 is hidden. With choice 2 the back cover is greyed by 5165 and the front cover by
    // 5166, and not the other way round. With another choice the restriction holds whatever the
    // message is. Parts 0 and 8 stay usable with 5164.
    for (const Case& c : cases) {
        // Only the cover under test gets its choice; the other one stays at 0.
        write(kBackCoverChoiceId, c.part == 2 ? c.cover : 0);
        write(kFrontCoverOnId, c.part == 3 ? c.cover : 0);
        uiState.setInt(kMediaTypeListMessageId, c.message);
        choosePart(c.part);
        EXPECT_EQ(feature.uiState(), c.expected)
            << "part " << c.part << " cover " << c.cover << " message " << c.message;
    }

    GMediaTypeWrapper wrapper(guardian());
    wrapper.setDialog(page());
    const HWND combo = GetDlgItem(page(), GMediaTypeWrapper::kComboId);
    const HWND label = GetDlgItem(page(), GMediaTypeWrapper::kLabelId);
    // The loop left other values behind, so the back cover is switched off explicitly. That is
    // state 2, which has to hide the label along with the combo.
    write(kBackCoverChoiceId, 0);
    choosePart(2);
    wrapper.refresh(0);
    EXPECT_FALSE(IsWindowVisible(combo));
    EXPECT_FALSE(IsWindowVisible(label));
    // The restriction is still 1 from the loop. With choice 1 the combo therefore comes back
    // visible but greyed.
    write(kBackCoverChoiceId, 1);
    wrapper.refresh(0);
    EXPECT_TRUE(IsWindowVisible(combo));
    EXPECT_FALSE(IsWindowEnabled(combo));
}

} // namespace
