/*
 * Drives GDlgItem against the controls of a dialog page created from the resource module: a combo
 * box, a list box and labels. The fixture binds one item to the combo box and one to the list box,
 * and the page's procedure stores incoming WM_COMMAND messages in a shared vector. Tests fill a
 * control, act through the item and then read back the selection, the last tracked menu or that
 * vector. Notifications of the menu code are posted, so deliverPostedMessages has to run before
 * the vector is examined.
 */
#include "ui/GDlgItem.h"

#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "resources/ResourceModule.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Scripts the answer to a popup menu: the command becomes the action's value, as if the user had
// picked that entry. It must be queued with addScriptActions before the menu is shown.
ScriptAction menuChoice(UINT command) {
    ScriptAction action;
    action.verb = ScriptVerb::Menu;
    action.value = LONG(command);
    return action;
}

constexpr INT16 kCombo = 2015;
constexpr INT16 kList = 11553;

// The commands the page received, as (id, notification).
std::vector<std::pair<WORD, WORD>> commands;

// The notification code sits in the high word of lParam and the control's id in wParam. An lParam
// of 0x00011234 is therefore recorded as notification 1. The cast to DWORD keeps the shift
// unsigned.
BOOL recordingPage(HWND, UINT message, WORD wParam, LONG lParam) {
    if (message == WM_COMMAND) {
        commands.emplace_back(wParam, static_cast<WORD>(static_cast<DWORD>(lParam) >> 16));
        return TRUE16;
    }
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

class DlgItemTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The vector lives outside the fixture, so without this the commands of one test would
        // still be there in the next.
        commands.clear();
        // The page's template, 2000, comes from this module, so the module has to be registered
        // before the dialog is created.
        const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
        page = CreateDialogParam(instance, 2000, 0, recordingPage, 0);
        // A fatal failure here ends SetUp before the items are bound to a null page, and the test
        // body is then not run.
        ASSERT_NE(page, 0);
        combo.set(page, kCombo);
        list.listBind(page, kList);
    }
    void fillCombo() {
        // Legal's value needs more than 16 bits: its low word is 5, which lets a test tell a
        // 32-bit comparison from a 16-bit one.
        for (const auto& [text, data] : {std::pair{"A4", 23}, {"Letter", 1}, {"Legal", 0x10005}}) {
            ASSERT_GE(combo.comboAddStringWithData(text, static_cast<DWORD>(data)), 0);
        }
    }
    std::vector<std::string> comboItems() {
        std::vector<std::string> texts;
        for (LONG i = 0; i < combo.comboGetCount(); ++i) {
            combo.comboSetCurSel(static_cast<WORD>(i));
            std::string text;
            combo.comboSelectedText(text);
            texts.push_back(text);
        }
        return texts;
    }

    HWND page = 0;
    GDlgItem combo;
    GDlgItem list;
};

TEST_F(DlgItemTest, ComboSelectionsByDataAndText) {
    fillCombo();
    EXPECT_EQ(combo.comboSelectedData(), -1) << "no selection yet";
    EXPECT_TRUE(combo.comboSelectData(0x10005)) << "32 bits compared";
    EXPECT_EQ(combo.comboSelectedData(), 0x10005);
    // 5 equals the low word of Legal's 0x10005, so a comparison cut to 16 bits would wrongly find
    // a match here.
    EXPECT_FALSE(combo.comboSelectData(5));
    EXPECT_FALSE(combo.comboSelectData(77));
    EXPECT_EQ(combo.comboGetCurSel(), 2) << "an unknown value leaves the selection";
    EXPECT_TRUE(combo.comboHasData(23));
    EXPECT_FALSE(combo.comboHasData(24));

    EXPECT_FALSE(combo.comboSelectText("letter")) << "case counts";
    EXPECT_EQ(combo.comboGetCurSel(), 2);
    EXPECT_TRUE(combo.comboSelectText("Letter"));
    EXPECT_EQ(combo.comboGetCurSel(), 1);
    std::string text;
    EXPECT_TRUE(combo.comboSelectedText(text));
    EXPECT_EQ(text, "Letter");
    combo.comboResetContent();
    EXPECT_FALSE(combo.comboSelectedText(text));
    EXPECT_EQ(combo.comboGetCount(), 0);
}

TEST_F(DlgItemTest, ControlTexts) {
    GDlgItem label(page, 2013);
    std::string text = "x";
    EXPECT_TRUE(label.getText(text));
    EXPECT_EQ(text, "&Format:");
    GDlgItem empty(page, 2014);
    // A control that exists but has no text gives false, just as a missing one does below; the
    // string is emptied rather than left at the label's text.
    SetWindowText(empty.window(), "");
    EXPECT_FALSE(empty.getText(text));
    EXPECT_EQ(text, "");
    label.setTextIfChanged("Rozmiar:");
    EXPECT_EQ(windowText(label.window()), "Rozmiar:");
    GDlgItem missing(page, 999);
    EXPECT_FALSE(missing.getText(text));
}

