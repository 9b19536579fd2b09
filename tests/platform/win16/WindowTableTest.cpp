/*
 * Checks the window table and what is built on it: handles, texts, buttons, lists, combo boxes,
 * owner drawing, enumeration, placement and scrolling, then code page 1250 case mapping and the
 * byte layout of message records. The fixture makes one parent window whose handler turns commands
 * and draw requests into lines in seen, and control() hangs children under it. Texts and records
 * travel in a LONG as far references, which must stay alive until the send returns. Calls are
 * judged by their answers, by seen and by windowLog().
 */
#include "platform/win16/Controls.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/TextCase.h"
#include "platform/win16/WindowFunctions.h"

#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A parent that records every WM_COMMAND, WM_DRAWITEM and WM_NOTIFY as a line.
class WindowTable : public PlatformTest {
protected:
    // The base fixture is set up first, since the parent is created in the window table the tests
    // then use. The parent covers 300 x 200 at (100, 50), which is the offset behind the screen
    // coordinates expected below.
    void SetUp() override {
        PlatformTest::SetUp();
        WindowCreation creation;
        creation.className = "parent";
        creation.rectangle = RECT{100, 50, 400, 250};
        creation.style = WS_VISIBLE;
        // The handler only listens: whatever it records, the message still goes on to
        // DefWindowProc, whose answer is the one returned.
        creation.handler = [this](HWND window, UINT message, WORD wParam, LONG lParam) -> LONG {
            if (message == WM_COMMAND) {
                // For a command wParam is the control's id, the low word of lParam its window and
                // the high word the notification code.
                seen.push_back("command " + std::to_string(wParam) + " " +
                               std::to_string(lowWord(lParam)) + " " +
                               std::to_string(highWord(lParam)));
            } else if (message == WM_DRAWITEM) {
                // The record is read during the call, while its reference is still alive. A
                // reference that yields no record leaves "stale" in the line instead of failing
                // here.
                const std::optional<DrawItem> item = drawItemOf(lParam);
                seen.push_back(
                    "draw " + std::to_string(wParam) + " " +
                    (item ? std::to_string(item->item) + " " + std::to_string(item->rectangle.right)
                          : "stale"));
            }
            return DefWindowProc(window, message, wParam, lParam);
        };
        parent = createWindow(creation);
    }

    // Creates a visible child of the fixture's parent, with the rectangle in the parent's client
    // coordinates. The default is 40 x 20 at (10, 20). Once the parent is destroyed the answer is
    // 0.
    HWND control(const char* className, WORD id, DWORD style, const std::string& text = {},
                 RECT rectangle = RECT{10, 20, 50, 40}) {
        WindowCreation creation;
        creation.className = className;
        creation.id = id;
        creation.style = style | WS_CHILD | WS_VISIBLE;
        creation.text = text;
        creation.rectangle = rectangle;
        creation.parent = parent;
        return createWindow(creation);
    }

    // Sends a text by far reference and returns the list's answer. The reference is made over a
    // writable copy and counts the terminating zero. Both live until the function returns, so the
    // text can be read throughout the send.
    static LONG add(HWND list, UINT message, const std::string& text) {
        std::string copy = text;
        ScopedFarReference reference(copy.data(), kMessageTextKind, copy.size() + 1);
        return SendMessage(list, message, 0, reference.lParam());
    }

    // Like add, but wParam carries the index after which the search starts; WORD(-1) starts it at
    // the first item.
    static LONG find(HWND list, UINT message, WORD start, const std::string& text) {
        std::string copy = text;
        ScopedFarReference reference(copy.data(), kMessageTextKind, copy.size() + 1);
        return SendMessage(list, message, start, reference.lParam());
    }

    // Zero until SetUp has created it; control() and the tests rely on it being a live window.
    HWND parent = 0;
    std::vector<std::string> seen;
};

