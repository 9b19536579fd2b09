// A notice run modally like a detail dialog that is not shown at all while a settings value
// says so, closes itself after a number of seconds, and clears that value when the user ticks
// its don't-show-again box.
#pragma once

#include "dialogs/GModalDialog.h"

#include <cstdint>

class GTimedModalDialog : public GModalDialog {
public:
    static constexpr UINT kTimerId = 19283;
    static constexpr UINT kTimerPeriod = 250;
    // The don't-show-again box.
    static constexpr INT16 kDontShowId = 11530;

    GTimedModalDialog(std::uint16_t templateId, GGuardian& owner, std::int16_t timeout,
                      std::int32_t showKey, std::int16_t unused, std::uint16_t helpContext);
    ~GTimedModalDialog() override;

    virtual std::int16_t timedDialogProc(platform::HWND window, UINT message, WORD wParam,
                                         LONG lParam);

protected:
    std::int16_t modalMessage(platform::HWND window, UINT message, WORD wParam,
                              LONG lParam) override {
        return timedDialogProc(window, message, wParam, lParam);
    }

private:
    std::int32_t showKey_;
    std::int16_t timeout_;
    DWORD openedAt_ = 0;
    DWORD lastTick_ = 0;
};
