// The copies field of "Podstawy": an edit with an up-down control and two labels at one place,
// the singular one shown for one copy. The typed number is taken only when the field loses the
// focus, the page is left or an arrow is used; it is read unsigned and clamped to the range,
// which is read once when the wrapper is made.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>

class GCopiesFeature;

class GCopiesWrapper : public GWrapper {
public:
    // Entries: 0 the edit, 1 the up-down control, 2 the singular label, 3 the plural label, 4
    // the group box.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GCopiesWrapper(GCopiesFeature* feature, const ControlEntry* controls);
    ~GCopiesWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    // Takes a typed number first, then adds the delta and stores the value clamped (signed).
    virtual void stepBy(std::int16_t delta);

    // The singular label for 1, else the plural one.
    void showCountLabel(std::int16_t count);

    std::int16_t maximum() const { return maximum_; }
    std::int16_t minimum() const { return minimum_; }
    std::int16_t step() const { return step_; }

private:
    GCopiesFeature* feature_;
    std::int16_t maximum_;
    std::int16_t minimum_;
    std::int16_t step_;
};
