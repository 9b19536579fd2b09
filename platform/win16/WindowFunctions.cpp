#include "platform/win16/WindowFunctions.h"

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/TextCase.h"

#include <cstring>

namespace platform {
namespace {

struct WindowState {
    std::vector<std::string> classes; // window n + 1 is of class n
    std::vector<std::string> log;
    HWND focus = 0;
    HWND desktopTop = 0;
};

WindowState& state() {
    static WindowState windows;
    return windows;
}

// The message's last word: lParam, or for WM_DEVMODECHANGE the text it names.
std::string messageEntry(const char* call, HWND window, UINT message, WORD wParam, LONG lParam) {
    std::string last = std::to_string(lParam);
    if (message == WM_DEVMODECHANGE) {
        std::size_t size = 0;
        const std::uint8_t* text = FarReferenceTable::global().resolveBlock(
            static_cast<FARREF>(lParam), kMessageTextKind, size);
        last = text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                             strnlen(reinterpret_cast<const char*>(text), size))
                               : "?";
    }
    return std::string(call) + " " + std::to_string(window) + " " + std::to_string(message) + " " +
           std::to_string(wParam) + " " + last;
}

} // namespace

HWND FindWindow(const char* className, const char* /*windowName*/) {
    WindowState& s = state();
    s.log.push_back(std::string("FindWindow ") + (className != nullptr ? className : ""));
    for (std::size_t i = 0; i < s.classes.size(); ++i) {
        if (className == nullptr || equalsIgnoringCase(s.classes[i], className)) {
            return static_cast<HWND>(i + 1);
        }
    }
    return 0;
}

LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
    state().log.push_back(messageEntry("SendMessage", window, message, wParam, lParam));
    return 0;
}

BOOL PostMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
    state().log.push_back(messageEntry("PostMessage", window, message, wParam, lParam));
    return 1;
}

UINT WinExec(const char* commandLine, UINT show) {
    state().log.push_back(std::string("WinExec ") + (commandLine != nullptr ? commandLine : "") +
                          " " + std::to_string(show));
    return 33;
}

HWND GetFocus() {
    return state().focus;
}

HWND GetDesktopWindow() {
    return kDesktopWindow;
}

HWND GetTopWindow(HWND window) {
    return window == kDesktopWindow ? state().desktopTop : 0;
}

void setFocusWindow(HWND window) {
    state().focus = window;
}

void setDesktopTopWindow(HWND window) {
    state().desktopTop = window;
}

HWND addWindow(const std::string& className) {
    state().classes.push_back(className);
    return static_cast<HWND>(state().classes.size());
}

const std::vector<std::string>& windowLog() {
    return state().log;
}

void resetWindows() {
    state() = WindowState{};
}

} // namespace platform
