/*
 * Drives dialogs, menus and a property page by scripted actions and checks which messages reach
 * the dialog procedure, and in what order. A test queues parsed actions with script() and opens a
 * dialog, whose modal loop takes them from the one shared queue. recordingProcedure finds the
 * test's Recorder through a global pointer, notes the message as a line and lets the test's
 * behaviour answer it. Once the actions are used up, a scripted clock moves on, firing timers,
 * until the dialog ends or is cancelled. The tests then compare lines, script errors and clock.
 */
#include "platform/win16/DialogScript.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/Timers.h"
#include "resources/ResourceModule.h"

#include "tests/platform/win16/TemplateBytes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The dialog procedure of the tests: each message it sees as a line, then what the test asks.
struct Recorder {
    std::vector<std::string> lines;
    // When empty, the procedure ends the dialog on IDOK or IDCANCEL. When set, it answers alone,
    // so a behaviour that does not call EndDialog leaves the dialog open until the script's time
    // limit.
    std::function<BOOL(HWND, UINT, WORD, LONG)> behaviour;
};
// A dialog procedure is a plain function without room for a context, so it reaches the running
// test's record through this pointer. It is used without a null check: set it before a dialog
// opens.
Recorder* recorder = nullptr;

std::string line(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return "init " + std::to_string(lParam);
    case WM_COMMAND:
        // The control's id and the notification code. The control's handle in the low word is left
        // out, because the expected lines are fixed texts.
        return "command " + std::to_string(wParam) + " " + std::to_string(highWord(lParam));
    case WM_NOTIFY: {
        // The same lParam is read both as a plain notification and as an up-down's. A plain one
        // has no position or delta and shows zeros: PSN_KILLACTIVE gives "notify -201 0 0". The
        // cast to INT16 shows the codes as the negative numbers they are defined as.
        const std::optional<NotifyHeader> header = notifyHeaderOf(lParam);
        const std::optional<UpDownNotify> upDown = upDownNotifyOf(lParam);
        return "notify " + std::to_string(INT16(header ? header->code : 0)) + " " +
               std::to_string(upDown ? upDown->position : 0) + " " +
               std::to_string(upDown ? upDown->delta : 0);
    }
    case WM_TIMER:
        // The clock is part of the line, so a test sees when a timer fired and not just that it
        // did.
        return "timer " + std::to_string(wParam) + " " + std::to_string(GetTickCount());
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The scroll code comes first, then the position: "vscroll 4 20" is SB_THUMBPOSITION at
        // 20. A code of 8, SB_ENDSCROLL, closes a scroll.
        return std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") +
               std::to_string(wParam) + " " + std::to_string(INT16(lowWord(lParam)));
    default:
        // An empty line marks a message the tests do not follow; recordingProcedure leaves it out.
        return {};
    }
}

BOOL recordingProcedure(HWND dialog, UINT message, WORD wParam, LONG lParam) {
    // Noted before the behaviour runs, so when a behaviour opens another dialog, that dialog's
    // lines follow the message that opened it.
    const std::string seen = line(message, wParam, lParam);
    if (!seen.empty()) {
        recorder->lines.push_back(seen);
    }
    if (recorder->behaviour) {
        return recorder->behaviour(dialog, message, wParam, lParam);
    }
    if (message == WM_COMMAND && (wParam == WORD(IDOK) || wParam == WORD(IDCANCEL))) {
        EndDialog(dialog, INT16(wParam));
        return TRUE16;
    }
    return message == WM_INITDIALOG ? TRUE16 : FALSE16;
}

class DialogScript : public PlatformTest {
protected:
    void SetUp() override {
        // The platform is set up before the pointer and taken down after it is cleared, so the
        // pointer is set only while both the platform and the record exist.
        PlatformTest::SetUp();
        recorder = &record;
    }
    void TearDown() override {
        recorder = nullptr;
        PlatformTest::TearDown();
    }

    // Parses all lines before queueing any: a line that does not parse ends this function through
    // ASSERT_TRUE and adds no action. The test itself goes on, as the assertion returns from this
    // function alone.
    static void script(const std::vector<std::string>& lines) {
        std::vector<ScriptAction> actions;
        for (const std::string& text : lines) {
            std::string error;
            const std::optional<ScriptAction> action = parseScriptAction(text, error);
            ASSERT_TRUE(action) << text << ": " << error;
            actions.push_back(*action);
        }
        addScriptActions(actions);
    }

