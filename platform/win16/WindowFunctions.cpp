/*
 * Carries out the window calls on an in-memory table of windows, with no real window behind them.
 * The calls share the one object state() answers, and a window's handle is its place in the table
 * counted from one. Messages run through SendMessage, which logs them and calls the window's
 * handler; text, check marks and focus changes travel that way too, so a control or a subclassing
 * handler can answer them. Posted messages wait in a queue until deliverPostedMessages sends them
 * on. A handler may create or destroy windows, so record pointers must be looked up again after a
 * message has been sent.
 */
#include "platform/win16/WindowFunctions.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/Controls.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/PropertySheet.h"
#include "platform/win16/TextCase.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowTable.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <map>

namespace platform {
namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
// Handles stop below the desktop's.
constexpr std::size_t kMostWindows = kDesktopWindow - 1;

// The target is kept as a handle, not as a record pointer, so a window destroyed before delivery
// is simply found to be no longer live.
struct PostedMessage {
    HWND window;
    UINT message;
    WORD wParam;
    LONG lParam;
};

// A default-constructed object is the starting condition, and resetWindows returns to it by
// assigning a fresh one.
struct WindowState {
    std::vector<WindowRecord> windows;     // window n + 1 is windows[n]
    std::vector<std::string> messageNames; // message 0xC000 + n is messageNames[n]
    std::vector<std::string> log;
    HWND focus = 0;
    HWND desktopTop = 0;
    std::map<std::pair<HANDLE16, UINT>, HCURSOR> cursors;
    HCURSOR cursor = 0;
    // The class cursors set, by class name.
    std::map<std::string, HCURSOR> classCursors;
    POINT cursorPosition;
    std::deque<PostedMessage> posted;
    HANDLE16 shellExecuteResult = 2;
};

// Built on the first call, so it does not depend on the order in which other static objects are
// initialised.
WindowState& state() {
    static WindowState windows;
    return windows;
}

// The message's last word: lParam, or for WM_DEVMODECHANGE the text it names.
std::string messageEntry(const char* call, HWND window, UINT message, WORD wParam, LONG lParam) {
    std::string last = std::to_string(lParam);
    if (message == WM_DEVMODECHANGE) {
        last = messageTextOf(lParam).value_or("?");
    }
    return std::string(call) + " " + std::to_string(window) + " " + std::to_string(message) + " " +
           std::to_string(wParam) + " " + last;
}

// The window's origin on the screen.
POINT screenOrigin(HWND window) {
    POINT origin;
    // Starts at the window itself and adds each left and top on the way up: a child at 10 in a
    // dialog at 100 gives 110. The walk follows parent only, so an owner's position does not
    // count, and it ends at handle 0, which is never live.
    for (const WindowRecord* w = liveWindow(window); w != nullptr; w = liveWindow(w->parent)) {
        origin.x = INT16(origin.x + w->rectangle.left);
        origin.y = INT16(origin.y + w->rectangle.top);
    }
    return origin;
}

// The window gets WM_DESTROY while its children are still live, then the children go, and only
// then is the window itself marked dead. The record stays in the table, so the handles of the
// other windows do not shift.
void destroyTree(HWND window) {
    SendMessage(window, WM_DESTROY, 0, 0);
    for (HWND child : childWindows(window)) {
        destroyTree(child);
    }
    WindowState& s = state();
    // Looked up only now, because handlers run by the messages above may have added windows and so
    // moved the table's storage.
    if (WindowRecord* w = liveWindow(window)) {
        w->exists = false;
        w->handler = {};
    }
    if (s.focus == window) {
        s.focus = 0;
    }
}

} // namespace

// The pointer holds only until the next window is added, since the table may then reallocate. The
// test for 0 has to come first, as the index is the handle less one.
WindowRecord* liveWindow(HWND window) {
    WindowState& s = state();
    if (window == 0 || window > s.windows.size() || !s.windows[window - 1].exists) {
        return nullptr;
    }
    return &s.windows[window - 1];
}