TEST_F(WindowTable, WindowsKeepTheirHandlesStateAndLongs) {
    const HWND edit = control("EDIT", 101, WS_TABSTOP, "abc");
    ASSERT_NE(edit, 0);
    EXPECT_EQ(GetDlgItem(parent, 101), edit);
    EXPECT_EQ(GetDlgCtrlID(edit), 101);
    EXPECT_EQ(GetWindowWord(edit, GWW_ID), 101);
    EXPECT_EQ(GetParent(edit), parent);
    std::array<char, 8> name{};
    // A size of 3 leaves room for two letters and the terminator, and the answer counts only the
    // letters.
    EXPECT_EQ(GetClassName(edit, name.data(), 3), 2);
    EXPECT_STREQ(name.data(), "ED");
    EXPECT_EQ(DWORD(GetWindowLong(edit, GWL_STYLE)), WS_CHILD | WS_VISIBLE | WS_TABSTOP);

    RECT screen;
    GetWindowRect(edit, &screen);
    // The parent's origin is added: 100 + 10 and 50 + 20 give the corner (110, 70). The client
    // rectangle keeps only the size, 50 - 10 by 40 - 20.
    EXPECT_EQ(screen, (RECT{110, 70, 150, 90}));
    RECT client;
    GetClientRect(edit, &client);
    EXPECT_EQ(client, (RECT{0, 0, 40, 20}));
    // MoveWindow takes a position in the parent and a size, not two corners, so the window ends at
    // (100 + 30, 50 + 10) on the screen.
    EXPECT_TRUE(MoveWindow(edit, 0, 0, 30, 10, TRUE16));
    GetWindowRect(edit, &screen);
    EXPECT_EQ(screen, (RECT{100, 50, 130, 60}));

    EXPECT_TRUE(IsWindowVisible(edit));
    // ShowWindow and EnableWindow answer about the state before the call: the parent was visible
    // here. The first EnableWindow below answers FALSE because the edit was not disabled yet.
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(edit)) << "a hidden parent hides its children";
    ShowWindow(parent, INT16(SW_SHOW));
    EXPECT_FALSE(EnableWindow(edit, FALSE16));
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_TRUE(EnableWindow(edit, TRUE16)) << "it was disabled";

    // The old value comes back, 0 for a slot not yet set. The new one has its top bit set, so a
    // loss of the upper word or a sign error would show.
    EXPECT_EQ(SetWindowLong(edit, DWL_USER, LONG(0x89ABCDEF)), 0);
    EXPECT_EQ(DWORD(GetWindowLong(edit, DWL_USER)), 0x89ABCDEFu);
    EXPECT_EQ(SetFocus(edit), 0);
    EXPECT_EQ(GetFocus(), edit);

    // Destroying the parent takes the edit with it and clears the focus the edit held. The old
    // handle then answers 0 or FALSE to the calls below instead of reaching another window.
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(edit)) << "children die with their parent";
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(GetWindowLong(edit, DWL_USER), 0);
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 0) << "a dead window answers 0";
    EXPECT_FALSE(DestroyWindow(edit));
    const HWND next = control("EDIT", 102, 0);
    EXPECT_EQ(next, 0) << "no child of a dead parent";
    EXPECT_GT(addWindow("later"), edit) << "handles are not reused";
    // WM_GETTEXTLENGTH is 14. The send to the dead window is logged although it reached no one.
    const std::string deadMessage = "SendMessage " + std::to_string(edit) + " 14 0 0";
    EXPECT_NE(std::find(windowLog().begin(), windowLog().end(), deadMessage), windowLog().end())
        << "messages stay in the log";
}

