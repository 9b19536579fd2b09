// A peripheral that records every visit it receives (the visit's name and the object visited)
// and answers each with a status the test chooses.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "command/GPeripheral.h"

// Acts as the end point of a visitor dispatch: a visit appends one entry to a shared log and
// returns the status the test has set, without passing the object on. The overrides are generated
// by one macro, so they behave alike and differ only in name and parameter class. Tests set the
// answer and traits beforehand, then read the log directly or through the two name lists, which
// are rebuilt from it on request. Nothing here clears the log, so it grows until the test empties
// it.
class RecordingPeripheral : public GPeripheral {
public:
    struct Visit {
        std::string name;
        // Address only, not ownership: it can be compared for identity, but must not be followed
        // once the visited object may be gone.
        const void* object;
    };

    std::vector<Visit> visits;
    // Read at the moment of each visit, so changing it between visits affects only the later ones.
    std::uint16_t answer = 0;
    // The pipeline traits it reports, and how often they were asked.
    std::uint32_t traits = 0;
    // Mutable because pipelineTraits() is const yet has to count its calls.
    mutable int traitQueries = 0;

    // Gives a blank recorder with an empty log and default answer and traits; a failed allocation
    // yields null.
    RecordingPeripheral* newSpecies() const override {
        return new (std::nothrow) RecordingPeripheral;
    }
    // Unlike newSpecies(), carries over the log so far, the answer, the traits and the query
    // count; afterwards the two logs grow separately.
    RecordingPeripheral* copy() const override {
        return new (std::nothrow) RecordingPeripheral(*this);
    }
    std::uint32_t pipelineTraits() const override {
        ++traitQueries;
        return traits;
    }

    // The names of the visits received, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Visit& v : visits) {
            out.push_back(v.name);
        }
        return out;
    }
    // The visits of commands, without those of the attributes and media they carry.
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const std::string& name : names()) {
            // Attributes are matched by substring, media by the whole name: visitPageStart,
            // visitEnumAttribute, visitMedia, visitTray gives visitPageStart, visitTray.
            if (name.find("Attribute") == std::string::npos && name != "visitMedia") {
                out.push_back(name);
            }
        }
        return out;
    }

// PD_RECORD_VISIT(Pen, GPen) defines visitPen(GPen&) and logs "visitPen". The override keyword
// makes the build fail if the base has no virtual of that signature.
#define PD_RECORD_VISIT(Name, Class)                                                               \
    std::uint16_t visit##Name(Class& object) override {                                            \
        visits.push_back({"visit" #Name, &object});                                                \
        return answer;                                                                             \
    }
    // Saltor, Pcl5e, PostScript and PJL all take a GPeripheral, so only the logged name tells
    // those visits apart.
    PD_RECORD_VISIT(ArcGraphic, GArcGraphic)
    PD_RECORD_VISIT(ChordGraphic, GChordGraphic)
    PD_RECORD_VISIT(EllipseGraphic, GEllipseGraphic)
    PD_RECORD_VISIT(EndScanLine, GEndScanLine)
    PD_RECORD_VISIT(PathGraphic, GPathGraphic)
    PD_RECORD_VISIT(PieGraphic, GPieGraphic)
    PD_RECORD_VISIT(PolyBezierGraphic, GPolyBezierGraphic)
    PD_RECORD_VISIT(PolyBezierToGraphic, GPolyBezierToGraphic)
    PD_RECORD_VISIT(PolyLineGraphic, GPolyLineGraphic)
    PD_RECORD_VISIT(PolyLineToGraphic, GPolyLineToGraphic)
    PD_RECORD_VISIT(PolygonGraphic, GPolygonGraphic)
    PD_RECORD_VISIT(RectangleGraphic, GRectangleGraphic)
    PD_RECORD_VISIT(RasterGraphic, GRasterGraphic)
    PD_RECORD_VISIT(RoundedRectangleGraphic, GRoundedRectangleGraphic)
    PD_RECORD_VISIT(ScanLineGraphic, GScanLineGraphic)
    PD_RECORD_VISIT(StartScanLine, GStartScanLine)
    PD_RECORD_VISIT(TextStringGraphic, GTextStringGraphic)
    PD_RECORD_VISIT(DownloadFace, GDownloadFace)
    PD_RECORD_VISIT(DocumentStart, GDocumentStart)
    PD_RECORD_VISIT(DocumentEnd, GDocumentEnd)
    PD_RECORD_VISIT(ManualDuplexFirstHalf, GManualDuplexFirstHalf)
    PD_RECORD_VISIT(PageStart, GPageStart)
    PD_RECORD_VISIT(PageEnd, GPageEnd)
    PD_RECORD_VISIT(JobAbort, GJobAbort)
    PD_RECORD_VISIT(ErrorCommand, GErrorCommand)
    PD_RECORD_VISIT(PassThroughCommand, GPassThroughCommand)
    PD_RECORD_VISIT(DownloadHeaderCommand, GDownloadHeaderCommand)
    PD_RECORD_VISIT(TextGraphic, GTextGraphic)
    PD_RECORD_VISIT(Brush, GBrush)
    PD_RECORD_VISIT(Cap, GCap)
    PD_RECORD_VISIT(ClipToPage, GClipToPage)
    PD_RECORD_VISIT(ClipToPath, GClipToPath)
    PD_RECORD_VISIT(ClipToRectangle, GClipToRectangle)
    PD_RECORD_VISIT(ClipToSingleRectangle, GClipToSingleRectangle)
    PD_RECORD_VISIT(ColorMap, GColorMap)
    PD_RECORD_VISIT(DashedPen, GDashedPen)
    PD_RECORD_VISIT(FillMode, GFillMode)
    PD_RECORD_VISIT(Halftone, GHalftone)
    PD_RECORD_VISIT(HalftoneEnhanced, GHalftoneEnhanced)
    PD_RECORD_VISIT(NeutralGrays, GNeutralGrays)
    PD_RECORD_VISIT(EdgeControl, GEdgeControl)
    PD_RECORD_VISIT(SRGBColor, GSRGBColor)
    PD_RECORD_VISIT(SRGBExtension, GSRGBExtension)
    PD_RECORD_VISIT(Joint, GJoint)
    PD_RECORD_VISIT(MiterJoint, GMiterJoint)
    PD_RECORD_VISIT(NoBrush, GNoBrush)
    PD_RECORD_VISIT(NoPen, GNoPen)
    PD_RECORD_VISIT(Pen, GPen)
    PD_RECORD_VISIT(RasterOperation, GRasterOperation)
    PD_RECORD_VISIT(ValueAttribute, GValueAttribute)
    PD_RECORD_VISIT(StringAttribute, GStringAttribute)
    PD_RECORD_VISIT(EnumAttribute, GEnumAttribute)
    PD_RECORD_VISIT(RangeAttribute, GRangeAttribute)
    PD_RECORD_VISIT(Saltor, GPeripheral)
    PD_RECORD_VISIT(Pcl5e, GPeripheral)
    PD_RECORD_VISIT(PostScript, GPeripheral)
    PD_RECORD_VISIT(PJL, GPeripheral)
    PD_RECORD_VISIT(Media, GMedia)
    PD_RECORD_VISIT(Tray, GTray)
    PD_RECORD_VISIT(TransformAttribute, GTransformAttribute)
#undef PD_RECORD_VISIT
};
