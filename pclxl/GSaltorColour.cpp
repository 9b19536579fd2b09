// The PCL XL writer's colour output: the halftone selection before BeginPage, the page's colour
// treatment and the downloaded dither matrix after it, and the colour attributes of the
// graphics state. Every setting code goes out as the value that the writer's configuration maps
// it to through the list of its colour attribute (0 where it maps none).
#include <array>
#include <vector>

#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "pclxl/GSaltor.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "pclxl/XLVendorUnique.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {

// The printer's own halftones that a matrix of the 600-dpi family selects by its second
// selector.
constexpr std::uint8_t kHalftoneFamily = 2;
constexpr std::uint16_t kHalftoneResolution = 600;
constexpr std::uint8_t kFirstHalftone = 0x12;
constexpr std::uint8_t kSecondHalftone = 0x16;
constexpr std::uint16_t kFirstHalftoneExtension = 0x2008;
constexpr std::uint16_t kSecondHalftoneExtension = 0x2009;

constexpr std::uint16_t kColorMapExtension = 0x1001;
constexpr std::uint16_t kHalftoneExtension = 0x1002;

// A downloaded matrix: 8-bit thresholds as ubytes.
constexpr std::uint16_t kDitherDepth8 = 2;
constexpr std::uint16_t kDitherDataUByte = 0;

// Setting 1245 at this value sends the sRGB colours in the vendor form.
constexpr std::int16_t kVendorSrgbSetup = 5;

constexpr std::int16_t kNeutralGraysItem = 0;
constexpr std::int16_t kHalftoneItem = 1;
constexpr std::int16_t kEdgeControlItem = 2;
constexpr std::int16_t kColourItem = 3;
constexpr std::int16_t kPage = MTintwiseEnhancedValues::kPageKind;

// A setting code read from the colour settings, as the device value of the colour attribute
// that carries such codes.
template <class Attribute>
std::uint16_t converted(const MTintwiseEnhancedValues& settings, std::int16_t kind,
                        std::int16_t item, const MPersistent* configuration) {
    std::uint8_t code = 0;
    settings.getValue(kind, item, code);
    return Attribute(code, 0).mappedValue(configuration);
}

// The value per object type: text, vector (graphics), raster (photo).
template <class Attribute>
std::array<std::uint16_t, 3> perObject(const MTintwiseEnhancedValues& settings, std::int16_t item,
                                       const MPersistent* configuration) {
    return {converted<Attribute>(settings, 0, item, configuration),
            converted<Attribute>(settings, 1, item, configuration),
            converted<Attribute>(settings, 2, item, configuration)};
}

} // namespace

void GSaltor::writeHalftoneSelection() {
    const GDitherMatrix* matrix = ditherMatrix_;
    if (matrix == nullptr || matrix->flag() != 0 || matrix->firstSelector() != kHalftoneFamily ||
        matrix->xResolution() != kHalftoneResolution) {
        return;
    }
    if (matrix->secondSelector() == kFirstHalftone) {
        xlVendorUniquePlain(stream_, kFirstHalftoneExtension);
    } else if (matrix->secondSelector() == kSecondHalftone) {
        xlVendorUniquePlain(stream_, kSecondHalftoneExtension);
    }
}

// Neutral axis and halftone method per object type, then the colour treatment; edge control
// (adaptive halftoning and trapping) unless the document switches it to the job header. A page
// that holds both the enhanced settings and their second version sends the enhanced ones.
void GSaltor::writeColourTreatment(const GState& page) {
    const auto* first = dynamic_cast<const GTintwiseEnhancedAttribute*>(
        page.findByClassId(GTintwiseEnhancedAttribute::kClassId));
    const auto* second = first != nullptr
                             ? nullptr
                             : dynamic_cast<const GTintwiseEnhancedAttributeVer2*>(
                                   page.findByClassId(GTintwiseEnhancedAttributeVer2::kClassId));
    const MTintwiseEnhancedValues* settings =
        first != nullptr ? static_cast<const MTintwiseEnhancedValues*>(first) : second;
    if (settings == nullptr) {
        return;
    }
    const MPersistent* lists = configuration();
    const auto neutral = perObject<GNeutralGrays>(*settings, kNeutralGraysItem, lists);
    const auto halftone = perObject<GHalftoneEnhanced>(*settings, kHalftoneItem, lists);
    xlSetNeutralAxisObjects(stream_, neutral[0], neutral[1], neutral[2]);
    xlSetHalftoneMethodObjects(stream_, halftone[0], halftone[1], halftone[2]);

    const GState* document = findStateSet(kDocumentSetId);
    const bool edgeControl = settingValue(document, kEdgeControlSwitchId) != 1;
    const std::uint16_t edge =
        edgeControl ? converted<GEdgeControl>(*settings, kPage, kEdgeControlItem, lists) : 0;
    const std::uint16_t adaptive = edge != 0 ? 1 : 0;
    if (first != nullptr) {
        if (edgeControl) {
            if (findSetting(document, kAdaptiveForAllId) != nullptr) {
                xlSetAdaptiveHalftoningAll(stream_, adaptive);
            } else {
                xlSetAdaptiveHalftoningObjects(stream_, adaptive, adaptive, adaptive);
            }
            xlSetColorTrapping(stream_, edge);
        }
        // The page's colour treatment goes whether or not edge control is in the job header.
        xlSetColorTreatment(stream_, converted<GSRGBColor>(*settings, kPage, kColourItem, lists));
        return;
    }
    const auto srgb = perObject<GSRGBExtension>(*settings, kColourItem, lists);
    const MPersistent* printer = driver() != nullptr ? driver()->printerConfiguration() : nullptr;
    if (settingValue(printer, kPageColourSetupId) == kVendorSrgbSetup) {
        xlVendorUnique1004(stream_, srgb[0], srgb[1], srgb[2]);
    } else {
        xlSetColorTreatmentObjects(stream_, srgb[0], srgb[1], srgb[2]);
    }
    if (edgeControl) {
        xlSetAdaptiveHalftoningAll(stream_, adaptive);
        xlSetColorTrapping(stream_, edge);
    }
}

void GSaltor::downloadDitherMatrix() {
    const GDitherMatrix* matrix = ditherMatrix_;
    if (matrix == nullptr || matrix->flag() == 0 || matrix->width() == 0 || matrix->height() == 0) {
        return;
    }
    const std::uint8_t width = matrix->width();
    const std::uint8_t height = matrix->height();
    std::vector<std::uint8_t> thresholds(std::size_t(width) * height);
    matrix->copyThresholds(thresholds.data(), width, height);
    xlSetHalftoneMethodDither(stream_, width, height, kDitherDepth8, kDitherDataUByte);
    xlDataLength(stream_, static_cast<std::uint32_t>(thresholds.size()));
    outputBufferWrite(stream_, thresholds.data(), static_cast<std::uint32_t>(thresholds.size()));
}

std::uint16_t GSaltor::visitColorMap(GColorMap& map) {
    xlVendorUniqueByte(stream_, kColorMapExtension, map.mappedValue(configuration()));
    map.setChangedFlag(0);
    return takeStatus();
}

std::uint16_t GSaltor::visitHalftone(GHalftone& halftone) {
    xlVendorUniqueByte(stream_, kHalftoneExtension, halftone.mappedValue(configuration()));
    halftone.setChangedFlag(0);
    return takeStatus();
}
