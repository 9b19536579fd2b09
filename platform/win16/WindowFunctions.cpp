#include "platform/win16/WindowFunctions.h"

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/TextCase.h"

#include <cstring>

namespace platform {
namespace {

struct Window {
    std::string className;
    WindowHandler handler;
    bool exists = true;
};

constexpr UINT kFirstRegisteredMessage = 0xC000;

struct WindowState {
    std::vector<Window> windows;           // window n + 1 is windows[n]
    std::vector<std::string> messageNames; // message 0xC000 + n is messageNames[n]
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
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
        const Window& w = s.windows[i];
        if (w.exists && (className == nullptr || equalsIgnoringCase(w.className, className))) {
            return static_cast<HWND>(i + 1);
        }
    }
    return 0;
}

LONG SendMessage(HWND window, UINT message, WORD wParam, LONG lParam) {
    WindowState& s = state();
    s.log.push_back(messageEntry("SendMessage", window, message, wParam, lParam));
    if (window == 0 || window > s.windows.size() || !s.windows[window - 1].exists) {
        return 0;
    }
    // A copy: the handler may add or remove windows while it runs.
    const WindowHandler handler = s.windows[window - 1].handler;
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
    if (names.size() >= 0x10000u - kFirstRegisteredMessage) {
        return 0; // the range of registered messages is full
    }
    names.emplace_back(name);
    return static_cast<UINT>(kFirstRegisteredMessage + names.size() - 1);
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

HWND addWindow(const std::string& className, WindowHandler handler) {
    state().windows.push_back(Window{className, std::move(handler)});
    return static_cast<HWND>(state().windows.size());
}

void removeWindow(HWND window) {
    WindowState& s = state();
    if (window != 0 && window <= s.windows.size()) {
        s.windows[window - 1].exists = false;
        s.windows[window - 1].handler = {};
    }
}

const std::vector<std::string>& windowLog() {
    return state().log;
}

void resetWindows() {
    state() = WindowState{};
}

} // namespace platform
