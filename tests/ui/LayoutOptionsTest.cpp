// Pages per sheet and booklets on "Wykończenie" over the sample sheet: the lists filled from
// their tables, the string table's choice count and the device data's per-paper lists, and
// what the wrappers write.
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"
#include "media/GBookletComposite.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/ChoiceListFill.h"
#include "ui/GBookletFeature.h"
#include "ui/GBookletWrapper.h"
#include "ui/GDlgItem.h"
#include "ui/GNUpFeature.h"
#include "ui/GNUpWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Checks how the pages-per-sheet and booklet choices follow the settings and how a selection is
// written back. Wrapper tests open page 3000, bind a wrapper to it with setDialog and then act as
// the user by changing a control and handing the wrapper the matching notice. Pages per sheet,
// borders and page order live in a group under kNUpId, which inGroup enters before reading, while
// the booklet binding and paper are read from the root. Media and device lists added in a test
// stay for its later checks, so the order of the cases matters.
constexpr INT16 kCountList = 3015;
constexpr INT16 kBorderBox = 3019;
constexpr INT16 kOrderLabel = 3040;
constexpr INT16 kOrderList = 3041;
constexpr INT16 kBookletList = 3025;

constexpr std::int16_t kLetter = 1;
constexpr std::int16_t kLegal = 6;
constexpr std::int16_t kA4 = 23;

class LayoutTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        // The starting state is one page per sheet, no borders and order 0. The group has to exist
        // for the feature to store anything, as the last test shows by removing it.
        auto* group = new GAttributeComposite(kNUpId);
        group->insert(new GValueAttribute(1, kPagesPerSheetId));
        group->insert(new GValueAttribute(0, kDrawBordersId));
        group->insert(new GValueAttribute(0, kPageOrderId));
        sheet.settings().insert(group);
        setSetting(kBookletId, 0);
        setSetting(kBookletPaperSizeId, 0);
    }
    // Returns -99 both when the group is missing and when the key is missing in it. The && makes
    // sure the accessor has entered the group before getInt looks up the key.
    std::int32_t inGroup(std::int32_t key) {
        GSettingsAccessor settings = sheet.guardian().settingsAccessor();
        std::int32_t value = -99;
        return settings.enterChild(kNUpId) && settings.getInt(key, value) ? value : -99;
    }
    // Media of 11x17 and A3 at orientation 0, 600 dpi.
    void addLargeMedia() {
        // The cast is unchecked, so the sample device data must hold a GMediaPool under
        // kMediaPoolId.
        auto* pool = static_cast<GMediaPool*>(findSetting(&sheet.deviceData(), kMediaPoolId));
        for (const std::int16_t paper : {21, 22}) {
            pool->insert(new GMedia("large", {6600, 10200}, {6500, 10100}, {50, 50}, 0, paper, 600,
                                    600, 0, 0, nullptr, nullptr));
        }
    }
    std::vector<std::int16_t> offered() {
        // The 99 put in beforehand must be gone afterwards: the expected lists lack it, so they
        // also prove that availableChoices replaces the old contents instead of appending.
        std::vector<std::int16_t> choices{99};
        GBookletFeature(sheet.guardian()).availableChoices(choices);
        return choices;
    }
    static std::vector<LONG> itemData(INT16 id, HWND page) {
        const GDlgItem list(page, id);
        std::vector<LONG> data;
        for (LONG i = 0; i < list.comboGetCount(); ++i) {
            data.push_back(list.comboGetItemData(WORD(i)));
        }
        return data;
    }
    // Reads each text by selecting its item, so the last item stays selected afterwards. Check the
    // selection before calling this, or select again after it.
    static std::vector<std::string> itemTexts(INT16 id, HWND page) {
        const GDlgItem list(page, id);
        std::vector<std::string> texts;
        for (LONG i = 0; i < list.comboGetCount(); ++i) {
            list.comboSetCurSel(WORD(i));
            std::string text;
            list.comboSelectedText(text);
            texts.push_back(text);
        }
        return texts;
    }
    // Selecting from code sends no CBN_SELCHANGE, so the notice is handed over by hand inside a
    // batch of changes. The refresh after the batch lets dependent controls catch up, such as the
    // borders box after a new page count.
    void select(INT16 id, DWORD data, GWrapper& wrapper) {
        GDlgItem(page_, id).comboSelectData(data);
        sheet.guardian().beginChanges(1);
        notifyCommand(wrapper, id, CBN_SELCHANGE);
        sheet.guardian().endChanges();
        wrapper.refresh(0);
    }
};

