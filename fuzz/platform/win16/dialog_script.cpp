// Runs a script of user actions, one a line, over two of the driver's dialogs: the watermark
// details (lists, combo boxes, edits with up-downs, radio buttons, an owner-drawn picture) and,
// opened from its "New" button, the effects page (a scroll bar, check boxes); its "Delete"
// button opens a popup menu. The input's first byte says whether the procedure ends its dialog
// on IDCANCEL (else the run ends it with -1 and a script error), the rest is the script.
// Checked: nothing crashes or hangs; after the run no modal dialog is open and every far
// reference the messages made has ended.
#include "platform/win16/Controls.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/Timers.h"
#include "resources/ResourceModule.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

HANDLE16 resourceModule = 0;
bool endsOnCancel = false;
int depth = 0;

void addItems(platform::HWND dialog, INT16 id, UINT add, UINT setData) {
    for (const char* text : {"Poufne", "Kopia", "Projekt"}) {
        std::string copy = text;
        platform::ScopedFarReference reference(copy.data(), platform::kMessageTextKind,
                                               copy.size() + 1);
        const LONG at = platform::SendDlgItemMessage(dialog, id, add, 0, reference.lParam());
        platform::SendDlgItemMessage(dialog, id, setData, WORD(at), 7000 + at);
    }
}

BOOL procedure(platform::HWND dialog, UINT message, WORD wParam, LONG /*lParam*/) {
    using namespace platform;
    if (message == WM_INITDIALOG) {
        addItems(dialog, 5002, LB_ADDSTRING, LB_SETITEMDATA);
        addItems(dialog, 5012, CB_ADDSTRING, CB_SETITEMDATA);
        addItems(dialog, 6011, CB_ADDSTRING, CB_SETITEMDATA);
        SendDlgItemMessage(dialog, 5017, UDM_SETBUDDY, GetDlgItem(dialog, 5016), 0);
        SendDlgItemMessage(dialog, 5017, UDM_SETRANGE, 0, makeLong(100, 1));
        SetScrollRange(GetDlgItem(dialog, 6023), SB_CTL, 0, 50, FALSE16);
        SetTimer(dialog, 1, 700, nullptr);
        return TRUE16;
    }
    if (message == WM_TIMER) {
        MessageBox(dialog, "Czas", "Niezgodne opcje ", MB_YESNOCANCEL);
    }
    if (message != WM_COMMAND) {
        return FALSE16;
    }
    if (wParam == WORD(IDOK) || (wParam == WORD(IDCANCEL) && endsOnCancel)) {
        EndDialog(dialog, INT16(wParam));
    } else if (wParam == 5003 && depth < 2) {
        ++depth;
        DialogBoxParam(resourceModule, 6000, dialog, procedure, 0);
        --depth;
    } else if (wParam == 5004) {
        const HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 10, "Usu\xF1");
        TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, dialog, nullptr);
        DestroyMenu(menu);
    }
    return TRUE16;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::resetPlatform();
    resourceModule = platform::registerModule("PRINTRES.DLL", resources::resourceModuleImage());
    endsOnCancel = size > 0 && (data[0] & 1) != 0;
    const std::string_view script(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                                  size > 0 ? size - 1 : 0);
    std::vector<platform::ScriptAction> actions;
    std::size_t at = 0;
    while (at < script.size() && actions.size() < 64) {
        const std::size_t end = std::min(script.find('\n', at), script.size());
        std::string error;
        if (auto action = platform::parseScriptAction(script.substr(at, end - at), error)) {
            actions.push_back(*action);
        } else if (error.empty()) {
            std::abort(); // a refused line says why
        }
        at = end + 1;
    }
    platform::addScriptActions(actions);
    const std::size_t references = platform::FarReferenceTable::global().size();
    platform::DialogBoxParam(resourceModule, 5000, 0, procedure, 0);
    if (platform::topmostModalDialog() != 0 ||
        platform::FarReferenceTable::global().size() != references) {
        std::abort();
    }
    return 0;
}
