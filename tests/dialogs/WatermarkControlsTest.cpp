// The watermark controls: the page's combo box sorted without case and the details button, and
// in the details dialog the list with New and Delete and the text edit, the size and the
// direction controls.
#include "dialogs/GWMDetailsWrapper.h"
#include "dialogs/GWMEditNameWrapper.h"
#include "dialogs/GWMFontSizeWrapper.h"
#include "dialogs/GWMLocationWrapper.h"
#include "dialogs/GWMNameWrapper.h"
#include "dialogs/GWatermarkFeature.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/MessageBoxes.h"
#include "tests/dialogs/WatermarkSheet.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDlgItem.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kEffectsPage = 6000;
constexpr UINT kDetailsDialog = 5000;
// The virtual key codes of the Up and Down arrows, as WM_VKEYTOITEM carries them.
constexpr WORD kUp = 0x26;
constexpr WORD kDown = 0x28;

// The details dialog as a script: what the user does while it is open, and the button.
class ScriptedDetails : public GModalRunner {
public:
    // Notes whether a transaction was asked for, runs the script and returns the prepared answer.
    // The script runs inside the call, so its changes fall between what the button does before
    // opening the dialog and what it does after closing it. An empty script is allowed and changes
    // nothing.
    std::int16_t doModal(platform::HWND, std::int16_t withTransaction) override {
        transactions.push_back(withTransaction);
        if (script) {
            script();
        }
        return answer;
    }
    std::function<void()> script;
    std::int16_t answer = IDOK;
    std::vector<std::int16_t> transactions;
};

// Gives the tests direct access to the stored watermarks and to the page's controls, so that what
// a wrapper shows can be compared with what is stored.
class WatermarkControlsTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        // Each test starts with no watermarks in the list. The group gets the flag with the value
        // 1, which lets a test see it turn to 0.
        list().clear();
        group().insert(new GValueAttribute(1, kWatermarkFlagId));
    }
    MPersistent& list() { return watermarksheet::collection(sheet.settings()); }
    MPersistent& group() { return watermarksheet::group(sheet.settings()); }
    std::int16_t groupValue(std::int32_t key) {
        return watermarksheet::groupValue(sheet.settings(), key);
    }
    std::string selected() { return watermarksheet::selectedName(sheet.settings()); }
    std::vector<std::string> storedNames() { return watermarksheet::storedNames(sheet.settings()); }
    // Reads the texts in the order shown, which is the order the index-based checks rely on.
    static std::vector<std::string> listTexts(const GDlgItem& list) {
        std::vector<std::string> texts;
        for (LONG i = 0; i < list.listGetCount(); ++i) {
            std::string text;
            list.listItemText(static_cast<WORD>(i), text);
            texts.push_back(text);
        }
        return texts;
    }
    static std::vector<std::string> comboTexts(const GDlgItem& combo) {
        std::vector<std::string> texts(static_cast<std::size_t>(combo.comboGetCount()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            combo.comboItemText(static_cast<WORD>(i), texts[i]);
        }
        return texts;
    }
    std::string selectedListText() {
        std::string text;
        GDlgItem(page_, GWMEditNameWrapper::kListId).listSelectedText(text);
        return text;
    }
    // The wrapper is driven directly, so the change notification is passed by hand after the text
    // is in place. In the other order the wrapper would read the old text.
    void type(GWrapper& wrapper, const std::string& text) {
        SetDlgItemText(page_, GWMEditNameWrapper::kTextId, text.c_str());
        notifyCommand(wrapper, GWMEditNameWrapper::kTextId, EN_CHANGE);
    }
    std::string editText(INT16 id) {
        std::string text;
        GDlgItem(page_, id).getText(text);
        return text;
    }
};

