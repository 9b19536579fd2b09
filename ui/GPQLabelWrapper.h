// The "Obecne ustawienia" text of the print-quality details dialog: which choice the current
// settings amount to, by the profile they match.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GKVWDefCustPrintQualityFeature;
class GKVWPrintQualityFeature;

class GPQLabelWrapper : public GWrapper {
public:
    // Entries: 0 the text, 1 the group box.
    static const ControlEntry kControls[];

    // Owns the feature.
    GPQLabelWrapper(GKVWPrintQualityFeature* feature, const ControlEntry* controls);
    ~GPQLabelWrapper() override;

    // "Best", the second profile's description or the custom text.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    void updateState() override;

private:
    std::unique_ptr<GKVWPrintQualityFeature> feature_;
};

class GPQLabelWrapperPCL5 : public GWrapper {
public:
    static const ControlEntry kControls[];

    // Owns the feature.
    GPQLabelWrapperPCL5(GKVWDefCustPrintQualityFeature* feature, const ControlEntry* controls);
    ~GPQLabelWrapperPCL5() override;

    // The default text or the custom one.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    void updateState() override;

private:
    std::unique_ptr<GKVWDefCustPrintQualityFeature> feature_;
};
