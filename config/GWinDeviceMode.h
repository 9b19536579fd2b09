// The device mode of this driver: what the public DEVMODE fields mean for its settings.
//
// Quality codes. dmPrintQuality names either a resolution in dots per inch or a quality code,
// -1 draft to -4 high. When the printer configuration has print-quality presets (903) they
// decide what a code stands for; otherwise the code picks an entry of the resolution list by
// position. A preset is a composite read in order: the members before its quality number
// (902) are conditions the job settings must meet, those after it are outputs it imposes;
// its 323, 324 and 325 are its resolution and variant wherever they stand. Members hold a
// 16-bit value or a text; those of other classes, and job settings of another kind, are
// passed over.
#pragma once

#include "config/GDeviceMode.h"

#include <cstdint>

class MPersistent;

class GWinDeviceMode : public GDeviceMode {
public:
    using GDeviceMode::GDeviceMode;

    // The resolution (x, y) and variant for a quality code: 1 when a preset or resolution
    // entry stands for it, else 0. A found preset's outputs are applied to the tree. The
    // walk writes the resolution members it passes, so after 0 the outputs may have changed.
    virtual std::int16_t qualityToResolution(MPersistent* tree, std::int16_t quality,
                                             std::int16_t& x, std::int16_t& y,
                                             std::int16_t& variant);
    // The quality code for the resolution (x, y) and the tree: 1 when one was found, else 0.
    // With presets a preset that differs from the tree only in its outputs also answers (the
    // last such one); its outputs are then applied to the tree. The walk writes the codes it
    // passes, so after 0 the code may have changed.
    virtual std::int16_t resolutionToQuality(MPersistent* tree, std::int16_t x, std::int16_t y,
                                             std::int16_t& quality);

private:
    const MPersistent* qualityPresets() const;
};