HWND addWindowRecord(WindowRecord record) {
    WindowState& s = state();
    // Dead records count as well, because handles are not reused: the last handle given out is
    // 0xFFEF, one below the desktop's.
    if (s.windows.size() >= kMostWindows) {
        return 0;
    }
    s.windows.push_back(std::move(record));
    return static_cast<HWND>(s.windows.size());
}

// Answers direct children in the order they were made, as a list of its own, so callers can loop
// over it while handlers change the table.
std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> children;
    const WindowState& s = state();
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
        // Top-level windows carry parent 0, so without the last test a query for handle 0 would
        // answer all of them as children.
        if (s.windows[i].exists && s.windows[i].parent == parent && parent != 0) {
            children.push_back(static_cast<HWND>(i + 1));
        }
    }
    return children;
}

// Scans the table in the order of creation, so of several live windows of a class the oldest is
// found. The spelling of the class name may differ in case.
HWND FindWindow(const char* className, const char* /*windowName*/) {
    WindowState& s = state();
    s.log.push_back(std::string("FindWindow ") + (className != nullptr ? className : ""));
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
        const WindowRecord& w = s.windows[i];
        if (w.exists && (className == nullptr || equalsIgnoringCase(w.className, className))) {
            return static_cast<HWND>(i + 1);
        }
    }
    return 0;
}

// The log entry is written before the handler runs, so messages the handler sends itself appear
// after it. HWND_BROADCAST is above every handle in the table: such a message is logged and
// answered with 0, but reaches no window.
LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
    state().log.push_back(messageEntry("SendMessage", window, message, wParam, lParam));
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    // A copy: the handler may add or remove windows while it runs.
    const WindowHandler handler = w->handler;
    return handler ? handler(window, message, wParam, lParam) : 0;
}

UINT RegisterWindowMessage(const char* name) {
    if (name == nullptr || *name == 0) {
        return 0;
    }
    std::vector<std::string>& names = state().messageNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equalsIgnoringCase(names[i], name)) {
            return static_cast<UINT>(kFirstRegisteredMessage + i);
        }
    }
    // There is room for 0x4000 names, 0xC000 to 0xFFFF; one more would wrap around to 0 in 16
    // bits.
    if (names.size() >= 0x10000u - kFirstRegisteredMessage) {
        return 0; // the range of registered messages is full
    }
    names.emplace_back(name);
    return static_cast<UINT>(kFirstRegisteredMessage + names.size() - 1);
}

// A queued message shows up twice in the log, here as PostMessage and again as SendMessage when it
// is delivered. TRUE is answered even when nothing was queued.
BOOL PostMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
    WindowState& s = state();
    s.log.push_back(messageEntry("PostMessage", window, message, wParam, lParam));
    const WindowRecord* w = liveWindow(window);
    if (w != nullptr && w->takesPostedMessages) {
        s.posted.push_back(PostedMessage{window, message, wParam, lParam});
    }
    return 1;
}

void deliverPostedMessages() {
    WindowState& s = state();
    while (!s.posted.empty()) {
        // Copied and taken off the queue before it is sent, so a handler that posts more messages,
        // or delivers the queue itself, does not meet this one again.
        const PostedMessage next = s.posted.front();
        s.posted.pop_front();
        SendMessage(next.window, next.message, next.wParam, next.lParam);
    }
}

UINT WinExec(const char* commandLine, UINT show) {
    state().log.push_back(std::string("WinExec ") + (commandLine != nullptr ? commandLine : "") +
                          " " + std::to_string(show));
    return 33;
}

HANDLE16 ShellExecute(HWND, const char* verb, const char* file, const char*, const char*,
                      INT16 show) {
    state().log.push_back(std::string("ShellExecute ") + (verb != nullptr ? verb : "") + " " +
                          (file != nullptr ? file : "") + " " + std::to_string(show));
    return state().shellExecuteResult;
}

void setShellExecuteResult(HANDLE16 result) {
    state().shellExecuteResult = result;
}

HWND GetFocus() {
    return state().focus;
}

HWND GetDesktopWindow() {
    return kDesktopWindow;
}

// Only the desktop has an answer here, the handle set by setDesktopTopWindow; it is not worked out
// from the table.
HWND GetTopWindow(HWND window) {
    return window == kDesktopWindow ? state().desktopTop : 0;
}