    // Opens a modal dialog from a template in memory and returns when it has ended, with the
    // result given to EndDialog. The parameter arrives as the lParam of WM_INITDIALOG.
    INT16 run(const std::vector<BYTE>& bytes, LONG parameter = 0) {
        return DialogBoxIndirectParam(0, bytes.data(), bytes.size(), 0,
                                      MakeProcInstance(recordingProcedure, 0), parameter);
    }

    // Adds an item and attaches its data, by which "select 3025 #11103" finds it. The message
    // tells the control's kind: CB_ADDSTRING means a combo box, anything else is taken as a list
    // box.
    static void fill(HWND combo, UINT message, const std::string& text, DWORD data) {
        std::string copy = text;
        ScopedFarReference reference(copy.data(), kMessageTextKind, copy.size() + 1);
        // The answer is the new item's index, which the next message needs; it may differ from the
        // order of adding in a sorted list.
        const LONG at = SendMessage(combo, message, 0, reference.lParam());
        SendMessage(combo, message == CB_ADDSTRING ? CB_SETITEMDATA : LB_SETITEMDATA, WORD(at),
                    LONG(data));
    }

    Recorder record;
};

// Template 3000 of the driver's resources: a check box and a combo filled with item data.
TEST_F(DialogScript, ACheckAndASelectionReachTheProcedureOfACompiledPage) {
    const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    HWND checkBox = 0;
    LONG selectedData = 0;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG lParam) -> BOOL {
        if (message == WM_INITDIALOG) {
            for (DWORD data = 11101; data <= 11105; ++data) {
                fill(GetDlgItem(dialog, 3025), CB_ADDSTRING, "Broszura " + std::to_string(data),
                     data);
            }
            checkBox = GetDlgItem(dialog, 3011);
        } else if (message == WM_COMMAND && wParam == 3011) {
            EXPECT_EQ(lowWord(lParam), checkBox);
            EXPECT_EQ(highWord(lParam), BN_CLICKED);
            // The box has changed its state before it notifies the parent, so the procedure
            // already reads it as checked.
            EXPECT_EQ(SendMessage(checkBox, BM_GETCHECK, 0, 0), 1);
        } else if (message == WM_COMMAND && wParam == 3025 && highWord(lParam) == CBN_SELCHANGE) {
            const HWND combo = HWND(lowWord(lParam));
            selectedData =
                SendMessage(combo, CB_GETITEMDATA, WORD(SendMessage(combo, CB_GETCURSEL, 0, 0)), 0);
        } else if (message == WM_COMMAND && wParam == WORD(IDCANCEL)) {
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE16;
    };
    script({"check 3011", "select 3025 #11103"});
    EXPECT_EQ(DialogBoxParam(instance, 3000, 0, recordingProcedure, 77), IDCANCEL);
    // The last line, "command 2 0", is the IDCANCEL sent after the script has run out, since
    // nothing else in this behaviour ends the dialog.
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 77", "command 3011 0", "command 3025 1",
                                                      "command 2 0"}));
    EXPECT_EQ(selectedData, 11103);
    EXPECT_TRUE(scriptErrors().empty());
    EXPECT_EQ(DialogBoxParam(instance, 3999, 0, recordingProcedure, 0), -1) << "no template";
}

