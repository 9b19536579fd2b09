// The colour options between the library's group "printing" and the print-feature settings
// (364): the colour-control mode with, in manual mode, the per-object halftone, neutral-gray,
// edge-control and colour-matching choices of the colour attribute (class 797 or 1201); the
// colour-matching source of RGB images; printing colour as gray and how gray is made then.
#pragma once

#include "config/GDMCRowTranslator.h"

#include <cstdint>

class GDriver;

// Only the manual mode is imported, and only when every halftone, neutral-gray and
// edge-control path answers and the details differ from the printer's default (208).
class GDMCTintwiseTranslator : public GDMCTranslator {
public:
    GDMCTintwiseTranslator(GDMCLibrary* library, GDriver* driver);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

private:
    std::int16_t importDetails(MPersistent* root, MPersistent* changed);
    std::int16_t exportDetails(MPersistent* root);

    GDriver* driver_;
};

class GDMCRGBColorTranslator : public GDMCTranslator {
public:
    explicit GDMCRGBColorTranslator(GDMCLibrary* library);

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;
};

// Gray printing runs the gray-rendering translator after its own import (while 296 is 1) and
// after every export; the lock of the feature is recorded.
class GDMCOutputColorSpaceTranslator : public GDMCRowTranslator {
public:
    explicit GDMCOutputColorSpaceTranslator(GDMCLibrary* library);
    std::int16_t exportValue(MPersistent* root) override;

protected:
    std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result) override;
};

class GDMCBlackInkTranslator : public GDMCRowTranslator {
public:
    explicit GDMCBlackInkTranslator(GDMCLibrary* library);
};