TEST_F(WatermarkControlsTest, ThePageComboSortsTheNamesWithoutCase) {
    // Inserted out of order, with mixed case, one Polish letter and the empty name. The empty name
    // is shown as the none item, whose leading blank puts it before the letters.
    for (const char* name : {"\xE6ma", "Beta", "", "alfa"}) {
        list().insert(watermarksheet::entry(name, name));
    }
    openPage(kEffectsPage);
    GWMNameWrapper names(sheet.guardian());
    names.setDialog(page_);
    names.updateControls(1);
    const GDlgItem combo(page_, GWMNameWrapper::kComboId);
    EXPECT_EQ(comboTexts(combo), (std::vector<std::string>{" (brak)", "alfa", "Beta", "\xE6ma"}))
        << "the small Polish letter sorts by its byte after the ASCII ones";
    for (WORD i = 0; i < 4; ++i) {
        // The item data follows the sorted position, not the order in which the names were
        // inserted.
        EXPECT_EQ(combo.comboGetItemData(i), i);
    }
    EXPECT_EQ(combo.comboGetCurSel(), 0) << "nothing selected: the none item";

    // The none setting is put at 2 first, so that the 0 expected after choosing a watermark is a
    // real change. Item 2 of the sorted list is Beta.
    sheet.guardian().settingsAccessor().setInt(kWatermarkNoneId, 2);
    combo.comboSetCurSel(2);
    EXPECT_EQ(notifyCommand(names, GWMNameWrapper::kComboId, CBN_SELCHANGE), 1);
    EXPECT_EQ(selected(), "Beta");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 0) << "a watermark chosen prints";
    EXPECT_EQ(groupValue(kWatermarkKindId), 999);
    // Going back to the none item empties the selected name and brings the none setting back to 2.
    combo.comboSetCurSel(0);
    notifyCommand(names, GWMNameWrapper::kComboId, CBN_SELCHANGE);
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 2);

    sheet.guardian().settingsAccessor().setString(kWatermarkNameId, "alfa");
    names.updateControls(1);
    EXPECT_EQ(combo.comboGetCurSel(), 1);
    // Unlike the lookup of alfa just before, this name matches no entry. The combo falls back to
    // item 0, and the stored name is emptied as well, so the control and the settings agree.
    sheet.guardian().settingsAccessor().setString(kWatermarkNameId, "gone");
    names.updateControls(1);
    EXPECT_EQ(combo.comboGetCurSel(), 0);
    EXPECT_EQ(selected(), "") << "a name no entry has is replaced";
}

// Checks the sort on its own, without a dialog. Names are compared by their small letters, byte by
// byte.
TEST(WatermarkNameSort, ByTheSmallLettersBytesAPrefixFirst) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    // In the first case a b comes before ab because a blank (0x20) is less than b (0x62), and A
    // comes first as a prefix of both. In the second, szkic stood before Szkic and ends after it,
    // so equal names do not keep their order. In the third, the byte A3 counts as its small letter
    // B3, which lies above z (0x7A), and the next letters decide between the two names.
    for (const Case& c : {Case{{"b", "A", "ab", "a b"}, {"A", "a b", "ab", "b"}},
                          // Equal keys swap on every pass.
                          Case{{"Szkic #2", "szkic", "Szkic"}, {"Szkic", "szkic", "Szkic #2"}},
                          Case{{"\xA3za", "\xB3zb", "z"}, {"z", "\xA3za", "\xB3zb"}}, Case{{}, {}},
                          Case{{"x"}, {"x"}}}) {
        std::vector<std::string> names = c.names;
        GWMNameWrapper::sortNames(names);
        EXPECT_EQ(names, c.sorted);
    }
}