// Sets the focus without a check and without WM_KILLFOCUS or WM_SETFOCUS, unlike SetFocus.
void setFocusWindow(HWND window) {
    state().focus = window;
}

void setDesktopTopWindow(HWND window) {
    state().desktopTop = window;
}

// Unlike createWindow this fills in no default procedure: with an empty handler, messages to the
// window are logged and answered with 0.
HWND addWindow(const std::string& className, WindowHandler handler) {
    WindowRecord record;
    record.className = className;
    record.handler = std::move(handler);
    return addWindowRecord(std::move(record));
}

// Sends no WM_DESTROY and leaves children and focus as they are; DestroyWindow is the call that
// takes down a whole tree.
void removeWindow(HWND window) {
    if (WindowRecord* w = liveWindow(window)) {
        w->exists = false;
        w->handler = {};
    }
}

WindowHandler subclassWindow(HWND window, WindowHandler handler) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return {};
    }
    // After the swap the parameter holds the former handler. Nothing chains the two, so the caller
    // must keep the answer and call it for messages the new handler does not treat.
    std::swap(w->handler, handler);
    return handler;
}

// The handler is chosen in order: the one given, then the control procedure of the class, then
// DefWindowProc. No message is sent during creation, so a handler first hears of its window with
// the first later message.
HWND createWindow(const WindowCreation& creation) {
    if (creation.parent != 0 && liveWindow(creation.parent) == nullptr) {
        return 0;
    }
    WindowRecord record;
    record.className = creation.className;
    record.text = creation.text;
    record.style = creation.style;
    record.rectangle = creation.rectangle;
    // The same handle becomes parent or owner depending on the style. Only parent links are
    // followed for child lists, screen positions and destruction, so an owned top-level window
    // outlives the window that owns it.
    if ((creation.style & WS_CHILD) != 0) {
        record.parent = creation.parent;
    } else {
        record.owner = creation.parent;
    }
    record.id = creation.id;
    record.handler = creation.handler;
    record.takesPostedMessages = true;
    if (!record.handler) {
        record.handler = controlProcedure(creation.className);
    }
    if (!record.handler) {
        record.handler = DefWindowProc;
    }
    return addWindowRecord(std::move(record));
}

BOOL DestroyWindow(HWND window) {
    if (liveWindow(window) == nullptr) {
        return FALSE16;
    }
    // Read before the tree is destroyed, as liveWindow no longer finds the record afterwards. The
    // font is deleted last, so it still exists while WM_DESTROY is handled.
    const HANDLE16 font = liveWindow(window)->ownedFont;
    destroyTree(window);
    if (font != 0) {
        DeleteObject(font);
    }
    return TRUE16;
}

BOOL IsWindow(HWND window) {
    return liveWindow(window) != nullptr ? TRUE16 : FALSE16;
}

// Works directly on the record and sends nothing further, so the record pointer stays good for the
// whole call.
LONG DefWindowProc(HWND window, UINT message, WORD wParam, LONG lParam) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_SETTEXT:
        if (std::optional<std::string> text = messageTextOf(lParam)) {
            w->text = *text;
            return TRUE16;
        }
        return FALSE16;
    case WM_GETTEXT:
        return copyMessageText(w->text, lParam, wParam);
    case WM_GETTEXTLENGTH:
        return LONG(w->text.size());
    case WM_SETFONT:
        // Only the handle is noted. The font DestroyWindow deletes is the separate ownedFont, so
        // one set by message remains the sender's to delete.
        w->font = wParam;
        return 0;
    case WM_GETFONT:
        return w->font;
    default:
        return 0;
    }
}

HWND GetParent(HWND window) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    // A top-level window answers its owner here, although the owner plays no part in its position
    // or visibility.
    return w->parent != 0 ? w->parent : w->owner;
}

HWND GetDlgItem(HWND dialog, INT16 id) {
    for (HWND child : childWindows(dialog)) {
        // Ids are stored unsigned, so the cast lets -1 match a stored 0xFFFF. Only direct children
        // are searched, and of several with the same id the one made first is answered.
        if (liveWindow(child)->id == WORD(id)) {
            return child;
        }
    }
    return 0;
}

