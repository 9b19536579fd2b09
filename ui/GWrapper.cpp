/*
 * Keeps a dialog's controls in step with a feature: a refresh applies the state and then refills
 * the values, and WM_COMMAND takes the input back. The shown and enabled states are remembered, so
 * a repeated state does not touch the windows again. setDialog must run before anything that
 * reaches a control, since the windows are looked up in the stored dialog at each use.
 */
#include "ui/GWrapper.h"

#include "ui/GFeature.h"
#include "ui/UIHelpers.h"

using namespace platform;

GWrapper::GWrapper(GFeature* feature, const ControlEntry* controls) : feature_(feature) {
    // The terminator is copied too, because controlCount subtracts it: one control plus {0, 0}
    // gives size 2 and count 1.
    for (const ControlEntry* entry = controls; entry != nullptr; ++entry) {
        controls_.push_back(*entry);
        if (entry->controlId == 0) {
            break;
        }
    }
    // A null table still needs a terminator, or controlCount would wrap around from 0 - 1.
    if (controls_.empty()) {
        controls_.push_back(ControlEntry{0, 0});
    }
    resetStates();
}

GWrapper::~GWrapper() = default;

std::int16_t GWrapper::refresh(std::int16_t force) {
    updateState();
    return updateControls(force);
}

std::int16_t GWrapper::onMessage(UINT message, WORD, LONG) {
    // Neither the control id nor the notification code is looked at, so any command passed in
    // causes a read.
    if (message != WM_COMMAND) {
        return 0;
    }
    readControls();
    return 1;
}

bool GWrapper::hasControlId(std::int16_t id) const {
    // Widened without sign to match the table's 32-bit ids: an id of 40000 arrives here as -25536
    // and becomes 40000 again.
    const std::int32_t wanted = static_cast<std::uint16_t>(id);
    for (std::size_t i = 0; i < controlCount(); ++i) {
        if (controls_[i].controlId == wanted) {
            return true;
        }
    }
    return false;
}

bool GWrapper::ownsControlWindow(HWND window) const {
    // GetDlgItem gives null for a control the dialog lacks, so a null window would otherwise match
    // it.
    if (window == 0) {
        return false;
    }
    for (std::size_t i = 0; i < controlCount(); ++i) {
        if (controlWindow(i) == window) {
            return true;
        }
    }
    return false;
}

void GWrapper::applyState(std::int16_t state) {
    switch (state) {
    case 0:
        setVisible(1);
        setEnabled(1);
        break;
    case 1:
        setVisible(1);
        setEnabled(0);
        break;
    case 2:
        setVisible(0);
        setEnabled(0);
        break;
    default:
        break;
    }
}

void GWrapper::setEnabled(std::int16_t enabled) {
    // The set flag lets the first call through although enabled_ already starts as 1.
    if (enabled == enabled_ && enabledSet_ == 1) {
        return;
    }
    // Stored before the loop because enableControl reads it; with the old 0 still there, no
    // control would be enabled.
    enabled_ = enabled;
    enabledSet_ = 1;
    for (std::size_t i = 0; i < controlCount(); ++i) {
        enableControl(i, enabled);
    }
}

void GWrapper::enableControl(std::size_t index, std::int16_t enable) {
    // Bit 0 of the access flags: the whole sheet is read-only.
    if (feature_ != nullptr && (feature_->accessFlags() & 1) != 0) {
        enable = 0;
    }
    if (enable == 0 || enabled_ != 0) {
        EnableWindow(controlWindow(index), enable != 0 ? TRUE16 : FALSE16);
    }
}

void GWrapper::setVisible(std::int16_t visible) {
    if (visible == visible_ && visibleSet_ == 1) {
        return;
    }
    visible_ = visible;
    visibleSet_ = 1;
    for (std::size_t i = 0; i < controlCount(); ++i) {
        showControl(i, visible);
    }
}

void GWrapper::showControl(std::size_t index, std::int16_t show) {
    if (show == 0 || visible_ != 0) {
        ShowWindow(controlWindow(index), show != 0 ? static_cast<INT16>(SW_SHOW) : SW_HIDE);
    }
}

void GWrapper::setDialog(HWND dialog) {
    dialog_ = dialog;
    // Reset before onAttached, so that states applied from there are not forgotten.
    resetStates();
    onAttached();
}

void GWrapper::resetStates() {
    visible_ = 1;
    enabled_ = 1;
    visibleSet_ = 0;
    enabledSet_ = 0;
}

std::int32_t GWrapper::controlId(std::size_t index) const {
    return index < controls_.size() ? controls_[index].controlId : 0;
}

std::int16_t GWrapper::messageBox(const char* text, const char* caption, UINT type) const {
    return uiMessageBox(dialog_, text, caption, type);
}

HWND GWrapper::controlWindow(std::size_t index) const {
    return GetDlgItem(dialog_, static_cast<INT16>(controlId(index)));
}
