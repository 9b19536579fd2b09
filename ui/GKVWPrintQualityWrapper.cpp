/*
 * Shows the quality choice as radio buttons and passes the user's pick back to the feature as a
 * choice number. In both classes readControls turns the checked button into a choice and applies
 * it, updateControls asks the feature which choice the live settings amount to and checks that
 * button, and updateState enables or disables the custom button by the lock. The second class also
 * rearranges the dialog, since it has two choices in a layout with three buttons.
 */
#include "ui/GKVWPrintQualityWrapper.h"

#include "platform/win16/Dialogs.h"
#include "ui/GKVWPrintQualityFeature.h"
#include "ui/UIHelpers.h"

#include <string>

using namespace platform;

// The methods address rows by position. CheckRadioButton clears the whole id range from the first
// to the last button, so 3031 to 3033 must hold nothing but these buttons.
const GWrapper::ControlEntry GKVWPrintQualityWrapper::kControls[] = {
    {3031, 310}, {3032, 315}, {3033, 312}, {3010, -1}, {3030, -1}, {0, 0}};
// The custom button is row 1 here, not 2, as 3032 has no row.
const GWrapper::ControlEntry GKVWPQWrapperPCL5::kControls[] = {
    {3031, 311}, {3033, 312}, {3010, -1}, {3030, -1}, {0, 0}};

namespace {

constexpr UINT kBestLabel = 7083;
constexpr UINT kDefaultLabel = 7082;
constexpr INT16 kMiddleButton = 3032;
constexpr std::size_t kLabelLimit = 128;
// The custom button's top below the first button's, in dialog units.
constexpr INT16 kCustomButtonOffset = 12;

bool checked(HWND dialog, std::int32_t id) {
    return IsDlgButtonChecked(dialog, static_cast<INT16>(id)) != 0;
}

// The string, when it has text, becomes the control's.
void labelWith(HWND dialog, std::int32_t id, UINT text) {
    std::string label;
    if (loadResourceString(text, label) > 0) {
        setDlgItemTextIfChanged(dialog, static_cast<INT16>(id), label.c_str());
    }
}

// The control's rectangle in its dialog's client area.
RECT clientRectangle(HWND dialog, HWND control) {
    RECT rectangle;
    GetWindowRect(control, &rectangle);
    // GetWindowRect answers in screen coordinates, while MoveWindow takes a child's place in its
    // parent's client area.
    POINT topLeft{rectangle.left, rectangle.top};
    POINT bottomRight{rectangle.right, rectangle.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

} // namespace

GKVWPrintQualityWrapper::GKVWPrintQualityWrapper(GKVWPrintQualityFeature* feature,
                                                 const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GKVWPrintQualityWrapper::~GKVWPrintQualityWrapper() = default;

void GKVWPrintQualityWrapper::readControls() {
    std::int16_t choice = 2;
    if (checked(dialogWindow(), controlId(0))) {
        choice = 0;
    } else if (checked(dialogWindow(), controlId(1))) {
        choice = 1;
    }
    feature_->applyChoice(choice);
}

std::int16_t GKVWPrintQualityWrapper::updateControls(std::int16_t force) {
    std::int16_t shown = 0;
    if (force != 0 || feature_->settingsChanged() != 0) {
        const std::int16_t choice = feature_->currentChoice();
        const std::size_t entry = choice == 0 ? 0 : (choice == 1 ? 1 : 2);
        CheckRadioButton(dialogWindow(), static_cast<INT16>(controlId(0)),
                         static_cast<INT16>(controlId(2)), static_cast<INT16>(controlId(entry)));
        shown = 1;
    }
    std::string label;
    // Going through 16 unsigned bits keeps ids above 32767 intact: 40000 comes back as -25536 and
    // would otherwise be sign-extended.
    loadResourceString(static_cast<UINT>(static_cast<std::uint16_t>(feature_->profileLabelId())),
                       label);
    setDlgItemTextIfChanged(dialogWindow(), static_cast<INT16>(controlId(1)),
                            label.substr(0, kLabelLimit).c_str());
    labelWith(dialogWindow(), controlId(0), kBestLabel);
    return shown;
}

void GKVWPrintQualityWrapper::updateState() {
    applyState(feature_->uiState());
    // Comes after applyState so that the lock has the last word on this button.
    enableControl(2, feature_->customLock() != 1 ? 1 : 0);
}

GKVWPQWrapperPCL5::GKVWPQWrapperPCL5(GKVWDefCustPrintQualityFeature* feature,
                                     const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GKVWPQWrapperPCL5::~GKVWPQWrapperPCL5() = default;

void GKVWPQWrapperPCL5::readControls() {
    feature_->applyChoice(checked(dialogWindow(), controlId(0)) ? 0 : 1);
}

std::int16_t GKVWPQWrapperPCL5::updateControls(std::int16_t force) {
    // Set before the early return, so the label is refreshed even when no setting changed.
    labelWith(dialogWindow(), controlId(0), kDefaultLabel);
    if (force == 0 && feature_->settingsChanged() == 0) {
        return 0;
    }
    const auto first = static_cast<INT16>(controlId(0));
    const auto custom = static_cast<INT16>(controlId(1));
    CheckRadioButton(dialogWindow(), first, custom,
                     feature_->currentChoice() == 0 ? first : custom);
    return 1;
}

void GKVWPQWrapperPCL5::updateState() {
    applyState(feature_->uiState());
    enableControl(1, feature_->customLock() != 1 ? 1 : 0);
    const HWND dialog = dialogWindow();
    const RECT first = clientRectangle(dialog, controlWindow(0));
    const RECT custom = clientRectangle(dialog, controlWindow(1));
    // MapDialogRect turns 12 dialog units into pixels by the dialog's font: with a vertical base
    // of 16 it gives 12 * 16 / 8 = 24, so a default button at 50 puts this one at 74. Measuring
    // from the default button keeps repeated calls from moving it further.
    RECT offset{0, 0, 0, kCustomButtonOffset};
    MapDialogRect(dialog, &offset);
    MoveWindow(controlWindow(1), custom.left, static_cast<INT16>(first.top + offset.bottom),
               static_cast<INT16>(custom.right - custom.left),
               static_cast<INT16>(custom.bottom - custom.top), TRUE16);
    ShowWindow(GetDlgItem(dialog, kMiddleButton), SW_HIDE);
}