TEST_F(WindowTable, TextsAreCopiedWithinTheBufferAndNumbersRead) {
    const HWND edit = control("EDIT", 101, 0, "W\xB3odzimierz");
    EXPECT_EQ(GetWindowTextLength(edit), 11);
    std::array<char, 6> buffer{};
    buffer.fill('x');
    // Of the four bytes offered, three hold text and one the terminator at index 3, so index 4
    // must still hold its 'x'.
    EXPECT_EQ(GetWindowText(edit, buffer.data(), 4), 3);
    EXPECT_EQ(std::string(buffer.data()), "W\xB3o");
    EXPECT_EQ(buffer[4], 'x') << "nothing beyond the size given";
    EXPECT_EQ(windowText(edit), "W\xB3odzimierz");
    // 0x7FFF0000 names no live reference. Reading through it answers 0, and setting from it leaves
    // the old text as it was.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 10, LONG(0x7FFF0000)), 0) << "a stale reference";
    EXPECT_EQ(SendMessage(edit, WM_SETTEXT, 0, LONG(0x7FFF0000)), 0);
    EXPECT_EQ(windowText(edit), "W\xB3odzimierz");

    // The range depends on the sign flag: 65535 is the largest unsigned value and 65536 fails,
    // while 40000 fails as a signed number because it is above 32767. Leading blanks are passed
    // over, but a trailing letter spoils the whole number. A failure gives 0 with the flag
    // FALSE16.
    const struct {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"  42", FALSE16, 42, TRUE16},  {"-7", TRUE16, UINT(-7), TRUE16},
        {"-7", FALSE16, 0, FALSE16},    {"65535", FALSE16, 65535, TRUE16},
        {"65536", FALSE16, 0, FALSE16}, {"40000", TRUE16, 0, FALSE16},
        {"12a", FALSE16, 0, FALSE16},   {"", FALSE16, 0, FALSE16},
    };
    for (const auto& c : cases) {
        SetDlgItemText(parent, 101, c.text);
        // Neither TRUE16 nor FALSE16, so a call that forgot to write the flag would fail the
        // comparison.
        BOOL translated = 2;
        EXPECT_EQ(GetDlgItemInt(parent, 101, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(parent, 101, UINT(-12), TRUE16);
    EXPECT_EQ(windowText(edit), "-12");
}

TEST_F(WindowTable, EditsKeepALimitAModifyFlagAndTellEveryNewText) {
    const HWND edit = control("EDIT", 101, 0);
    SendMessage(edit, EM_SETMODIFY, TRUE16, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE16);
    SetWindowText(edit, "12");
    EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE16) << "a new text is not a change";
    // Only the new text is told to the parent, once, with code 768, which is EN_CHANGE. Setting
    // the modify flag by message sends no command.
    EXPECT_EQ(seen, std::vector<std::string>{"command 101 " + std::to_string(edit) + " 768"});
}

TEST_F(WindowTable, ButtonsCheckAndRadioGroupsHoldOneCheck) {
    const HWND check = control("BUTTON", 10, BS_AUTOCHECKBOX);
    // WS_GROUP starts a group that runs until the next control with that style: ids 11 and 12
    // belong together, and 13 begins another.
    const HWND first = control("BUTTON", 11, BS_AUTORADIOBUTTON | WS_GROUP);
    const HWND second = control("BUTTON", 12, BS_AUTORADIOBUTTON);
    const HWND other = control("BUTTON", 13, BS_AUTORADIOBUTTON | WS_GROUP);
    const HWND push = control("BUTTON", 14, BS_PUSHBUTTON);
    CheckDlgButton(parent, 11, BST_CHECKED);
    CheckDlgButton(parent, 13, BST_CHECKED);
    // A click checks the button itself, clears its group and notifies the parent, unlike
    // CheckDlgButton, which only sets the state.
    clickButton(second);
    EXPECT_EQ(IsDlgButtonChecked(parent, 11), 0u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 12), 1u);
    EXPECT_EQ(IsDlgButtonChecked(parent, 13), 1u) << "another group keeps its check";
    clickButton(check);
    EXPECT_EQ(IsDlgButtonChecked(parent, 10), 1u);
    SendMessage(push, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0) << "a push button has no check";
    // The id range counts here, not the group: button 13 loses its check although it stands in a
    // group of its own.
    CheckRadioButton(parent, 11, 13, 11);
    // The weights 1, 2 and 4 make the sum unique for each combination, so 1 means that button 11
    // alone is checked.
    EXPECT_EQ(IsDlgButtonChecked(parent, 11) + IsDlgButtonChecked(parent, 12) * 2 +
                  IsDlgButtonChecked(parent, 13) * 4,
              1u);
    // Just the two clicks are told, with code 0; checks set by call or message leave no line.
    EXPECT_EQ(seen, (std::vector<std::string>{"command 12 " + std::to_string(second) + " 0",
                                              "command 10 " + std::to_string(check) + " 0"}));
    EXPECT_EQ(controlKind(first), ControlKind::RadioButton);
    EXPECT_EQ(controlKind(other), ControlKind::RadioButton);
}

