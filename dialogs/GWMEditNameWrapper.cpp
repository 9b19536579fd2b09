/*
 * Keeps a watermark list, its New and Delete buttons and a text edit in step with the feature's
 * working copy. onMessage sends each command or key to a handler, which changes the feature and
 * then refreshes the controls from it. The edit state steers this: 0 stands for the none entry, 1
 * follows New, 2 a typed new watermark, 3 a stored one and 4 a stored one that was changed. States
 * 1, 2 and 4 hold work not yet committed.
 */
#include "dialogs/GWMEditNameWrapper.h"

#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

using namespace platform;

namespace {

constexpr std::int16_t kListHelpId = 510;
constexpr std::int16_t kNewHelpId = 511;
constexpr std::int16_t kDeleteHelpId = 512;
constexpr std::int16_t kTextHelpId = 521;
constexpr std::int32_t kListGroupId = 5001;
constexpr std::int32_t kTextGroupId = 5005;

constexpr UINT kNoneText = 11060;
constexpr UINT kUntitled = 11029;
constexpr UINT kDeleteQuestion = 13600;
constexpr UINT kWarningCaption = 13601;
constexpr UINT kReservedMessage = 13602;

constexpr WORD kUpKey = 0x26;
constexpr WORD kDownKey = 0x28;
constexpr WORD kTextLimit = 255;

constexpr std::size_t kList = 0;
constexpr std::size_t kNew = 1;
constexpr std::size_t kDelete = 2;
constexpr std::size_t kText = 3;

std::string withoutTrailingBlanks(std::string text) {
    // For a text of blanks alone find_last_not_of gives npos, npos + 1 wraps to 0 and everything
    // is erased; "ab  " keeps its first two characters.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

} // namespace

const GWrapper::ControlEntry GWMEditNameWrapper::kControls[] = {{kListId, kListHelpId},
                                                                {kNewId, kNewHelpId},
                                                                {kDeleteId, kDeleteHelpId},
                                                                {kTextId, kTextHelpId},
                                                                {kListGroupId, 0},
                                                                {kTextGroupId, 0},
                                                                {0, 0}};

GWMEditNameWrapper::GWMEditNameWrapper(GGuardian& owner)
    : GWrapper(&feature_, kControls), feature_(owner) {}

void GWMEditNameWrapper::onAttached() {
    list_.listBind(dialogWindow(), static_cast<INT16>(controlId(kList)));
    word_ = 0;
    SendMessage(controlWindow(kText), EM_LIMITTEXT, kTextLimit, 0);
}

void GWMEditNameWrapper::fillList() {
    list_.listResetContent();
    const std::string none = resourceString(kNoneText);
    std::string name;
    std::int16_t unmarked = 0;
    feature_.restartIteration();
    while (feature_.nextWatermark(name, unmarked) != 0) {
        // The item data is 1 just for a named watermark whose unmarked value is non-zero; the none
        // entry gets 0, as does the working copy added below.
        list_.listAddStringWithData(name.empty() ? none : name,
                                    static_cast<std::int16_t>(!name.empty() && unmarked != 0));
    }
    const std::int16_t state = feature_.editState();
    // A changed watermark would otherwise appear twice: its stored name is taken out here and its
    // working name is added below.
    if (state == 4) {
        std::string selected;
        feature_.selectedName(selected);
        list_.listDeleteText(selected);
    }
    std::string working;
    feature_.workingName(working);
    if ((state == 1 || state == 2 || state == 4) && !working.empty()) {
        list_.listAddStringWithData(working, 0);
    }
}

std::int16_t GWMEditNameWrapper::updateControls(std::int16_t force) {
    // Unforced calls leave the list's items alone; the selection and the edit then follow only
    // when the name has changed.
    if (force != 0) {
        fillList();
    }
    if (force != 0 || feature_.nameChanged()) {
        std::string name;
        std::string text;
        feature_.workingName(name);
        feature_.workingText(text);
        list_.listSelectText(name.empty() ? text : name);
        // Setting an edit's text raises EN_CHANGE; onTextChange finds it equal to the working text
        // and does not retype it.
        GDlgItem(dialogWindow(), static_cast<INT16>(controlId(kText))).setTextIfChanged(text);
    }
    // The refresh flag stays 0 when a locked working copy leaves early, and becomes 1 at the
    // normal end.
    feature_.setDialogRefreshFlag(0);
    const std::int16_t state = feature_.editState();
    if (feature_.isWorkingLocked() != 0) {
        // For a locked working copy the two controls are disabled only under this host option;
        // without it they stay as they were.
        if (feature_.owner().hostOption8() != 0) {
            enableControl(kDelete, 0);
            enableControl(kText, 0);
        }
        return 1;
    }
    if (state != 0) {
        enableControl(kDelete, 1);
        enableControl(kText, 1);
    }
    // Typing in state 0 starts a new watermark, for which a full list has no room. updateState
    // keeps the same rule.
    if (feature_.isListFull() != 0 && state == 0) {
        enableControl(kText, 0);
    }
    feature_.setDialogRefreshFlag(1);
    return 1;
}

void GWMEditNameWrapper::updateState() {
    const std::int16_t edited = feature_.editState() != 0 ? 1 : 0;
    enableControl(kDelete, edited);
    if (feature_.isListFull() == 0) {
        enableControl(kNew, 1);
    } else {
        enableControl(kNew, 0);
        enableControl(kText, edited);
    }
}

std::string GWMEditNameWrapper::editText() const {
    std::string text;
    GDlgItem(dialogWindow(), static_cast<INT16>(controlId(kText))).getText(text);
    if (text.size() > kTextLimit) {
        text.resize(kTextLimit);
    }
    return text;
}

void GWMEditNameWrapper::editSelected() {
    std::string text;
    list_.listSelectedText(text);
    feature_.selectWatermark(text);
    feature_.beginEditing();
    updateControls(0);
}

std::int16_t GWMEditNameWrapper::onArrowKey(WORD key) {
    const LONG current = list_.listGetCurSel();
    const LONG count = list_.listGetCount();
    if (key == kUpKey) {
        list_.listSetCurSel(static_cast<WORD>(current == LB_ERR ? count - 1 : current - 1));
    } else if (key == kDownKey) {
        // Down wraps at the end: in a list of 4, index 1 goes to 2 and 3 goes to 0. With nothing
        // selected it goes to index 1.
        const LONG next = current == LB_ERR ? 1 : current == count - 1 ? 0 : current + 1;
        list_.listSetCurSel(static_cast<WORD>(next));
    } else {
        return 1;
    }
    // Setting the selection from code raises no LBN_SELCHANGE, so the watermark edited has to be
    // switched here.
    editSelected();
    return 1;
}

void GWMEditNameWrapper::onDelete() {
    const std::string question = resourceString(kDeleteQuestion);
    const std::string caption = resourceString(kWarningCaption);
    if (messageBox(question.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OKCANCEL) != IDOK) {
        return;
    }
    feature_.deleteSelected();
    // The state is cleared before editing begins again, so that a pending state of the deleted
    // watermark is not carried over.
    feature_.setEditState(0);
    feature_.beginEditing();
    // Forced, because the list still holds the deleted entry.
    updateControls(1);
    SetFocus(controlWindow(kList));
}

void GWMEditNameWrapper::onNew() {
    // Pending work is stored first, as the lines below overwrite the working copy.
    feature_.commitWorkingCopy();
    feature_.setEditState(1);
    // The text goes in before setWorkingName, which takes no argument and lets the name follow the
    // text.
    feature_.setWorkingText(resourceString(kUntitled));
    feature_.setWorkingName();
    feature_.markWorkingCopy();
    updateControls(1);
}

void GWMEditNameWrapper::retype(const std::string& text, bool advanceState) {
    // Read before the setters run, so that the step below rests on the state at entry.
    const std::int16_t state = feature_.editState();
    feature_.setWorkingText(text);
    feature_.setWorkingName();
    feature_.markWorkingCopy();
    // Typing turns 0 or 1 into 2, and 3 into 4; 2 and 4 stay. onTextDone passes false, so its
    // trimming changes the text but not the state.
    if (advanceState && (state == 0 || state == 1)) {
        feature_.setEditState(2);
    } else if (advanceState && state == 3) {
        feature_.setEditState(4);
    }
    // The list may still show the name from before this change, so it is refilled; that drops the
    // selection, which is then set again by name.
    fillList();
    std::string name;
    feature_.workingName(name);
    list_.listSelectText(name);
}

std::int16_t GWMEditNameWrapper::onTextChange() {
    const std::string text = editText();
    std::string working;
    feature_.workingText(working);
    if (text == working) {
        // After New the placeholder text is selected whole, so the first key typed replaces it.
        // Win16 packs the range into lParam: start 0 in the low word, end 0xFFFF, meaning the end
        // of the text, in the high word.
        if (feature_.editState() == 1) {
            SendMessage(controlWindow(kText), EM_SETSEL, 0, static_cast<LONG>(0xFFFF0000u));
            SetFocus(controlWindow(kText));
        }
        return 1;
    }
    // The reserved text is not refused while typing, since a longer text may begin with it. The
    // working copy is left alone and the flag makes onTextDone give the warning.
    if (withoutTrailingBlanks(text) == resourceString(kNoneText)) {
        reservedText_ = 1;
        return 1;
    }
    reservedText_ = 0;
    retype(text, true);
    return 1;
}

std::int16_t GWMEditNameWrapper::onTextDone() {
    // Trailing blanks are cut here and not at each change, because typing "Draft copy" passes
    // through "Draft " on the way.
    const std::string text = withoutTrailingBlanks(editText());
    if (reservedText_ != 0) {
        const std::string message = resourceString(kReservedMessage);
        const std::string caption = resourceString(kWarningCaption);
        messageBox(message.c_str(), caption.c_str(), MB_ICONEXCLAMATION);
        reservedText_ = 0;
        return 0;
    }
    std::string working;
    feature_.workingText(working);
    if (text != working) {
        retype(text, false);
    }
    return 1;
}

std::int16_t GWMEditNameWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (message == WM_VKEYTOITEM) {
        return onArrowKey(wParam);
    }
    if (message != WM_COMMAND) {
        return 0;
    }
    const WORD code = static_cast<WORD>(static_cast<DWORD>(lParam) >> 16);
    if (wParam == static_cast<WORD>(controlId(kDelete)) && code == BN_CLICKED) {
        onDelete();
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kNew)) && code == BN_CLICKED) {
        onNew();
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kList)) && code == LBN_SELCHANGE) {
        const std::int16_t state = feature_.editState();
        // Pending work is stored before editSelected moves the feature to the newly chosen
        // watermark; with an empty edit it is not stored.
        if ((state == 1 || state == 2 || state == 4) && !editText().empty()) {
            feature_.commitWorkingCopy();
        }
        editSelected();
        return 1;
    }
    if (wParam == static_cast<WORD>(controlId(kText))) {
        if (code == EN_CHANGE) {
            return onTextChange();
        }
        if (code == EN_KILLFOCUS) {
            return onTextDone();
        }
    }
    return 0;
}
