/*
 * Runs a modal notice from a resource module and records whether the user still wants to see it.
 * doModal files the object in the far reference table and passes that reference to the dialog as
 * its init parameter, through which messages reach dialogProc. WM_INITDIALOG fills the controls
 * and starts the timer; WM_DESTROY stops it and reads the check box into the flag that showFlag
 * reports after the run.
 */
#include "dialogs/GTimedDialog.h"

#include "dialogs/DialogObjectProcedure.h"
#include "driver/GOSServicesFactory.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/UIHelpers.h"

#include <utility>

using namespace platform;

namespace {
// A text control's background colour (lParam).
constexpr UINT kSetBackgroundColor = 0x443;
constexpr std::size_t kWeightOffset = 8;
constexpr std::size_t kQualityOffset = 16;
constexpr std::uint16_t kBoldWeight = 700;
constexpr BYTE kProofQuality = 2;
constexpr WORD kCloseCommand = 8;
constexpr WORD kHelpCommand = 998;
} // namespace

GTimedDialog::GTimedDialog(std::uint16_t templateId, std::uint16_t timeValue,
                           std::array<std::string, 5> texts)
    : templateId_(templateId), timeValue_(timeValue), texts_(std::move(texts)) {}

GTimedDialog::~GTimedDialog() {
    if (boldFont_ != 0) {
        DeleteObject(boldFont_);
    }
}

std::int16_t GTimedDialog::doModal(HWND parent, const std::string& resourceModule) {
    // Without a driver instance the low 16 bits of the services' handle are taken;
    // MakeProcInstance below needs the instance.
    if (driverInstance() == 0) {
        if (GOSServicesFactory* services = GOSServicesFactory::instance()) {
            setDriverInstance(HANDLE16(services->instanceHandle() & 0xFFFF));
        }
    }
    // Nothing is registered or disabled yet, so this exit has nothing to undo.
    if (loadResourceModule(resourceModule) == 0) {
        return -1;
    }
    const ScopedFarReference self(this, kDialogObjectKind, 0);
    const DLGPROC procedure =
        MakeProcInstance(&dialogObjectProcedure<GTimedDialog, kDialogObjectKind>, driverInstance());
    EnableWindow(parent, FALSE16);
    const std::int16_t result =
        DialogBoxParam(resourceInstance(), templateId_, parent, procedure, self.lParam());
    // The procedure instance and the resource module are in use as long as the dialog runs, so
    // they are given up only after DialogBoxParam has returned.
    EnableWindow(parent, TRUE16);
    FreeProcInstance(procedure);
    freeResourceModule();
    return result;
}

void GTimedDialog::initialise(HWND window) {
    SetDlgItemText(window, kTextIds[0], texts_[0].c_str());
    captionFont_ = HANDLE16(SendDlgItemMessage(window, kTextIds[0], WM_GETFONT, 0, 0));
    // A control that answers 0 uses the system font; there is then no font to copy and the bold
    // controls keep theirs.
    if (captionFont_ != 0) {
        BYTE logical[kLogFontSize] = {};
        if (GetObject(captionFont_, INT16(kLogFontSize), logical) > 0) {
            // The weight is or-ed in, not assigned: 700 stays 700, while a normal 400 becomes 956.
            kitEncodeU16(logical + kWeightOffset,
                         std::uint16_t(kitDecodeU16(logical + kWeightOffset) | kBoldWeight));
            logical[kQualityOffset] = kProofQuality;
            boldFont_ = CreateFontIndirect(logical, kLogFontSize);
        }
        if (boldFont_ != 0) {
            // WM_SETFONT does not hand the font over to the control, so boldFont_ has to outlive
            // the window and is deleted by the destructor.
            for (const INT16 id : kBoldIds) {
                SendDlgItemMessage(window, id, WM_SETFONT, boldFont_, 0);
            }
        }
    }
    for (const INT16 id : {INT16(11545), INT16(11543), INT16(11542)}) {
        SendDlgItemMessage(window, id, kSetBackgroundColor, 0, LONG(GetSysColor(COLOR_BTNFACE)));
    }
    for (const std::size_t text : {1, 4, 3, 2}) {
        SetDlgItemText(window, kTextIds[text], texts_[text].c_str());
    }
    openedAt_ = GetTickCount();
    SetTimer(window, kTimerId, timeValue_, nullptr);
}

std::int16_t GTimedDialog::dialogProc(HWND window, UINT message, WORD wParam, LONG) {
    switch (message) {
    case WM_INITDIALOG:
        initialise(window);
        return 1;
    case WM_DESTROY:
        KillTimer(window, kTimerId);
        // Child windows still exist while their parent handles WM_DESTROY, so the box can be read
        // here whichever button closed the dialog.
        if (const HWND box = GetDlgItem(window, kDontShowId);
            box != 0 && SendMessage(box, BM_GETCHECK, 0, 0) != 0) {
            showFlag_ = 0;
        }
        return 1;
    case WM_COMMAND:
        // The command id becomes the result of doModal: 1 for OK, 2 for Cancel, 8 for
        // kCloseCommand.
        if (wParam == WORD(IDOK) || wParam == WORD(IDCANCEL) || wParam == kCloseCommand) {
            EndDialog(window, INT16(wParam));
        } else if (wParam == kHelpCommand) {
            WinHelp(window, helpFile_.c_str(), HELP_CONTEXT, kHelpTopic);
        }
        return 1;
    default:
        return 0;
    }
}
