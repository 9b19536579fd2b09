// The PCL XL writer: turns a job's commands into a PCL XL stream for the printer. All of its
// bytes go through one XL stream context (8192 bytes) whose filled buffers it hands to the
// base's channel latch (page breaks and the first failure, which the next visit answers, so
// that the chain carries it as an error command while the job runs to its end). A stream context
// that records an error is reported the same way once, as kOutputStreamFailedStatus.
//
// A job is: the stream header line, BeginSession, OpenDataSource, the pages, CloseDataSource,
// EndSession.
//
// Stored form after the printing-language part: version 1, then reserved, writeStatus,
// writeEnabled, x and y resolution and colorOutput (16-bit each).
//
// What the printer already has lives in held objects: GXLFontState (the font selected),
// GXLPaintState (transparency, pen and brush kinds), GXLPageSetup (media, duplex mode, side).
// Next to read: language/GPrintingLanguage.h (the base: channel latch, budget, the visits the
// writers share), pclxl/XLOperators.h (the operators it writes), pclxl/GXLDLState.h (a font's
// download state).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/GPoint.h"
#include "language/GPrintingLanguage.h"
#include "language/OutputBuffer.h"
#include "pclxl/GXLFontState.h"
#include "pclxl/GXLPageSetup.h"
#include "pclxl/GXLPaintState.h"

class GBitmap;
class GBitmapFontScaled;
class GClippingRegion;
class GDataBlock;
class GDeviceFontDescription;
class GDeviceFontList;
class GDownloadFace;
class GFontSignature;
class GTextEscapements;
class GTextGraphic;
class GTextStringGraphic;
class GDitherMatrix;
class GTTFont;
class GTextString;
class GXLDLState;
class GRasterGraphic;
struct GBox;
class GVectorGraphic;

class GSaltor : public GPrintingLanguage, public OutputStreamClient {
public:
    static constexpr std::uint16_t kClassId = 767;
    static constexpr std::uint32_t kStreamBufferSize = 8192;
    // The notice at the head of the stream comment.
    static constexpr const char* kMakerNotice = " Printer driver stream";

    GSaltor();
    // A writer with its pool, mapper and resident-font list.
    GSaltor(std::string name, GState* defaultState, GConfiguration* configuration,
            std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
            std::int16_t addOnMode);
    // A new stream, pool and mapper; the job words copied; no media.
    GSaltor(const GSaltor& other);
    GSaltor& operator=(const GSaltor& other);
    ~GSaltor() override;

