// The binding of one option model to the dialog controls that show it, listed in its control
// table: it fills the controls from the feature, takes the user's input back, and shows, hides,
// enables and disables them as the feature's state asks. Made before its dialog window
// exists, attached once it does, refreshed whenever the dialog asks. The base keeps its own
// copy of the table and does not own the feature (every concrete wrapper owns its own).
#pragma once

#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GFeature;

class GWrapper {
public:
    // One control of the wrapper and its help topic (0 or -1: none). A table ends with an
    // entry whose control id is 0; entry 0 is the main control.
    struct ControlEntry {
        std::int32_t controlId;
        std::int32_t helpId;
    };

    // The table is copied up to and including its terminating entry (null: an empty table).
    GWrapper(GFeature* feature, const ControlEntry* controls);
    GWrapper(const GWrapper&) = delete;
    GWrapper& operator=(const GWrapper&) = delete;
    virtual ~GWrapper();

    // Applies the feature's state, then refills the controls; what refilling answers.
    virtual std::int16_t refresh(std::int16_t force);
    // Non-zero when a setting may have changed: the base reads its controls on WM_COMMAND and
    // answers 1, 0 for anything else.
    virtual std::int16_t onMessage(UINT message, WORD wParam, LONG lParam);
    virtual void onAttached() {}
    virtual bool hasControlId(std::int16_t id) const;
    virtual bool ownsControlWindow(platform::HWND window) const;
    virtual bool isSame(const GWrapper& other) const { return this == &other; }
    // The copy, with its terminating entry.
    virtual const ControlEntry* controlTable() const { return controls_.data(); }
    // Shows the feature's value in the controls; with force 0 only after a change.
    virtual std::int16_t updateControls(std::int16_t force) = 0;
    // Takes the controls' state into the feature.
    virtual void readControls() = 0;
    // Applies the feature's state (as a rule applyState of its uiState).
    virtual void updateState() = 0;
    // 0 shown and enabled, 1 shown and disabled, 2 hidden; any other value changes nothing.
    virtual void applyState(std::int16_t state);
    // Each reaches every control only when the value differs from the one applied since the
    // dialog was attached.
    virtual void setEnabled(std::int16_t enabled);
    // Enables a control only while the wrapper is enabled and the sheet is not read-only;
    // disables it always.
    virtual void enableControl(std::size_t index, std::int16_t enable);
    virtual void setVisible(std::int16_t visible);
    // Shows a control only while the wrapper is visible; hides it always.
    virtual void showControl(std::size_t index, std::int16_t show);
    virtual platform::HWND dialogWindow() const { return dialog_; }

    // Stores the window, forgets the states applied, then onAttached.
    void setDialog(platform::HWND dialog);
    void resetStates();
    // The control id of the entry; 0 past the table.
    std::int32_t controlId(std::size_t index) const;
    // The number of entries before the terminating one.
    std::size_t controlCount() const { return controls_.size() - 1; }
    // A message box over the dialog (uiMessageBox); the button chosen.
    std::int16_t messageBox(const char* text, const char* caption, UINT type) const;

    GFeature* feature() const { return feature_; }
    std::int16_t visible() const { return visible_; }
    std::int16_t enabled() const { return enabled_; }

protected:
    // The window of the entry's control.
    platform::HWND controlWindow(std::size_t index) const;

private:
    platform::HWND dialog_ = 0;
    std::int16_t visible_ = 1;
    std::int16_t enabled_ = 1;
    std::int16_t visibleSet_ = 0;
    std::int16_t enabledSet_ = 0;
    std::vector<ControlEntry> controls_;
    GFeature* feature_;
};