TEST_F(LayoutTest, TheBuiltInBookletListsFollowThePaperAndTheLargeMedia) {
    openPage(3000);
    struct Case {
        std::int16_t paper;
        bool large;
        std::vector<std::int16_t> choices;
    };
    // Cases without large media come first because added media are not taken out again. Letter
    // gives 1 and 5 (left and right binding on paper 1) and 9 (legal); large media add 10, 2 and
    // 6, the last two on paper 21. Later large cases add the same media again, and the choices
    // must still appear once.
    const Case cases[] = {
        {kLetter, false, {0, 1, 5, 9}}, {kLegal, false, {0, 9}},
        {kA4, false, {0, 3, 7}},        {kLetter, true, {0, 1, 5, 9, 10, 2, 6}},
        {kLegal, true, {0, 9, 10}},     {kA4, true, {0, 3, 7, 4, 8}},
    };
    for (const Case& c : cases) {
        if (c.large) {
            addLargeMedia();
        }
        setSetting(kPaperSizeId, c.paper);
        EXPECT_EQ(offered(), c.choices) << c.paper << (c.large ? " with large media" : "");
    }
}

TEST_F(LayoutTest, TheDeviceDataListOfThePaperTakesOverAndSkipsWhatItCannotRead) {
    openPage(3000);
    setSetting(kPaperSizeId, kLetter);
    auto* lists = new GAttributeComposite(kBookletChoiceListsId);
    lists->insert(new GValueAttribute(kLetter, 0)); // not a booklet list
    auto* legal = new GBookletComposite(kLegal, 0);
    legal->addPair(9, 10);
    lists->insert(legal);
    // The pair starting with -1 contributes nothing, not even its 5, which the built-in letter
    // list would offer without large media. The second letter list is passed over as well, so 3
    // and 7 stay out.
    auto* letter = new GBookletComposite(kLetter, 0);
    letter->addPair(1, 2);
    letter->addPair(-1, 5);
    lists->insert(letter);
    auto* second = new GBookletComposite(kLetter, 0);
    second->addPair(3, 7);
    lists->insert(second);
    sheet.deviceData().insert(lists);
    EXPECT_EQ(offered(), (std::vector<std::int16_t>{0, 1})) << "2 only with large media";
    addLargeMedia();
    EXPECT_EQ(offered(), (std::vector<std::int16_t>{0, 1, 2}));
    // A4 has no list here, and the built-in one does not step in: it would give 0, 3, 7, 4, 8 now
    // that large media are present.
    setSetting(kPaperSizeId, kA4);
    EXPECT_EQ(offered(), (std::vector<std::int16_t>{0})) << "no list for the paper";
}

TEST_F(LayoutTest, TheBookletChoiceIsTheBindingAndThePaper) {
    GBookletFeature booklet(sheet.guardian());
    // Indexed by choice - 1, since choice 0 means no booklet and has no paper. Choice 7, for
    // example, writes binding 2 and paper 23, and value() has to turn that pair back into 7.
    const std::int16_t papers[] = {1, 21, 23, 22, 1, 21, 23, 22, 6, 6, 39, 39, 40, 40};
    for (std::int16_t choice = 1; choice <= 14; ++choice) {
        EXPECT_TRUE(booklet.setValue(choice));
        EXPECT_EQ(setting(kBookletId),
                  choice <= 4 || choice == 9 || choice == 11 || choice == 13 ? 1 : 2)
            << choice;
        EXPECT_EQ(setting(kBookletPaperSizeId), papers[choice - 1]) << choice;
        EXPECT_EQ(booklet.value(), choice);
    }
    // Zero and numbers outside 1 to 14 switch the booklet off by clearing the binding alone.
    for (const std::int16_t other : {0, 15, -1}) {
        setSetting(kBookletId, 1);
        setSetting(kBookletPaperSizeId, 40);
        booklet.setValue(other);
        EXPECT_EQ(setting(kBookletId), 0) << other;
        EXPECT_EQ(setting(kBookletPaperSizeId), 40) << "the paper stays";
    }
    setSetting(kBookletId, 3);
    setSetting(kBookletPaperSizeId, 23);
    EXPECT_EQ(booklet.value(), 3) << "a binding other than 2 reads as the left one";
    setSetting(kBookletPaperSizeId, 5);
    EXPECT_EQ(booklet.value(), 0) << "a paper the table does not hold";
}