TEST_F(WindowTable, ListsKeepItemDataAndAnswerMinusOneForBadIndexes) {
    const HWND list = control("LISTBOX", 20, LBS_NOTIFY);
    EXPECT_EQ(add(list, LB_ADDSTRING, "Papier"), 0);
    // The literal is split because a hex escape takes all hex digits that follow, and the "d"
    // would be read as one of them.
    EXPECT_EQ(add(list, LB_ADDSTRING,
                  "\xA3\xF3"
                  "d\x9F"),
              1); // "Łódź"
    EXPECT_EQ(add(list, LB_ADDSTRING, "Koperta"), 2);
    // The value fills all 32 bits and is -2 as a signed number, so it cannot be mistaken for
    // LB_ERR, which is -1.
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 1, LONG(0xFFFFFFFE)), 0);
    EXPECT_EQ(DWORD(SendMessage(list, LB_GETITEMDATA, 1, 0)), 0xFFFFFFFEu);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, WORD(-1), 5), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 3, 0), LB_ERR);
    std::array<char, 8> buffer{};
    buffer.fill('x');
    {
        ScopedFarReference reference(buffer.data(), kMessageTextKind, buffer.size());
        EXPECT_EQ(SendMessage(list, LB_GETTEXT, 7, reference.lParam()), LB_ERR);
        EXPECT_EQ(buffer[0], 'x') << "nothing written";
        // "Koperta" with its terminator fills the eight bytes exactly; the answer, 7, leaves the
        // terminator out.
        EXPECT_EQ(SendMessage(list, LB_GETTEXT, 2, reference.lParam()), 7);
        EXPECT_STREQ(buffer.data(), "Koperta");
    }
    // Found ignoring case in code page 1250: "łÓDŹ" is "Łódź".
    EXPECT_EQ(find(list, LB_FINDSTRINGEXACT, WORD(-1),
                   "\xB3\xD3"
                   "D\x8F"),
              1);
    // The exact search refuses the first two letters alone, while the prefix search accepts them.
    EXPECT_EQ(find(list, LB_FINDSTRINGEXACT, WORD(-1), "\xB3\xD3"), LB_ERR);
    EXPECT_EQ(find(list, LB_FINDSTRING, WORD(-1), "\xB3\xD3"), 1) << "a prefix";
    // The search begins after item 2, the last one, and so comes round to "Papier" at index 0.
    EXPECT_EQ(find(list, LB_FINDSTRING, 2, "pa"), 0) << "the search goes round";
    EXPECT_EQ(find(list, LB_SELECTSTRING, WORD(-1), "KOP"), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The answer is the number of items left. "Koperta" was selected at index 2 and moves to 1
    // when the item before it goes.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    // A bad index does more than fail: it also clears the selection, as the next line shows.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, LONG(0x7FFF0000)), LB_ERR) << "stale text";
    // The refused insert and the stale text added nothing: three items less the deleted one.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(seen.empty()) << "programs' changes are not notified";
}

TEST_F(WindowTable, ComboBoxesShowTheirSelection) {
    const HWND combo = control("COMBOBOX", 30, CBS_DROPDOWNLIST);
    add(combo, CB_ADDSTRING, "A4");
    add(combo, CB_ADDSTRING, "Letter");
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(windowText(combo), "Letter");
    // Minus one clears the selection and the shown text. The answer is CB_ERR although the request
    // was carried out.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, WORD(-1), 0), CB_ERR);
    EXPECT_EQ(windowText(combo), "");
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), CB_ERR);
    // The kind comes from the style as well as the class: both windows are COMBOBOX, yet the kinds
    // differ.
    EXPECT_EQ(controlKind(combo), ControlKind::DropDownList);
    EXPECT_EQ(controlKind(control("COMBOBOX", 31, CBS_DROPDOWN)), ControlKind::ComboEdit);
}