TEST_F(DialogScript, ActionsOnMissingHiddenOrDisabledControlsAreScriptErrors) {
    // Each entry gives a control's id, class, style and text. Control 12 is hidden and 14 checked
    // later, in WM_INITDIALOG.
    const std::vector<BYTE> bytes =
        templateBytes("Opcje", {{1, 0x80, BS_DEFPUSHBUTTON, "OK"},
                                {10, 0x80, BS_AUTOCHECKBOX, "Duplex"},
                                {11, 0x80, BS_AUTOCHECKBOX | WS_DISABLED, "Off"},
                                {12, 0x81, 0, ""},
                                {13, 0x83, LBS_NOTIFY, ""},
                                {14, 0x80, BS_AUTORADIOBUTTON | WS_GROUP, "R"}});
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            ShowWindow(GetDlgItem(dialog, 12), SW_HIDE);
            // The item's data is 9, so "#8" below finds nothing while the text "A4" does.
            fill(GetDlgItem(dialog, 13), LB_ADDSTRING, "A4", 9);
            CheckDlgButton(dialog, 14, 1);
        }
        if (message == WM_COMMAND && wParam == IDOK) {
            EndDialog(dialog, 5);
        }
        return FALSE16;
    };
    // Eleven of these thirteen actions fail; the last two, "select 13 A4" and "click 1", must
    // still work after them.
    script({"check 99", "check 11", "text 12 abc", "select 13 Letter", "select 13 #8", "check 10 2",
            "check 14 0", "step 10 +1", "menu 3", "page Papier", "text 10 x", "select 13 A4",
            "click 1"});
    EXPECT_EQ(run(bytes), 5) << "the dialog goes on after its script's errors";
    // The errors quote the action in its full form: "check 99" was written without a state and is
    // reported as "check 99 1". "check 10 2" does parse, but a two-state box refuses the state 2.
    EXPECT_EQ(
        scriptErrors(),
        (std::vector<std::string>{
            "check 99 1: no such control", "check 11 1: the control is disabled",
            "text 12 abc: the control is hidden",
            "select 13 Letter: the control lists no such item",
            "select 13 #8: the control lists no such item",
            "check 10 2: the state is not one the box takes",
            "check 14 0: a radio button is cleared by checking another",
            "step 10 +1: the control is not an up-down", "menu 3: no menu is open",
            "page Papier: no property sheet is open", "text 10 x: the control takes no text"}));
    EXPECT_EQ(record.lines.back(), "command 1 0");
    EXPECT_EQ(record.lines[record.lines.size() - 2], "command 13 1") << "LBN_SELCHANGE";
}

TEST_F(DialogScript, SetActsByTheControlsKind) {
    const std::vector<BYTE> bytes = templateBytes("Opcje", {{20, 0x81, 0, ""},
                                                            {21, 0x80, BS_AUTOCHECKBOX, "Duplex"},
                                                            {22, 0x85, CBS_DROPDOWN, ""},
                                                            {23, 0x85, CBS_DROPDOWNLIST, ""}});
    std::vector<std::string> texts;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG lParam) -> BOOL {
        if (message == WM_INITDIALOG) {
            // With room for 4 characters, setting "123456" leaves "1234", just as typing would.
            SendDlgItemMessage(dialog, 20, EM_LIMITTEXT, 4, 0);
            fill(GetDlgItem(dialog, 22), CB_ADDSTRING, "Gruby", 1);
            fill(GetDlgItem(dialog, 23), CB_ADDSTRING, "Cienki", 2);
        } else if (message == WM_COMMAND && wParam != WORD(IDCANCEL)) {
            texts.push_back(std::to_string(wParam) + ":" + std::to_string(highWord(lParam)) + ":" +
                            windowText(HWND(lowWord(lParam))));
        } else if (message == WM_COMMAND) {
            // The branch above has taken the other commands, so this can only be IDCANCEL.
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE16;
    };
    // Combo 22 lists "Gruby", which is selected, but not "Inny", which is typed into its edit
    // field. Combo 23 has no edit field and is set by item data.
    script({"set 20 123456", "set 21 1", "set 22 Gruby", "set 22 Inny", "set 23 #2", "set 21 x"});
    run(bytes);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"20:768:1234", "20:512:1234", "21:0:Duplex", "22:1:Gruby",
                                        "22:5:Inny", "22:4:Inny", "23:1:Cienki"}))
        << "typed within the limit; EN_CHANGE, EN_KILLFOCUS; SELCHANGE; typed into the combo";
    EXPECT_EQ(scriptErrors(),
              std::vector<std::string>{"set 21 x: the state is not one the box takes"});
}

