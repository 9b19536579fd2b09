// The print-quality radio buttons of the page "Wykończenie": a whole profile chosen at once.
// The PCL XL variant offers "Best", the device data's second profile under its own label and
// the user's own; the PCL 5e variant the default and the user's own, the middle button hidden
// and the custom one moved up to close the gap. The constraints may lock the custom choice.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GKVWDefCustPrintQualityFeature;
class GKVWPrintQualityFeature;

class GKVWPrintQualityWrapper : public GWrapper {
public:
    // Entries: 0-2 the radio buttons, 3 and 4 the group boxes.
    static const ControlEntry kControls[];

    // Owns the feature.
    GKVWPrintQualityWrapper(GKVWPrintQualityFeature* feature, const ControlEntry* controls);
    ~GKVWPrintQualityWrapper() override;

    // On force or a change of the profiles' settings the button of the choice is checked;
    // the labels are set at every refresh.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    std::unique_ptr<GKVWPrintQualityFeature> feature_;
};

class GKVWPQWrapperPCL5 : public GWrapper {
public:
    // Entries: 0 the default button, 1 the custom one, 2 and 3 the group boxes.
    static const ControlEntry kControls[];

    // Owns the feature.
    GKVWPQWrapperPCL5(GKVWDefCustPrintQualityFeature* feature, const ControlEntry* controls);
    ~GKVWPQWrapperPCL5() override;

    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    // Also moves the custom button 12 dialog units below the default one and hides the
    // middle button.
    void updateState() override;

private:
    std::unique_ptr<GKVWDefCustPrintQualityFeature> feature_;
};
