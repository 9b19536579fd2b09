/*
 * Runs a script of user actions, such as typing, clicking, choosing or answering, against the live
 * dialogs. Lines become ScriptAction values, go into one shared queue and are taken off one at a
 * time; each is aimed at the topmost modal dialog or, without one, at the property sheet's current
 * page. Controls are driven by the messages and parent notifications a user's input would cause,
 * so the dialogs' own handlers run. The popup menu functions keep their menus in the same state
 * and take their choice from that queue. Failures are gathered as texts and do not stop the
 * script.
 */
#include "platform/win16/DialogScript.h"

#include "platform/win16/Controls.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <map>
#include <utility>

namespace platform {
namespace {

// All that the script and the menus remember between calls. The host is a borrowed pointer, not
// deleted here. Menu handles count up from 1 and are not reused after DestroyMenu; a nextMenu of 0
// means the count has wrapped round and no handle is left.
struct ScriptState {
    std::deque<ScriptAction> actions;
    std::vector<std::string> errors;
    ScriptPageHost* host = nullptr;
    std::map<HMENU, std::vector<MenuItem>> menus;
    HMENU nextMenu = 1;
    std::optional<TrackedMenu> tracked;
};

// Built on first use and shared by every function below, so actions, errors and menus live until
// resetDialogScript replaces them.
ScriptState& state() {
    static ScriptState script;
    return script;
}

// Read in both directions: parseScriptAction looks up the word, scriptActionText the verb. The
// latter relies on finding a row, so a new verb needs one here as well as its cases in the
// switches.
constexpr std::array<std::pair<const char*, ScriptVerb>, 11> kVerbs{{
    {"text", ScriptVerb::Text},
    {"check", ScriptVerb::Check},
    {"click", ScriptVerb::Click},
    {"select", ScriptVerb::Select},
    {"set", ScriptVerb::Set},
    {"step", ScriptVerb::Step},
    {"scroll", ScriptVerb::Scroll},
    {"page", ScriptVerb::Page},
    {"menu", ScriptVerb::Menu},
    {"clock", ScriptVerb::Clock},
    {"answer", ScriptVerb::Answer},
}};

constexpr std::array<std::pair<const char*, WORD>, 7> kScrollCodes{{
    {"lineup", SB_LINEUP},
    {"linedown", SB_LINEDOWN},
    {"pageup", SB_PAGEUP},
    {"pagedown", SB_PAGEDOWN},
    {"thumb", SB_THUMBPOSITION},
    {"top", SB_TOP},
    {"bottom", SB_BOTTOM},
}};

constexpr std::array<std::pair<const char*, INT16>, 7> kAnswers{{
    {"OK", IDOK},
    {"CANCEL", IDCANCEL},
    {"ABORT", IDABORT},
    {"RETRY", IDRETRY},
    {"IGNORE", IDIGNORE},
    {"YES", IDYES},
    {"NO", IDNO},
}};

// A whole decimal number (a sign allowed when signed) within [minimum, maximum].
std::optional<long long> wholeNumber(std::string_view text, long long minimum, long long maximum) {
    // std::from_chars takes a minus but no plus, so the plus of "+1" is dropped first. The whole
    // text must then be used up: "12a" and an empty text give no number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

// The next word of the line and what follows its blank.
std::string_view nextWord(std::string_view& rest) {
    // "12 some text" gives "12" and leaves "some text". Without a blank, find returns npos, which
    // min turns into the length, so the whole rest is the word and nothing remains. Just one blank
    // is eaten; a second one stays at the front of the rest.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return word;
}

// "ID" or, for a click, "ID@X,Y".
bool parseControl(std::string_view word, ScriptAction& action, std::string& error) {
    // For "12@-3,40" the id is 12 and the point (-3, 40). Without an '@' the substr runs to the
    // end and the whole word is the id. A missing comma leaves y empty, which is refused below
    // together with a point on any verb but click.
    const std::size_t at = word.find('@');
    const std::optional<long long> id = wholeNumber(word.substr(0, at), 0, 0xFFFF);
    if (!id) {
        error = "a control id is a number from 0 to 65535";
        return false;
    }
    action.control = WORD(*id);
    if (at == std::string_view::npos) {
        return true;
    }
    const std::string_view point = word.substr(at + 1);
    const std::size_t comma = point.find(',');
    const std::optional<long long> x = wholeNumber(point.substr(0, comma), -32768, 32767);
    const std::optional<long long> y = comma == std::string_view::npos
                                           ? std::nullopt
                                           : wholeNumber(point.substr(comma + 1), -32768, 32767);
    if (action.verb != ScriptVerb::Click || !x || !y) {
        error = "a point is @X,Y after a click's control";
        return false;
    }
    action.atPoint = true;
    action.point = POINT{INT16(*x), INT16(*y)};
    return true;
}

// The state asked of a check or radio box, from a check's or a set's value.
std::optional<WORD> checkState(const ScriptAction& action) {
    // A check's state was already parsed into value; a set keeps its words as text, since what
    // they mean depends on the control's kind, known only when the action runs. Anything but 0 to
    // 2 gives nullopt.
    if (action.verb == ScriptVerb::Check) {
        return WORD(action.value);
    }
    const std::optional<long long> state = wholeNumber(action.text, 0, 2);
    return state ? std::optional<WORD>(WORD(*state)) : std::nullopt;
}

// Carries out one action on one target. It holds the action by reference, so the caller's copy
// must outlive the run.
class ActionRun {
public:
    ActionRun(const ScriptAction& action, HWND target) : action_(action), target_(target) {}

    // Verbs that need no control are settled first. The others find their control and must see it
    // visible and enabled, as a user would need it, before the second switch picks the method.
    void run() {
        switch (action_.verb) {
        case ScriptVerb::Page:
            return page();
        case ScriptVerb::Menu:
            // A menu choice is normally taken off the queue by TrackPopupMenu while the action
            // before it still runs. One that arrives here found no menu to choose from.
            return fail("no menu is open");
        case ScriptVerb::Clock:
            advanceClock(DWORD(action_.value));
            return;
        case ScriptVerb::Answer:
            return;
        default:
            break;
        }
        control_ = GetDlgItem(target_, INT16(action_.control));
        ScriptPageHost* host = state().host;
        // Controls of the sheet itself are not children of the page, so they are looked up through
        // the host. This happens only when the target is the current page: with a modal dialog on
        // top, the sheet behind it stays out of reach.
        if (control_ == 0 && host != nullptr && target_ == host->currentPage()) {
            control_ = host->sheetControl(action_.control);
        }
        if (control_ == 0) {
            return fail("no such control");
        }
        if (!IsWindowVisible(control_)) {
            return fail("the control is hidden");
        }
        if (!IsWindowEnabled(control_)) {
            return fail("the control is disabled");
        }
        kind_ = controlKind(control_);
        switch (action_.verb) {
        case ScriptVerb::Text:
            return text();
        case ScriptVerb::Check:
            return check();
        case ScriptVerb::Click:
            return click();
        case ScriptVerb::Select:
            return select();
        case ScriptVerb::Set:
            return set();
        case ScriptVerb::Step:
            return step();
        case ScriptVerb::Scroll:
            return scroll();
        default:
            return;
        }
    }

private:
    // Records the action in script form with the reason, and returns normally; the next action
    // still runs.
    void fail(const std::string& reason) {
        reportScriptError(scriptActionText(action_) + ": " + reason);
    }

    void page() {
        ScriptPageHost* host = state().host;
        // This text stands when there is no host; otherwise showPage is handed the string and can
        // put its own reason there.
        std::string reason = "no property sheet is open";
        if (host == nullptr || !host->showPage(action_.text, reason)) {
            fail(reason);
        }
    }

    // The text is set before the notices go out, so a parent that reads the field while handling
    // either of them finds the new text.
    void typeIntoCombo(const std::string& text) {
        SetWindowText(control_, text.c_str());
        notifyParent(control_, CBN_EDITCHANGE);
        notifyParent(control_, CBN_KILLFOCUS);
    }

    // Text is cut to the edit's limit: with a limit of 5, "abcdefgh" is entered as "abcde". The
    // cut is silent and not reported as an error.
    void text() {
        if (kind_ == ControlKind::ComboEdit) {
            return typeIntoCombo(action_.text);
        }
        if (kind_ != ControlKind::Edit) {
            return fail("the control takes no text");
        }
        // A user types no more than the edit takes.
        const std::string typed = action_.text.substr(0, liveWindow(control_)->control.limit);
        SetWindowText(control_, typed.c_str());
        // Marked as modified before the focus notice, so a handler that asks the edit whether it
        // was changed gets yes.
        SendMessage(control_, EM_SETMODIFY, TRUE16, 0);
        notifyParent(control_, EN_KILLFOCUS);
    }

    void check() {
        const std::optional<WORD> wanted = checkState(action_);
        const bool threeState =
            (GetWindowLong(control_, GWL_STYLE) & kButtonKindMask) == BS_AUTO3STATE ||
            (GetWindowLong(control_, GWL_STYLE) & kButtonKindMask) == BS_3STATE;
        if (kind_ != ControlKind::CheckBox && kind_ != ControlKind::RadioButton) {
            return fail("the control is not a check or radio box");
        }
        // Two-state boxes and radio buttons take 0 and 1; only the three-state styles take 2 as
        // well.
        if (!wanted || *wanted > (threeState ? 2 : 1)) {
            return fail("the state is not one the box takes");
        }
        const WORD now = WORD(SendMessage(control_, BM_GETCHECK, 0, 0));
        // A box already in the wanted state is not clicked, so its parent gets no notification.
        if (now == *wanted) {
            return;
        }
        if (kind_ == ControlKind::RadioButton && *wanted == BST_UNCHECKED) {
            return fail("a radio button is cleared by checking another");
        }
        // An automatic box turns with each click; another is turned by its owner.
        for (int clicks = 0; clicks < 3 && IsWindow(control_); ++clicks) {
            clickButton(control_);
            if (WORD(SendMessage(control_, BM_GETCHECK, 0, 0)) == *wanted) {
                break;
            }
            // Only an automatic three-state box is worth clicking again. It goes 0, 1, 2 and back
            // to 0, so getting from 1 to 0 takes two clicks. The loop's IsWindow test is there
            // because a click can close the dialog.
            const DWORD style = DWORD(GetWindowLong(control_, GWL_STYLE)) & kButtonKindMask;
            if (style != BS_AUTO3STATE) {
                break;
            }
        }
    }

    void click() {
        if (action_.atPoint) {
            RECT client;
            GetClientRect(control_, &client);
            // The right and bottom edges are exclusive: a control 50 wide takes x from 0 to 49.
            if (action_.point.x < 0 || action_.point.y < 0 || action_.point.x >= client.right ||
                action_.point.y >= client.bottom) {
                return fail("the point lies outside the control");
            }
            POINT screen = action_.point;
            ClientToScreen(control_, &screen);
            // The cursor is moved before the click so that a handler asking for the cursor
            // position finds the point named in the script.
            SetCursorPos(screen.x, screen.y);
        }
        switch (kind_) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::OwnerDrawn:
            return clickButton(control_);
        case ControlKind::Other: {
            const LONG at = makeLong(WORD(action_.point.x), WORD(action_.point.y));
            // Controls of other kinds get the raw mouse messages, with the point in client
            // coordinates. The 1 says the left button is down; on release it no longer is.
            SendMessage(control_, WM_LBUTTONDOWN, 1, at);
            SendMessage(control_, WM_LBUTTONUP, 0, at);
            return;
        }
        default:
            return fail("the control is not clicked");
        }
    }

    void select() {
        const bool list = kind_ == ControlKind::ListBox;
        if (!list && kind_ != ControlKind::DropDownList && kind_ != ControlKind::ComboEdit) {
            return fail("the control is not a list or combo box");
        }
        // The datum was stored in a signed value, and the cast to DWORD gives back its full
        // unsigned range.
        const INT16 item = action_.byData ? itemWithData(control_, DWORD(action_.value))
                                          : itemWithText(control_, action_.text);
        if (item < 0) {
            // An editable combo box accepts text that is not in its list, so such text is typed
            // instead. A datum that matches nothing has no text to type and fails.
            if (kind_ == ControlKind::ComboEdit && !action_.byData) {
                return typeIntoCombo(action_.text);
            }
            return fail("the control lists no such item");
        }
        SendMessage(control_, list ? LB_SETCURSEL : CB_SETCURSEL, WORD(item), 0);
        // Setting the selection by message does not by itself notify the parent, so the notice a
        // user's choice would cause is sent here. A list box sends it only if it has LBS_NOTIFY.
        if (!list) {
            notifyParent(control_, CBN_SELCHANGE);
        } else if ((GetWindowLong(control_, GWL_STYLE) & LBS_NOTIFY) != 0) {
            notifyParent(control_, LBN_SELCHANGE);
        }
    }

    // Lets a script give a value without knowing the control's kind: the kind decides whether it
    // is typed, taken as a check state or looked up as an item.
    void set() {
        switch (kind_) {
        case ControlKind::Edit:
            return text();
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return check();
        case ControlKind::ListBox:
        case ControlKind::DropDownList:
        case ControlKind::ComboEdit:
            return select();
        default:
            return fail("the control takes no value");
        }
    }

    // Follows an arrow click through: the parent is asked first with UDN_DELTAPOS and may refuse,
    // then the position, the buddy's text and finally the scroll messages follow.
    void step() {
        if (kind_ != ControlKind::UpDown) {
            return fail("the control is not an up-down");
        }
        const HWND parent = GetParent(control_);
        const INT16 position = INT16(lowWord(SendMessage(control_, UDM_GETPOS, 0, 0)));
        UpDownNotify notify;
        notify.header = NotifyHeader{control_, action_.control, UDN_DELTAPOS};
        notify.position = position;
        notify.delta = INT16(action_.value);
        std::array<BYTE, kUpDownNotifySize> bytes = upDownNotifyBytes(notify);
        LONG refused = 0;
        {
            // The reference exists only within this block, and the bytes it points to are declared
            // outside so that they outlive it.
            ScopedFarReference reference(bytes.data(), kNotifyHeaderKind, bytes.size());
            refused = SendMessage(parent, WM_NOTIFY, action_.control, reference.lParam());
        }
        // A non-zero answer refuses the step. The window is tested too, since the parent's handler
        // may have destroyed it.
        if (refused != 0 || !IsWindow(control_)) {
            return;
        }
        const LONG range = SendMessage(control_, UDM_GETRANGE, 0, 0);
        const INT16 upper = INT16(lowWord(range));
        const INT16 lower = INT16(highWord(range));
        // The sum is made as an int, so 32767 + 1 is 32768 and is clamped instead of wrapping. An
        // up-down may have its upper limit below its lower one, hence the min and max: with upper
        // 0, lower 100 and position 100, a step of +1 stays at 100.
        const INT16 moved = INT16(std::clamp<int>(position + notify.delta, std::min(upper, lower),
                                                  std::max(upper, lower)));
        SendMessage(control_, UDM_SETPOS, 0, makeLong(WORD(moved), 0));
        const HWND buddy = HWND(SendMessage(control_, UDM_GETBUDDY, 0, 0));
        if ((GetWindowLong(control_, GWL_STYLE) & UDS_SETBUDDYINT) != 0 && IsWindow(buddy)) {
            SetWindowText(buddy, std::to_string(moved).c_str());
        }
        const UINT message =
            (GetWindowLong(control_, GWL_STYLE) & UDS_HORZ) != 0 ? WM_HSCROLL : WM_VSCROLL;
        // In the 16-bit layout the code travels alone in wParam, while the position is the low
        // word and the control the high word of lParam.
        SendMessage(parent, message, SB_THUMBPOSITION, makeLong(WORD(moved), control_));
        SendMessage(parent, message, SB_ENDSCROLL, makeLong(WORD(moved), control_));
    }

    // Only tells the parent what was scrolled; moving the bar is left to the parent's handler. The
    // end-of-scroll message follows as it does when a user lets go.
    void scroll() {
        if (kind_ != ControlKind::ScrollBar) {
            return fail("the control is not a scroll bar");
        }
        INT16 minimum = 0;
        INT16 maximum = 0;
        GetScrollRange(control_, SB_CTL, &minimum, &maximum);
        const auto code = std::find_if(kScrollCodes.begin(), kScrollCodes.end(),
                                       [&](const auto& c) { return action_.text == c.first; });
        if (code == kScrollCodes.end()) {
            return fail("no such scroll code");
        }
        const bool thumb = code->second == SB_THUMBPOSITION;
        if (thumb && (action_.value < minimum || action_.value > maximum)) {
            return fail("the position lies outside the bar's range");
        }
        // The position has a meaning only for the thumb code; the others send 0.
        const WORD position = thumb ? WORD(action_.value) : 0;
        const UINT message =
            (GetWindowLong(control_, GWL_STYLE) & SBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
        const HWND parent = GetParent(control_);
        SendMessage(parent, message, code->second, makeLong(position, control_));
        SendMessage(parent, message, SB_ENDSCROLL, makeLong(position, control_));
    }

    const ScriptAction& action_;
    HWND target_;
    HWND control_ = 0;
    ControlKind kind_ = ControlKind::Other;
};

} // namespace

// On failure the result is empty and error holds the reason; on success error is left untouched.
// Only the form is checked here. Whether the control exists and suits the verb is found out when
// the action runs.
std::optional<ScriptAction> parseScriptAction(std::string_view line, std::string& error) {
    std::string_view rest = line;
    const std::string_view verb = nextWord(rest);
    const auto found =
        std::find_if(kVerbs.begin(), kVerbs.end(), [&](const auto& v) { return verb == v.first; });
    if (found == kVerbs.end()) {
        error = "unknown action \"" + std::string(verb) + "\"";
        return std::nullopt;
    }
    ScriptAction action;
    action.verb = found->second;
    switch (action.verb) {
    case ScriptVerb::Page:
        action.text = std::string(rest);
        return action;
    case ScriptVerb::Menu:
    case ScriptVerb::Clock: {
        // A menu id must fit 16 bits, with 0 meaning that the menu is closed without a choice. The
        // clock's upper bound keeps the value within a signed 32-bit LONG.
        const std::optional<long long> value =
            wholeNumber(rest, 0, action.verb == ScriptVerb::Menu ? 0xFFFF : 0x7FFFFFFF);
        if (!value) {
            error = std::string(verb) + " takes a number";
            return std::nullopt;
        }
        action.value = LONG(*value);
        return action;
    }
    case ScriptVerb::Answer: {
        const auto answer = std::find_if(kAnswers.begin(), kAnswers.end(),
                                         [&](const auto& a) { return rest == a.first; });
        if (answer == kAnswers.end()) {
            error = "an answer is OK, CANCEL, YES, NO, ABORT, RETRY or IGNORE";
            return std::nullopt;
        }
        action.value = answer->second;
        return action;
    }
    default:
        break;
    }
    if (!parseControl(nextWord(rest), action, error)) {
        return std::nullopt;
    }
    switch (action.verb) {
    case ScriptVerb::Click:
        if (!rest.empty()) {
            error = "a click takes a control and a point only";
            return std::nullopt;
        }
        return action;
    case ScriptVerb::Check: {
        // "check 12" alone means state 1.
        const std::optional<long long> state = rest.empty() ? 1 : wholeNumber(rest, 0, 2);
        if (!state) {
            error = "a check takes 0, 1 or 2";
            return std::nullopt;
        }
        action.value = LONG(*state);
        return action;
    }
    case ScriptVerb::Step: {
        const std::optional<long long> step = wholeNumber(rest, -1, 1);
        if (!step || *step == 0) {
            error = "a step is +1 or -1";
            return std::nullopt;
        }
        action.value = LONG(*step);
        return action;
    }
    case ScriptVerb::Scroll: {
        const std::string_view code = nextWord(rest);
        const auto known = std::find_if(kScrollCodes.begin(), kScrollCodes.end(),
                                        [&](const auto& c) { return code == c.first; });
        // An empty rest gives no number, so "thumb" without a position is refused; the other codes
        // are refused when anything follows them.
        const std::optional<long long> position = wholeNumber(rest, -32768, 32767);
        if (known == kScrollCodes.end() ||
            (known->second == SB_THUMBPOSITION ? !position : !rest.empty())) {
            error = "a scroll is lineup, linedown, pageup, pagedown, top, bottom or thumb N";
            return std::nullopt;
        }
        action.text = std::string(code);
        action.value = position.value_or(0);
        return action;
    }
    default: // text, select, set: the rest of the line, "#N" naming an item by its datum
        action.text = std::string(rest);
        // The text is kept beside the datum, so "set 5 #12" picks the item with datum 12 in a list
        // but types "#12" into an edit. After the verb text, a '#' is an ordinary character.
        if (action.verb != ScriptVerb::Text && !rest.empty() && rest.front() == '#') {
            const std::optional<long long> data = wholeNumber(rest.substr(1), 0, 0xFFFFFFFFLL);
            if (!data) {
                error = "#N names an item by a datum from 0 to 4294967295";
                return std::nullopt;
            }
            action.byData = true;
            // Going through DWORD keeps the 32 bits: 4294967295 is stored as -1 and becomes
            // 4294967295 again when cast back.
            action.value = LONG(DWORD(*data));
        }
        return action;
    }
}

// Writes an action back in script form for error reports. Defaults are spelled out, so "check 12"
// comes back as "check 12 1".
std::string scriptActionText(const ScriptAction& action) {
    const auto verb = std::find_if(kVerbs.begin(), kVerbs.end(),
                                   [&](const auto& v) { return v.second == action.verb; });
    std::string text = verb->first;
    switch (action.verb) {
    case ScriptVerb::Page:
        return text + " " + action.text;
    case ScriptVerb::Menu:
    case ScriptVerb::Clock:
        return text + " " + std::to_string(action.value);
    case ScriptVerb::Answer: {
        const auto answer = std::find_if(kAnswers.begin(), kAnswers.end(),
                                         [&](const auto& a) { return a.second == action.value; });
        return text + " " + (answer != kAnswers.end() ? answer->first : "?");
    }
    default:
        break;
    }
    text += " " + std::to_string(action.control);
    switch (action.verb) {
    case ScriptVerb::Click:
        return action.atPoint ? text + "@" + std::to_string(action.point.x) + "," +
                                    std::to_string(action.point.y)
                              : text;
    case ScriptVerb::Check:
        return text + " " + std::to_string(action.value);
    case ScriptVerb::Step:
        return text + (action.value > 0 ? " +1" : " -1");
    case ScriptVerb::Scroll:
        return text + " " + action.text +
               (action.text == "thumb" ? " " + std::to_string(action.value) : "");
    default:
        return text + " " +
               (action.byData ? "#" + std::to_string(DWORD(action.value)) : action.text);
    }
}

// Answers go straight to the message boxes' own queue, whatever their place among the other
// actions, because a box opens in the middle of an action and needs its answer by then. The rest
// keep their order.
void addScriptActions(const std::vector<ScriptAction>& actions) {
    for (const ScriptAction& action : actions) {
        if (action.verb == ScriptVerb::Answer) {
            addMessageBoxAnswer(INT16(action.value));
        } else {
            state().actions.push_back(action);
        }
    }
}

bool hasScriptAction() {
    return !state().actions.empty();
}

// True means an action was taken off the queue, even if it failed; false means the queue was
// empty. A caller can therefore loop on the result, and a failing action is not tried again.
bool runNextScriptAction() {
    ScriptState& s = state();
    if (s.actions.empty()) {
        return false;
    }
    // Taken off first: the action may open a dialog that runs the actions after it.
    const ScriptAction action = s.actions.front();
    s.actions.pop_front();
    const HWND target = scriptTarget();
    // The clock needs no window, and a page action goes through the host, so these two run without
    // a target.
    if (target == 0 && action.verb != ScriptVerb::Clock && action.verb != ScriptVerb::Page) {
        reportScriptError(scriptActionText(action) + ": no window is open");
        return true;
    }
    ActionRun(action, target).run();
    return true;
}

void setScriptPageHost(ScriptPageHost* host) {
    state().host = host;
}

ScriptPageHost* scriptPageHost() {
    return state().host;
}

// A modal dialog comes before the sheet's page, as it blocks the windows behind it. The result is
// 0 when neither is there.
HWND scriptTarget() {
    if (const HWND dialog = topmostModalDialog()) {
        return dialog;
    }
    ScriptPageHost* host = state().host;
    return host != nullptr ? host->currentPage() : HWND(0);
}

void reportScriptError(const std::string& error) {
    state().errors.push_back(error);
}

const std::vector<std::string>& scriptErrors() {
    return state().errors;
}

HMENU CreatePopupMenu() {
    ScriptState& s = state();
    if (s.nextMenu == 0) {
        return 0; // every handle used
    }
    const HMENU menu = s.nextMenu++;
    s.menus[menu];
    return menu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    const auto found = state().menus.find(menu);
    if (found == state().menus.end()) {
        return FALSE16;
    }
    // Separators are accepted but not stored, so GetMenuItemCount does not count them.
    if ((flags & MF_SEPARATOR) == 0) {
        found->second.push_back(
            MenuItem{id, text != nullptr ? text : "", (flags & MF_CHECKED) != 0});
    }
    return TRUE16;
}

BOOL DestroyMenu(HMENU menu) {
    return state().menus.erase(menu) != 0 ? TRUE16 : FALSE16;
}

INT16 GetMenuItemCount(HMENU menu) {
    const auto found = state().menus.find(menu);
    return found != state().menus.end() ? INT16(found->second.size()) : INT16(-1);
}

INT16 GetMenuString(HMENU menu, UINT id, char* buffer, INT16 size, UINT /*flags*/) {
    const auto found = state().menus.find(menu);
    if (found == state().menus.end()) {
        return 0;
    }
    const auto item = std::find_if(found->second.begin(), found->second.end(),
                                   [id](const MenuItem& entry) { return entry.id == id; });
    if (item == found->second.end() || buffer == nullptr || size <= 0) {
        return 0;
    }
    // One byte is kept for the closing zero: "Open" into a buffer of 4 gives "Ope" and a result of
    // 3.
    const std::size_t length = std::min<std::size_t>(item->text.size(), std::size_t(size - 1));
    std::copy_n(item->text.begin(), length, buffer);
    buffer[length] = 0;
    return INT16(length);
}

const std::optional<TrackedMenu>& lastTrackedMenu() {
    return state().tracked;
}

// Shows nothing and does not wait: the choice must be the very next action in the queue. Any other
// action, or none, counts as closing the menu and stays queued.
BOOL TrackPopupMenu(HMENU menu, UINT flags, INT16 x, INT16 y, INT16 /*reserved*/, HWND owner,
                    const RECT* /*rectangle*/) {
    ScriptState& s = state();
    const auto found = s.menus.find(menu);
    if (found == s.menus.end()) {
        return 0;
    }
    // The items are copied, so the record outlives DestroyMenu, and it is made before the choice
    // so that a dismissed menu is recorded too.
    s.tracked = TrackedMenu{found->second, flags, POINT{x, y}, owner};
    if (s.actions.empty() || s.actions.front().verb != ScriptVerb::Menu) {
        return 0;
    }
    const ScriptAction choice = s.actions.front();
    s.actions.pop_front();
    const UINT id = UINT(choice.value);
    if (id == 0) {
        return 0;
    }
    if (std::none_of(found->second.begin(), found->second.end(),
                     [id](const MenuItem& item) { return item.id == id; })) {
        reportScriptError(scriptActionText(choice) + ": the menu has no such item");
        return 0;
    }
    if ((flags & TPM_RETURNCMD) != 0) {
        return BOOL(id);
    }
    // The choice is already off the queue and the menu iterator is no longer used, so the owner's
    // handler may run further actions or destroy the menu.
    SendMessage(owner, WM_COMMAND, WORD(id), 0);
    return TRUE16;
}

// Drops queued actions, errors, menus, the tracked menu and the host pointer, and menu handles
// start at 1 again. A host still in use must be set anew.
void resetDialogScript() {
    state() = ScriptState{};
}

} // namespace platform
