// The base of the option models: each belongs to the guardian of its sheet. A plain GFeature
// is also the do-nothing model of a button that only opens a dialog.
#pragma once

#include <cstdint>

class GGuardian;

class GFeature {
public:
    explicit GFeature(GGuardian& owner) : owner_(owner) {}
    GFeature(const GFeature&) = delete;
    GFeature& operator=(const GFeature&) = delete;
    virtual ~GFeature() = default;

    // 0 shown and enabled, 1 shown and disabled, 2 hidden.
    virtual std::int16_t uiState() { return 0; }
    // The owner's sheet mode: bit 0 makes the whole sheet read-only.
    virtual std::int16_t accessFlags();
    virtual std::int16_t isSupported() { return 1; }

    // The value of the value attribute under the key anywhere in the settings (UI-state
    // entries too); 0 when there is none.
    std::int16_t settingValue(std::int32_t key) const;

    GGuardian& owner() const { return owner_; }

private:
    GGuardian& owner_;
};
