/*
 * Routes the messages of one dialog window to the wrappers of its controls and keeps what they
 * show in step with the guardian. dialogProc sorts the messages; those that may change an option
 * go through dispatchToControl or broadcast, which open a batch on owner_ and close it through
 * endChanges. The window must be set before WM_INITDIALOG arrives, because onInitDialog attaches
 * the wrappers to window_. Context help reads the merged array if buildHelpIdArray has made one,
 * and otherwise a table put together on the spot from one wrapper.
 */
#include "dialogs/GDialogBox.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GGuardian.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"

#include <new>
#include <vector>

using namespace platform;

namespace {

// Hands the pairs to the help system as its data, 32-bit little-endian values in a block filed
// for the span of the call.
void helpOverTable(HWND item, const std::string& file, UINT command, const std::int32_t* values,
                   std::size_t count) {
    // The count is of values, not of pairs: a table of two pairs and its end pair has 6 values and
    // takes 24 bytes.
    std::vector<std::uint8_t> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        kitEncodeU32(bytes.data() + i * 4, std::uint32_t(values[i]));
    }
    // Declared after the bytes, so the reference goes before the memory it names; both outlive the
    // WinHelp call, which gets the reference as its data argument.
    ScopedFarReference data(bytes.data(), GDialogBox::kHelpTableKind, bytes.size());
    WinHelp(item, file.c_str(), command, DWORD(data.lParam()));
}

// Callback of EnumChildWindows. The style is ORed in so that the child's other extended styles
// survive, and a nonzero answer keeps the enumeration going.
BOOL setRtlReading(HWND child, LONG) {
    SetWindowLong(child, GWL_EXSTYLE, GetWindowLong(child, GWL_EXSTYLE) | LONG(WS_EX_RTLREADING));
    return TRUE16;
}

} // namespace

GDialogBox::GDialogBox(std::uint16_t templateId, GGuardian& owner, std::int16_t,
                       std::uint16_t helpContext)
    : owner_(owner), templateId_(templateId), helpContext_(helpContext),
      helpFilePath_(owner.helpFilePath()) {}

GDialogBox::~GDialogBox() = default;

void GDialogBox::addWrapper(GWrapper* wrapper) {
    wrappers_.add(wrapper);
}

// A wrapper needs its dialog before it can refresh, hence setDialog first. These refreshes are
// unforced; WM_INITDIALOG follows them with a forced one once the constraints have run.
void GDialogBox::onInitDialog() {
    if (resourceModuleReadsRightToLeft()) {
        EnumChildWindows(window_, setRtlReading, 0);
    }
    for (const auto& wrapper : wrappers_) {
        wrapper->setDialog(window_);
        wrapper->refresh(0);
    }
}

void GDialogBox::refreshAll(std::int16_t force) {
    for (const auto& wrapper : wrappers_) {
        wrapper->refresh(force);
    }
}

std::int16_t GDialogBox::dispatchToControlId(std::int16_t id, UINT message, WORD wParam,
                                             LONG lParam) {
    return dispatchToControl(GetDlgItem(window_, id), message, wParam, lParam);
}

// The batch opens before the wrapper is looked up, so a control without one still passes through
// endChanges, which also deals with a guardian left dirty earlier. The wrapper's answer steers the
// refresh and is not handed back: the result is that of endChanges, 0.
std::int16_t GDialogBox::dispatchToControl(HWND control, UINT message, WORD wParam, LONG lParam) {
    owner_.beginChanges(window_);
    GWrapper* wrapper = findWrapperByWindow(control);
    const std::int16_t changed =
        wrapper != nullptr ? wrapper->onMessage(message, wParam, lParam) : 0;
    return endChanges(changed);
}

std::int16_t GDialogBox::broadcast(UINT message, WORD wParam, LONG lParam) {
    owner_.beginChanges(window_);
    std::int16_t changed = 0;
    for (const auto& wrapper : wrappers_) {
        // A bitwise OR does not stop at the first nonzero answer, so the wrappers after it get the
        // message too.
        changed = std::int16_t(changed | wrapper->onMessage(message, wParam, lParam));
    }
    return endChanges(changed);
}

// The flag is read again for the refresh, after propagate has run. With no change reported, only a
// flag of exactly 1 starts the constraints; a batch with changed 0 and flag 0 goes straight to its
// end.
std::int16_t GDialogBox::endChanges(std::int16_t changed) {
    if (changed != 0) {
        owner_.propagate(owner_.dirtyAtTopLevel());
        refreshAll(owner_.dirtyAtTopLevel());
    } else if (owner_.dirtyAtTopLevel() == 1) {
        owner_.propagate(1);
        refreshAll(1);
    }
    owner_.endChanges();
    owner_.setDirty(0);
    return 0;
}

void GDialogBox::showDialogHelp() const {
    WinHelp(window_, helpFilePath_.c_str(), HELP_CONTEXT, DWORD{helpContext_});
}