TEST_F(DlgItemTest, ListTwinsCompareExactlyAndTakeTheFirstMatch) {
    EXPECT_EQ(list.listSelectedData(), -1);
    std::string text;
    EXPECT_FALSE(list.listSelectedText(text));
    // The two entries named Poufne differ in their data, 3 at index 0 and 7 at index 2, so the
    // later steps can tell which of them was reached.
    for (const auto& [name, data] : {std::pair{"Poufne", 3}, {"Kopia", -2}, {"Poufne", 7}}) {
        list.listAddStringWithData(name, static_cast<std::int16_t>(data));
    }
    ASSERT_EQ(list.listGetCount(), 3);
    list.listSelectText("poufne");
    EXPECT_EQ(list.listGetCurSel(), -1) << "case counts";
    list.listSelectText("Kopia");
    EXPECT_EQ(list.listSelectedData(), -2) << "16 bits, sign-extended";
    EXPECT_TRUE(list.listSelectedText(text));
    EXPECT_EQ(text, "Kopia");
    list.listSelectData(7);
    EXPECT_EQ(list.listGetCurSel(), 2);
    list.listSelectData(8);
    EXPECT_EQ(list.listGetCurSel(), 2) << "an unknown value leaves the selection";

    // Deleting index 0 moves the others up: Kopia is now 0 and the second Poufne is 1, which is
    // why selecting 1 must give 7.
    list.listDeleteText("Poufne");
    ASSERT_EQ(list.listGetCount(), 2);
    list.listSetCurSel(1);
    EXPECT_EQ(list.listSelectedData(), 7) << "only the first of the two is gone";
    list.listResetContent();
    EXPECT_EQ(list.listGetCount(), 0);
}

TEST_F(DlgItemTest, TheDropDownAsAMenuSelectsAndAnnouncesAnotherChoiceOnly) {
    fillCombo();
    combo.comboSetCurSel(1);
    INT16 count = 0;
    // Menu commands are kFirstMenuCommand plus the entry's index, starting at 20000. This one is
    // 20001, the entry already selected.
    addScriptActions({menuChoice(GDlgItem::kFirstMenuCommand + 1)});
    ASSERT_TRUE(combo.showComboAsMenu(count));
    EXPECT_EQ(count, 3);
    const std::optional<TrackedMenu>& menu = lastTrackedMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->flags, 0x180u);
    EXPECT_EQ(menu->owner, page);
    ASSERT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(menu->items[0].text, "A4");
    EXPECT_EQ(menu->items[0].id, 20000u);
    EXPECT_FALSE(menu->items[0].checked);
    EXPECT_TRUE(menu->items[1].checked) << "the selection is checked";
    RECT client;
    // The menu is expected at the lower left corner of the combo box, where a real drop-down would
    // open, given in screen coordinates.
    GetClientRect(combo.window(), &client);
    POINT corner{client.left, client.bottom};
    ClientToScreen(combo.window(), &corner);
    EXPECT_EQ(menu->at, corner);
    deliverPostedMessages();
    EXPECT_TRUE(commands.empty()) << "the old selection chosen: nothing posted";
    EXPECT_EQ(GetFocus(), combo.window());

    // Command 20002 stands for index 2 while 1 is selected, so this time the selection moves and
    // one CBN_SELCHANGE is posted to the page.
    addScriptActions({menuChoice(GDlgItem::kFirstMenuCommand + 2)});
    ASSERT_TRUE(combo.showComboAsMenu(count));
    EXPECT_EQ(combo.comboGetCurSel(), 2);
    deliverPostedMessages();
    EXPECT_EQ(commands, (std::vector<std::pair<WORD, WORD>>{{kCombo, CBN_SELCHANGE}}));

    // With no such control the call fails and sets the count to -1, which differs from the 0 of an
    // empty combo box.
    GDlgItem none(page, 999);
    EXPECT_FALSE(none.showComboAsMenu(count));
    EXPECT_EQ(count, -1);
}

TEST_F(DlgItemTest, AMenuComboTurnsAClickIntoADropDownNotification) {
    fillCombo();
    combo.subclassForMenu();
    // The answer 1 shows that the subclass handled the click itself; the page hears of it only
    // once the posted message is delivered.
    EXPECT_EQ(SendMessage(combo.window(), WM_LBUTTONDOWN, 0, 0), 1);
    deliverPostedMessages();
    EXPECT_EQ(commands, (std::vector<std::pair<WORD, WORD>>{{kCombo, CBN_DROPDOWN}}));
    EXPECT_EQ(combo.comboGetCount(), 3) << "other messages reach the combo box";

    WindowCreation creation;
    creation.className = "COMBOBOX";
    creation.style = WS_CHILD;
    creation.parent = page;
    // The creation data sets no id, so the window is found under id 0, as the next check confirms
    // before the item is bound to it.
    const HWND withoutId = createWindow(creation);
    ASSERT_EQ(GetDlgItem(page, 0), withoutId);
    GDlgItem(page, 0).subclassForMenu();
    commands.clear();
    EXPECT_EQ(SendMessage(withoutId, WM_LBUTTONDOWN, 0, 0), 0) << "no id: no notification";
    deliverPostedMessages();
    EXPECT_TRUE(commands.empty());
}

} // namespace