// Three runs of the details dialog through one button: Cancel after a deletion, Cancel after a
// mere change of selection, and OK with a new watermark still pending.
TEST_F(WatermarkControlsTest, CancelKeepsADeletionAndReselectsOnlyWhatStillExists) {
    ScriptedDetails details;
    openPage(kEffectsPage);
    GWMDetailsWrapper button(sheet.guardian(), &details);
    button.setDialog(page_);
    GWatermarkFeature& watermarks = button.watermarks();
    watermarks.ensureFactoryWatermarks();
    // This is the name selected when the dialog opens, the one Cancel would go back to.
    watermarks.selectWatermark("Poufne");
    details.answer = IDCANCEL;
    // The script removes the very watermark that was selected on opening and then selects another,
    // so Cancel has nothing to go back to.
    details.script = [&] {
        watermarks.deleteSelected();
        watermarks.selectWatermark("Szkic");
    };
    EXPECT_EQ(notifyCommand(button, GWMDetailsWrapper::kButtonId, BN_CLICKED), 1);
    // The dialog runs without a transaction, so there is none for Cancel to roll back and the
    // deletion remains.
    EXPECT_EQ(details.transactions, std::vector<std::int16_t>{0}) << "no transaction";
    EXPECT_EQ(watermarks.findByName("Poufne"), nullptr) << "the deletion stays";
    EXPECT_EQ(selected(), "Szkic") << "the old name is gone: not selected again";
    EXPECT_EQ(watermarks.editState(), 3);

    // This time the name selected on opening, Szkic, still exists, so Cancel selects it again
    // although the script had selected the none entry.
    details.script = [&] { watermarks.selectWatermark(""); };
    notifyCommand(button, GWMDetailsWrapper::kButtonId, BN_CLICKED);
    EXPECT_EQ(selected(), "Szkic");
    EXPECT_EQ(groupValue(kWatermarkFlagId), 0);

    details.answer = IDOK;
    // Leaves a new watermark in its working state, with a text and a name taken from it, but does
    // not store it. Storing is left to the button when the dialog answers OK.
    details.script = [&] {
        watermarks.setEditState(2);
        watermarks.setWorkingText("Nowy");
        watermarks.setWorkingName();
    };
    notifyCommand(button, GWMDetailsWrapper::kButtonId, BN_CLICKED);
    EXPECT_NE(watermarks.findByName("Nowy"), nullptr) << "OK stores the pending watermark";
    EXPECT_EQ(selected(), "Nowy");
    EXPECT_EQ(groupValue(kWatermarkNoneId), 0);

    button.updateState();
    EXPECT_TRUE(isEnabled(GWMDetailsWrapper::kButtonId));
    // A UI state of 1 under this key disables the button on the next updateState; before that the
    // same call left it enabled.
    sheet.guardian().uiStateAccessor().setInt(kCustomSizeButtonStateId, 1);
    button.updateState();
    EXPECT_FALSE(isEnabled(GWMDetailsWrapper::kButtonId));
}

// Follows the edit state through New, typing and New again: 1 for a fresh watermark, 2 once its
// text has been changed, and 1 again for the second one.
TEST_F(WatermarkControlsTest, NewTwiceStoresTheFirstNewWatermark) {
    openPage(kDetailsDialog);
    GWMEditNameWrapper names(sheet.guardian());
    names.setDialog(page_);
    GWatermarkFeature& watermarks = names.watermarks();
    watermarks.beginEditing();
    names.updateControls(1);
    const GDlgItem list(page_, GWMEditNameWrapper::kListId);
    // Four items: the three factory watermarks and the none entry.
    EXPECT_EQ(listTexts(list).size(), 4u);

    notifyCommand(names, GWMEditNameWrapper::kNewId, BN_CLICKED);
    EXPECT_EQ(watermarks.editState(), 1);
    EXPECT_EQ(editText(GWMEditNameWrapper::kTextId), "Bez tytu\xB3u");
    EXPECT_EQ(selectedListText(), "Bez tytu\xB3u") << "the new one is listed and selected";
    // The list entry follows the text as it is typed, before the watermark is stored.
    type(names, "Tajne");
    EXPECT_EQ(watermarks.editState(), 2);
    EXPECT_EQ(selectedListText(), "Tajne");
    // Pressing New while a changed new watermark is pending stores that one first; otherwise the
    // text Tajne would be lost.
    notifyCommand(names, GWMEditNameWrapper::kNewId, BN_CLICKED);
    // The word is split after the escape because B is a hexadecimal digit, and the compiler would
    // take it as part of the escape.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"", "Poufne",
                                                       "PR\xD3"
                                                       "BKA",
                                                       "Szkic", "Tajne"}));
    EXPECT_EQ(watermarks.editState(), 1);
    std::string text;
    watermarks.workingText(text);
    EXPECT_EQ(text, "Bez tytu\xB3u");
}