TEST_F(WindowTable, OwnerDrawnButtonsAreDrawnByTheirParentAndCallsAreRecorded) {
    const HWND owner = control("BUTTON", 1070, BS_OWNERDRAW);
    UpdateWindow(owner);
    EXPECT_TRUE(seen.empty()) << "nothing to draw before it is invalid";
    const RECT part{1, 2, 3, 4};
    InvalidateRect(owner, &part, TRUE16);
    InvalidateRect(parent, nullptr, FALSE16);
    UpdateWindow(owner);
    // The draw request carries the control's own handle and its full client width, 50 - 10 = 40,
    // not the right edge 3 of the invalid part.
    EXPECT_EQ(seen, std::vector<std::string>{"draw 1070 " + std::to_string(owner) + " 40"});
    EXPECT_TRUE(WinHelp(parent, "PRINTDRV.HLP", HELP_CONTEXT, 42));
    const HCURSOR hand = LoadCursor(7, 3100);
    EXPECT_EQ(LoadCursor(7, 3100), hand);
    EXPECT_NE(hand, 0);
    EXPECT_EQ(SetCursor(hand), 0);
    std::vector<std::string> recorded;
    for (const std::string& line : windowLog()) {
        // Sends are logged too, so they are left out to compare the remaining calls in order.
        // Creating windows, updating them and loading cursors add no lines of their own.
        if (line.rfind("SendMessage", 0) != 0) {
            recorded.push_back(line);
        }
    }
    EXPECT_EQ(recorded,
              (std::vector<std::string>{"InvalidateRect " + std::to_string(owner) + " 1 2 3 4 1",
                                        "InvalidateRect " + std::to_string(parent) + " all 0",
                                        "WinHelp " + std::to_string(parent) + " PRINTDRV.HLP 1 42",
                                        "SetCursor " + std::to_string(hand)}));
}

TEST_F(WindowTable, ClassCursorsAreKeptPerClass) {
    const HWND first = control("BUTTON", 40, BS_OWNERDRAW);
    const HWND second = control("BUTTON", 41, BS_OWNERDRAW);
    const HWND label = control("STATIC", 42, 0);
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_EQ(GetClassWord(first, GCW_HCURSOR), arrow) << "the arrow until set";
    EXPECT_EQ(SetClassWord(first, GCW_HCURSOR, 0), arrow);
    EXPECT_EQ(GetClassWord(second, GCW_HCURSOR), 0) << "every window of the class";
    EXPECT_EQ(GetClassWord(label, GCW_HCURSOR), arrow) << "another class keeps its own";
    EXPECT_EQ(SetClassWord(first, GWL_STYLE, 5), 0) << "no other index is kept";
    EXPECT_EQ(SetClassWord(0x7FF0, GCW_HCURSOR, 5), 0) << "no such window";
    // The two refused calls above left no trace, so the last line is still the one that was
    // carried out.
    EXPECT_EQ(windowLog().back(), "SetClassWord " + std::to_string(first) + " -12 0");
}

// Shared with collect, a plain function that cannot reach a test's locals. It keeps its contents
// between runs, so it must be cleared before an enumeration.
std::vector<HWND> enumerated;

// lParam is the number of windows to take. With 1 the first window already gives FALSE16 and ends
// the run; with 10 the three windows here never reach the limit.
BOOL collect(HWND window, LONG lParam) {
    enumerated.push_back(window);
    return enumerated.size() < std::size_t(lParam) ? TRUE16 : FALSE16;
}