TEST_F(LayoutTest, TheBookletWrapperListsTheChoicesWithTextAndWritesTheSelection) {
    // Binding 1 with paper 40 is choice 13, which the legal list {0, 9} does not contain.
    setSetting(kPaperSizeId, kLegal);
    setSetting(kBookletId, 1);
    setSetting(kBookletPaperSizeId, 40);
    openPage(3000);
    GBookletWrapper wrapper(new GBookletFeature(sheet.guardian()), GBookletWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_EQ(itemData(kBookletList, page_), (std::vector<LONG>{0, 9}));
    EXPECT_EQ(GDlgItem(page_, kBookletList).comboSelectedData(), -1)
        << "choice 13 has no label and selects nothing";
    // The first item's data is 0, so the -1 above means that nothing is selected and is not the
    // data of the "off" item.
    EXPECT_EQ(GDlgItem(page_, kBookletList).comboGetItemData(0), 0);
    select(kBookletList, 9, wrapper);
    EXPECT_EQ(setting(kBookletId), 1);
    EXPECT_EQ(setting(kBookletPaperSizeId), kLegal);
    select(kBookletList, 0, wrapper);
    EXPECT_EQ(setting(kBookletId), 0);
    EXPECT_EQ(setting(kBookletPaperSizeId), kLegal) << "\"Wy\xB3\xB9\x63zona\" leaves the paper";
    // The c is written as \x63 because a plain c is a hex digit and would be read as part of the
    // escape before it.
    EXPECT_EQ(itemTexts(kBookletList, page_),
              (std::vector<std::string>{"Wy\xB3\xB9\x63zona", "Legal (zszywanie z lewej strony)"}));
    EXPECT_EQ(notifyCommand(wrapper, kBookletList, CBN_DROPDOWN), 0);
}

TEST_F(LayoutTest, OnePagePerSheetSwitchesBordersAndOrderOff) {
    openPage(3000);
    GNUpWrapper wrapper(new GNUpFeature(sheet.guardian()), GNUpWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    EXPECT_EQ(itemTexts(kCountList, page_),
              (std::vector<std::string>{"1", "2", "4", "6", "9", "16"}));
    EXPECT_EQ(itemData(kOrderList, page_), (std::vector<LONG>{0, 1, 2, 3}));
    for (const INT16 id : {kBorderBox, kOrderLabel, kOrderList}) {
        EXPECT_FALSE(isEnabled(id)) << id;
    }

    select(kCountList, 4, wrapper);
    EXPECT_TRUE(isEnabled(kBorderBox));
    EXPECT_TRUE(isEnabled(kOrderList));
    // Setting the tick from code sends no notice either, so the click follows separately; the
    // returned 1 means the wrapper handled it.
    CheckDlgButton(page_, kBorderBox, 1);
    EXPECT_EQ(notifyCommand(wrapper, kBorderBox, BN_CLICKED), 1);
    select(kOrderList, 2, wrapper);
    EXPECT_EQ(inGroup(kPagesPerSheetId), 4);
    EXPECT_EQ(inGroup(kDrawBordersId), 1);
    EXPECT_EQ(inGroup(kPageOrderId), 2);
    // The page count must also be found by a lookup that starts at the settings root, not just
    // from inside the group.
    EXPECT_EQ(setting(kPagesPerSheetId), 4);

    // Borders 1 and order 2 from the steps above must both fall back to 0, in the settings and in
    // the box, once a single page is chosen.
    select(kCountList, 1, wrapper);
    EXPECT_EQ(inGroup(kPagesPerSheetId), 1);
    EXPECT_EQ(inGroup(kPageOrderId), 0) << "written at the update";
    EXPECT_EQ(inGroup(kDrawBordersId), 0);
    EXPECT_FALSE(isChecked(kBorderBox));
    for (const INT16 id : {kBorderBox, kOrderLabel, kOrderList}) {
        EXPECT_FALSE(isEnabled(id)) << id;
    }
    // No selection reads as one page; leaving the page reads the controls.
    GDlgItem(page_, kCountList).comboSetCurSel(WORD(-1));
    EXPECT_EQ(notifyHeader(wrapper, 0, PSN_KILLACTIVE), 1);
    // The count was 1 already, so this catches an empty selection being stored as -1 or 0.
    EXPECT_EQ(inGroup(kPagesPerSheetId), 1);
}

TEST_F(LayoutTest, TheChoiceCountOfTheStringTableLimitsThePageOrders) {
    // Text that is no number gives the same two orders as "2". In " 3z" the leading space and
    // trailing letter do not hide the 3, and 3 yields all four orders. The list is checked right
    // after setDialog, so it must be filled there without a refresh.
    for (const auto& [text, orders] : {std::pair<std::string, std::vector<LONG>>{"2", {0, 1}},
                                       {"x", {0, 1}},
                                       {" 3z", {0, 1, 2, 3}}}) {
        openPage(3000, {{11051, text}});
        GNUpWrapper wrapper(new GNUpFeature(sheet.guardian()), GNUpWrapper::kControls);
        wrapper.setDialog(page_);
        EXPECT_EQ(itemData(kOrderList, page_), orders) << text;
        if (text == "2") {
            EXPECT_EQ(
                itemTexts(kOrderList, page_),
                (std::vector<std::string>{"W prawo i na d\xF3\xB3", "Na d\xF3\xB3 i w prawo"}));
        }
        // The next pass registers and loads the module again with another string, so this pass's
        // page and module go first.
        DestroyWindow(page_);
        freeResourceModule();
    }
}

TEST_F(LayoutTest, WithoutTheGroupThePagesPerSheetGoNowhere) {
    // removeById hands the removed group to the caller, which has to delete it.
    delete sheet.settings().removeById(kNUpId);
    GNUpFeature feature(sheet.guardian());
    EXPECT_FALSE(feature.setValue(4));
    EXPECT_EQ(feature.value(), 0);
    EXPECT_EQ(feature.pageOrder(), 0);
}

} // namespace
