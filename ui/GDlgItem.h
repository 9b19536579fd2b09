// One control of a dialog, as the wrappers talk to it: the dialog window and the control's id,
// and the combo-box, list-box and text calls on it. Results are the messages' own (-1 for
// CB_ERR and LB_ERR); texts are read into buffers of their length + 1.
#pragma once

#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"

#include <cstdint>
#include <string>

class GDlgItem {
public:
    // The first id of the commands of a drop-down shown as a menu: item i is 20000 + i.
    static constexpr UINT kFirstMenuCommand = 20000;

    GDlgItem() = default;
    GDlgItem(platform::HWND dialog, INT16 id) : dialog_(dialog), id_(id) {}
    void set(platform::HWND dialog, INT16 id) {
        dialog_ = dialog;
        id_ = id;
    }

    // Combo boxes.
    LONG comboResetContent() const { return send(platform::CB_RESETCONTENT, 0, 0); }
    LONG comboDeleteString(WORD index) const { return send(platform::CB_DELETESTRING, index, 0); }
    LONG comboGetCurSel() const { return send(platform::CB_GETCURSEL, 0, 0); }
    LONG comboSetCurSel(WORD index) const { return send(platform::CB_SETCURSEL, index, 0); }
    LONG comboLimitText(WORD length) const { return send(platform::CB_LIMITTEXT, length, 0); }
    LONG comboGetCount() const { return send(platform::CB_GETCOUNT, 0, 0); }
    LONG comboGetItemData(WORD index) const { return send(platform::CB_GETITEMDATA, index, 0); }
    LONG comboSetItemData(WORD index, DWORD data) const {
        return send(platform::CB_SETITEMDATA, index, static_cast<LONG>(data));
    }
    LONG comboAddString(const std::string& text) const;
    // -1 when the text is refused, else what setting the data answers.
    LONG comboAddStringWithData(const std::string& text, DWORD data) const;
    // Selects the first item carrying the data (32 bits compared); the selection stays when
    // none does. True when one did.
    bool comboSelectData(DWORD data) const;
    bool comboHasData(DWORD data) const;
    // Selects the first item whose text is the string in the system form (exact); the walk
    // stops at the first item whose text cannot be read. True when one was selected.
    bool comboSelectText(const std::string& text) const;
    // The selection's data; -1 without a selection.
    LONG comboSelectedData() const;
    // The selection's text (from the system form); false without a selection or text.
    bool comboSelectedText(std::string& text) const;
    // The control's text (from the system form); an empty control gives false and "".
    bool getText(std::string& text) const;
    // Sets the control's text only when it differs.
    void setTextIfChanged(const std::string& text) const;

    // The drop-down list shown as a popup menu at the combo box's bottom left, the selection
    // checked: a chosen other item is selected and announced to the dialog as CBN_SELCHANGE.
    // The menu's item count goes to count (-1 until it is made); false when the control or the
    // menu cannot be had or an item cannot be read.
    bool showComboAsMenu(INT16& count) const;
    // A click on the control is turned into CBN_DROPDOWN to the dialog (which answers it with
    // showComboAsMenu) in place of the control's own list.
    void subclassForMenu() const;

    // List boxes.
    void listInit() { set(0, 0); }
    void listBind(platform::HWND dialog, INT16 id) { set(dialog, id); }
    LONG listResetContent() const { return send(platform::LB_RESETCONTENT, 0, 0); }
    LONG listDeleteString(WORD index) const { return send(platform::LB_DELETESTRING, index, 0); }
    LONG listSetHorizontalExtent(WORD width) const {
        return send(platform::LB_SETHORIZONTALEXTENT, width, 0);
    }
    LONG listGetCurSel() const { return send(platform::LB_GETCURSEL, 0, 0); }
    LONG listSetCurSel(WORD index) const { return send(platform::LB_SETCURSEL, index, 0); }
    LONG listGetItemData(WORD index) const { return send(platform::LB_GETITEMDATA, index, 0); }
    LONG listSetItemData(WORD index, DWORD data) const {
        return send(platform::LB_SETITEMDATA, index, static_cast<LONG>(data));
    }
    LONG listGetCount() const { return send(platform::LB_GETCOUNT, 0, 0); }
    LONG listAddString(const std::string& text) const;
    // The data is set only when the text was taken.
    void listAddStringWithData(const std::string& text, std::int16_t data) const;
    // Selects the first item whose data, taken as 16 bits, is the value; the selection stays
    // when none is.
    void listSelectData(std::int16_t data) const;
    // Select or delete the first item of exactly the text; the walk stops at the first item
    // whose text cannot be read.
    void listSelectText(const std::string& text) const;
    void listDeleteText(const std::string& text) const;
    // The selection's data as 16 bits; -1 without a selection.
    std::int16_t listSelectedData() const;
    bool listSelectedText(std::string& text) const;
    // The item's text, of any length; false when the item has none.
    bool listItemText(WORD index, std::string& text) const {
        return itemText(platform::LB_GETTEXTLEN, platform::LB_GETTEXT, index, text);
    }
    bool comboItemText(WORD index, std::string& text) const {
        return itemText(platform::CB_GETLBTEXTLEN, platform::CB_GETLBTEXT, index, text);
    }

    platform::HWND dialog() const { return dialog_; }
    INT16 id() const { return id_; }
    platform::HWND window() const { return platform::GetDlgItem(dialog_, id_); }

private:
    LONG send(UINT message, WORD wParam, LONG lParam) const {
        return platform::SendDlgItemMessage(dialog_, id_, message, wParam, lParam);
    }
    LONG addText(UINT message, const std::string& text, WORD wParam = 0) const;
    // The text of the item through the length and text messages; false when either fails.
    bool itemText(UINT lengthMessage, UINT textMessage, WORD index, std::string& text) const;
    // The index of the first combo item carrying the data, -1 when none.
    LONG findComboData(DWORD data) const;
    // The index of the first item of exactly the text in the list box, -1 when none.
    LONG findListText(const std::string& text) const;

    platform::HWND dialog_ = 0;
    INT16 id_ = 0;
};
