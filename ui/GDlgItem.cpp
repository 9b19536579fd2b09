/*
 * Wraps the messages of combo boxes and list boxes in calls that take and return C++ strings. Text
 * goes to a control through addText and comes back through itemText; selecting by datum or by text
 * walks the items until the first match. Combo box text is converted to and from the system's
 * character set when compared or returned, while list box text is used as the control holds it. A
 * combo box can also act as a menu button: subclassForMenu redirects its clicks to the dialog, and
 * showComboAsMenu offers its items in a popup menu.
 */
#include "ui/GDlgItem.h"

#include "foundation/SystemString.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/MessageRecords.h"
#include "ui/UIHelpers.h"

#include <array>
#include <vector>

using namespace platform;

namespace {

// The longest menu item text read back.
constexpr INT16 kMenuTextLimit = 1024;

// WM_COMMAND's lParam as the 16-bit system packs it: the control's window in the low word,
// the notification in the high word.
LONG commandParameter(HWND control, WORD notification) {
    // The shift binds tighter than the "or": window 0x0123 with notification 7 gives 0x00070123.
    return static_cast<LONG>(static_cast<DWORD>(control) | static_cast<DWORD>(notification) << 16);
}

// The procedure the first control turned into a menu button had; every further one goes there
// too (they are all combo boxes).
WindowHandler& keptComboProcedure() {
    static WindowHandler kept;
    return kept;
}

LONG menuComboProc(HWND window, UINT message, WORD wParam, LONG lParam) {
    // The click is not passed on, so the combo box does not open its own list. The notification is
    // posted rather than sent, so the dialog handles it after this call has returned.
    if (message == WM_LBUTTONDOWN) {
        const HWND parent = GetParent(window);
        const INT16 id = GetDlgCtrlID(window);
        if (parent == 0 || id == 0) {
            return 0;
        }
        PostMessage(parent, WM_COMMAND, static_cast<WORD>(id),
                    commandParameter(window, CBN_DROPDOWN));
        return 1;
    }
    const WindowHandler& kept = keptComboProcedure();
    return kept ? kept(window, message, wParam, lParam)
                : DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LONG GDlgItem::addText(UINT message, const std::string& text, WORD wParam) const {
    // The far reference needs writable characters, so it points into a copy, and its size counts
    // the terminating zero. Both stay alive until send has returned.
    std::string copy = text;
    ScopedFarReference reference(copy.data(), kMessageTextKind, copy.size() + 1);
    return send(message, wParam, reference.lParam());
}

bool GDlgItem::itemText(UINT lengthMessage, UINT textMessage, WORD index, std::string& text) const {
    const LONG length = send(lengthMessage, index, 0);
    if (length < 0) {
        return false;
    }
    // The length a control reports leaves out the terminating zero, hence the extra byte.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    ScopedFarReference reference(buffer.data(), kMessageTextKind, buffer.size());
    const LONG read = send(textMessage, index, reference.lParam());
    if (read < 0) {
        return false;
    }
    // The smaller of the two lengths is used, so a control that reports more on reading than it
    // announced cannot cause a read past the buffer.
    text.assign(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(read),
                                                     static_cast<std::size_t>(length)));
    return true;
}

LONG GDlgItem::comboAddString(const std::string& text) const {
    return addText(CB_ADDSTRING, text);
}

LONG GDlgItem::comboAddStringWithData(const std::string& text, DWORD data) const {
    const LONG index = comboAddString(text);
    // Without this test the error value -1 would be narrowed to item 65535.
    if (index == CB_ERR) {
        return CB_ERR;
    }
    return comboSetItemData(static_cast<WORD>(index), data);
}

LONG GDlgItem::findComboData(DWORD data) const {
    const LONG count = comboGetCount();
    for (LONG i = 0; i < count; ++i) {
        if (static_cast<DWORD>(comboGetItemData(static_cast<WORD>(i))) == data) {
            return i;
        }
    }
    return CB_ERR;
}

bool GDlgItem::comboSelectData(DWORD data) const {
    const LONG found = findComboData(data);
    if (found == CB_ERR) {
        return false;
    }
    comboSetCurSel(static_cast<WORD>(found));
    return true;
}

bool GDlgItem::comboHasData(DWORD data) const {
    return findComboData(data) != CB_ERR;
}

bool GDlgItem::comboSelectText(const std::string& text) const {
    std::string wanted;
    // The items are in the system's character set, so the wanted text is converted once before the
    // loop and then compared exactly.
    toSystemString(text, wanted);
    const LONG count = comboGetCount();
    std::string item;
    for (LONG i = 0; i < count; ++i) {
        if (!itemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WORD>(i), item)) {
            return false;
        }
        if (item == wanted) {
            comboSetCurSel(static_cast<WORD>(i));
            return true;
        }
    }
    return false;
}

LONG GDlgItem::comboSelectedData() const {
    const LONG selection = comboGetCurSel();
    // An item whose datum is itself -1 cannot be told apart from no selection.
    return selection == CB_ERR ? CB_ERR : comboGetItemData(static_cast<WORD>(selection));
}

bool GDlgItem::comboSelectedText(std::string& text) const {
    const LONG selection = comboGetCurSel();
    std::string item;
    if (selection == CB_ERR ||
        !itemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WORD>(selection), item)) {
        return false;
    }
    fromSystemString(item, text);
    return true;
}