INT16 GetDlgCtrlID(HWND window) {
    const WindowRecord* w = liveWindow(window);
    return w != nullptr ? INT16(w->id) : 0;
}

HWND GetWindow(HWND window, UINT command) {
    if (command == GW_CHILD) {
        const std::vector<HWND> children = childWindows(window);
        return children.empty() ? 0 : children.front();
    }
    const WindowRecord* w = liveWindow(window);
    if (command != GW_HWNDNEXT || w == nullptr) {
        return 0;
    }
    // A top-level window has parent 0, for which the list is empty, so it has no next sibling.
    const std::vector<HWND> siblings = childWindows(w->parent);
    // Comparing i + 1 with the size keeps the last sibling from reading past the end and also
    // holds for an empty list.
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i] == window) {
            return siblings[i + 1];
        }
    }
    return 0;
}

INT16 GetClassName(HWND window, char* buffer, INT16 size) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // One byte is kept for the closing zero: "BUTTON" with size 5 is copied as "BUTT" and answers
    // 4.
    const std::size_t count = std::min<std::size_t>(w->className.size(), std::size_t(size - 1));
    std::memcpy(buffer, w->className.data(), count);
    buffer[count] = 0;
    return INT16(count);
}

LONG SendDlgItemMessage(HWND dialog, INT16 id, UINT message, WORD wParam, LONG lParam) {
    const HWND control = GetDlgItem(dialog, id);
    return control != 0 ? SendMessage(control, message, wParam, lParam) : 0;
}

// Goes depth first, each child before its own children. FALSE from the procedure ends the walk at
// every level, as each level passes it up. Siblings added during the walk are not visited, because
// the list was taken beforehand.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LONG lParam) {
    if (procedure == nullptr) {
        return FALSE16;
    }
    for (HWND child : childWindows(parent)) {
        if (liveWindow(child) == nullptr) {
            continue; // destroyed by the procedure meanwhile
        }
        if (!procedure(child, lParam) || !EnumChildWindows(child, procedure, lParam)) {
            return FALSE16;
        }
    }
    return TRUE16;
}

BOOL SetWindowText(HWND window, const char* text) {
    // The reference needs writable memory, so the text is copied; null becomes an empty text. The
    // size given below includes the closing zero.
    std::string copy(text != nullptr ? text : "");
    ScopedFarReference reference(copy.data(), kMessageTextKind, copy.size() + 1);
    return BOOL(SendMessage(window, WM_SETTEXT, 0, reference.lParam()));
}

INT16 GetWindowText(HWND window, char* buffer, INT16 size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Leaves an empty string in the buffer when the window is not live or its handler copies
    // nothing.
    buffer[0] = 0;
    ScopedFarReference reference(buffer, kMessageTextKind, std::size_t(size));
    return INT16(SendMessage(window, WM_GETTEXT, WORD(size), reference.lParam()));
}