TEST_F(DialogScript, UpDownStepsAskTheParentThenMoveAndTellTheBuddy) {
    const std::vector<BYTE> bytes = templateBytes(
        "Rozmiar", {{30, 0x81, 0, "7"}, {31, 0, UDS_SETBUDDYINT, "", 0, 0, 10, 12, kUpDownClass}});
    bool refuse = false;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            const HWND upDown = GetDlgItem(dialog, 31);
            // The up-down takes its starting position, 7, from the text of its buddy.
            SendMessage(upDown, UDM_SETBUDDY, GetDlgItem(dialog, 30), 0);
            // The low word is the upper end, 8, and the high word the lower end, 1.
            SendMessage(upDown, UDM_SETRANGE, 0, makeLong(8, 1));
        } else if (message == WM_NOTIFY && refuse) {
            // Refusing a step takes both parts: the nonzero message result, and TRUE16 to say that
            // the notification was handled.
            SetWindowLong(dialog, DWL_MSGRESULT, 1);
            return TRUE16;
        } else if (message == WM_COMMAND && wParam == WORD(IDCANCEL)) {
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE16;
    };
    // From 7: the first step moves to 8, the second asks for 9 and stays at 8, the third returns
    // to 7.
    script({"step 31 +1", "step 31 +1", "step 31 -1"});
    run(bytes);
    std::vector<std::string> steps;
    for (const std::string& seen : record.lines) {
        // rfind with position 0 tests whether the line starts with the word.
        if (seen.rfind("notify", 0) == 0 || seen.rfind("vscroll", 0) == 0) {
            steps.push_back(seen);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"notify -722 7 1", "vscroll 4 8", "vscroll 8 8",
                                               "notify -722 8 1", "vscroll 4 8", "vscroll 8 8",
                                               "notify -722 8 -1", "vscroll 4 7", "vscroll 8 7"}))
        << "kept within the range 1 ... 8";

    // The second step does not change the number, yet it also writes the buddy's text and so
    // counts here.
    EXPECT_EQ(std::count(record.lines.begin(), record.lines.end(), "command 30 768"), 3)
        << "the buddy's new text, each an EN_CHANGE";

    record.lines.clear();
    // The behaviour holds this variable by reference and sees the change. The second run makes a
    // new dialog, so the position starts again at the template's 7.
    refuse = true;
    script({"step 31 -1"});
    run(bytes);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 0", "notify -722 7 -1", "command 2 0"}))
        << "a refused step does not move";
}

TEST_F(DialogScript, ClicksAtAPointScrollsAndMenuChoicesReachTheProcedure) {
    const std::vector<BYTE> bytes = templateBytes(
        "Obraz", {{40, 0x80, BS_OWNERDRAW, "", 10, 10, 40, 40}, {41, 0x84, SBS_VERT, ""}});
    POINT cursor;
    LONG chosen = -1;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            SetScrollRange(GetDlgItem(dialog, 41), SB_CTL, 0, 50, FALSE16);
        } else if (message == WM_COMMAND && wParam == 40) {
            GetCursorPos(&cursor);
            // The cursor is kept in screen coordinates. Converted to the button's own, it must
            // equal the point in "click 40@12,30".
            ScreenToClient(GetDlgItem(dialog, 40), &cursor);
            const HMENU menu = CreatePopupMenu();
            AppendMenu(menu, MF_STRING, 501, "Taca 1");
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenu(menu, MF_STRING, 502, "Taca 2");
            // The menu opens while the click is still being handled, so it takes the next action,
            // "menu 502", itself. With TPM_RETURNCMD the chosen id is the return value.
            chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, dialog, nullptr);
            DestroyMenu(menu);
        } else if (message == WM_COMMAND && wParam == WORD(IDCANCEL)) {
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE16;
    };
    // The button is 40 dialog units wide, 40 * 6 / 4 = 60 pixels, so x = 60 is the first column
    // outside. That click is refused, and the cursor read by the first one stays.
    script({"click 40@12,30", "menu 502", "scroll 41 thumb 20", "scroll 41 thumb 51",
            "scroll 41 pagedown", "click 40@60,0"});
    run(bytes);
    EXPECT_EQ(cursor, (POINT{12, 30}));
    EXPECT_EQ(chosen, 502);
    std::vector<std::string> scrolls;
    for (const std::string& seen : record.lines) {
        if (seen.rfind("vscroll", 0) == 0) {
            scrolls.push_back(seen);
        }
    }
    // The thumb action brings its position in both messages; page down brings 0. Position 51 lies
    // past the range's end, 50, and sends nothing.
    EXPECT_EQ(scrolls, (std::vector<std::string>{"vscroll 4 20", "vscroll 8 20", "vscroll 3 0",
                                                 "vscroll 8 0"}));
    EXPECT_EQ(scriptErrors(), (std::vector<std::string>{
                                  "scroll 41 thumb 51: the position lies outside the bar's range",
                                  "click 40@60,0: the point lies outside the control"}));
}