// Wrapping differs by direction. Down goes from the last item straight to the first, while Up from
// the first clears the selection and needs a second press to reach the last.
TEST_F(WatermarkControlsTest, ArrowKeysWalkTheListAndWrap) {
    openPage(kDetailsDialog);
    GWMEditNameWrapper names(sheet.guardian());
    names.setDialog(page_);
    names.watermarks().beginEditing();
    names.updateControls(1);
    const GDlgItem list(page_, GWMEditNameWrapper::kListId);
    const std::vector<std::string> items = listTexts(list);
    ASSERT_EQ(items.size(), 4u);
    // 0xFFFF is -1 as a 16-bit index, which takes the selection away.
    list.listSetCurSel(0xFFFF);
    EXPECT_EQ(names.onMessage(WM_VKEYTOITEM, kDown, 0), 1);
    EXPECT_EQ(list.listGetCurSel(), 1) << "Down with nothing selected: item 1";
    // The none item shows a text of its own but is stored as the empty name, so the expected name
    // is translated here.
    EXPECT_EQ(selected(), items[1] == " (brak)" ? "" : items[1]);
    list.listSetCurSel(3);
    names.onMessage(WM_VKEYTOITEM, kDown, 0);
    EXPECT_EQ(list.listGetCurSel(), 0) << "on the last: the first";
    names.onMessage(WM_VKEYTOITEM, kUp, 0);
    EXPECT_EQ(list.listGetCurSel(), LB_ERR) << "Up on the first: nothing";
    // With no item selected the stored name is empty as well and nothing is being edited, so the
    // list and the feature agree.
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(names.watermarks().editState(), 0);
    names.onMessage(WM_VKEYTOITEM, kUp, 0);
    EXPECT_EQ(list.listGetCurSel(), 3) << "Up with nothing selected: the last";
    // 0x41 is the letter A, which moves nothing, yet the answer is still 1.
    EXPECT_EQ(names.onMessage(WM_VKEYTOITEM, 0x41, 0), 1) << "any key is handled";
}

// The refusal has two stages: while the user types, the reserved text is just not taken over, and
// the message appears when the focus leaves the edit.
TEST_F(WatermarkControlsTest, TheNoneTextIsRefusedWhenTheEditLosesTheFocus) {
    openPage(kDetailsDialog);
    GWMEditNameWrapper names(sheet.guardian());
    names.setDialog(page_);
    GWatermarkFeature& watermarks = names.watermarks();
    watermarks.beginEditing();
    watermarks.selectWatermark("Szkic");
    // Editing is begun again after the selection, so that Szkic is the watermark being edited and
    // its text the working text.
    watermarks.beginEditing();
    names.updateControls(1);
    // The blanks around the text do not help: it is still recognised as the none text.
    type(names, " (brak)  ");
    std::string text;
    watermarks.workingText(text);
    EXPECT_EQ(text, "Szkic") << "the working text stays";
    EXPECT_EQ(notifyCommand(names, GWMEditNameWrapper::kTextId, EN_KILLFOCUS), 0);
    // Exactly one box: none came up while the text was being typed.
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Nie mo\xBFna doda\xE6 tej nazwy poniewa\xBF jest ona "
                                      "zarezerwowana, u\xBFywana lub nie zawiera znak\xF3w.");
    // Split after the escape because e is a hexadecimal digit.
    EXPECT_EQ(messageBoxes()[0].caption, "Ostrze\xBF"
                                         "enie");
    EXPECT_EQ(messageBoxes()[0].style, MB_ICONEXCLAMATION);
    watermarks.workingText(text);
    EXPECT_EQ(text, "Szkic");

    type(names, "Szkic roboczy");
    // State 4 is a stored watermark with changes, as opposed to 2 for a changed new one. The list
    // therefore keeps its four items and does not grow to five.
    EXPECT_EQ(watermarks.editState(), 4);
    EXPECT_EQ(selectedListText(), "Szkic roboczy");
    EXPECT_EQ(listTexts(GDlgItem(page_, GWMEditNameWrapper::kListId)).size(), 4u)
        << "the changed one in place of the stored one";
}

