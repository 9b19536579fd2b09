// The single options of the print-quality dialog and the finishing page: print all text in
// black, TrueType as bitmaps, pattern scaling, EconoMode (check boxes), and the raster
// compression of the debug page (a pair of radio buttons: none, run-length).
#pragma once

#include "ui/GCheckBoxWrapper.h"
#include "ui/GValueFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

// The print-quality details dialog's template: the one with the resolution list for the PCL XL
// writer, the one with the rendering-mode buttons for the others.
std::uint16_t printQualityDialogTemplate(GGuardian& guardian);

class GTxtBlackFeature : public GValueFeature {
public:
    explicit GTxtBlackFeature(GGuardian& owner);
    std::int16_t uiState() override;
};

class GEconoModeFeature : public GValueFeature {
public:
    explicit GEconoModeFeature(GGuardian& owner);
    std::int16_t uiState() override;
};

class GTrueTypeFeature : public GValueFeature {
public:
    explicit GTrueTypeFeature(GGuardian& owner);
    std::int16_t uiState() override;
};

class GPatternFeature : public GValueFeature {
public:
    explicit GPatternFeature(GGuardian& owner);
};

class GCompressionFeature : public GValueFeature {
public:
    explicit GCompressionFeature(GGuardian& owner);
};

class GTxtBlackWrapper : public GCheckBoxWrapper {
public:
    // Entries: 0 the box, 1 the group box, 2 the help button.
    static const ControlEntry kControls[];
    using GCheckBoxWrapper::GCheckBoxWrapper;
};

class GTrueTypeWrapper : public GCheckBoxWrapper {
public:
    static const ControlEntry kControls[];
    using GCheckBoxWrapper::GCheckBoxWrapper;
};

// Entries: 0 the box, 1 its group box.
class GPatternWrapper : public GCheckBoxWrapper {
public:
    static const ControlEntry kControls[];
    using GCheckBoxWrapper::GCheckBoxWrapper;
};

class GEconoModeWrapper : public GCheckBoxWrapper {
public:
    static const ControlEntry kControls[];
    using GCheckBoxWrapper::GCheckBoxWrapper;
};

class GCompressionWrapper : public GWrapper {
public:
    // Entries: 0 no compression, 1 run-length.
    static const ControlEntry kControls[];

    // Owns the feature.
    GCompressionWrapper(GCompressionFeature* feature, const ControlEntry* controls);
    ~GCompressionWrapper() override;

    // Entry 0 for 0, entry 1 for any other value.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

private:
    std::unique_ptr<GCompressionFeature> feature_;
};
