// Print quality chosen as a whole profile: "Best" and a second profile come with the device
// data, the user's own lives in the document settings. Choosing one copies its members into
// the live settings; the choice shown is the first fixed profile the live settings match, else
// the user's own. Some members take part only where the device data (or, for the dither
// values, the settings when the feature is made) say so, and the four operations ask
// differently.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GGuardian;

class GQualityProfileFeature : public GFeature {
public:
    explicit GQualityProfileFeature(GGuardian& owner);

    // Copies the profile's members into the live settings, each write recorded; nothing from
    // a missing profile, and the resolution only from a profile that has one. The result of
    // the last write (1 written or unchanged, 0 refused or nothing written).
    std::int16_t applyProfile(std::int32_t profile);
    // Copies the live settings into the user's own profile; nothing without one.
    void saveCustom();
    // 1 when the device-data profile is there and every member taking part equals its live
    // setting (REt: any positive value counts as on; a live edge-to-edge of -1 matches all).
    std::int16_t matchesProfile(std::int32_t profile);
    // 1 when a live setting of the profiles changed in the current change batch.
    std::int16_t settingsChanged();
    // 1 locks the custom choice (UI state, 0 when absent).
    std::int16_t customLock();
    // The second profile's string ids of its label and of its description (0 when absent).
    std::int16_t profileLabelId();
    std::int16_t profileTextId();

    bool has910() const { return has910_ != 0; }

    // When a member takes part in an operation.
    struct Condition;

private:
    bool holds(const Condition& condition);

    std::int16_t has910_;
};

// The PCL XL variant: 0 "Best", 1 the second profile, 2 the user's own.
class GKVWPrintQualityFeature : public GQualityProfileFeature {
public:
    using GQualityProfileFeature::GQualityProfileFeature;
    std::int16_t applyChoice(std::int16_t choice);
    std::int16_t currentChoice();
};

// The PCL 5e variant: 0 the default ("Best") profile, 1 the user's own.
class GKVWDefCustPrintQualityFeature : public GQualityProfileFeature {
public:
    using GQualityProfileFeature::GQualityProfileFeature;
    std::int16_t applyChoice(std::int16_t choice);
    std::int16_t currentChoice();
};
