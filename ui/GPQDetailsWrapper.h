// The "Szczegó&ły..." button of the print-quality choice: it runs the details dialog over the
// page inside an undo transaction, so that Cancel takes every change back. In the PCL XL
// variant a combination left by OK that matches no fixed profile becomes the user's own.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GKVWDefCustPrintQualityFeature;
class GKVWPrintQualityFeature;
class GModalRunner;

// The dialog's run: 1 when it ended with OK (then the after-step runs), else 0.
std::int16_t runQualityDetails(GWrapper& wrapper, GModalRunner* dialog, UINT message, WORD wParam,
                               LONG lParam);

class GPQDetailsWrapperXL : public GWrapper {
public:
    // The button.
    static const ControlEntry kControls[];

    // Owns the feature and the dialog.
    GPQDetailsWrapperXL(GKVWPrintQualityFeature* feature, GModalRunner* dialog,
                        const ControlEntry* controls);
    ~GPQDetailsWrapperXL() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    // Always shown and enabled.
    void updateState() override { applyState(0); }

private:
    std::unique_ptr<GKVWPrintQualityFeature> feature_;
    std::unique_ptr<GModalRunner> dialog_;
};

// Leaves the user's profile as it is after OK.
class GPQDetailsWrapperPCL5 : public GWrapper {
public:
    static const ControlEntry kControls[];

    // Owns the feature and the dialog.
    GPQDetailsWrapperPCL5(GKVWDefCustPrintQualityFeature* feature, GModalRunner* dialog,
                          const ControlEntry* controls);
    ~GPQDetailsWrapperPCL5() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override { applyState(0); }

private:
    std::unique_ptr<GKVWDefCustPrintQualityFeature> feature_;
    std::unique_ptr<GModalRunner> dialog_;
};
