/*
 * Describes the command library's persistent classes as one constant table and hands it out as a
 * span. Each row ties a numeric class id to a name and to the createPersistent instance for that
 * class, so code holding only an id can reach the matching creator without naming the C++ type.
 * Nothing is registered or created here; the caller that receives the span does that. The long
 * include list is part of the mechanism, because the rows need the full definition of each class
 * they name, both for its constants and for the creator template. A new class therefore needs its
 * header here as well as its row.
 */
#include "command/CommandClasses.h"

#include "command/GArcGraphic.h"
#include "command/GBrush.h"
#include "command/GCap.h"
#include "command/GChordGraphic.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GClipToRectangle.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDashedPen.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GEllipseGraphic.h"
#include "command/GEndScanLine.h"
#include "command/GErrorCommand.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GGraphicComposite.h"
#include "command/GHatchPattern.h"
#include "command/GJobAbort.h"
#include "command/GJoint.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPen.h"
#include "command/GPeripheralComposite.h"
#include "command/GPieGraphic.h"
#include "command/GPolyBezierGraphic.h"
#include "command/GPolyBezierToGraphic.h"
#include "command/GPolyLineGraphic.h"
#include "command/GPolyLineToGraphic.h"
#include "command/GPolygonGraphic.h"
#include "command/GPrinter.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterOperation.h"
#include "command/GRasterPaint.h"
#include "command/GRasterPaintImp.h"
#include "command/GRectangleGraphic.h"
#include "command/GRoundedRectangleGraphic.h"
#include "command/GScanLineGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GState.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"