INT16 GetWindowTextLength(HWND window) {
    return INT16(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

std::string windowText(HWND window) {
    const INT16 length = GetWindowTextLength(window);
    if (length <= 0) {
        return {};
    }
    // One byte more than the length makes room for the closing zero, and the resize then cuts to
    // what was copied: "ABC" uses a 4-byte buffer and ends up 3 long.
    std::string text(std::size_t(length) + 1, '\0');
    text.resize(std::size_t(GetWindowText(window, text.data(), INT16(length + 1))));
    return text;
}

// Without such a control the message goes to window 0: it is still logged, but changes nothing.
// SendDlgItemMessage, in contrast, sends nothing in that case.
void SetDlgItemText(HWND dialog, INT16 id, const char* text) {
    SetWindowText(GetDlgItem(dialog, id), text);
}

INT16 GetDlgItemText(HWND dialog, INT16 id, char* buffer, INT16 size) {
    return GetWindowText(GetDlgItem(dialog, id), buffer, size);
}

void SetDlgItemInt(HWND dialog, INT16 id, UINT value, BOOL isSigned) {
    // The same 16 bits read either way: 65535 becomes "-1" when signed and "65535" when not.
    const std::string text = isSigned ? std::to_string(INT16(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text.c_str());
}

// Since 0 is also a valid number, only translated tells failure from a zero. It is set to FALSE
// first, so each early return reports failure, and to TRUE only after the last check.
UINT GetDlgItemInt(HWND dialog, INT16 id, BOOL* translated, BOOL isSigned) {
    if (translated != nullptr) {
        *translated = FALSE16;
    }
    const HWND control = GetDlgItem(dialog, id);
    if (control == 0) {
        return 0;
    }
    const std::string text = windowText(control);
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) {
        return 0;
    }
    bool negative = false;
    // The minus is taken off here because the number is parsed as unsigned, which accepts no sign.
    // In an unsigned field "-5" therefore fails at the parse.
    if (isSigned && text[at] == '-') {
        negative = true;
        ++at;
    }
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // The digits must reach the end of the text, so "12a" and "12 " with a trailing blank both
    // fail, as does a number too large for unsigned long.
    if (error != std::errc() || end == text.data() + at || end != text.data() + text.size()) {
        return 0;
    }
    // The negative range reaches one further: "-32768" is accepted, "32768" only when unsigned.
    if (value > (isSigned ? (negative ? 32768u : 32767u) : 0xFFFFu)) {
        return 0;
    }
    if (translated != nullptr) {
        *translated = TRUE16;
    }
    // A negative number is answered as its 16-bit pattern, -5 as 65531; the caller casts it back
    // to INT16.
    return negative ? UINT(-long(value)) : UINT(value);
}

void CheckDlgButton(HWND dialog, INT16 id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, WORD(check), 0);
}

UINT IsDlgButtonChecked(HWND dialog, INT16 id) {
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Each button in the range gets BM_SETCHECK even if its mark does not change. A check id outside
// the range clears the whole group.
void CheckRadioButton(HWND dialog, INT16 first, INT16 last, INT16 check) {
    for (HWND child : childWindows(dialog)) {
        const INT16 id = INT16(liveWindow(child)->id);
        if (id >= first && id <= last) {
            SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

BOOL ShowWindow(HWND window, INT16 command) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return FALSE16;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool visible = command != SW_HIDE;
    if (visible != wasVisible) {
        // The style changes before the message goes out, so the handler already sees the new
        // visibility. The record is not touched after the message, as the handler may have moved
        // the table.
        w->style = visible ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
        SendMessage(window, WM_SHOWWINDOW, visible ? 1 : 0, 0);
    }
    return wasVisible ? TRUE16 : FALSE16;
}

BOOL IsWindowVisible(HWND window) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
        return FALSE16;
    }
    // The recursion climbs the parents, so a child marked visible in a hidden dialog answers
    // FALSE.
    return w->parent == 0 || IsWindowVisible(w->parent) ? TRUE16 : FALSE16;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return FALSE16;
    }
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // True exactly when something changes: a disabled window is to be enabled, or an enabled one
    // disabled. WM_ENABLE is sent in these two cases only.
    if (wasDisabled == (enable != 0)) {
        w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
        SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled ? TRUE16 : FALSE16;
}

// Looks at the window's own style only; a disabled parent does not count, unlike a hidden one in
// IsWindowVisible.
BOOL IsWindowEnabled(HWND window) {
    const WindowRecord* w = liveWindow(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE16 : FALSE16;
}

BOOL MoveWindow(HWND window, INT16 x, INT16 y, INT16 width, INT16 height, BOOL /*repaint*/) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return FALSE16;
    }
    // The record keeps edges, not a size: x 10 and width 50 store right as 60. Moving sends no
    // message and does not mark the window invalid.
    w->rectangle = RECT{x, y, INT16(x + width), INT16(y + height)};
    return TRUE16;
}

void GetWindowRect(HWND window, RECT* rectangle) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || rectangle == nullptr) {
        return;
    }
    // Starts from the parent's origin, because the rectangle already contains the window's own
    // left and top. With the parent at 100, a child from 10 to 60 lies from 110 to 160.
    const POINT origin = screenOrigin(w->parent);
    *rectangle = RECT{INT16(w->rectangle.left + origin.x), INT16(w->rectangle.top + origin.y),
                      INT16(w->rectangle.right + origin.x), INT16(w->rectangle.bottom + origin.y)};
}