TEST_F(WindowTable, ChildrenAreEnumeratedAndFoundUnderAPoint) {
    const HWND left = control("STATIC", 1, 0, "", RECT{0, 0, 10, 10});
    const HWND hidden = control("STATIC", 2, 0, "", RECT{20, 0, 30, 10});
    ShowWindow(hidden, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{5, 5}), left);
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{25, 5}), parent) << "a hidden child is passed";
    // A point outside the parent answers 0, whereas one inside it that hits no visible child
    // answers the parent.
    EXPECT_EQ(ChildWindowFromPoint(parent, POINT{-1, 5}), 0);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), left);
    // Unlike the search by point, walking the siblings does not pass over hidden windows.
    EXPECT_EQ(GetWindow(left, GW_HWNDNEXT), hidden);
    EXPECT_EQ(GetWindow(hidden, GW_HWNDNEXT), 0);
    POINT point{5, 6};
    ClientToScreen(left, &point);
    // The left child sits at the parent's origin, so both share the offset (100, 50): 5 + 100 and
    // 6 + 50.
    EXPECT_EQ(point, (POINT{105, 56}));
    ScreenToClient(parent, &point);
    EXPECT_EQ(point, (POINT{5, 6}));
    const HWND grandchild = createWindow(WindowCreation{"STATIC", "", WS_CHILD, {}, left, 3, {}});
    enumerated.clear();
    EXPECT_TRUE(EnumChildWindows(parent, collect, 10));
    // A window's own children come before its next sibling, so the grandchild stands ahead of the
    // hidden window although it was created last.
    EXPECT_EQ(enumerated, (std::vector<HWND>{left, grandchild, hidden})) << "every descendant";
    enumerated.clear();
    EXPECT_FALSE(EnumChildWindows(parent, collect, 1));
    EXPECT_EQ(enumerated.size(), 1u) << "until the procedure answers FALSE";
}

TEST_F(WindowTable, PlacementsAndDialogUnitsAndScrollPositions) {
    const HWND edit = control("EDIT", 101, 0, "", RECT{10, 20, 50, 40});
    WINDOWPLACEMENT placement;
    ASSERT_TRUE(GetWindowPlacement(edit, &placement));
    // The 16-bit layout: three words, two points of 4 bytes and a rectangle of 8 make 22.
    EXPECT_EQ(placement.length, 22u);
    EXPECT_EQ(placement.rcNormalPosition, (RECT{10, 20, 50, 40})) << "in the parent's client area";
    EXPECT_FALSE(GetWindowPlacement(HWND(999), &placement)) << "no such window";

    const HWND bar = control("SCROLLBAR", 102, 0);
    SetScrollRange(bar, SB_CTL, 25, 400, FALSE16);
    SetScrollPos(bar, SB_CTL, 500, TRUE16);
    // The position is held to the range, 500 becoming 400, while the log below keeps the 500 asked
    // for.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 400);
    const std::string entry = "SetScrollPos " + std::to_string(bar) + " 500 1";
    EXPECT_NE(std::find(windowLog().begin(), windowLog().end(), entry), windowLog().end())
        << "the redraw flag is recorded";
}

TEST(CodePage1250Case, CapitalsMapToTheirSmallLetters) {
    // No single offset serves: 'A' is 0x20 below its small letter, 0x8A is 0x10 below, 0xA5 0x14
    // and 0xBC only 2. 0xD7 and 0xDF lie among the capitals but have no small form, so they map to
    // themselves, as do small letters and digits.
    const struct {
        unsigned char capital;
        unsigned char small;
    } pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8F, 0x9F}, {0xA3, 0xB3},
                 {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}, {0xC0, 0xE0}, {0xD3, 0xF3},
                 {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF}, {0xB3, 0xB3}, {'1', '1'}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(static_cast<unsigned char>(lowerCodePage1250(char(pair.capital))), pair.small)
            << int(pair.capital);
    }
    EXPECT_TRUE(equalsIgnoringCase1250("\xA3\xD3"
                                       "D\x8F",
                                       "\xB3\xF3"
                                       "d\x9F"));
    // The first letters match, but texts of different length are never equal.
    EXPECT_FALSE(equalsIgnoringCase1250("\xA3", "\xB3\xB3"));
}