TEST_F(WatermarkControlsTest, DeleteAsksFirst) {
    openPage(kDetailsDialog);
    GWMEditNameWrapper names(sheet.guardian());
    names.setDialog(page_);
    GWatermarkFeature& watermarks = names.watermarks();
    watermarks.beginEditing();
    watermarks.selectWatermark("Poufne");
    watermarks.beginEditing();
    // The answer is queued before the click, since the message box is answered while the click is
    // being handled. The first round answers Cancel and must leave the watermark in place; the
    // second answers OK.
    addMessageBoxAnswer(IDCANCEL);
    notifyCommand(names, GWMEditNameWrapper::kDeleteId, BN_CLICKED);
    EXPECT_NE(watermarks.findByName("Poufne"), nullptr);
    addMessageBoxAnswer(IDOK);
    notifyCommand(names, GWMEditNameWrapper::kDeleteId, BN_CLICKED);
    EXPECT_EQ(watermarks.findByName("Poufne"), nullptr);
    // After the deletion nothing is being edited, which is why updateState then disables the
    // button.
    EXPECT_EQ(watermarks.editState(), 0);
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_EQ(messageBoxes()[1].caption, "Ostrze\xBF"
                                         "enie");
    EXPECT_EQ(messageBoxes()[1].style, MB_ICONEXCLAMATION | MB_OKCANCEL);
    names.updateState();
    EXPECT_FALSE(isEnabled(GWMEditNameWrapper::kDeleteId)) << "nothing to delete";
}

TEST_F(WatermarkControlsTest, SizesWithinTheRange) {
    // The allowed sizes, 6 to 300, come from the device data, so the range is put there before the
    // wrapper is made.
    sheet.deviceData().insert(new GRangeAttribute(6, 300, 1, 6, kWatermarkSizeRangeId));
    openPage(kDetailsDialog);
    GWMFontSizeWrapper size(sheet.guardian());
    GWatermarkFeature& watermarks = size.watermarks();
    // Editing begins before the dialog is attached, because setDialog already fills the edit with
    // the size, 80.
    watermarks.beginEditing();
    size.setDialog(page_);
    EXPECT_EQ(editText(GWMFontSizeWrapper::kEditId), "80");
    struct Case {
        const char* typed;
        int stored;
    };
    // The cases build on each other: a refused entry leaves the size of the case before. 1 is
    // raised to the minimum 6, but 0, 301 and abc are refused and 120 stays. 65542 is 65536 + 6
    // and would turn into a valid 6 if it were cut to 16 bits, so 300 must remain.
    for (const Case c : {Case{"1", 6}, Case{"120", 120}, Case{"0", 120}, Case{"301", 120},
                         Case{"abc", 120}, Case{"300", 300}, Case{"65542", 300}}) {
        SetDlgItemText(page_, GWMFontSizeWrapper::kEditId, c.typed);
        size.readControls();
        EXPECT_EQ(watermarks.size(), c.stored) << c.typed;
    }
    // The step of 1 from 300 would give 301. A step stops at the limit, and the size stays 300.
    notifyUpDown(size, GWMFontSizeWrapper::kUpDownId, 1);
    EXPECT_EQ(watermarks.size(), 300) << "clamped at the maximum";
    // Scroll code 1 is a line down: the size goes from 300 to 299 and the edit is rewritten to
    // match.
    size.onMessage(WM_VSCROLL, 1, 0);
    EXPECT_EQ(watermarks.size(), 299);
    EXPECT_EQ(editText(GWMFontSizeWrapper::kEditId), "299");
}

