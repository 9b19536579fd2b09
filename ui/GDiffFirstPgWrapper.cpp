/*
 * Keeps a check box in step with its option and moves the source and paper-type controls to suit
 * it. updateState picks the control to start from, and arrangeControls places the rest through a
 * chain of moveBelow calls. Each call reads the current position of its anchor, so an anchor must
 * be moved before the controls that hang from it.
 */
#include "ui/GDiffFirstPgWrapper.h"

#include "platform/win16/Dialogs.h"
#include "ui/GDiffFirstPgFeature.h"

using namespace platform;

const GWrapper::ControlEntry GDiffFirstPgWrapper::kControls[] = {{11586, 214}, {11555, -1}, {0, 0}};

namespace {

constexpr std::int16_t kCoversBox = 11554;
constexpr std::int16_t kOwnBox = 11586;
constexpr std::int16_t kSourceLabel = 11583;
constexpr std::int16_t kSourceList = 11584;
constexpr std::int16_t kSourceHelp = 12138;
constexpr std::int16_t kTypeLabel = 11581;
constexpr std::int16_t kTypeHelp = 11585;
constexpr std::int16_t kTypeList = 11582;

} // namespace

GDiffFirstPgWrapper::GDiffFirstPgWrapper(GDiffFirstPgFeature* feature, const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GDiffFirstPgWrapper::~GDiffFirstPgWrapper() {
    delete feature_;
}

void GDiffFirstPgWrapper::readControls() {
    feature_->setValue(IsDlgButtonChecked(dialogWindow(), INT16(controlId(0))) != 0 ? 1 : 0);
}

std::int16_t GDiffFirstPgWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    feature_->clearPageSelectionWhenOff();
    CheckDlgButton(dialogWindow(), INT16(controlId(0)), feature_->value() == 1 ? 1 : 0);
    return 1;
}

void GDiffFirstPgWrapper::updateState() {
    applyState(feature_->uiState());
    // Repeated here because updateControls returns early when nothing has changed.
    feature_->clearPageSelectionWhenOff();
    arrangeControls(feature_->value() != 0 ? kCoversBox : kOwnBox);
}

void GDiffFirstPgWrapper::arrangeControls(std::int16_t anchor) {
    moveBelow(kSourceLabel, anchor, 16);
    // The list and the help button share the label as anchor and the same gap, so their tops line
    // up. Gaps run from top to top, so each has to cover the anchor's own height.
    moveBelow(kSourceList, kSourceLabel, 12);
    moveBelow(kSourceHelp, kSourceLabel, 12);
    moveBelow(kTypeLabel, kSourceList, 16);
    moveBelow(kTypeHelp, kTypeLabel, 12);
    moveBelow(kTypeList, kTypeLabel, 12);
}

void GDiffFirstPgWrapper::moveBelow(std::int16_t control, std::int16_t anchor, std::int16_t gap) {
    const HWND dialog = dialogWindow();
    // MapDialogRect scales the bottom edge by the vertical dialog unit: with a base unit 16 pixels
    // high, a gap of 16 becomes 32 pixels.
    RECT converted{0, 0, 0, gap};
    MapDialogRect(dialog, &converted);
    WINDOWPLACEMENT own;
    WINDOWPLACEMENT below;
    const HWND moved = GetDlgItem(dialog, control);
    // A control missing from the dialog gives a null window, for which the placement call fails,
    // so nothing is moved.
    if (GetWindowPlacement(moved, &own) == FALSE16 ||
        GetWindowPlacement(GetDlgItem(dialog, anchor), &below) == FALSE16) {
        return;
    }
    const RECT& at = own.rcNormalPosition;
    MoveWindow(moved, at.left, INT16(below.rcNormalPosition.top + converted.bottom),
               INT16(at.right - at.left), INT16(at.bottom - at.top), TRUE16);
}