TEST(MessageRecords, LayoutsAreTheSixteenBitOnes) {
    // Words are stored low byte first: 3011 is 0x0BC3 and becomes C3 0B.
    const NotifyHeader header{0x1234, 3011, UDN_DELTAPOS};
    const std::array<BYTE, kNotifyHeaderSize> headerBytes = notifyHeaderBytes(header);
    EXPECT_EQ(std::vector<BYTE>(headerBytes.begin(), headerBytes.end()),
              hexBytes("34 12 C3 0B 2E FD"));
    const std::array<BYTE, kUpDownNotifySize> upDown =
        upDownNotifyBytes(UpDownNotify{header, -2, 1});
    EXPECT_EQ(std::vector<BYTE>(upDown.begin(), upDown.end()),
              hexBytes("34 12 C3 0B 2E FD FE FF 01 00"));
    // Fields not set here are stored as zero words. The record takes 26 bytes: seven words, a
    // rectangle of four words and a 32-bit value. The -1 in the rectangle becomes FF FF.
    DrawItem item;
    item.controlType = ODT_BUTTON;
    item.controlId = 1070;
    item.itemAction = ODA_DRAWENTIRE;
    item.item = 9;
    item.dc = 0x20;
    item.rectangle = RECT{0, 0, 150, -1};
    item.itemData = 0x11223344;
    std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.end()),
              hexBytes("04 00 2E 04 00 00 01 00 00 00 09 00 20 00 00 00 00 00 96 00 FF FF "
                       "44 33 22 11"));
    // Other tests of the process may have left references of their own.
    const std::size_t before = FarReferenceTable::global().size();
    {
        ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
        EXPECT_EQ(drawItemOf(reference.lParam())->itemData, 0x11223344u);
        EXPECT_FALSE(notifyHeaderOf(reference.lParam())) << "a reference of another kind";
        // One byte short of the full record, which is enough for it to be refused rather than read
        // in part.
        ScopedFarReference shortBlock(bytes.data(), kDrawItemKind, 25);
        EXPECT_FALSE(drawItemOf(shortBlock.lParam()));
    }
    EXPECT_EQ(FarReferenceTable::global().size(), before) << "the references end with their call";
}

TEST(MessageRecords, TheMeasureItemRecordTakesItsHeightBack) {
    // Five words and a 32-bit value, 14 bytes in all; the height, 13, is the word at offset 8.
    std::array<BYTE, kMeasureItemSize> bytes =
        measureItemBytes(MeasureItem{ODT_LISTBOX, 11553, 3, 100, 13, 0x11223344});
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.end()),
              hexBytes("02 00 21 2D 03 00 64 00 0D 00 44 33 22 11"));
    {
        ScopedFarReference reference(bytes.data(), kMeasureItemKind, bytes.size());
        // The height is written through the reference into the caller's own array, and the item
        // data behind it stays as it was.
        EXPECT_TRUE(setMeasuredItemHeight(reference.lParam(), 15));
        EXPECT_EQ(measureItemOf(reference.lParam())->itemHeight, 15u);
        EXPECT_EQ(measureItemOf(reference.lParam())->itemData, 0x11223344u);
        ScopedFarReference shortBlock(bytes.data(), kMeasureItemKind, 13);
        EXPECT_FALSE(measureItemOf(shortBlock.lParam()));
        EXPECT_FALSE(setMeasuredItemHeight(shortBlock.lParam(), 9));
        ScopedFarReference other(bytes.data(), kDrawItemKind, bytes.size());
        EXPECT_FALSE(setMeasuredItemHeight(other.lParam(), 9));
    }
    // Still 15: the attempts to write 9 through a short block and through a reference of another
    // kind changed nothing.
    EXPECT_EQ(bytes[8], 15);
    EXPECT_FALSE(setMeasuredItemHeight(0x7FFF0001, 9));
}

} // namespace
