/*
 * Plays message boxes without a user: a process-wide state holds a queue of scripted answers and a
 * list of the boxes shown. Each box takes at most one answer from the front of the queue, falls
 * back on its style's default button, and is recorded with the answer it gave. The 16-bit entry
 * goes through the 32-bit one, so both share the queue and the record.
 */
#include "platform/win16/MessageBoxes.h"

#include "platform/win16/DialogScript.h"

#include <algorithm>
#include <deque>

namespace platform {
namespace {

struct MessageBoxState {
    std::deque<INT16> answers;
    std::vector<MessageBoxRecord> boxes;
};

MessageBoxState& state() {
    static MessageBoxState boxes;
    return boxes;
}

// The buttons of the style, in their order on the box.
std::vector<INT16> buttons(DWORD style) {
    switch (style & 0x000F) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

} // namespace

INT16 defaultMessageBoxAnswer(DWORD style) {
    const std::vector<INT16> all = buttons(style);
    // Bits 8 to 11 hold the default button's index: MB_YESNO with 0x0100 gives 1, IDNO, while a
    // lone OK button has no index 1 and falls back to the first.
    const std::size_t which = (style & 0x0F00) >> 8;
    return which < all.size() ? all[which] : all.front();
}

LONG MessageBox32(HWND owner, const char* text, const char* caption, DWORD style) {
    MessageBoxState& s = state();
    INT16 answer = defaultMessageBoxAnswer(style);
    if (!s.answers.empty()) {
        const INT16 scripted = s.answers.front();
        // Taken off before it is checked, so an answer that does not fit is used up and cannot
        // reach the next box.
        s.answers.pop_front();
        const std::vector<INT16> all = buttons(style);
        if (std::find(all.begin(), all.end(), scripted) != all.end()) {
            answer = scripted;
        } else {
            reportScriptError("answer " + std::to_string(scripted) +
                              " is not a button of the message box \"" +
                              (text != nullptr ? text : "") + "\"");
        }
    }
    s.boxes.push_back(MessageBoxRecord{owner, text != nullptr ? text : "",
                                       caption != nullptr ? caption : "", style, answer});
    return answer;
}

INT16 MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    // Narrowing loses nothing, as the answer was an INT16 before it was widened.
    return INT16(MessageBox32(owner, text, caption, style));
}

void addMessageBoxAnswer(INT16 answer) {
    state().answers.push_back(answer);
}

const std::vector<MessageBoxRecord>& messageBoxes() {
    return state().boxes;
}

void resetMessageBoxes() {
    state() = MessageBoxState{};
}

} // namespace platform
