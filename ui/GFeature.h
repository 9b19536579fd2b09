// The base of the option models: each belongs to the guardian of its sheet.
#pragma once

#include <cstdint>

class GGuardian;

class GFeature {
public:
    explicit GFeature(GGuardian& owner) : owner_(owner) {}
    GFeature(const GFeature&) = delete;
    GFeature& operator=(const GFeature&) = delete;
    virtual ~GFeature() = default;

    virtual std::int16_t uiState() { return 0; }
    virtual std::int16_t accessFlags() { return 0; }
    virtual std::int16_t isSupported() { return 1; }

    GGuardian& owner() const { return owner_; }

private:
    GGuardian& owner_;
};
