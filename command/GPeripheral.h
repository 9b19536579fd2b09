// The peripheral: what a job's commands pass through on their way to the printer (page
// filters, composites, the printer, the job wrapper and the page-language writers). Commands
// and attributes hand themselves to it by double dispatch: each calls the one visit operation
// of its class. The visits come in a fixed order; each answers a 16-bit status, 0 accepted,
// any other value an error code. By default a visit does nothing and answers 0.
#pragma once

#include <cstdint>

#include "foundation/GAttribute.h"
#include "foundation/GConfiguration.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MAttributeVisitor.h"

class GArcGraphic;
class GChordGraphic;
class GEllipseGraphic;
class GEndScanLine;
class GPathGraphic;
class GPieGraphic;
class GPolyBezierGraphic;
class GPolyBezierToGraphic;
class GPolyLineGraphic;
class GPolyLineToGraphic;
class GPolygonGraphic;
class GRectangleGraphic;
class GRasterGraphic;
class GRoundedRectangleGraphic;
class GScanLineGraphic;
class GStartScanLine;
class GTextStringGraphic;
class GDownloadFace;
class GDocumentStart;
class GDocumentEnd;
class GManualDuplexFirstHalf;
class GPageStart;
class GPageEnd;
class GJobAbort;
class GErrorCommand;
class GPassThroughCommand;
class GDownloadHeaderCommand;
class GTextGraphic;
class GBrush;
class GCap;
class GClipToPage;
class GClipToPath;
class GClipToRectangle;
class GClipToSingleRectangle;
class GColorMap;
class GDashedPen;
class GFillMode;
class GHalftone;
class GHalftoneEnhanced;
class GNeutralGrays;
class GEdgeControl;
class GSRGBColor;
class GSRGBExtension;
class GJoint;
class GMiterJoint;
class GNoBrush;
class GNoPen;
class GPen;
class GRasterOperation;
class GSaltor;
class GPcl5e;
class GPostScript;
class GPJL;
class GMedia;
class GTray;

class GPeripheral : public GAttribute, public MAttributeVisitor {
public:
    static constexpr std::uint16_t kKindId = 760;
    // Attribute id of the configuration set.
    static constexpr std::int32_t kConfigurationId = 198;

    // An empty configuration set.
    GPeripheral();
    explicit GPeripheral(std::int32_t attributeId);
    // Shares the configuration set.
    GPeripheral(const GPeripheral& other) = default;
    ~GPeripheral() override;

    bool isKindOf(std::uint16_t kindId) const override;

    // The configuration settings of this peripheral; no reference is taken.
    GConfiguration* configuration() const { return configurationSet_.get(); }