namespace {
// The three parts of a row must name the same class, since the compiler accepts a mismatch.
// Derived classes need particular care: GNoBrush declares its own kClassId, 252, which hides the
// 251 of GBrush. Without that declaration GNoBrush::kClassId would still compile and quietly yield
// 251, giving two rows one id. The last row is the deliberate exception to matching parts: it
// carries the id of GBitmap with the name and creator of GHatchPattern, so the id alone does not
// identify that class. Keep it behind the image library's row when the tables are joined, and do
// not treat ids as unique across libraries.
const KitClassRow rows[] = {
    {GState::kClassId, "GState", createPersistent<GState>},
    {GGraphicBundle::kClassId, "GGraphicBundle", createPersistent<GGraphicBundle>},
    {GDocumentStart::kClassId, "GDocumentStart", createPersistent<GDocumentStart>},
    {GDocumentEnd::kClassId, "GDocumentEnd", createPersistent<GDocumentEnd>},
    {GPageStart::kClassId, "GPageStart", createPersistent<GPageStart>},
    {GPageEnd::kClassId, "GPageEnd", createPersistent<GPageEnd>},
    {GNullCommand::kClassId, "GNullCommand", createPersistent<GNullCommand>},
    {GJobAbort::kClassId, "GJobAbort", createPersistent<GJobAbort>},
    {GErrorCommand::kClassId, "GErrorCommand", createPersistent<GErrorCommand>},
    {GNoCommand::kClassId, "GNoCommand", createPersistent<GNoCommand>},
    {GManualDuplexFirstHalf::kClassId, "GManualDuplexFirstHalf",
     createPersistent<GManualDuplexFirstHalf>},
    {GCommandComposite::kClassId, "GCommandComposite", createPersistent<GCommandComposite>},
    {GCommandCompositeOnDisk::kClassId, "GCommandCompositeOnDisk",
     createPersistent<GCommandCompositeOnDisk>},
    {GPassThroughCommand::kClassId, "GPassThroughCommand", createPersistent<GPassThroughCommand>},
    {GDownloadHeaderCommand::kClassId, "GDownloadHeaderCommand",
     createPersistent<GDownloadHeaderCommand>},
    {GDownloadFace::kClassId, "GDownloadFace", createPersistent<GDownloadFace>},
    {GArcGraphic::kClassId, "GArcGraphic", createPersistent<GArcGraphic>},
    {GPolyBezierGraphic::kClassId, "GPolyBezierGraphic", createPersistent<GPolyBezierGraphic>},
    {GChordGraphic::kClassId, "GChordGraphic", createPersistent<GChordGraphic>},
    {GEllipseGraphic::kClassId, "GEllipseGraphic", createPersistent<GEllipseGraphic>},
    {GPieGraphic::kClassId, "GPieGraphic", createPersistent<GPieGraphic>},
    {GPolygonGraphic::kClassId, "GPolygonGraphic", createPersistent<GPolygonGraphic>},
    {GPolyLineGraphic::kClassId, "GPolyLineGraphic", createPersistent<GPolyLineGraphic>},
    {GRectangleGraphic::kClassId, "GRectangleGraphic", createPersistent<GRectangleGraphic>},
    {GRoundedRectangleGraphic::kClassId, "GRoundedRectangleGraphic",
     createPersistent<GRoundedRectangleGraphic>},
    {GScanLineGraphic::kClassId, "GScanLineGraphic", createPersistent<GScanLineGraphic>},
    {GPolyBezierToGraphic::kClassId, "GPolyBezierToGraphic",
     createPersistent<GPolyBezierToGraphic>},
    {GPolyLineToGraphic::kClassId, "GPolyLineToGraphic", createPersistent<GPolyLineToGraphic>},
    {GStartScanLine::kClassId, "GStartScanLine", createPersistent<GStartScanLine>},
    {GEndScanLine::kClassId, "GEndScanLine", createPersistent<GEndScanLine>},
    {GGraphicComposite::kClassId, "GGraphicComposite", createPersistent<GGraphicComposite>},
    {GPathGraphic::kClassId, "GPathGraphic", createPersistent<GPathGraphic>},
    {GTextGraphic::kClassId, "GTextGraphic", createPersistent<GTextGraphic>},
    {GTextStringGraphic::kClassId, "GTextStringGraphic", createPersistent<GTextStringGraphic>},
    {GPeripheralComposite::kClassId, "GPeripheralComposite",
     createPersistent<GPeripheralComposite>},
    {GPrinter::kClassId, "GPrinter", createPersistent<GPrinter>},
    {GPen::kClassId, GPen::kClassName, createPersistent<GPen>},
    {GNoPen::kClassId, GNoPen::kClassName, createPersistent<GNoPen>},
    {GDashedPen::kClassId, GDashedPen::kClassName, createPersistent<GDashedPen>},
    {GBrush::kClassId, GBrush::kClassName, createPersistent<GBrush>},
    {GNoBrush::kClassId, GNoBrush::kClassName, createPersistent<GNoBrush>},
    {GCap::kClassId, GCap::kClassName, createPersistent<GCap>},
    {GFillMode::kClassId, GFillMode::kClassName, createPersistent<GFillMode>},
    {GRasterOperation::kClassId, GRasterOperation::kClassName, createPersistent<GRasterOperation>},
    {GJoint::kClassId, GJoint::kClassName, createPersistent<GJoint>},
    {GMiterJoint::kClassId, GMiterJoint::kClassName, createPersistent<GMiterJoint>},
    {GColorPaint::kClassId, GColorPaint::kClassName, createPersistent<GColorPaint>},
    {GRasterPaint::kClassId, GRasterPaint::kClassName, createPersistent<GRasterPaint>},
    {GRasterPaintImp::kClassId, GRasterPaintImp::kClassName, createPersistent<GRasterPaintImp>},
    {GClipToRectangle::kClassId, GClipToRectangle::kClassName, createPersistent<GClipToRectangle>},
    {GClipToPath::kClassId, GClipToPath::kClassName, createPersistent<GClipToPath>},
    {GClipToPage::kClassId, GClipToPage::kClassName, createPersistent<GClipToPage>},
    {GClipToSingleRectangle::kClassId, GClipToSingleRectangle::kClassName,
     createPersistent<GClipToSingleRectangle>},
    {GRasterGraphic::kClassId, GRasterGraphic::kClassName, createPersistent<GRasterGraphic>},
    {GPreScaledRasterGraphic::kClassId, GPreScaledRasterGraphic::kClassName,
     createPersistent<GPreScaledRasterGraphic>},
    // After the image library's GBitmap, which keeps the id 551.
    {GBitmap::kClassId, GHatchPattern::kClassName, createPersistent<GHatchPattern>},
};
} // namespace

// Returns a view of the table, not a copy. The array has static storage, so the span and the row
// addresses taken from it stay valid after the call, and repeated calls describe the same rows.
// The length comes from the array type, so appending a row needs no count to be changed here. The
// rows are const and the array itself is local to this source file, which makes this function the
// way for other code to reach them. The order seen by the caller is the order written in the
// table, so moving a row changes the start-up order.
std::span<const KitClassRow> commandClassRows() {
    return rows;
}
