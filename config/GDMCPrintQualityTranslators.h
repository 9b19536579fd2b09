// The print quality and the TrueType download mode between the library's group "printing" and
// the settings. A tree without a print-quality choice (901 of 362) takes the quality from the
// printer's quality profiles 326 ("Best") and 327 ("Normal"), which set a dozen rendering
// settings at once; afterwards the text-as-black and TrueType features are imported again.
#pragma once

#include "config/GDMCRowTranslator.h"

#include <cstdint>

class GDriver;

class GDMCTTAsBitmapsSettingTranslator : public GDMCRowTranslator {
public:
    explicit GDMCTTAsBitmapsSettingTranslator(GDMCLibrary* library);
};

class GDMCPrintQualityChoiceTranslator : public GDMCRowTranslator {
public:
    GDMCPrintQualityChoiceTranslator(GDMCLibrary* library, GDriver* driver);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

private:
    // The library's quality as a profile applied to the settings: 1 when it names a profile.
    std::int16_t importProfile(MPersistent* root, MPersistent* changed);
    // Whether every pair of the profile whose two sides exist holds equal values; a missing
    // profile or settings composite counts as matching.
    bool matchesProfile(const MPersistent* root, std::int32_t profileId) const;

    GDriver* driver_;
};