    // Visits, in their fixed order.
    virtual std::uint16_t visitArcGraphic(GArcGraphic&) { return 0; }
    virtual std::uint16_t visitChordGraphic(GChordGraphic&) { return 0; }
    virtual std::uint16_t visitEllipseGraphic(GEllipseGraphic&) { return 0; }
    virtual std::uint16_t visitEndScanLine(GEndScanLine&) { return 0; }
    virtual std::uint16_t visitPathGraphic(GPathGraphic&) { return 0; }
    virtual std::uint16_t visitPieGraphic(GPieGraphic&) { return 0; }
    virtual std::uint16_t visitPolyBezierGraphic(GPolyBezierGraphic&) { return 0; }
    virtual std::uint16_t visitPolyBezierToGraphic(GPolyBezierToGraphic&) { return 0; }
    virtual std::uint16_t visitPolyLineGraphic(GPolyLineGraphic&) { return 0; }
    virtual std::uint16_t visitPolyLineToGraphic(GPolyLineToGraphic&) { return 0; }
    virtual std::uint16_t visitPolygonGraphic(GPolygonGraphic&) { return 0; }
    virtual std::uint16_t visitRectangleGraphic(GRectangleGraphic&) { return 0; }
    // Both raster classes (the plain and the pre-scaled one) come here.
    virtual std::uint16_t visitRasterGraphic(GRasterGraphic&) { return 0; }
    virtual std::uint16_t visitRoundedRectangleGraphic(GRoundedRectangleGraphic&) { return 0; }
    virtual std::uint16_t visitScanLineGraphic(GScanLineGraphic&) { return 0; }
    virtual std::uint16_t visitStartScanLine(GStartScanLine&) { return 0; }
    virtual std::uint16_t visitTextStringGraphic(GTextStringGraphic&) { return 0; }
    virtual std::uint16_t visitDownloadFace(GDownloadFace&) { return 0; }
    virtual std::uint16_t visitDocumentStart(GDocumentStart&) { return 0; }
    virtual std::uint16_t visitDocumentEnd(GDocumentEnd&) { return 0; }
    virtual std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) { return 0; }
    virtual std::uint16_t visitPageStart(GPageStart&) { return 0; }
    virtual std::uint16_t visitPageEnd(GPageEnd&) { return 0; }
    virtual std::uint16_t visitJobAbort(GJobAbort&) { return 0; }
    virtual std::uint16_t visitErrorCommand(GErrorCommand&) { return 0; }
    virtual std::uint16_t visitPassThroughCommand(GPassThroughCommand&) { return 0; }
    virtual std::uint16_t visitDownloadHeaderCommand(GDownloadHeaderCommand&) { return 0; }
    virtual std::uint16_t visitTextGraphic(GTextGraphic&) { return 0; }
    // A position that no class visits.
    virtual std::uint16_t visitPlaceholder29() { return 0; }
    virtual std::uint16_t visitBrush(GBrush&) { return 0; }
    virtual std::uint16_t visitCap(GCap&) { return 0; }
    virtual std::uint16_t visitClipToPage(GClipToPage&) { return 0; }
    virtual std::uint16_t visitClipToPath(GClipToPath&) { return 0; }
    virtual std::uint16_t visitClipToRectangle(GClipToRectangle&) { return 0; }
    virtual std::uint16_t visitClipToSingleRectangle(GClipToSingleRectangle&) { return 0; }
    virtual std::uint16_t visitColorMap(GColorMap&) { return 0; }
    virtual std::uint16_t visitDashedPen(GDashedPen&) { return 0; }
    virtual std::uint16_t visitFillMode(GFillMode&) { return 0; }
    virtual std::uint16_t visitHalftone(GHalftone&) { return 0; }
    virtual std::uint16_t visitHalftoneEnhanced(GHalftoneEnhanced&) { return 0; }
    virtual std::uint16_t visitNeutralGrays(GNeutralGrays&) { return 0; }
    virtual std::uint16_t visitEdgeControl(GEdgeControl&) { return 0; }
    virtual std::uint16_t visitSRGBColor(GSRGBColor&) { return 0; }
    virtual std::uint16_t visitSRGBExtension(GSRGBExtension&) { return 0; }
    // A position that no class visits.
    virtual std::uint16_t visitPlaceholder45() { return 0; }
    virtual std::uint16_t visitJoint(GJoint&) { return 0; }
    virtual std::uint16_t visitMiterJoint(GMiterJoint&) { return 0; }
    virtual std::uint16_t visitNoBrush(GNoBrush&) { return 0; }
    virtual std::uint16_t visitNoPen(GNoPen&) { return 0; }
    virtual std::uint16_t visitPen(GPen&) { return 0; }
    virtual std::uint16_t visitRasterOperation(GRasterOperation&) { return 0; }
    std::uint16_t visitValueAttribute(GValueAttribute&) override { return 0; }
    std::uint16_t visitStringAttribute(GStringAttribute&) override { return 0; }
    // Enumerations and the media pool come here.
    std::uint16_t visitEnumAttribute(GEnumAttribute&) override { return 0; }
    std::uint16_t visitRangeAttribute(GRangeAttribute&) override { return 0; }
    // The page-language writers and the job wrapper, applied to a peripheral as attributes.
    virtual std::uint16_t visitSaltor(GSaltor&) { return 0; }
    virtual std::uint16_t visitPcl5e(GPcl5e&) { return 0; }
    virtual std::uint16_t visitPostScript(GPostScript&) { return 0; }
    virtual std::uint16_t visitPJL(GPJL&) { return 0; }
    std::uint16_t visitMedia(GMedia&) override { return 0; }
    std::uint16_t visitTray(GTray&) override { return 0; }
    std::uint16_t visitTransformAttribute(GTransformAttribute&) override { return 0; }

private:
    GCountedSmrtPtr<GConfiguration> configurationSet_;
};
