/*
 * Paints the button, answers its click and keeps the hand cursor over it. onAttached loads the
 * hand that onMessage uses, so it must run before the first message; until then the handle is 0.
 * The message id is asked for at the click, so the text follows the current restriction.
 */
#include "ui/GQMarkWrapper.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GQMarkFeature.h"
#include "ui/UIHelpers.h"

#include <optional>
#include <string>

using namespace platform;

GQMarkWrapper::GQMarkWrapper(GQMarkFeature* feature, const ControlEntry* controls,
                             std::int16_t kind)
    : GWrapper(feature, controls), feature_(feature), kind_(kind) {}

GQMarkWrapper::~GQMarkWrapper() {
    delete feature_;
}

// The class word belongs to the window class, so other windows of the button's class lose their
// class cursor too.
void GQMarkWrapper::onAttached() {
    hand_ = LoadCursor(resourceInstance(), kHandCursor);
    // Without a class cursor the system leaves the cursor to WM_SETCURSOR.
    SetClassWord(controlWindow(0), GCW_HCURSOR, 0);
    SetCursor(LoadCursor(0, IDC_ARROW));
}

std::int16_t GQMarkWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const WORD button = static_cast<WORD>(controlId(0));
    switch (message) {
    case WM_DRAWITEM: {
        const std::optional<DrawItem> record = drawItemOf(lParam);
        if (wParam != button || !record) {
            return 0;
        }
        // Kind 1 draws 11282, or 11283 while pressed; another kind draws 11280 or 11281.
        const UINT normal = kind_ == 1 ? kSecondPicture : kPicture;
        paintBitmapInWindow(record->item,
                            (record->itemState & ODS_SELECTED) != 0 ? normal + 1 : normal, 0, 0, 1);
        if ((record->itemState & ODS_FOCUS) != 0) {
            DrawFocusRect(record->dc, &record->rectangle);
        }
        return 0;
    }
    case WM_COMMAND:
        // In 16-bit Windows the high word of lParam is the notification code, and 0 is a click.
        if (wParam == button && static_cast<DWORD>(lParam) >> 16 == 0) {
            const std::string text = resourceString(static_cast<UINT>(feature_->messageId()));
            const std::string caption = resourceString(kCaptionId);
            messageBox(text.c_str(), caption.c_str(), MB_ICONINFORMATION);
            // The message box may leave another cursor behind, and WM_SETCURSOR comes only with
            // the next mouse movement.
            SetCursor(hand_);
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(hand_);
        return 0;
    default:
        return 0;
    }
}

void GQMarkWrapper::updateState() {
    applyState(feature_->uiState());
}
