// "(&DWS)" of "Więcej opcji konfiguracji": the driver's work space in megabytes, shown whole
// with the user's decimal separator and two zeros, typed with a decimal point, or stepped. When
// the total memory changes the work space becomes the one that memory implies. The field is
// never disabled or hidden.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <span>

class GDWSFeature;

class GDWSWrapper : public GWrapper {
public:
    // Entries: 0 the edit, 1 the up-down, 2 the unit label.
    static const ControlEntry kControls[];
    // The configuration dialog's limits: 1.00 to 134.00 MB in steps of 1.00.
    static constexpr std::int16_t kPageRecord[] = {0, 100, 13400, 100};
    // The work space stored when a typed one lies outside the limits.
    static constexpr std::int16_t kFallbackWorkSpace = 600;

    // The record {ignored, minimum, maximum, step}; a missing value or one of 0 or less takes
    // 600, 13400 and 100. Adopts the feature.
    GDWSWrapper(GDWSFeature* feature, const ControlEntry* controls,
                std::span<const std::int16_t> record);
    ~GDWSWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override {}
    void step(std::int16_t delta);
    // The work space the memory implies: 600 below 32 MB, else 600 and half of each megabyte
    // above 32, in whole megabytes, at most the maximum (computed in 32 bits).
    std::int16_t defaultWorkSpace();

    std::int16_t minimum() const { return minimum_; }
    std::int16_t maximum() const { return maximum_; }
    std::int16_t stepSize() const { return step_; }

private:
    GDWSFeature* feature_;
    std::int16_t minimum_;
    std::int16_t maximum_;
    std::int16_t step_;
};