TEST_F(DialogScript, ANestedModalDialogTakesTheActionsWhileItIsOpen) {
    const std::vector<BYTE> outer =
        templateBytes("Zewn", {{50, 0x80, 0, "Szczeg\xF3\xB3y"}, {51, 0x80, BS_AUTOCHECKBOX, "A"}});
    const std::vector<BYTE> inner = templateBytes("Wewn", {{51, 0x80, BS_AUTOCHECKBOX, "B"}});
    INT16 innerResult = 0;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_COMMAND && wParam == 50) {
            // Runs a second modal loop inside the handling of "click 50". The outer loop takes no
            // action until this call returns.
            innerResult = run(inner);
        } else if (message == WM_COMMAND && wParam == 51) {
            // Both dialogs have a control 51, so the caption is noted to show which of them got
            // the command.
            record.lines.push_back(windowText(dialog));
            EndDialog(dialog, 4);
        }
        return FALSE16;
    };
    // The inner dialog takes the first "check 51" and ends; the second is left for the outer one.
    script({"click 50", "check 51", "check 51"});
    EXPECT_EQ(run(outer), 4);
    EXPECT_EQ(innerResult, 4);
    EXPECT_EQ(record.lines,
              (std::vector<std::string>{"init 0", "command 50 0", "init 0", "command 51 0", "Wewn",
                                        "command 51 0", "Zewn"}));
}

TEST_F(DialogScript, WithAPictureFolderEachModalDialogIsPicturedAsItEnds) {
    const HANDLE16 instance = registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    const std::filesystem::path folder = home() / "pictures";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(DialogBoxParam(instance, 3000, 0, recordingProcedure, 0), IDCANCEL);
    EXPECT_TRUE(picturesTaken().empty()) << "no folder, no pictures";

    setPictureFolder(folder.string());
    HWND pictured = 0;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_COMMAND && wParam == 3011) {
            // The handle is kept to check later that the window is gone.
            pictured = dialog;
            EndDialog(dialog, 5);
        }
        return FALSE16;
    };
    script({"check 3011"});
    EXPECT_EQ(DialogBoxParam(instance, 3000, 0, recordingProcedure, 0), 5);
    EXPECT_FALSE(IsWindow(pictured)) << "pictured, then destroyed";
    script({"check 3011"});
    DialogBoxParam(instance, 3000, 0, recordingProcedure, 0);
    // Back to the default handling, which ends the next dialogs on IDCANCEL.
    record.behaviour = nullptr;
    run(templateBytes("W pamięci", {}));
    // The number after the dash counts the pictures of one template: 3000 reaches 2, while the
    // dialog from memory, which has no template number, starts its own count under 0.
    const std::vector<std::string> expected = {(folder / "dialog3000-1.png").string(),
                                               (folder / "dialog3000-2.png").string(),
                                               (folder / "dialog0-1.png").string()};
    EXPECT_EQ(picturesTaken(), expected);
    std::ifstream in(expected[0], std::ios::binary);
    const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(png.size(), 24u);
    // IHDR: the template's 252 x 320 dialog units at 6 x 13 base units, big-endian.
    EXPECT_EQ((png[18] << 8) | png[19], 378);
    // The height is 320 * 13 / 8 = 520.
    EXPECT_EQ((png[22] << 8) | png[23], 520);

    setPictureFolder((folder / "missing").string());
    // The missing folder is not created: the dialog ends as usual and the path is listed as
    // failed. The count for 0 goes on to 2 although the folder has changed.
    run(templateBytes("Brak", {}));
    EXPECT_EQ(picturesFailed(),
              std::vector<std::string>{(folder / "missing" / "dialog0-2.png").string()});
}