bool GDlgItem::getText(std::string& text) const {
    // Cleared first, so every failure leaves an empty text; comboSelectedText, by contrast, leaves
    // its argument untouched on failure.
    text.clear();
    const INT16 length = GetWindowTextLength(window());
    if (length <= 0) {
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    const INT16 read =
        GetDlgItemText(dialog_, id_, buffer.data(), static_cast<INT16>(buffer.size()));
    if (read <= 0) {
        return false;
    }
    fromSystemString(std::string(buffer.data(), static_cast<std::size_t>(read)), text);
    return true;
}

void GDlgItem::setTextIfChanged(const std::string& text) const {
    setDlgItemTextIfChanged(dialog_, id_, text.c_str());
}

bool GDlgItem::showComboAsMenu(INT16& count) const {
    // Stays -1 on every failure, so the caller can tell it from the item count of a menu that was
    // shown.
    count = -1;
    const HWND combo = window();
    if (combo == 0) {
        return false;
    }
    RECT client;
    GetClientRect(combo, &client);
    // The menu opens at the lower left corner of the box. TrackPopupMenu expects screen
    // coordinates, so the corner is converted.
    POINT corner{client.left, client.bottom};
    ClientToScreen(combo, &corner);
    const HMENU menu = CreatePopupMenu();
    if (menu == 0) {
        return false;
    }
    const LONG items = comboGetCount();
    const LONG selection = comboGetCurSel();
    std::string text;
    for (LONG i = 0; i < items; ++i) {
        const UINT flags = MF_STRING | (i == selection ? MF_CHECKED : 0);
        // An item that cannot be read or added abandons the whole menu, which must be destroyed
        // here because no window owns it.
        if (!itemText(CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WORD>(i), text) ||
            !AppendMenu(menu, flags, kFirstMenuCommand + static_cast<UINT>(i), text.c_str())) {
            DestroyMenu(menu);
            return false;
        }
    }
    count = GetMenuItemCount(menu);
    const BOOL command =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, corner.x, corner.y, 0, dialog_, nullptr);
    // 0 means that the menu was closed without a choice; the function still returns true, because
    // the menu was shown.
    if (command != 0) {
        std::array<char, kMenuTextLimit + 1> chosen{};
        GetMenuString(menu, static_cast<UINT>(static_cast<WORD>(command)), chosen.data(),
                      static_cast<INT16>(chosen.size()), MF_BYCOMMAND);
        // The start index 0xFFFF is -1 in 16 bits and makes the search begin at the first item.
        const LONG found = addText(CB_FINDSTRING, chosen.data(), 0xFFFF);
        if (found != CB_ERR && found != selection) {
            comboSetCurSel(static_cast<WORD>(found));
            SendMessage(combo, WM_KILLFOCUS, 0, 0);
            SendMessage(combo, WM_SETFOCUS, 0, 0);
            // CB_SETCURSEL sends no notification of its own, so the dialog is told of the new
            // choice by hand. Choosing the item already selected posts nothing.
            PostMessage(dialog_, WM_COMMAND, static_cast<WORD>(id_),
                        commandParameter(combo, CBN_SELCHANGE));
        }
    }
    DestroyMenu(menu);
    SetFocus(combo);
    return true;
}

void GDlgItem::subclassForMenu() const {
    WindowHandler replaced = subclassWindow(window(), menuComboProc);
    // Only the first procedure is kept. If the same box is subclassed twice, the procedure
    // replaced the second time is menuComboProc itself, and keeping that would make it call itself
    // without end.
    if (!keptComboProcedure()) {
        keptComboProcedure() = std::move(replaced);
    }
}

LONG GDlgItem::listAddString(const std::string& text) const {
    return addText(LB_ADDSTRING, text);
}

void GDlgItem::listAddStringWithData(const std::string& text, std::int16_t data) const {
    const LONG index = listAddString(text);
    if (index != LB_ERR) {
        // The cast extends the sign, so -1 is stored as 0xFFFFFFFF; the readers cut the datum back
        // to 16 bits and get -1 again.
        listSetItemData(static_cast<WORD>(index), static_cast<DWORD>(data));
    }
}

void GDlgItem::listSelectData(std::int16_t data) const {
    const LONG count = listGetCount();
    for (LONG i = 0; i < count; ++i) {
        if (static_cast<std::int16_t>(listGetItemData(static_cast<WORD>(i))) == data) {
            listSetCurSel(static_cast<WORD>(i));
            return;
        }
    }
}

LONG GDlgItem::findListText(const std::string& text) const {
    const LONG count = listGetCount();
    std::string item;
    for (LONG i = 0; i < count; ++i) {
        if (!itemText(LB_GETTEXTLEN, LB_GETTEXT, static_cast<WORD>(i), item)) {
            return LB_ERR;
        }
        // Compared without conversion, so the caller must pass the text just as the list box holds
        // it.
        if (item == text) {
            return i;
        }
    }
    return LB_ERR;
}

void GDlgItem::listSelectText(const std::string& text) const {
    const LONG found = findListText(text);
    if (found != LB_ERR) {
        listSetCurSel(static_cast<WORD>(found));
    }
}

void GDlgItem::listDeleteText(const std::string& text) const {
    const LONG found = findListText(text);
    if (found != LB_ERR) {
        listDeleteString(static_cast<WORD>(found));
    }
}

std::int16_t GDlgItem::listSelectedData() const {
    const LONG selection = listGetCurSel();
    return selection == LB_ERR
               ? std::int16_t{-1}
               : static_cast<std::int16_t>(listGetItemData(static_cast<WORD>(selection)));
}

bool GDlgItem::listSelectedText(std::string& text) const {
    const LONG selection = listGetCurSel();
    // The selection is tested first, so itemText is not asked for the text of item -1.
    return selection != LB_ERR &&
           itemText(LB_GETTEXTLEN, LB_GETTEXT, static_cast<WORD>(selection), text);
}