// The length word is neither checked nor written. The normal rectangle is copied as stored,
// without the conversion to the screen that GetWindowRect makes.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || placement == nullptr) {
        return FALSE16;
    }
    placement->flags = 0;
    placement->showCmd = (w->style & WS_VISIBLE) != 0 ? SW_SHOW : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->rectangle;
    return TRUE16;
}

// The client area is the full window size moved to 0, 0. No border or caption is taken off, which
// fits screenOrigin, where client area and window share one corner.
void GetClientRect(HWND window, RECT* rectangle) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || rectangle == nullptr) {
        return;
    }
    *rectangle = RECT{0, 0, INT16(w->rectangle.right - w->rectangle.left),
                      INT16(w->rectangle.bottom - w->rectangle.top)};
}

void ClientToScreen(HWND window, POINT* point) {
    if (point != nullptr && liveWindow(window) != nullptr) {
        // Uses the window's own origin, not its parent's as GetWindowRect does, since the point is
        // relative to this window. ScreenToClient subtracts the same origin.
        const POINT origin = screenOrigin(window);
        *point = POINT{INT16(point->x + origin.x), INT16(point->y + origin.y)};
    }
}

void ScreenToClient(HWND window, POINT* point) {
    if (point != nullptr && liveWindow(window) != nullptr) {
        const POINT origin = screenOrigin(window);
        *point = POINT{INT16(point->x - origin.x), INT16(point->y - origin.y)};
    }
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    RECT client;
    if (liveWindow(parent) == nullptr) {
        return 0;
    }
    GetClientRect(parent, &client);
    // Right and bottom edges lie outside: a client area 100 wide takes x from 0 to 99. The
    // children below are tested by the same rule, so adjoining ones never both claim a point.
    if (point.x < client.left || point.y < client.top || point.x >= client.right ||
        point.y >= client.bottom) {
        return 0;
    }
    // Where visible children overlap, the one made first wins. Only direct children are tried, and
    // the point needs no conversion because their rectangles are in the same client area.
    for (HWND child : childWindows(parent)) {
        const WindowRecord* w = liveWindow(child);
        const RECT& r = w->rectangle;
        if ((w->style & WS_VISIBLE) != 0 && point.x >= r.left && point.y >= r.top &&
            point.x < r.right && point.y < r.bottom) {
            return child;
        }
    }
    return parent;
}

HWND SetFocus(HWND window) {
    WindowState& s = state();
    const HWND previous = s.focus;
    // Setting the focus to the window that has it, or to one that is not live, changes nothing and
    // sends nothing. Window 0 is allowed and takes the focus away.
    if (window == previous || (window != 0 && liveWindow(window) == nullptr)) {
        return previous;
    }
    // Stored before the messages, so a handler that calls GetFocus while losing the focus already
    // gets the new window. Each message carries the other window in wParam.
    s.focus = window;
    if (previous != 0) {
        SendMessage(previous, WM_KILLFOCUS, window, 0);
    }
    if (window != 0) {
        SendMessage(window, WM_SETFOCUS, previous, 0);
    }
    return previous;
}

LONG GetWindowLong(HWND window, INT16 index) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    // The style lives in the record's own field, which ShowWindow and EnableWindow also change, so
    // it must not be looked up among the longs. An index never set reads as 0.
    if (index == GWL_STYLE) {
        return LONG(w->style);
    }
    const auto found = w->longs.find(index);
    return found != w->longs.end() ? found->second : 0;
}

LONG SetWindowLong(HWND window, INT16 index, LONG value) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr) {
        return 0;
    }
    const LONG previous = GetWindowLong(window, index);
    if (index == GWL_STYLE) {
        // Replaces all style bits without WM_SHOWWINDOW or WM_ENABLE, even if visibility or the
        // disabled state changes by it.
        w->style = DWORD(value);
    } else {
        w->longs[index] = value;
    }
    return previous;
}