TEST_F(DialogScript, TimersFireOnTheScriptedClockAndAnOpenDialogIsCancelledAtSixtySeconds) {
    const std::vector<BYTE> bytes = templateBytes("Czekaj", {});
    int timers = 0;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            // With no actions queued, the clock jumps from one due timer to the next; four firings
            // of 250 ms end the dialog at 1000, with no real waiting.
            SetTimer(dialog, 7, 250, nullptr);
        } else if (message == WM_TIMER && ++timers == 4) {
            EndDialog(dialog, 9);
        }
        (void)wParam;
        return FALSE16;
    };
    EXPECT_EQ(run(bytes), 9);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 0", "timer 7 250", "timer 7 500",
                                                      "timer 7 750", "timer 7 1000"}));

    // Never ending by itself: IDCANCEL at 60 scripted seconds, across the 32-bit wrap.
    setTickCount(0xFFFFFF00);
    record.lines.clear();
    record.behaviour = {};
    EXPECT_EQ(run(bytes), IDCANCEL);
    // The start lies 256 ms before the wrap, so 60000 ms later the counter reads 59744. Time
    // limits have to be compared by difference, not by which count is larger.
    EXPECT_EQ(GetTickCount(), DWORD(0xFFFFFF00u + 60000u));
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 0", "command 2 0"}));

    // Ignoring IDCANCEL too: -1 and a script error.
    record.behaviour = [](HWND, UINT, WORD, LONG) -> BOOL { return FALSE16; };
    EXPECT_EQ(run(bytes), -1);
    EXPECT_EQ(
        scriptErrors(),
        std::vector<std::string>{
            "dialog \"Czekaj\" still open 60 scripted seconds after its actions and IDCANCEL"});
    // A dialog given up on must also leave the list of open modal dialogs, or later actions would
    // still go to it.
    EXPECT_EQ(topmostModalDialog(), 0);
}

TEST_F(DialogScript, ADialogATimerOpensMovesTheClockOnAndNeverBack) {
    const std::vector<BYTE> outer = templateBytes("Zewn", {});
    const std::vector<BYTE> inner = templateBytes("Wewn", {});
    std::vector<DWORD> ticks;
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        // The inner dialog shares this behaviour. By the time it opens, ticks has an entry, so it
        // sets no timer of its own.
        if (message == WM_INITDIALOG && ticks.empty()) {
            SetTimer(dialog, 1, 100, nullptr);
        } else if (message == WM_TIMER) {
            ticks.push_back(GetTickCount());
            // Stopped before the inner dialog opens; otherwise the timer would fire again during
            // its wait and open another one inside it.
            KillTimer(dialog, 1);
            run(inner); // cancelled 60 scripted seconds on
        } else if (message == WM_COMMAND && wParam == WORD(IDCANCEL)) {
            ticks.push_back(GetTickCount());
            EndDialog(dialog, IDCANCEL);
        }
        return FALSE16;
    };
    EXPECT_EQ(run(outer), IDCANCEL);
    // The timer fires at 100 and the inner dialog is cancelled at 60100. The outer limit of 60000
    // has passed by then, so IDCANCEL follows at once and the clock does not move again.
    EXPECT_EQ(ticks, (std::vector<DWORD>{100, 60100, 60100}))
        << "the outer wait ends where the inner one left the clock";
}

TEST_F(DialogScript, MessagesPostedToTheDialogArriveBeforeTheNextAction) {
    const std::vector<BYTE> bytes = templateBytes("Opcje", {{10, 0x80, BS_AUTOCHECKBOX, "A"}});
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            PostMessage(dialog, WM_COMMAND, 900, 0);
        } else if (message == WM_COMMAND && wParam == 10) {
            PostMessage(dialog, WM_COMMAND, 901, 0);
        } else if (message == WM_COMMAND && wParam == 901) {
            EndDialog(dialog, 7);
        }
        return FALSE16;
    };
    // Command 900, posted during WM_INITDIALOG, comes before the first action. Command 901, posted
    // by that action, comes before the second and ends the dialog, so "check 10 0" stays in the
    // queue.
    script({"check 10", "check 10 0"});
    EXPECT_EQ(run(bytes), 7);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 0", "command 900 0", "command 10 0",
                                                      "command 901 0"}));
    EXPECT_TRUE(hasScriptAction()) << "the dialog ended before the second action";
}

TEST_F(DialogScript, TheClockActionFiresDueTimers) {
    const std::vector<BYTE> bytes = templateBytes("Czekaj", {{1, 0x80, 0, "OK"}});
    record.behaviour = [&](HWND dialog, UINT message, WORD wParam, LONG) -> BOOL {
        if (message == WM_INITDIALOG) {
            SetTimer(dialog, 3, 400, nullptr);
        } else if (message == WM_COMMAND && wParam == IDOK) {
            KillTimer(dialog, 3);
            EndDialog(dialog, IDOK);
        }
        return FALSE16;
    };
    // The clock action fires the timer at 400 and 800 on the way and stops at 1000, before the
    // next firing at 1200. The click follows at that time.
    script({"clock 1000", "click 1"});
    EXPECT_EQ(run(bytes), IDOK);
    EXPECT_EQ(record.lines,
              (std::vector<std::string>{"init 0", "timer 3 400", "timer 3 800", "command 1 0"}));
    EXPECT_EQ(GetTickCount(), 1000u);
}

