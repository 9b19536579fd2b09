// The booklet list of "Wykończenie": the choices offered with the current paper, refilled
// whenever the booklet setting or its paper changes.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GBookletFeature;

class GBookletWrapper : public GWrapper {
public:
    // Entries: 0 the label, 1 the drop-down list.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GBookletWrapper(GBookletFeature* feature, const ControlEntry* controls);
    ~GBookletWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    void fillList();

private:
    GBookletFeature* feature_;
    GDlgItem list_;
};
