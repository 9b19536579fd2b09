// The window table behind the window functions, as the stand-in's own dialog manager reaches
// it: one record per window ever made (dialogs, their controls, companion programs' windows),
// found by handle. Handles count up from 1 and are never reused; a destroyed window keeps its
// record, marked dead.
#pragma once

#include "platform/win16/WindowFunctions.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// An item of a list or combo box: its text and its 32-bit datum.
struct ListItem {
    std::string text;
    DWORD data = 0;
};

// The state the predefined controls keep.
struct ControlState {
    WORD check = BST_UNCHECKED;
    WORD buttonState = 0;
    std::vector<ListItem> items;
    INT16 selection = -1;
    WORD limit = kDefaultEditLimit;
    bool modified = false;
    DWORD editSelection = 0;
    // Up-down: the range as UDM_SETRANGE gives it (upper, lower), the position and the buddy.
    INT16 upper = 0;
    INT16 lower = 100;
    INT16 position = 0;
    HWND buddy = 0;
    // Scroll bar.
    INT16 scrollMinimum = 0;
    INT16 scrollMaximum = 100;
    INT16 scrollPosition = 0;
    // Combo box: the list is dropped down (CB_SHOWDROPDOWN).
    bool dropped = false;
};

struct WindowRecord {
    std::string className;
    WindowHandler handler;
    bool exists = true;
    HWND parent = 0; // a child's parent; 0 for a top-level window
    HWND owner = 0;  // a top-level window's owner
    WORD id = 0;
    DWORD style = 0;  // WS_VISIBLE and WS_DISABLED are the visible and enabled states
    std::string text; // code page 1250
    RECT rectangle;   // in the parent's client area (the screen's for a top-level window)
    std::map<INT16, LONG> longs;
    ControlState control;
    bool invalid = false;
    HANDLE16 font = 0;                // WM_SETFONT's; 0 for the system font
    HANDLE16 ownedFont = 0;           // a dialog's font, deleted with it
    bool takesPostedMessages = false; // made by createWindow
    // A dialog's: made from a template, ended by EndDialog with its result.
    bool isDialog = false;
    bool ended = false;
    INT16 result = 0;
};

// The live window's record, else null.
WindowRecord* liveWindow(HWND window);
// Makes the record a window: its handle, 0 when every handle is used.
HWND addWindowRecord(WindowRecord record);
// Appends an entry to the window log.
void appendWindowLog(std::string entry);
// The live children of a window, in the order they were made.
std::vector<HWND> childWindows(HWND parent);

} // namespace platform