TEST_F(DialogScript, ANotificationAnswersTheDialogsMessageResultWhenItsProcedureHandlesIt) {
    const std::vector<BYTE> bytes = templateBytes("Papier", {});
    int deactivations = 0;
    LONG kept = 0;
    LONG refused = 0;
    LONG unhandled = 0;
    record.behaviour = [&](HWND dialog, UINT message, WORD, LONG lParam) -> BOOL {
        if (message == WM_INITDIALOG) {
            kept = sendNotify(dialog, NotifyHeader{dialog, 0, PSN_KILLACTIVE});
            refused = sendNotify(dialog, NotifyHeader{dialog, 0, PSN_KILLACTIVE});
            // The message result still holds the 1 of the refusal. The procedure does not handle
            // this notification, so the answer must be 0 and not that leftover.
            unhandled = sendNotify(dialog, NotifyHeader{dialog, 0, PSN_HELP});
            // Ended while WM_INITDIALOG is still being handled; no IDCANCEL appears among the
            // lines.
            EndDialog(dialog, 0);
        } else if (message == WM_NOTIFY && notifyHeaderOf(lParam)->code == PSN_KILLACTIVE) {
            // The first deactivation is allowed, the second refused.
            SetWindowLong(dialog, DWL_MSGRESULT, ++deactivations == 2 ? 1 : 0);
            return TRUE16;
        }
        return FALSE16;
    };
    run(bytes);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(unhandled, 0);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 0", "notify -201 0 0",
                                                      "notify -201 0 0", "notify -205 0 0"}));
}

// A property sheet's stand-in: one page made from a template, the page action recorded.
class OnePageHost : public ScriptPageHost {
public:
    HWND page = 0;
    std::vector<std::string> shown;
    HWND currentPage() override { return page; }
    // Notes the title before judging it, so refused requests appear in shown too. On false, error
    // holds the reason that the script reports after the action's text.
    bool showPage(const std::string& title, std::string& error) override {
        shown.push_back(title);
        if (title != "Papier") {
            error = "the sheet has no page \"" + title + "\"";
            return false;
        }
        return true;
    }
};

TEST_F(DialogScript, WithNoModalDialogOpenActionsGoToTheSheetsCurrentPage) {
    const std::vector<BYTE> bytes = templateBytes("Papier", {{10, 0x80, BS_AUTOCHECKBOX, "A"}});
    OnePageHost host;
    host.page = CreateDialogIndirectParam(0, bytes.data(), bytes.size(), 0, recordingProcedure, 5);
    // Made visible by hand, since actions on hidden controls are refused.
    ShowWindow(host.page, INT16(SW_SHOW));
    setScriptPageHost(&host);
    script({"check 10", "page Papier", "page Efekty"});
    // An action that fails still counts as run: the loop ends when the queue is empty, not at the
    // first error.
    while (runNextScriptAction()) {
    }
    // The host is a local object, so the pointer must be withdrawn before the test returns.
    setScriptPageHost(nullptr);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"init 5", "command 10 0"}));
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Papier", "Efekty"}));
    EXPECT_EQ(scriptErrors(),
              std::vector<std::string>{"page Efekty: the sheet has no page \"Efekty\""});
    EXPECT_TRUE(isOpenDialog(host.page)) << "a modeless page stays until destroyed";
    script({"check 10"});
    EXPECT_TRUE(runNextScriptAction());
    // The page is still open here. Without a host and without a modal dialog, however, the script
    // has no window to send the action to.
    EXPECT_EQ(scriptErrors().back(), "check 10 1: no window is open");
}

