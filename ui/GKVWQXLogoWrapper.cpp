/*
 * Answers messages for one owner-drawn button: draw requests paint the bitmap or the focus
 * rectangle, and a click opens the dialog through the owned feature. Other controls are turned
 * away first by their id in wParam.
 */
#include "ui/GKVWQXLogoWrapper.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GKVWAboutFeature.h"
#include "ui/UIHelpers.h"

#include <optional>

using namespace platform;

const GWrapper::ControlEntry GKVWQXLogoWrapper::kControls[] = {{kButtonId, -1}, {0, 0}};

GKVWQXLogoWrapper::GKVWQXLogoWrapper(GKVWAboutFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GKVWQXLogoWrapper::~GKVWQXLogoWrapper() {
    delete feature_;
}

std::int16_t GKVWQXLogoWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    if (wParam != static_cast<WORD>(kButtonId)) {
        return 0;
    }
    if (message == WM_DRAWITEM) {
        const std::optional<DrawItem> record = drawItemOf(lParam);
        if (!record) {
            return 0;
        }
        if (record->itemAction == ODA_DRAWENTIRE) {
            paintBitmapInWindow(record->item, kLogoPicture, kLogoMask, 1, 2);
            return 1;
        }
        RECT focus = record->rectangle;
        focus.right = INT16(focus.left + kFocusWidth);
        // DrawFocusRect works by XOR, so the same call with the same rectangle both shows and
        // removes the mark.
        DrawFocusRect(record->dc, &focus);
        return 0;
    }
    // A high word of 0 is BN_CLICKED.
    if (message == WM_COMMAND && static_cast<DWORD>(lParam) >> 16 == 0) {
        feature_->showDialog(dialogWindow(), GKVWAboutFeature::kDialogId);
    }
    return 0;
}
