// The seven one-value colour attributes. The colour filter makes colour maps and halftones for
// every graphic command and the writers act on them; the others travel in the same form.
// GHalftoneEnhanced answers and registers the class id of GHalftone, 790; the start-up order
// makes a stored 790 read back as a GHalftone.
//
// Codes: colour map 15, 21, 31 and halftone 40, 50, 62 (text, graphics, photo) as in the
// first generation of the colour settings; neutral grays, edge control and sRGB as in the
// enhanced generations.
#pragma once

#include "foundation/SettingIds.h"
#include "raster/color/GTintwiseAttr.h"

class GColorMap
    : public GTintwiseValue<GColorMap, 791, 15, kColourMapListId, &GPeripheral::visitColorMap> {
public:
    static constexpr const char* kClassName = "GColorMap";
    using GTintwiseValue::GTintwiseValue;
};

class GHalftone
    : public GTintwiseValue<GHalftone, 790, 40, kHalftoneListId, &GPeripheral::visitHalftone> {
public:
    static constexpr const char* kClassName = "GHalftone";
    using GTintwiseValue::GTintwiseValue;
};

class GHalftoneEnhanced : public GTintwiseValue<GHalftoneEnhanced, 790, 40, kHalftoneListId,
                                                &GPeripheral::visitHalftoneEnhanced> {
public:
    static constexpr const char* kClassName = "GHalftoneEnhanced";
    using GTintwiseValue::GTintwiseValue;
};

class GNeutralGrays : public GTintwiseValue<GNeutralGrays, 798, 70, kNeutralGraysListId,
                                            &GPeripheral::visitNeutralGrays> {
public:
    static constexpr const char* kClassName = "GNeutralGrays";
    using GTintwiseValue::GTintwiseValue;
};

class GSRGBColor
    : public GTintwiseValue<GSRGBColor, 800, 98, kSrgbColourListId, &GPeripheral::visitSRGBColor> {
public:
    static constexpr const char* kClassName = "GSRGBColor";
    using GTintwiseValue::GTintwiseValue;
};

class GEdgeControl : public GTintwiseValue<GEdgeControl, 799, 93, kEdgeControlListId,
                                           &GPeripheral::visitEdgeControl> {
public:
    static constexpr const char* kClassName = "GEdgeControl";
    using GTintwiseValue::GTintwiseValue;
};

class GSRGBExtension : public GTintwiseValue<GSRGBExtension, 1202, 100, kSrgbColourListId,
                                             &GPeripheral::visitSRGBExtension> {
public:
    static constexpr const char* kClassName = "GSRGBExtension";
    using GTintwiseValue::GTintwiseValue;
};