WORD GetWindowWord(HWND window, INT16 index) {
    const WindowRecord* w = liveWindow(window);
    return w != nullptr && index == GWW_ID ? w->id : 0;
}

// The rectangle and the erase flag go into the log only; the window is marked invalid as a whole.
// A window that is not live is logged all the same.
void InvalidateRect(HWND window, const RECT* rectangle, BOOL erase) {
    std::string entry = "InvalidateRect " + std::to_string(window);
    if (rectangle != nullptr) {
        entry += " " + std::to_string(rectangle->left) + " " + std::to_string(rectangle->top) +
                 " " + std::to_string(rectangle->right) + " " + std::to_string(rectangle->bottom);
    } else {
        entry += " all";
    }
    state().log.push_back(entry + " " + std::to_string(erase));
    if (WindowRecord* w = liveWindow(window)) {
        w->invalid = true;
    }
}

void UpdateWindow(HWND window) {
    WindowRecord* w = liveWindow(window);
    if (w == nullptr || !w->invalid) {
        return;
    }
    // Cleared before drawing, so an InvalidateRect made while drawing stays in force for the next
    // update.
    w->invalid = false;
    drawOwnerDrawnControl(window);
}

BOOL WinHelp(HWND window, const char* file, UINT command, DWORD data) {
    state().log.push_back("WinHelp " + std::to_string(window) + " " +
                          (file != nullptr ? file : "") + " " + std::to_string(command) + " " +
                          std::to_string(data));
    return TRUE16;
}

HCURSOR LoadCursor(HANDLE16 instance, UINT id) {
    WindowState& s = state();
    // The entry is inserted with 0 and gets its number only when the pair is new. The number is
    // the count of entries including this one, so handles run 1, 2, 3 and do not repeat until a
    // reset.
    auto [found, added] = s.cursors.emplace(std::make_pair(instance, id), HCURSOR(0));
    if (added) {
        found->second = HCURSOR(s.cursors.size());
    }
    return found->second;
}

HCURSOR SetCursor(HCURSOR cursor) {
    WindowState& s = state();
    s.log.push_back("SetCursor " + std::to_string(cursor));
    const HCURSOR previous = s.cursor;
    s.cursor = cursor;
    return previous;
}

WORD GetClassWord(HWND window, INT16 index) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || index != GCW_HCURSOR) {
        return 0;
    }
    const auto found = state().classCursors.find(w->className);
    // A stored 0 is answered as 0, since an entry exists; the arrow is answered only for a class
    // never set. Asking for the arrow may itself take the next cursor handle.
    return found != state().classCursors.end() ? found->second : LoadCursor(0, IDC_ARROW);
}

WORD SetClassWord(HWND window, INT16 index, WORD value) {
    const WindowRecord* w = liveWindow(window);
    if (w == nullptr || index != GCW_HCURSOR) {
        return 0;
    }
    // Read before the new word is stored, and so the arrow's handle is answered when the class had
    // no word of its own yet.
    const WORD previous = GetClassWord(window, index);
    state().classCursors[w->className] = value;
    state().log.push_back("SetClassWord " + std::to_string(window) + " " + std::to_string(index) +
                          " " + std::to_string(value));
    return previous;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        return FALSE16;
    }
    *point = state().cursorPosition;
    return TRUE16;
}

void SetCursorPos(INT16 x, INT16 y) {
    state().cursorPosition = POINT{x, y};
}

void appendWindowLog(std::string entry) {
    state().log.push_back(std::move(entry));
}

// The reference follows the live log: later calls add to it and resetWindows empties it, so a
// caller that wants to compare must take a copy.
const std::vector<std::string>& windowLog() {
    return state().log;
}

// Handles, cursor handles and registered message numbers all start over, so values kept from
// before may name something else afterwards. Queued messages and a ShellExecute result set earlier
// are dropped too.
void resetWindows() {
    resetPropertySheets();
    state() = WindowState{};
    resetTimers();
    resetDialogs();
    resetDialogScript();
    resetMessageBoxes();
    resetDialogPictures();
}

} // namespace platform
