/*
 * Gives the standard control classes their behaviour: controlProcedure picks a window procedure by
 * class name, and that procedure works on the control state in the window's record, passing
 * messages it does not handle to DefWindowProc. List and combo boxes translate their own message
 * numbers into one shared set of operations, carried out by listOperation. The functions after the
 * procedures act from outside: they classify a control, carry out a click, have an owner-drawn
 * button painted, search items and move scroll bars. Parents are told through SendMessage, so
 * their handlers run before the call returns. The procedures use the window's record without
 * testing it and must be called for live windows.
 */
#include "platform/win16/Controls.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/TextCase.h"
#include "platform/win16/WindowTable.h"

#include <algorithm>
#include <string>

namespace platform {
namespace {

DWORD buttonKind(const WindowRecord& w) {
    // The masked bits form one number and not separate flags, so callers compare the result for
    // equality.
    return w.style & kButtonKindMask;
}

bool hasEditField(const WindowRecord& w) {
    // Every combo kind but the drop-down list counts as having an edit field; controlKind tells
    // ComboEdit from DropDownList by this.
    return (w.style & kComboKindMask) != CBS_DROPDOWNLIST;
}

LONG buttonProcedure(HWND window, UINT message, WORD wParam, LONG lParam) {
    WindowRecord& w = *liveWindow(window);
    const DWORD kind = buttonKind(w);
    // Other kinds, such as push buttons and group boxes, hold no check: they answer 0 and ignore
    // BM_SETCHECK.
    const bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ||
                           kind == BS_RADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE ||
                           kind == BS_AUTORADIOBUTTON;
    switch (message) {
    case BM_GETCHECK:
        return checkable ? w.control.check : 0;
    case BM_SETCHECK:
        if (checkable) {
            // Sets this one button only. Clearing the other radio buttons of a group and telling
            // the parent are the work of clickButton.
            w.control.check = wParam;
        }
        return 0;
    case BM_GETSTATE:
        // The pushed state and the check are kept apart and joined only for the answer, so
        // BM_SETSTATE leaves the check as it was.
        return w.control.buttonState | (checkable ? w.control.check : 0);
    case BM_SETSTATE:
        w.control.buttonState = wParam != 0 ? BST_PUSHED : 0;
        return 0;
    case BM_SETSTYLE:
        // Replaces the kind and keeps the other style bits, WS_GROUP among them. The kind is
        // worked out anew for each message, so the change counts from the next one on.
        w.style = (w.style & ~kButtonKindMask) | (wParam & kButtonKindMask);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

LONG editProcedure(HWND window, UINT message, WORD wParam, LONG lParam) {
    WindowRecord& w = *liveWindow(window);
    switch (message) {
    case WM_SETTEXT: {
        // A single-line edit tells its parent of every new text, its own or the program's.
        w.control.modified = false;
        // The modified flag is already cleared here, so a parent asking for it while it handles
        // EN_CHANGE finds the text unmodified.
        const LONG set = DefWindowProc(window, message, wParam, lParam);
        if (set != 0) {
            // Sent only when the text was accepted. The parent's handler runs inside this call and
            // may change the window, so the record is not used afterwards.
            notifyParent(window, EN_CHANGE);
        }
        return set;
    }
    case EM_LIMITTEXT:
        // A limit of 0 asks for the default limit, not for an edit that takes no text.
        w.control.limit = wParam != 0 ? wParam : kDefaultEditLimit;
        return 0;
    case EM_GETMODIFY:
        return w.control.modified ? TRUE16 : FALSE16;
    case EM_SETMODIFY:
        w.control.modified = wParam != 0;
        return 0;
    case EM_GETSEL:
        return LONG(w.control.editSelection);
    case EM_SETSEL:
        // Kept as the caller packed it, without a check against the text's length, and handed back
        // unchanged by EM_GETSEL.
        w.control.editSelection = DWORD(lParam);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// What list and combo boxes do alike, named once for both message sets.
enum class ListOperation {
    Add,
    Insert,
    Delete,
    Reset,
    SetSelection,
    GetSelection,
    GetText,
    GetTextLength,
    Count,
    SelectString,
    FindString,
    FindStringExact,
    GetData,
    SetData,
    // The message is no list message; the window procedures then pass it to DefWindowProc.
    None,
};

// List and combo boxes number the same requests differently. An operation added for both needs a
// case here and one in comboBoxOperation.
ListOperation listBoxOperation(UINT message) {
    switch (message) {
    case LB_ADDSTRING:
        return ListOperation::Add;
    case LB_INSERTSTRING:
        return ListOperation::Insert;
    case LB_DELETESTRING:
        return ListOperation::Delete;
    case LB_RESETCONTENT:
        return ListOperation::Reset;
    case LB_SETCURSEL:
        return ListOperation::SetSelection;
    case LB_GETCURSEL:
        return ListOperation::GetSelection;
    case LB_GETTEXT:
        return ListOperation::GetText;
    case LB_GETTEXTLEN:
        return ListOperation::GetTextLength;
    case LB_GETCOUNT:
        return ListOperation::Count;
    case LB_SELECTSTRING:
        return ListOperation::SelectString;
    case LB_FINDSTRING:
        return ListOperation::FindString;
    case LB_FINDSTRINGEXACT:
        return ListOperation::FindStringExact;
    case LB_GETITEMDATA:
        return ListOperation::GetData;
    case LB_SETITEMDATA:
        return ListOperation::SetData;
    default:
        return ListOperation::None;
    }
}

// CB_LIMITTEXT, CB_SHOWDROPDOWN and CB_GETDROPPEDSTATE have no case here because comboBoxProcedure
// answers them before it asks.
ListOperation comboBoxOperation(UINT message) {
    switch (message) {
    case CB_ADDSTRING:
        return ListOperation::Add;
    case CB_INSERTSTRING:
        return ListOperation::Insert;
    case CB_DELETESTRING:
        return ListOperation::Delete;
    case CB_RESETCONTENT:
        return ListOperation::Reset;
    case CB_SETCURSEL:
        return ListOperation::SetSelection;
    case CB_GETCURSEL:
        return ListOperation::GetSelection;
    case CB_GETLBTEXT:
        return ListOperation::GetText;
    case CB_GETLBTEXTLEN:
        return ListOperation::GetTextLength;
    case CB_GETCOUNT:
        return ListOperation::Count;
    case CB_SELECTSTRING:
        return ListOperation::SelectString;
    case CB_FINDSTRING:
        return ListOperation::FindString;
    case CB_FINDSTRINGEXACT:
        return ListOperation::FindStringExact;
    case CB_GETITEMDATA:
        return ListOperation::GetData;
    case CB_SETITEMDATA:
        return ListOperation::SetData;
    default:
        return ListOperation::None;
    }
}

// The first item after `start` (-1: from the first) whose text begins with, or is, the text,
// ignoring case in code page 1250, going round to the start; -1 when none.
INT16 findItem(const std::vector<ListItem>& items, WORD start, const std::string& text,
               bool exact) {
    const std::size_t count = items.size();
    // The search begins behind the start item and reaches that item last: with 4 items and start 2
    // it visits 3, 0, 1, 2. A start of 0xFFFF is -1 as a signed number and begins at item 0, as
    // does one beyond the end.
    const std::size_t first = INT16(start) < 0 || start >= count ? 0 : std::size_t(start) + 1;
    for (std::size_t n = 0; n < count; ++n) {
        const std::string& item = items[(first + n) % count].text;
        // The length test keeps a shorter item from matching a longer text. An empty text is the
        // beginning of every item, so an inexact search for it takes the first item visited.
        const bool matches = exact ? equalsIgnoringCase1250(item, text)
                                   : item.size() >= text.size() &&
                                         equalsIgnoringCase1250(item.substr(0, text.size()), text);
        if (matches) {
            return INT16((first + n) % count);
        }
    }
    return -1;
}

// Carries out one operation for a list box or, with combo set, a combo box. wParam is the item's
// index, or the start of a search, and lParam the text, buffer or data, depending on the
// operation. Failures answer LB_ERR for both classes.
LONG listOperation(HWND window, ListOperation operation, WORD wParam, LONG lParam, bool combo) {
    WindowRecord& w = *liveWindow(window);
    ControlState& c = w.control;
    const INT16 index = INT16(wParam);
    // Tested as a signed number, so the 0xFFFF that callers pass for -1 is out of range instead of
    // a large index.
    const bool inRange = index >= 0 && std::size_t(index) < c.items.size();
    // Changes of selection that can alter a combo box's text go through here, so that its window
    // text follows the selected item and is emptied by -1. The item must already be a valid index,
    // since it is not checked.
    const auto select = [&](INT16 item) {
        c.selection = item;
        if (combo) {
            w.text = item >= 0 ? c.items[std::size_t(item)].text : std::string();
        }
    };
    switch (operation) {
    case ListOperation::Add:
    case ListOperation::Insert: {
        const std::optional<std::string> text = messageTextOf(lParam);
        // Insert takes -1 or an index equal to the item count as "at the end"; with 3 items, 3 is
        // allowed and 4 is refused.
        const bool placeable = operation == ListOperation::Add || index == -1 ||
                               (index >= 0 && std::size_t(index) <= c.items.size());
        // The limit of 32767 items keeps the highest index, 32766, within INT16, the type of the
        // selection and of the search results.
        if (!text || c.items.size() >= 0x7FFF || !placeable) {
            return LB_ERR;
        }
        const std::size_t at =
            operation == ListOperation::Add || index == -1 ? c.items.size() : std::size_t(index);
        c.items.insert(c.items.begin() + std::ptrdiff_t(at), ListItem{*text, 0});
        // Keeps the same item selected when one goes in at or before it: with selection 2, an
        // insert at 1 makes it 3, while an insert at 3 leaves it at 2.
        if (c.selection >= 0 && std::size_t(c.selection) >= at) {
            ++c.selection;
        }
        return LONG(at);
    }
    case ListOperation::Delete:
        if (!inRange) {
            return LB_ERR;
        }
        c.items.erase(c.items.begin() + index);
        // Deleting the selected item leaves nothing selected and empties a combo box's text. An
        // item deleted before the selection moves it down: selection 4 becomes 3 when item 2 goes.
        if (c.selection == index) {
            select(-1);
        } else if (c.selection > index) {
            --c.selection;
        }
        return LONG(c.items.size());
    case ListOperation::Reset:
        c.items.clear();
        select(-1);
        return 0;
    case ListOperation::SetSelection:
        // An index out of range removes the selection and answers LB_ERR, also when the caller
        // passes -1 on purpose to clear it.
        select(inRange ? index : INT16(-1));
        return inRange ? index : LB_ERR;
    case ListOperation::GetSelection:
        return c.selection;
    case ListOperation::GetText:
        if (!inRange) {
            return LB_ERR;
        }
        // The message carries no buffer size, so the item's own length and its terminating zero
        // set the limit. The caller must provide that much room, which GetTextLength tells without
        // the zero.
        return copyMessageText(c.items[std::size_t(index)].text, lParam,
                               c.items[std::size_t(index)].text.size() + 1);
    case ListOperation::GetTextLength:
        return inRange ? LONG(c.items[std::size_t(index)].text.size()) : LB_ERR;
    case ListOperation::Count:
        return LONG(c.items.size());
    case ListOperation::SelectString:
    case ListOperation::FindString:
    case ListOperation::FindStringExact: {
        const std::optional<std::string> text = messageTextOf(lParam);
        // Only FindStringExact compares whole texts; SelectString and FindString accept an item
        // that begins with the text.
        const INT16 found =
            text ? findItem(c.items, wParam, *text, operation == ListOperation::FindStringExact)
                 : INT16(-1);
        // Without a match the old selection stays as it was.
        if (found >= 0 && operation == ListOperation::SelectString) {
            select(found);
        }
        return found;
    }
    case ListOperation::GetData:
        return inRange ? LONG(c.items[std::size_t(index)].data) : LB_ERR;
    case ListOperation::SetData:
        if (!inRange) {
            return LB_ERR;
        }
        c.items[std::size_t(index)].data = DWORD(lParam);
        return 0;
    case ListOperation::None:
        break;
    }
    return 0;
}

// Passes false for combo, so selecting an item leaves the window text of a list box alone.
LONG listBoxProcedure(HWND window, UINT message, WORD wParam, LONG lParam) {
    const ListOperation operation = listBoxOperation(message);
    if (operation == ListOperation::None) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    return listOperation(window, operation, wParam, lParam, false);
}

LONG comboBoxProcedure(HWND window, UINT message, WORD wParam, LONG lParam) {
    if (message == CB_LIMITTEXT) {
        liveWindow(window)->control.limit = wParam != 0 ? wParam : kDefaultEditLimit;
        return TRUE16;
    }
    if (message == CB_SHOWDROPDOWN) {
        // Only records the state for CB_GETDROPPEDSTATE; no list window is opened and the parent
        // is not told here.
        liveWindow(window)->control.dropped = wParam != 0;
        return TRUE16;
    }
    if (message == CB_GETDROPPEDSTATE) {
        return liveWindow(window)->control.dropped ? TRUE16 : FALSE16;
    }
    const ListOperation operation = comboBoxOperation(message);
    if (operation == ListOperation::None) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    return listOperation(window, operation, wParam, lParam, true);
}

// The buddy's number where the up-down sets it, else the position kept.
INT16 upDownPosition(HWND window) {
    const WindowRecord& w = *liveWindow(window);
    if ((w.style & UDS_SETBUDDYINT) != 0 && liveWindow(w.control.buddy) != nullptr) {
        BOOL translated = FALSE16;
        const HWND buddy = w.control.buddy;
        // The buddy is looked up by its control id within its parent, so that id should be unique
        // among its siblings. The number is read as signed, which lets "-5" arrive as -5.
        const UINT value =
            GetDlgItemInt(GetParent(buddy), GetDlgCtrlID(buddy), &translated, TRUE16);
        // A text that is no number leaves the last position in force; a number read is stored and
        // becomes the position kept.
        if (translated) {
            liveWindow(window)->control.position = INT16(value);
        }
    }
    return liveWindow(window)->control.position;
}

LONG upDownProcedure(HWND window, UINT message, WORD wParam, LONG lParam) {
    ControlState& c = liveWindow(window)->control;
    switch (message) {
    case UDM_SETRANGE:
        // The upper limit travels in the low word and the lower limit in the high word, and
        // UDM_GETRANGE packs them the same way.
        c.upper = INT16(lowWord(lParam));
        c.lower = INT16(highWord(lParam));
        return 0;
    case UDM_GETRANGE:
        return makeLong(WORD(c.upper), WORD(c.lower));
    case UDM_SETPOS: {
        const INT16 previous = c.position;
        c.position = INT16(lowWord(lParam));
        return previous;
    }
    case UDM_GETPOS:
        // The position fills the low word only, so -1 is answered as 0x0000FFFF and the caller has
        // to take the low word as signed. UDM_SETPOS, in contrast, answers the previous position
        // as a signed LONG.
        return makeLong(WORD(upDownPosition(window)), 0);
    case UDM_SETBUDDY: {
        const HWND previous = c.buddy;
        c.buddy = wParam;
        return previous;
    }
    case UDM_GETBUDDY:
        return c.buddy;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

ControlState* scrollBar(HWND window, INT16 bar) {
    WindowRecord* w = liveWindow(window);
    // Only scroll bar controls have a state here. For the bars of a window's own frame the result
    // is null, on which the getters give 0 and the setters change nothing.
    if (w == nullptr || bar != SB_CTL || !equalsIgnoringCase(w->className, "SCROLLBAR")) {
        return nullptr;
    }
    return &w->control;
}

// The index of the list's first item that matches; -1 when none does.
template <class Matches> INT16 firstItem(HWND list, Matches matches) {
    const WindowRecord* w = liveWindow(list);
    if (w == nullptr) {
        return -1;
    }
    const auto found = std::find_if(w->control.items.begin(), w->control.items.end(), matches);
    return found != w->control.items.end() ? INT16(found - w->control.items.begin()) : INT16(-1);
}

} // namespace

WindowHandler controlProcedure(const std::string& className) {
    if (equalsIgnoringCase(className, "BUTTON")) {
        return buttonProcedure;
    }
    if (equalsIgnoringCase(className, "EDIT")) {
        return editProcedure;
    }
    if (equalsIgnoringCase(className, "LISTBOX")) {
        return listBoxProcedure;
    }
    if (equalsIgnoringCase(className, "COMBOBOX")) {
        return comboBoxProcedure;
    }
    if (equalsIgnoringCase(className, kUpDownClass)) {
        return upDownProcedure;
    }
    // Neither class has messages of its own here; a scroll bar's state is reached through
    // SetScrollPos, SetScrollRange and their getters instead.
    if (equalsIgnoringCase(className, "STATIC") || equalsIgnoringCase(className, "SCROLLBAR")) {
        return DefWindowProc;
    }
    // An empty handler means the class is none of these, so the caller must test it before calling
    // it.
    return {};
}

ControlKind controlKind(HWND control) {
    const WindowRecord* w = liveWindow(control);
    if (w == nullptr) {
        return ControlKind::Other;
    }
    if (equalsIgnoringCase(w->className, "BUTTON")) {
        // Goes by the present style, so BM_SETSTYLE can change the answer, for example from a push
        // button to an owner-drawn one.
        switch (buttonKind(*w)) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            return ControlKind::PushButton;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return ControlKind::CheckBox;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return ControlKind::RadioButton;
        case BS_GROUPBOX:
            return ControlKind::GroupBox;
        case BS_OWNERDRAW:
            return ControlKind::OwnerDrawn;
        default:
            return ControlKind::PushButton;
        }
    }
    if (equalsIgnoringCase(w->className, "STATIC")) {
        return ControlKind::Static;
    }
    if (equalsIgnoringCase(w->className, "EDIT")) {
        return ControlKind::Edit;
    }
    if (equalsIgnoringCase(w->className, "LISTBOX")) {
        return ControlKind::ListBox;
    }
    if (equalsIgnoringCase(w->className, "COMBOBOX")) {
        return hasEditField(*w) ? ControlKind::ComboEdit : ControlKind::DropDownList;
    }
    if (equalsIgnoringCase(w->className, kUpDownClass)) {
        return ControlKind::UpDown;
    }
    if (equalsIgnoringCase(w->className, "SCROLLBAR")) {
        return ControlKind::ScrollBar;
    }
    return ControlKind::Other;
}

void notifyParent(HWND control, WORD code) {
    // The 16-bit packing of WM_COMMAND: the control id in wParam, the window in the low word of
    // lParam and the code in the high word. Control 0x0120 with code 0x0300 gives 0x03000120.
    SendMessage(GetParent(control), WM_COMMAND, WORD(GetDlgCtrlID(control)),
                makeLong(control, code));
}

LONG sendNotify(HWND window, const NotifyHeader& header) {
    std::array<BYTE, kNotifyHeaderSize> bytes = notifyHeaderBytes(header);
    // The receiver reaches the bytes through this reference while the message is handled, so both
    // must live until SendMessage returns. It sees a copy: what it writes there does not come back
    // into header.
    ScopedFarReference reference(bytes.data(), kNotifyHeaderKind, bytes.size());
    return SendMessage(window, WM_NOTIFY, WORD(header.id), reference.lParam());
}

// Does what a user's click does: the automatic kinds change their check first, and then the parent
// gets BN_CLICKED and can already read the new state. Plain check boxes and radio buttons are only
// reported, leaving the check to the program.
void clickButton(HWND button) {
    const WindowRecord* w = liveWindow(button);
    if (w == nullptr) {
        return;
    }
    const DWORD kind = buttonKind(*w);
    const WORD check = w->control.check;
    if (kind == BS_AUTOCHECKBOX) {
        SendMessage(button, BM_SETCHECK, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (kind == BS_AUTO3STATE) {
        // Steps through the three states in a circle: 0, 1, 2 and back to 0.
        SendMessage(button, BM_SETCHECK, WORD((check + 1) % 3), 0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // The group runs from the last sibling with WS_GROUP up to the next one.
        const std::vector<HWND> siblings = childWindows(w->parent);
        const auto at = std::find(siblings.begin(), siblings.end(), button);
        auto first = at;
        // Stops at once when the button itself has WS_GROUP, and at the first sibling when none
        // before it has the style.
        while (first != siblings.begin() && (liveWindow(*first)->style & WS_GROUP) == 0) {
            --first;
        }
        for (auto it = first; it != siblings.end(); ++it) {
            // The first member is exempt because its own WS_GROUP opens the group. With A (group),
            // B, C (group) and D, a click on B walks back to A, clears A, checks B and stops at C.
            if (it != first && (liveWindow(*it)->style & WS_GROUP) != 0) {
                break;
            }
            // Other controls standing between the radio buttons are passed over without ending the
            // group. Plain radio buttons are cleared along with the automatic ones, as controlKind
            // does not tell them apart.
            if (controlKind(*it) == ControlKind::RadioButton) {
                SendMessage(*it, BM_SETCHECK, *it == button ? BST_CHECKED : BST_UNCHECKED, 0);
            }
        }
    }
    notifyParent(button, BN_CLICKED);
}

void drawOwnerDrawnControl(HWND control, HANDLE16 given) {
    if (controlKind(control) != ControlKind::OwnerDrawn) {
        return;
    }
    // With no context given, the screen's is borrowed for this one drawing and released below; a
    // context given stays the caller's to release.
    const HDC dc = given != 0 ? given : GetDC(0);
    RECT client;
    GetClientRect(control, &client);
    DrawItem item;
    item.controlType = ODT_BUTTON;
    item.controlId = UINT(GetDlgCtrlID(control));
    item.itemAction = ODA_DRAWENTIRE;
    // Disabled and focused are separate flags and may both be set; the parent chooses the look
    // from them.
    item.itemState = UINT((IsWindowEnabled(control) ? 0 : ODS_DISABLED) |
                          (GetFocus() == control ? ODS_FOCUS : 0));
    item.item = control;
    item.dc = dc;
    item.rectangle = client;
    std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
    ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
    // The parent draws during this call, so the context and the record's bytes must stay valid
    // until it returns.
    SendMessage(GetParent(control), WM_DRAWITEM, WORD(item.controlId), reference.lParam());
    if (given == 0) {
        ReleaseDC(0, dc);
    }
}

// Compares the whole text with its case, unlike the search messages, which ignore case. It reads
// the items directly and so serves list and combo boxes alike.
INT16 itemWithText(HWND list, const std::string& text) {
    return firstItem(list, [&](const ListItem& item) { return item.text == text; });
}

// Items start with data 0, so a search for 0 also finds an item whose data was not set; among
// equal values the first one wins.
INT16 itemWithData(HWND list, DWORD data) {
    return firstItem(list, [&](const ListItem& item) { return item.data == data; });
}

INT16 SetScrollPos(HWND window, INT16 bar, INT16 position, BOOL redraw) {
    // Logged before the bar is looked up, so calls on a window without a scroll bar state appear
    // in the log too.
    appendWindowLog("SetScrollPos " + std::to_string(window) + " " + std::to_string(position) +
                    " " + std::to_string(redraw));
    ControlState* c = scrollBar(window, bar);
    if (c == nullptr) {
        return 0;
    }
    const INT16 previous = c->scrollPosition;
    // std::clamp needs a minimum not above the maximum, which SetScrollRange keeps by ordering the
    // two. In a range of 0 to 10, position 15 is stored as 10.
    c->scrollPosition = std::clamp(position, c->scrollMinimum, c->scrollMaximum);
    return previous;
}

INT16 GetScrollPos(HWND window, INT16 bar) {
    const ControlState* c = scrollBar(window, bar);
    // A bar at position 0 and a missing bar give the same answer.
    return c != nullptr ? c->scrollPosition : 0;
}

void SetScrollRange(HWND window, INT16 bar, INT16 minimum, INT16 maximum, BOOL /*redraw*/) {
    if (ControlState* c = scrollBar(window, bar)) {
        // Limits given in reverse are swapped, so 10 and 0 mean 0 to 10. The position is then
        // pulled into the new range: 15 becomes 10.
        c->scrollMinimum = std::min(minimum, maximum);
        c->scrollMaximum = std::max(minimum, maximum);
        c->scrollPosition = std::clamp(c->scrollPosition, c->scrollMinimum, c->scrollMaximum);
    }
}

void GetScrollRange(HWND window, INT16 bar, INT16* minimum, INT16* maximum) {
    const ControlState* c = scrollBar(window, bar);
    // Either pointer may be null when the caller wants just one limit; without a scroll bar both
    // limits read 0.
    if (minimum != nullptr) {
        *minimum = c != nullptr ? c->scrollMinimum : 0;
    }
    if (maximum != nullptr) {
        *maximum = c != nullptr ? c->scrollMaximum : 0;
    }
}

} // namespace platform