// Gives the location wrapper a page of a known size, so the angle of its diagonal can be worked
// out by hand.
class FixedPage : public MPreviewPageSize {
public:
    FixedPage(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    std::int32_t previewPageWidth() override { return width_; }
    std::int32_t previewPageHeight() override { return height_; }

private:
    std::int32_t width_;
    std::int32_t height_;
};

// Goes through the three directions, diagonal, angled and horizontal, and back to diagonal,
// checking at each step the mode and the angle stored with it.
TEST_F(WatermarkControlsTest, DirectionAndAngle) {
    FixedPage page(3550, 7100);
    openPage(kDetailsDialog);
    GWMLocationWrapper location(sheet.guardian(), &page);
    GWatermarkFeature& watermarks = location.watermarks();
    watermarks.beginEditing();
    location.setDialog(page_);
    // The height is twice the width, and the arc tangent of 2 is 63.4 degrees, cut to 63.
    EXPECT_EQ(location.diagonalAngle(), 63);
    FixedPage flat(0, 100);
    // A page without width has no diagonal to measure, so there is no angle at all instead of a
    // number.
    EXPECT_EQ(GWMLocationWrapper(sheet.guardian(), &flat).diagonalAngle(), std::nullopt);

    location.updateControls(1);
    EXPECT_TRUE(isChecked(GWMLocationWrapper::kDiagonalId)) << "the factory's diagonal";
    // In the diagonal mode the angle follows from the page, so the edit shows it but cannot be
    // changed.
    EXPECT_FALSE(isEnabled(GWMLocationWrapper::kAngleEditId));
    EXPECT_EQ(editText(GWMLocationWrapper::kAngleEditId), "63");

    // The radio button is set before the click is reported, because the notification is passed by
    // hand and does not move the mark itself.
    CheckRadioButton(page_, GWMLocationWrapper::kDiagonalId, GWMLocationWrapper::kAngledId,
                     GWMLocationWrapper::kAngledId);
    // The text is already in the edit when the angled mode is chosen, so the click takes it over
    // and brings 400 down to the limit of 360.
    SetDlgItemText(page_, GWMLocationWrapper::kAngleEditId, "400");
    notifyCommand(location, GWMLocationWrapper::kAngledId, BN_CLICKED);
    EXPECT_EQ(watermarks.orientationMode(), 4);
    EXPECT_EQ(watermarks.angle(), 360);
    EXPECT_TRUE(isEnabled(GWMLocationWrapper::kAngleEditId));
    SetDlgItemText(page_, GWMLocationWrapper::kAngleEditId, "x");
    notifyCommand(location, GWMLocationWrapper::kAngleEditId, EN_KILLFOCUS);
    EXPECT_EQ(watermarks.angle(), 360) << "not a number: the angle stays";
    // Typing is not handled as it happens; the edit is read when it loses the focus, so a
    // half-typed number is never stored.
    EXPECT_EQ(notifyCommand(location, GWMLocationWrapper::kAngleEditId, EN_CHANGE), 0);
    // Scroll code 4 is a thumb position, and the last argument carries the new value. 361 is
    // brought back to 360, while 45 is taken as it is and written to the edit.
    location.onMessage(WM_VSCROLL, 4, 361);
    EXPECT_EQ(watermarks.angle(), 360) << "the up arrow at 360 keeps 360";
    location.onMessage(WM_VSCROLL, 4, 45);
    EXPECT_EQ(watermarks.angle(), 45);
    EXPECT_EQ(editText(GWMLocationWrapper::kAngleEditId), "45");

    CheckRadioButton(page_, GWMLocationWrapper::kDiagonalId, GWMLocationWrapper::kAngledId,
                     GWMLocationWrapper::kHorizontalId);
    notifyCommand(location, GWMLocationWrapper::kHorizontalId, BN_CLICKED);
    // Horizontal is mode 0, and the 45 set before is replaced by 0.
    EXPECT_EQ(watermarks.orientationMode(), 0);
    EXPECT_EQ(watermarks.angle(), 0);
    CheckRadioButton(page_, GWMLocationWrapper::kDiagonalId, GWMLocationWrapper::kAngledId,
                     GWMLocationWrapper::kDiagonalId);
    notifyCommand(location, GWMLocationWrapper::kDiagonalId, BN_CLICKED);
    EXPECT_EQ(watermarks.orientationMode(), 1);
    // The angle is worked out from the page again, not restored from an earlier value.
    EXPECT_EQ(watermarks.angle(), 63);
}

} // namespace