    GSaltor* newSpecies() const override { return new GSaltor; }
    GSaltor* copy() const override { return new GSaltor(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& target) override;
    std::uint32_t pipelineTraits() const override { return 0; }
    // New pool and mapper; no side counted and no duplex sent.
    void resetState() override;

    std::uint16_t visitDocumentStart(GDocumentStart& command) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& command) override;
    std::uint16_t visitJobAbort(GJobAbort& command) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& command) override;
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override;

    // Page setup: the vendor operators before BeginPage, BeginPage with orientation, duplex
    // mode, media source, type and size, and the clip mode; EndPage with the page's copies.
    std::uint16_t visitPageStart(GPageStart& command) override;
    std::uint16_t visitPageEnd(GPageEnd& command) override;

    // Shapes go out as path operators: outside a path each is a path of its own (NewPath,
    // the path part, the paint), inside a path or a clip path only the path part.
    std::uint16_t visitArcGraphic(GArcGraphic& shape) override;
    std::uint16_t visitChordGraphic(GChordGraphic& shape) override;
    std::uint16_t visitEllipseGraphic(GEllipseGraphic& shape) override;
    std::uint16_t visitPathGraphic(GPathGraphic& path) override;
    std::uint16_t visitPieGraphic(GPieGraphic& shape) override;
    std::uint16_t visitPolyBezierGraphic(GPolyBezierGraphic& shape) override;
    std::uint16_t visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) override;
    std::uint16_t visitPolyLineGraphic(GPolyLineGraphic& shape) override;
    std::uint16_t visitPolyLineToGraphic(GPolyLineToGraphic& shape) override;
    std::uint16_t visitPolygonGraphic(GPolygonGraphic& shape) override;
    std::uint16_t visitRectangleGraphic(GRectangleGraphic& shape) override;
    std::uint16_t visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) override;
    std::uint16_t visitStartScanLine(GStartScanLine& command) override;
    std::uint16_t visitScanLineGraphic(GScanLineGraphic& line) override;
    std::uint16_t visitEndScanLine(GEndScanLine& command) override;
    // The bitmap's part inside the page and the clip (an exterior clip is not applied here),
    // as an image at the destination's corner; nothing when no part is visible or there is no
    // current media.
    std::uint16_t visitRasterGraphic(GRasterGraphic& graphic) override;

    // The graphics state. Every visit clears the attribute's changed flag (the page transform
    // only when it was written).
    std::uint16_t visitBrush(GBrush& brush) override;
    std::uint16_t visitCap(GCap& cap) override;
    std::uint16_t visitClipToPage(GClipToPage& clip) override;
    std::uint16_t visitClipToPath(GClipToPath& clip) override;
    std::uint16_t visitClipToRectangle(GClipToRectangle& clip) override;
    std::uint16_t visitClipToSingleRectangle(GClipToSingleRectangle& clip) override;
    std::uint16_t visitDashedPen(GDashedPen& pen) override;
    std::uint16_t visitFillMode(GFillMode& mode) override;
    std::uint16_t visitJoint(GJoint& joint) override;
    std::uint16_t visitMiterJoint(GMiterJoint& joint) override;
    std::uint16_t visitNoBrush(GNoBrush& brush) override;
    std::uint16_t visitNoPen(GNoPen& pen) override;
    std::uint16_t visitPen(GPen& pen) override;
    std::uint16_t visitRasterOperation(GRasterOperation& operation) override;
    std::uint16_t visitValueAttribute(GValueAttribute& attribute) override;
    std::uint16_t visitStringAttribute(GStringAttribute& attribute) override;
    std::uint16_t visitEnumAttribute(GEnumAttribute& attribute) override;
    std::uint16_t visitRangeAttribute(GRangeAttribute& attribute) override;
    std::uint16_t visitTransformAttribute(GTransformAttribute& transform) override;
    // The colour map and the halftone of a graphic command: the vendor operators 0x1001 and
    // 0x1002 with the value the writer's configuration maps the code to.
    std::uint16_t visitColorMap(GColorMap& map) override;
    std::uint16_t visitHalftone(GHalftone& halftone) override;
    // Entry ((rop2 - 1) AND 15) of 204, 1, 2, 3, 84, 221, 86, 87, 168, 169, 170, 171, 252,
    // 253, 252, 51.
    std::int16_t rop3ForRop2(std::int16_t rop2) override;

    std::int16_t deleteFont(const std::string& downloadName) override;
    std::int16_t setPenColor(GColorPaint& paint) override;
    std::int16_t setPenRaster(GRasterPaint& paint) override;
    std::int16_t setBrushColor(GColorPaint& paint) override;
    std::int16_t setBrushRaster(GRasterPaint& paint) override;
    // With configuration setting 1130 at 1: whether protocol class 3.0 is supported; otherwise
    // whether the text holds a '!'.
    std::int16_t checkCommentText(const std::string& text) override;

    // Font download. A font's download state here is the writer's own (GXLDLState); every byte
    // a download adds is also reserved in the printer-memory budget, and before each header or
    // characters the oldest downloads are evicted while the budget lacks room (the download goes
    // ahead when nothing is left to evict).
    // A new state named by the download counter, "TT" or "BM" and the face, attached to the
    // font and added to the pool with the font's keys, its header (and a TrueType font's
    // default characters) downloaded; null for a font of neither kind. A TrueType header that
    // cannot be made leaves the state without capacity.
    // A number that is not negative names the download in place of the counter.
    GXLDLState* createFontDownload(GFont& font, std::int16_t downloadEncoding,
                                   std::int16_t textEncoding, std::int32_t number = -1);
    // Font header, "GT" segment (offset table, directory, tables), "GC", "VE", "VR" and the
    // null segment; false, with nothing written, without head, hhea, hmtx, maxp or glyphs.
    bool downloadTrueTypeHeader(GTTFont& font, std::int16_t textEncoding);
    // Code 0xFFFF from glyph 0, and for Japanese fonts code 165 or 0xFF65.
    void downloadDefaultCharacters(GTTFont& font);
    // The characters of the download codes not on the printer yet, from the glyphs of the text
    // codes at the same places; the header first when an eviction took it.
    void downloadTrueTypeCharacters(GTTFont& font, const GTextString& text,
                                    const GTextString& download);
    void downloadBitmapCharacters(const GBitmapFontScaled& font, const GTextString& text,
                                  const GTextString& download);
    // The glyph as the character code, then the parts of a composite not sent yet, as code
    // 0xFFFF; the bytes sent.
    std::uint32_t downloadGlyph(GTTFont& font, GXLDLState& state, std::uint16_t glyph,
                                std::uint16_t code);
    void downloadBitmapHeader(const GBitmapFontScaled& font);
    // The scales bitmap glyphs print with: the graphics set's transform (a 0 counts as 1) for
    // a font printed through the scaling wrapper, else 1 and 1.
    void bitmapPageScale(const GFont& font, float& x, float& y);

    // Text. A run: its font made sure of on the printer (a resident font, or a download with the
    // characters the run lacks), the font and its character attributes selected where they changed
    // since the last run, then the codes at the run's position. Runs without codes or of a code
    // width other than 1 or 2 write nothing.
    std::uint16_t visitTextStringGraphic(GTextStringGraphic& text) override;
    // The members in drawing order.
    // The face's font downloaded now, named by the face's font number.
    std::uint16_t visitDownloadFace(GDownloadFace& command) override;
    // Flags 32 for kind 0, 0x30 for kinds 1 and 2 (other kinds: 4, no search); with a
    // resident match 8, plus 0x40 for a mass-storage font, the match and, by the selector
    // (0 the match's font key, 1 the described encoding), the list's text for it. The two
    // reserved words are not read.
    std::int16_t fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                   std::int16_t selector, const std::string*& missingCodes,
                                   std::int16_t reserved1, std::int16_t reserved2,
                                   const GDeviceFontDescription*& deviceFont) override;
    // 0x10 for a TrueType font; a bitmap font adds 32 and is searched for (8, plus 0x40 for a
    // mass-storage font, on a match), any other adds 4.
    std::int16_t fontResourceCheck(GFont& font) override;
    // Whether the resident description can stand in for the described font: family and
    // weight, an encoding it holds, then the face (and for a fixed size the height and unit
    // scales). A description without a selection text cannot be selected and never matches.
    static bool residentFontMatches(const GDeviceFontDescription& device,
                                    const GFontSignature& font);

    void flushBuffer(OutputStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override;

    // The writer's own operations. The filled buffer through the channel latch, the stream
    // context emptied.
    using GPrintingLanguage::writeBufferToChannel;
    virtual void writeBufferToChannel(OutputStreamContext* context, std::uint32_t userValue,
                                      std::uint8_t* buffer, std::int32_t count);
    // The header line; plain: with an empty comment.
    virtual void writeStreamHeader(std::int16_t plain);
    // 2.0 when the application flags have bit 0x2000 or the configuration lacks setting 561 or
    // 562; else their values.
    virtual void languageVersion(std::int16_t& major, std::int16_t& minor);
    virtual std::int16_t supportsLanguageVersion(std::int16_t major, std::int16_t minor);

    // The status to answer: the latched channel failure, else a stream error not yet
    // reported; cleared by the call.
    std::uint16_t takeStatus() override;

    // The font last selected on the printer; cleared at every page start and document end.
    const GXLFontSelection& fontState() const { return fontState_.current(); }
    // SetCursor (moved by the imageable origin's x when printing edge to edge) and Text with
    // the spacing arrays that hold an advance for every code.
    void writeText(const GPoint& position, const GTextString& text,
                   const GTextEscapements* escapements);
    OutputStreamContext* stream() const { return stream_; }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::int16_t colorOutput() const { return colorOutput_; }
    std::int16_t edgeToEdge() const { return edgeToEdge_; }
    std::int16_t patternScaling() const { return patternScaling_; }
    std::int16_t highResolutionRaster() const { return highResolutionRaster_; }
    std::int16_t rasterCompression() const { return rasterCompression_; }
    std::int16_t qualityMode() const { return qualityMode_; }
    std::int16_t currentDuplex() const { return pageSetup_.duplex(); }
    std::int16_t sideCounter() const { return pageSetup_.side(); }
    std::int16_t currentMediaSource() const { return pageSetup_.mediaSource(); }
    std::int16_t transparentMode() const { return paint_.transparentMode(); }
    std::int16_t penKind() const { return paint_.penKind(); }
    std::int16_t brushKind() const { return paint_.brushKind(); }
    GPoint currentPoint() const { return {currentX_, currentY_}; }

protected:
    // Downloads the paint's pattern under the id, enlarged to the device resolution where
    // the paint asks for it; 0 when the paint has no pattern.
    virtual std::int16_t downloadRasterPattern(GRasterPaint& paint, std::int16_t id);
    // The source part of the bitmap through the row pipeline to the destination: the colour
    // space, SetCursor, BeginImage (or BeginRastPattern under the id), the data, the end;
    // false, with nothing written, when the pipeline delivers no rows.
    virtual bool rasterImage(const GBitmap& bitmap, const GClippingRegion* clip, const GBox& source,
                             const GBox& destination, bool pattern, std::int16_t patternId);

    OutputStreamContext* stream_ = nullptr;
    GXLPaintState paint_;
    std::int16_t reserved_ = 1;
    std::uint16_t xResolution_ = 0;
    std::uint16_t yResolution_ = 0;
    std::int16_t colorOutput_ = 0;
    std::int16_t patternScaling_ = 1;
    std::int16_t highResolutionRaster_ = 0;
    std::int16_t rasterCompression_ = 1;
    std::int16_t qualityMode_ = 0;
    GDitherMatrix* ditherMatrix_ = nullptr;
    std::int16_t edgeToEdge_ = 0;
    std::int16_t currentX_ = 0;
    std::int16_t currentY_ = 0;
    std::int16_t pageCopies_ = 0;
    GXLPageSetup pageSetup_;
    GXLFontState fontState_;

private:
    template <class In> bool restorePart(In& in);
    void copyWriterFields(const GSaltor& other);
    // A new stream context in place of the old one, and a new pool and mapper.
    void renewStream();
    void renewDownloadState();
    void readDocumentSettings(GDocumentStart& command);
    // The end of a page the job abandons: an open scan-line block ends, then EndPage with
    // PageCopies 0.
    void writeAbandonedPageEnd();
    // The end of the session: CloseDataSource, EndSession.
    void writeSessionEnd();

    // The steps of shapes and paints.
    // PaintPath, between opaque and transparent mode switches where a transparent pattern or
    // colour would otherwise let the background through.
    void paintPath();
    // NewPath unless a path is being built.
    // Chord and pie share their encoding but for the operator.
    using ClosedArcWriter = void (*)(OutputStreamContext*, std::int16_t, std::int16_t, std::int16_t,
                                     std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                     std::int16_t);
    std::uint16_t writeClosedArc(GVectorGraphic& shape, ClosedArcWriter write);
    void beginShape();
    // The paint unless a path is being built.
    void endShape();
    // SetClipMode for fill rules 0 and 1; the ClipRegion value of the region's selector.
    std::uint16_t writeClipMode(const GClippingRegion& region);
    void writeTxModes(std::uint16_t mode);
    std::int16_t setSourceColor(GColorPaint& paint, bool pen);
    std::int16_t setSourceRaster(GRasterPaint& paint, bool pen);
    // The relative line encoding from the current point over the shape's points, and the
    // Bezier segments of its points; the current point becomes the last point written.
    void lineTo(const GVectorGraphic& shape);
    void bezierTo(const GVectorGraphic& shape);
    // The steps of a page start.
    // SimplexPageMode or DuplexPageMode when the page changes the mode in force.
    void writeDuplexMode(GState& page);
    // MediaType, then MediaSize by name (names may be null) or CustomMediaSize in inches.
    void writeMediaAttributes(const GMedia& media, const MPersistent* names,
                              std::uint16_t orientation);

    // The page's colour: halftone, colour treatment and dither matrix.
    // Before BeginPage: the printer's own halftone that the document's matrix stands for.
    void writeHalftoneSelection();
    // After BeginPage: the colour settings of the page, per object type.
    void writeColourTreatment(const GState& page);
    // After BeginPage: the document's matrix as the page's dither matrix, where it is to be
    // downloaded.
    void downloadDitherMatrix();

    // The steps of a font download.
    static GXLDLState* downloadStateOf(const GFont& font);
    // ReadFontHeader pieces below 65536 bytes; padded: zeros to a multiple of four follow.
    void writeHeaderPiece(const std::uint8_t* bytes, std::uint32_t count, bool padded);
    // The distinct download codes not on the printer yet; when the font cannot hold them as
    // well, its codes are forgotten and all count as new. 0 for a state without capacity.
    std::uint16_t newCharacters(GDLState& state, const GTextString& download);
    // One ReadChar of the glyph (its data kept in data for the composite walk); 0 and no data
    // when the glyph cannot be read.
    std::uint32_t sendGlyph(GTTFont& font, GXLDLState& state, std::uint16_t glyph,
                            std::uint16_t code, std::unique_ptr<GDataBlock>& data);

    // The steps of a text run: its download state and font selection.
    // The font's usable download state, from the pool, a resident font or a new download.
    GXLDLState* textDownloadState(GFont& font, std::int16_t encoding);
    // A new resident state of the first description that matches the font, or null.
    GXLDLState* findResidentFont(GFont& font);
    // The first list's first matching description, null when none matches.
    const GDeviceFontDescription* findResidentDescription(const GFontSignature& font,
                                                          const GDeviceFontList** list);
    GXLFontSelection selectResidentFont(const GFont& font, const GDeviceFontDescription& device,
                                        std::int16_t encoding) const;
    GXLFontSelection selectTrueTypeFont(const GFont& font, const GDLState& state) const;
    GXLFontSelection selectBitmapFont(const GBitmapFontScaled& font, const GDLState& state) const;
    // The run in the font's download encoding through the mapper, then its characters.
    void printDownloaded(GFont& font, GXLDLState& state, const GTextStringGraphic& run);

    // The steps of a raster image.
    // Whether the image may go out as one JPEG block.
    bool suitsJpeg(const GBitmap& bitmap, const GBox& source, const GBox& destination) const;

    // Set once the error held by the stream context has been answered.
    bool streamErrorReported_ = false;
};