TEST(DialogScriptText, LinesReadAsActionsOrAreRefused) {
    // Each text must come back from scriptActionText unchanged, so the list writes out what a
    // short form leaves out, such as the state of "check". The last entry ends in a space: its
    // text is empty, which is allowed. The page title is split because the "c" after \xF1 would be
    // read as part of the escape.
    const char* good[] = {"text 5006 Poufne dane",
                          "check 3011 0",
                          "click 1070@10,-2",
                          "select 3025 #11103",
                          "select 3025 Broszura",
                          "set 9009 600 dpi",
                          "step 5017 -1",
                          "scroll 41 thumb 20",
                          "scroll 41 lineup",
                          "page Wyko\xF1"
                          "czenie",
                          "menu 0",
                          "clock 250",
                          "answer CANCEL",
                          "text 5006 "};
    for (const char* text : good) {
        std::string error;
        const std::optional<ScriptAction> action = parseScriptAction(text, error);
        ASSERT_TRUE(action) << text << ": " << error;
        EXPECT_EQ(scriptActionText(*action), text);
    }
    // Several lie just past a limit: 70000 does not fit in 16 bits, 3 is above the highest check
    // state, steps go by one, and 4294967296 is one more than a 32-bit item data value holds.
    const char* bad[] = {"",
                         "press 1",
                         "check",
                         "check 70000",
                         "check 1 3",
                         "click 1@2",
                         "click 1 x",
                         "text 1@2,3 a",
                         "step 1 +2",
                         "step 1 0",
                         "scroll 1 thumb",
                         "scroll 1 sideways",
                         "scroll 1 lineup 3",
                         "menu",
                         "clock -1",
                         "answer MAYBE",
                         "select 3 #x",
                         "select 3 #4294967296"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(parseScriptAction(text, error)) << text;
        // A refusal has to give its reason, since script() prints it.
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace

TEST_F(DialogScript, MenusAnswerTheirItemsAndTheLastShownIsRecorded) {
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 501, "Taca 1");
    // The "c" after \xEA is written as \x63, because as a plain letter it would be read as a
    // further hexadecimal digit.
    AppendMenu(menu, MF_STRING | MF_CHECKED, 502, "Podajnik r\xEA\x63zny");
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemCount(menu + 1), -1);
    char text[8] = {};
    // Eight bytes hold seven characters and the terminator; the answer counts the characters
    // without it.
    EXPECT_EQ(GetMenuString(menu, 502, text, sizeof text, MF_BYCOMMAND), 7) << "cut to the buffer";
    EXPECT_EQ(std::string(text), "Podajni");
    EXPECT_EQ(GetMenuString(menu, 503, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_FALSE(lastTrackedMenu());

    // With no action queued the menu returns 0, as if closed without a choice, but it is recorded
    // all the same.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 30, 40, 0, 7, nullptr), 0)
        << "no choice scripted";
    const std::optional<TrackedMenu>& shown = lastTrackedMenu();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->flags, TPM_RETURNCMD | TPM_NONOTIFY);
    EXPECT_EQ(shown->at, (POINT{30, 40}));
    EXPECT_EQ(shown->owner, 7);
    ASSERT_EQ(shown->items.size(), 2u);
    EXPECT_FALSE(shown->items[0].checked);
    EXPECT_TRUE(shown->items[1].checked);
    EXPECT_EQ(shown->items[1].id, 502u);
    DestroyMenu(menu);
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST_F(DialogScript, ASubclassedWindowKeepsTheProcedureItReplaced) {
    WindowCreation creation;
    creation.className = "COMBOBOX";
    const HWND combo = createWindow(creation);
    std::vector<UINT> seen;
    // The handler uses kept by reference, because the variable gets its value only when
    // subclassWindow returns. It must therefore outlive the window, which is destroyed below
    // within the same scope.
    WindowHandler kept = subclassWindow(combo, [&](HWND window, UINT message, WORD w, LONG l) {
        seen.push_back(message);
        return kept(window, message, w, l);
    });
    ASSERT_TRUE(kept);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0) << "the combo box's own answer";
    EXPECT_EQ(SendMessage(combo, CB_SHOWDROPDOWN, 1, 0), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    // The combo's answers above show that the messages were passed on, and this list that they
    // went through the new handler first, in order.
    EXPECT_EQ(seen, (std::vector<UINT>{CB_GETCOUNT, CB_SHOWDROPDOWN, CB_GETDROPPEDSTATE}));
    DestroyWindow(combo);
    EXPECT_FALSE(subclassWindow(combo, DefWindowProc)) << "a window that is not live keeps none";
}
