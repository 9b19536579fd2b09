// The script a run of dialogs follows in place of a user: ordered actions, each sent to the
// topmost open window (the innermost modal dialog, else the property sheet's current page).
// A control that is not there, hidden or disabled, a value the control does not list, or an
// action with no window to take it is a script error: recorded, the action skipped, never a
// crash.
//
// The text form, one action a line (TEXT and VALUE run to the end of the line, code page 1250):
//   text ID TEXT          the edit's text: WM_SETTEXT, EN_CHANGE (the edit's own), EN_KILLFOCUS
//   check ID [0|1|2]      a check or radio box to that state (1 when not given): a click when
//                         it differs
//   click ID[@X,Y]        a click, the cursor first put at the client point
//   select ID TEXT|#N     the list or combo box item of exactly that text, or whose datum is N:
//                         SETCURSEL and SELCHANGE; a combo box with an edit field takes a text
//                         it does not list as typed (WM_SETTEXT, CBN_EDITCHANGE, CBN_KILLFOCUS)
//   set ID VALUE          by the control's kind: an edit's text, a box's check, an item
//   step ID +1|-1         an up-down's step: UDN_DELTAPOS, then the position and WM_VSCROLL
//   scroll ID CODE [N]    a scroll bar's lineup, linedown, pageup, pagedown, top, bottom or
//                         thumb N: WM_HSCROLL or WM_VSCROLL, then SB_ENDSCROLL
//   page TITLE            the property sheet's page of that title
//   menu N                the choice of the popup menu the last action opened (0: none)
//   clock MS              the scripted clock moves on, firing timers
//   answer OK|CANCEL|YES|NO|ABORT|RETRY|IGNORE   the message boxes' next answer
#pragma once

#include "platform/win16/WindowFunctions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ScriptVerb { Text, Check, Click, Select, Set, Step, Scroll, Page, Menu, Clock, Answer };

struct ScriptAction {
    ScriptVerb verb = ScriptVerb::Click;
    WORD control = 0;
    std::string text; // the text, item or value; the scroll code's name
    LONG value = 0;   // check state, step, item datum, scroll position, menu choice, milliseconds
    bool byData = false;
    bool atPoint = false;
    POINT point;
};

// One line of the text form; nothing, with the reason, for a line that is not an action.
std::optional<ScriptAction> parseScriptAction(std::string_view line, std::string& error);
// The line the action reads as.
std::string scriptActionText(const ScriptAction& action);

// Queues actions after those not yet run; answers go to the message boxes' responder.
void addScriptActions(const std::vector<ScriptAction>& actions);
bool hasScriptAction();
// Runs the next action on the topmost open window; false when none is left.
bool runNextScriptAction();

// The property sheet's side of the script: the page that takes actions while no modal dialog is
// open, and the page action.
class ScriptPageHost {
public:
    virtual ~ScriptPageHost() = default;
    virtual HWND currentPage() = 0;
    // Shows the page of that title; false, with the reason, when it cannot.
    virtual bool showPage(const std::string& title, std::string& error) = 0;
    // A control of the sheet itself (OK, Cancel) that the page does not have; 0 when none.
    virtual HWND sheetControl(WORD /*id*/) { return 0; }
};
// The host (null: none) the script asks; the caller keeps it alive while it is set.
void setScriptPageHost(ScriptPageHost* host);
ScriptPageHost* scriptPageHost();
// The window the next action goes to; 0 when none is open.
HWND scriptTarget();

void reportScriptError(const std::string& error);
const std::vector<std::string>& scriptErrors();

// Popup menus: items of a string, an id and a check mark (MF_CHECKED). TrackPopupMenu records
// the menu it shows and takes the script's next action when it is a menu choice: with
// TPM_RETURNCMD it answers the choice, else sends it as WM_COMMAND to the owner and answers
// TRUE; 0 with no choice, or one that names no item (a script error).
using HMENU = HANDLE16;
struct MenuItem {
    UINT id = 0;
    std::string text;
    bool checked = false;
};
HMENU CreatePopupMenu();
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
BOOL DestroyMenu(HMENU menu);
// The number of items; -1 for a menu that does not exist.
INT16 GetMenuItemCount(HMENU menu);
// The text of the item with the command id (MF_BYCOMMAND), cut to size - 1 characters and
// ended by a zero; its length, 0 when there is no such item.
INT16 GetMenuString(HMENU menu, UINT id, char* buffer, INT16 size, UINT flags);
BOOL TrackPopupMenu(HMENU menu, UINT flags, INT16 x, INT16 y, INT16 reserved, HWND owner,
                    const RECT* rectangle);
// What the last TrackPopupMenu showed: the items, the flags, the point and the owner.
struct TrackedMenu {
    std::vector<MenuItem> items;
    UINT flags = 0;
    POINT at;
    HWND owner = 0;
};
const std::optional<TrackedMenu>& lastTrackedMenu();

void resetDialogScript();

} // namespace platform
