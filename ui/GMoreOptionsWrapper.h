// The "&Więcej..." button of "Konfiguruj": opens "Więcej opcji konfiguracji" over the page,
// inside an undo transaction, and answers a change only when the dialog ended with OK.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GFeature;
class GModalRunner;

class GMoreOptionsWrapper : public GWrapper {
public:
    // Entries: 0 the button, 1 the group box.
    static const ControlEntry kControls[];

    // Adopts the dialog and the feature.
    GMoreOptionsWrapper(GModalRunner* dialog, GFeature* feature, const ControlEntry* controls);
    ~GMoreOptionsWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override { applyState(0); }

private:
    std::unique_ptr<GModalRunner> dialog_;
    std::unique_ptr<GFeature> feature_;
};
