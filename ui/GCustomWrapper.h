// The "I&nny..." button of the page "Papier": it loads the working custom size from the current
// paper and runs the custom paper size dialog over the page inside an undo transaction, so that
// Cancel gives the working size and the list back.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GCustomFeature;
class GModalRunner;

class GCustomWrapper : public GWrapper {
public:
    // The button.
    static const ControlEntry kControls[];

    // Owns the feature and the dialog.
    GCustomWrapper(GCustomFeature* feature, GModalRunner* dialog, const ControlEntry* controls);
    ~GCustomWrapper() override;

    // A command from the button runs the dialog; 1 then, else 0.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    // The feature's state; the button stays disabled while the UI state says so.
    void updateState() override;

private:
    std::unique_ptr<GCustomFeature> feature_;
    std::unique_ptr<GModalRunner> dialog_;
};