std::int16_t GDialogBox::dialogProc(UINT message, WORD wParam, LONG lParam) {
    switch (message) {
    case WM_SETCURSOR: {
        // For this message wParam is the window under the cursor. No batch is opened, and the
        // wrapper's own answer is returned, since Windows takes a nonzero one to mean that the
        // cursor has been set.
        GWrapper* wrapper = findWrapperByWindow(wParam);
        return wrapper != nullptr ? wrapper->onMessage(message, wParam, lParam) : 0;
    }
    case WM_DRAWITEM:
    case WM_COMMAND:
        // In both messages wParam carries the control id, so one test keeps the help button away
        // from the wrappers.
        if (wParam == kHelpButtonId) {
            showDialogHelp();
        } else {
            dispatchToControlId(std::int16_t(wParam), message, wParam, lParam);
        }
        return 0;
    case WM_VKEYTOITEM:
        broadcast(message, wParam, lParam);
        // Tells the list box that the key has been dealt with and that it should not move the
        // selection itself.
        return -2;
    case WM_NOTIFY: {
        const std::optional<NotifyHeader> header = notifyHeaderOf(lParam);
        // Without a readable header the code is 0, which matches none of the notifications below,
        // and the message ends with 0.
        const WORD code = header ? WORD(header->code) : 0;
        if (code == UDN_DELTAPOS) {
            dispatchToControlId(std::int16_t(wParam), message, wParam, lParam);
        } else if (code == PSN_SETACTIVE) {
            // Another dialog of the same guardian may have changed options while this page was in
            // the background, so the constraints run and the refresh is forced.
            owner_.propagate(1);
            refreshAll(1);
        } else if (code == PSN_KILLACTIVE) {
            broadcast(message, wParam, lParam);
        } else if (code == PSN_HELP) {
            showDialogHelp();
            return 1;
        }
        return 0;
    }
    case WM_HELP:
        if (const std::optional<HelpInfo> info = helpInfoOf(lParam)) {
            showContextHelp(info->item, HELP_WM_HELP);
        }
        return 0;
    case WM_CONTEXTMENU:
        // The wrapper sees a right click only when no help could be offered for the window in
        // wParam.
        if (showContextHelp(wParam, HELP_CONTEXTMENU) == 0) {
            dispatchToControl(wParam, message, wParam, lParam);
        }
        return 0;
    case WM_INITDIALOG:
        // The wrappers must be attached before the forced refresh can reach their controls. The
        // answer 1 lets Windows give the focus to the default control.
        onInitDialog();
        owner_.propagate(1);
        refreshAll(1);
        return 1;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The 16-bit scroll messages carry the scroll bar's window in the high word of lParam.
        dispatchToControl(highWord(lParam), message, wParam, lParam);
        return 0;
    default:
        // A disabled child lets its mouse messages fall through to the dialog, and
        // ChildWindowFromPoint finds such children too. For a point outside the children it gives
        // the dialog window itself.
        if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) {
            // The signed casts keep coordinates left of or above the client area negative: 0xFFFF
            // becomes -1, not 65535.
            const POINT point{INT16(lowWord(lParam)), INT16(highWord(lParam))};
            if (const HWND child = ChildWindowFromPoint(window_, point)) {
                dispatchToControl(child, message, wParam, lParam);
            }
        }
        return 0;
    }
}

// The merged array comes first and is used without asking whether it names a topic for the item.
// The 0 at the end is what lets WM_CONTEXTMENU go on to the wrapper.
std::int16_t GDialogBox::showContextHelp(HWND item, UINT command) {
    if (helpIds_ != nullptr) {
        helpOverTable(item, helpFilePath_, command, helpIds_.get(), helpIdCount_);
        return 1;
    }
    if (GWrapper* wrapper = findWrapperWithHelp(item)) {
        std::vector<std::int32_t> table;
        for (const GWrapper::ControlEntry* entry = wrapper->controlTable(); entry->controlId != 0;
             ++entry) {
            table.push_back(entry->controlId);
            table.push_back(entry->helpId);
        }
        table.insert(table.end(), {0, 0});
        helpOverTable(item, helpFilePath_, command, table.data(), table.size());
        return 1;
    }
    return 0;
}

GWrapper* GDialogBox::findWrapperByWindow(HWND window) const {
    for (const auto& wrapper : wrappers_) {
        if (wrapper->ownsControlWindow(window)) {
            return wrapper.get();
        }
    }
    return nullptr;
}

// Goes on past an owner whose table has no topic, unlike findWrapperByWindow, which stops at the
// first owner. Help ids 0 and -1 do not count as topics, so a table of {10, 0}, {11, -1} is passed
// over while {10, 0}, {11, 500} is taken.
GWrapper* GDialogBox::findWrapperWithHelp(HWND window) const {
    for (const auto& wrapper : wrappers_) {
        if (!wrapper->ownsControlWindow(window)) {
            continue;
        }
        for (const GWrapper::ControlEntry* entry = wrapper->controlTable(); entry->controlId != 0;
             ++entry) {
            if (entry->helpId != 0 && entry->helpId != -1) {
                return wrapper.get();
            }
        }
    }
    return nullptr;
}

// Has to run after the wrappers are added, since later ones are not merged in. Wrappers of 3 and 2
// controls give 6 pairs with the end pair, thus 12 values. The space comes from controlCount() but
// the fill walks each table to its zero id, so the two must agree. If the allocation fails,
// showContextHelp goes on using the tables of the single wrappers.
void GDialogBox::buildHelpIdArray() {
    std::size_t pairs = 1;
    for (const auto& wrapper : wrappers_) {
        pairs += wrapper->controlCount();
    }
    std::unique_ptr<std::int32_t[]> values(new (std::nothrow) std::int32_t[pairs * 2]);
    if (values == nullptr) {
        return;
    }
    std::size_t at = 0;
    for (const auto& wrapper : wrappers_) {
        for (const GWrapper::ControlEntry* entry = wrapper->controlTable(); entry->controlId != 0;
             ++entry) {
            values[at++] = entry->controlId;
            values[at++] = entry->helpId;
        }
    }
    values[at++] = 0;
    values[at++] = 0;
    helpIds_ = std::move(values);
    helpIdCount_ = at;
}
