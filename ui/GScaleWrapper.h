// The scale of "Efekty": an edit field in percent with a horizontal scroll bar. The typed number
// is taken when the field loses the focus or the page is left, read unsigned and clamped; the
// bar steps by the range's step (a page by ten steps) and is clamped signed. The range is read
// once, when the wrapper is made. While the document is printed on another paper the field
// shows the scale that paper implies, without storing it.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GScaleFeature;

class GScaleWrapper : public GWrapper {
public:
    // Entries: 0 the edit, 1 its label, 2 the scroll bar.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GScaleWrapper(GScaleFeature* feature, const ControlEntry* controls);
    ~GScaleWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // Only while the edit is enabled: a disabled field shows a scale that is not the user's.
    void readControls() override;
    void updateState() override;
    // The thumb released past 390 goes to the maximum.
    virtual void clampThumb(std::int16_t& value);

    std::int16_t maximum() const { return maximum_; }
    std::int16_t minimum() const { return minimum_; }
    std::int16_t step() const { return step_; }
    std::int16_t pageStep() const { return pageStep_; }

private:
    GScaleFeature* feature_;
    std::int16_t maximum_;
    std::int16_t minimum_;
    std::int16_t step_;
    std::int16_t pageStep_;
};
