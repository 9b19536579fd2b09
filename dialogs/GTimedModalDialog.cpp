/*
 * Adds a time limit and a stored don't-show-again choice to a modal dialog. The settings value is
 * read at WM_INITDIALOG and may end the dialog at once; otherwise a periodic timer compares the
 * time passed with the limit. WM_DESTROY writes 0 back when the box is ticked. Messages not
 * finished here go on to the base procedure.
 */
#include "dialogs/GTimedModalDialog.h"

#include "platform/win16/Dialogs.h"
#include "platform/win16/Timers.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GGuardian.h"
#include "ui/GSettingsAccessor.h"

using namespace platform;

GTimedModalDialog::GTimedModalDialog(std::uint16_t templateId, GGuardian& owner,
                                     std::int16_t timeout, std::int32_t showKey,
                                     std::int16_t unused, std::uint16_t helpContext)
    : GModalDialog(templateId, owner, unused, helpContext), showKey_(showKey), timeout_(timeout) {}

GTimedModalDialog::~GTimedModalDialog() = default;

std::int16_t GTimedModalDialog::timedDialogProc(HWND window, UINT message, WORD wParam,
                                                LONG lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        std::int32_t show = 1;
        // A value that cannot be read counts as show, whatever the failed call left in the
        // variable.
        if (!owner().settingsAccessor().getInt(showKey_, show)) {
            show = 1;
        }
        if (show == 0) {
            EndDialog(window, 1);
        } else {
            openedAt_ = GetTickCount();
            SetTimer(window, kTimerId, kTimerPeriod, nullptr);
        }
        break;
    }
    case WM_DESTROY:
        KillTimer(window, kTimerId);
        if (const HWND box = GetDlgItem(window, kDontShowId);
            box != 0 && SendMessage(box, BM_GETCHECK, 0, 0) != 0) {
            owner().settingsAccessor().setInt(showKey_, 0);
        }
        break;
    case WM_COMMAND:
        if (endsWithCommand(message, wParam, lParam)) {
            return 0;
        }
        break;
    case WM_TIMER: {
        lastTick_ = GetTickCount();
        // The clock wraps: the unsigned difference is the time passed.
        const auto elapsed = static_cast<std::int32_t>((lastTick_ - openedAt_) / 1000.0);
        // Elapsed time is cut to whole seconds: with a limit of 5, a tick at 4900 ms gives 4 and
        // waits, and the first tick from 5000 ms on closes the dialog. A limit of 0 closes it on
        // the first tick.
        if (timeout_ <= elapsed) {
            EndDialog(window, 1);
        }
        return 0;
    }
    default:
        break;
    }
    return GDialogBox::dialogProc(message, wParam, lParam);
}
