// "Całkowita ilo&ść pamięci" of "Więcej opcji konfiguracji": the printer's memory, typed or
// stepped with the up-down control, either one of a list of sizes or a multiple of a step
// within a range. Stepping (not typing) also tells whether the printer makes the copies and
// keeps the jobs itself, which it can from 32 MB.
#pragma once

#include "ui/GWrapper.h"

#include <array>
#include <cstdint>
#include <span>

class GTervikTotalMemoryFeature;

class GTervikTotalMemoryWrapper : public GWrapper {
public:
    // Entries: 0 the edit, 1 the up-down, 2 the label, 3 the group box.
    static const ControlEntry kControls[];
    // The configuration dialog's sizes: list mode, five values.
    static constexpr std::int16_t kPageRecord[] = {1, 5, 32, 64, 96, 160, 288};
    static constexpr std::size_t kMaxValues = 20;

    // The record: {0, minimum, maximum, step} (negative bounds 0, swapped when the maximum is
    // below the minimum, a step of 0 taken as 1), {1, count, values} (at most 20, the
    // record's length at most) or anything else for 16 to 384 in steps of 1. Adopts the
    // feature.
    GTervikTotalMemoryWrapper(GTervikTotalMemoryFeature* feature, const ControlEntry* controls,
                              std::span<const std::int16_t> record);
    ~GTervikTotalMemoryWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    // One step up (delta 0 or more) or down: to the next size of the list, or by the step
    // within the range.
    void step(std::int16_t delta);

    bool listMode() const { return listMode_; }
    std::int16_t minimum() const { return minimum_; }
    std::int16_t maximum() const { return maximum_; }
    std::int16_t stepSize() const { return step_; }

private:
    GTervikTotalMemoryFeature* feature_;
    bool listMode_ = false;
    std::int16_t minimum_ = 16;
    std::int16_t maximum_ = 384;
    std::int16_t step_ = 1;
    std::size_t count_ = 0;
    std::array<std::int16_t, kMaxValues> values_{};
};
