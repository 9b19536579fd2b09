// Message boxes with a scripted responder in place of a user: each box is recorded (owner,
// text, caption, style, answer) and answers the responder's next answer, else the style's
// default button. An answer that is not a button of the box is a script error, and the box
// answers its default. The 32-bit box (USER32's, reached through the generic thunks) is the
// same box with a 32-bit type.
#pragma once

#include "platform/win16/WindowValues.h"

#include <string>
#include <vector>

namespace platform {

struct MessageBoxRecord {
    HWND owner = 0;
    std::string text;
    std::string caption;
    DWORD style = 0; // the 16-bit box's type zero-extended
    INT16 answer = 0;
};

INT16 MessageBox(HWND owner, const char* text, const char* caption, UINT style);
LONG MessageBox32(HWND owner, const char* text, const char* caption, DWORD style);
// The answer of the default button (MB_DEFBUTTON2, MB_DEFBUTTON3; the first else) of the
// style's buttons.
INT16 defaultMessageBoxAnswer(DWORD style);
void addMessageBoxAnswer(INT16 answer);
const std::vector<MessageBoxRecord>& messageBoxes();
void resetMessageBoxes();

} // namespace platform
