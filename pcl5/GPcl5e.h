// The PCL 5e writer. Every byte it makes runs through its command-template engine into one
// 8192-byte output buffer, whose filled contents go to the base's channel latch (spooler page
// breaks and the first failure, which the next visit answers once).
//
// A job is: printer reset and units, then per page the orientation, duplex, paper source, media
// type, page size (standard, or custom with its margins and placement), the pattern reference
// point, the picture frame and registration, the drawing, the copy count and the form feed.
// No reset is sent at the end of a job.
//
// Stored form after the printing-language part: version 1, then pattern id, channel error,
// channel usable, x and y resolution and the two palette modes (16-bit each).
//
// What the printer already has lives in held objects: GP5PaintState (GL/2 and paint),
// GP5FontState (font selection), GP5PendingText (text waiting to go out), GP5Cursor.
// Next to read: language/GPrintingLanguage.h (the base: channel latch, budget, the visits the
// writers share), pcl5/PclTemplate.h (the command templates), pcl5/GP5PaintState.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GTransformAttribute.h"
#include "foundation/MemoryReserve.h"
#include "image/GPaletteTable.h"
#include "image/GRGBColor.h"
#include "language/GPrintingLanguage.h"
#include "language/OutputBuffer.h"
#include "media/GMedia.h"
#include "pcl5/GP5Cursor.h"
#include "pcl5/GP5FontState.h"
#include "pcl5/GP5GlyphBoxCache.h"
#include "pcl5/GP5PaintState.h"
#include "pcl5/GP5PatternCache.h"
#include "pcl5/GP5PendingText.h"
#include "pcl5/PclTemplate.h"

class GBitmap;
class GBitmapFont;
class GBitmapStrategy;
class GBitmapFontScaled;
class GCapabilities;
class GClippingRegion;
class GDataBlock;
class GDeviceFontDescription;
class GDitherMatrix;
class GP5DLState;
class GRasterGraphic;
class GSelectionString;
class GTTFont;
class GTextEscapements;
class GTextString;
class GTextStringGraphic;
class GVectorGraphic;

class GPcl5e : public GPrintingLanguage, public OutputStreamClient {
public:
    static constexpr std::uint16_t kClassId = 788;
    static constexpr const char* kClassName = "GPcl5e";
    static constexpr std::uint32_t kOutputBufferSize = 8192;
    static constexpr std::uint16_t kDefaultResolution = 600;
    // Size ids from here to kLastUserPaperSize are one custom size for the page-size cache.
    static constexpr std::int16_t kCustomSize = 0x4000;
    // The reference sheet custom papers are placed in.
    static constexpr std::int16_t kReferenceSheetSize = 17384;

    // Capability bits of the set kPcl5CapabilitiesId.
    enum CapabilityBit : std::uint16_t {
        kLargeFontBit = 0,
        kPrinterResetBit = 1,
        kMergeControlBit = 2,
        kPlacementSwapBit = 3,
        kPlacementSideBit = 4,
        kRegistrationBit = 5,
        kRegistrationAcrossBit = 6,
        kRegistrationAlongBit = 7,
        kRectangleBit = 8,
        kCustomFrameBit = 9,
        kCustomSizeBit = 10,
        kNoDuplexBit = 11,
    };

    GPcl5e();
    // A writer with its pool, mapper and resident-font list.
    GPcl5e(std::string name, GState* defaultState, GConfiguration* configuration,
           std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
           std::int16_t addOnMode);
    // The persisted and job fields copied; a fresh buffer, pattern cache, pool and mapper; no
    // media and an unknown cursor.
    GPcl5e(const GPcl5e& other);
    GPcl5e& operator=(const GPcl5e& other);
    ~GPcl5e() override;

    GPcl5e* newSpecies() const override { return new GPcl5e; }
    GPcl5e* copy() const override { return new GPcl5e(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The base parts, pattern id, palette modes and cursor are equal.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& target) override;
    std::uint32_t pipelineTraits() const override { return 0; }
    void resetState() override;

    std::uint16_t visitDocumentStart(GDocumentStart& command) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& command) override;
    std::uint16_t visitPageStart(GPageStart& command) override;
    std::uint16_t visitPageEnd(GPageEnd& command) override;
    std::uint16_t visitJobAbort(GJobAbort& command) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& command) override;
    // Only data for this writer (flag 788) goes out, raw, with the job-information flag off.
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override;
    // The settings only lose their changed flag.
    std::uint16_t visitValueAttribute(GValueAttribute& attribute) override;
    std::uint16_t visitStringAttribute(GStringAttribute& attribute) override;
    std::uint16_t visitEnumAttribute(GEnumAttribute& attribute) override;
    std::uint16_t visitRangeAttribute(GRangeAttribute& attribute) override;

    // Vector shapes, drawn in GL/2.
    std::uint16_t visitArcGraphic(GArcGraphic& shape) override;
    std::uint16_t visitChordGraphic(GChordGraphic& shape) override;
    std::uint16_t visitEllipseGraphic(GEllipseGraphic& shape) override;
    std::uint16_t visitEndScanLine(GEndScanLine& command) override;
    std::uint16_t visitPathGraphic(GPathGraphic& path) override;
    std::uint16_t visitPieGraphic(GPieGraphic& shape) override;
    std::uint16_t visitPolyBezierGraphic(GPolyBezierGraphic& shape) override;
    std::uint16_t visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) override;
    std::uint16_t visitPolyLineGraphic(GPolyLineGraphic& shape) override;
    std::uint16_t visitPolyLineToGraphic(GPolyLineToGraphic& shape) override;
    std::uint16_t visitPolygonGraphic(GPolygonGraphic& shape) override;
    std::uint16_t visitRectangleGraphic(GRectangleGraphic& shape) override;
    std::uint16_t visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) override;
    std::uint16_t visitScanLineGraphic(GScanLineGraphic& line) override;
    std::uint16_t visitStartScanLine(GStartScanLine& command) override;
    // Graphic-state attributes as GL/2 state.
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
    std::uint16_t visitTransformAttribute(GTransformAttribute& transform) override;

    // Bitmaps, as PCL raster graphics and user-defined patterns.
    // Answered when the row or block buffers of an image cannot be had (nothing of it is sent).
    static constexpr std::uint16_t kRasterMemoryError = kOutOfMemoryErrorId;
    // ESC*b#W and ESC*c#W carry at most this many bytes.
    static constexpr std::uint32_t kLargestTransfer = 32767;
    std::uint16_t visitRasterGraphic(GRasterGraphic& graphic) override;
    std::uint16_t visitRasterOperation(GRasterOperation& operation) override;
    std::uint16_t visitHalftone(GHalftone& halftone) override;
    std::uint16_t visitColorMap(GColorMap& map) override;
    // One raster command through the clip (null for none): page box, clipping, device space.
    std::uint16_t drawRasterGraphic(GRasterGraphic& graphic, const GClippingRegion* clip);
    // The source rectangle of the bitmap into the device rectangle, as an image or as the
    // user-defined pattern patternId; 0 or kRasterMemoryError.
    std::uint16_t rasterImage(const GBitmap& bitmap, const GClippingRegion* clip,
                              const GBox& source, const GBox& destination, bool pattern,
                              std::int16_t patternId, bool preScaled);
    // The paint's bitmap as pattern patternId; paletteId takes the palette then selected.
    // 1 when a pattern was sent.
    std::int16_t downloadPatternBitmap(GRasterPaint& paint, std::int16_t patternId,
                                       std::int16_t& paletteId);
    void setupPalette(const GPaletteTable* palette, std::uint8_t bitsPerPixel, bool pattern);
    void sendPalette(std::uint8_t bitsPerIndex, std::int16_t paletteId,
                     const GPaletteTable& palette);

    // Pending state bits: PCL word, then GL/2 word.
    static constexpr std::uint16_t kPendingSourceTransparency = 1;
    static constexpr std::uint16_t kPendingPatternTransparency = 2;
    static constexpr std::uint16_t kPendingLogicalOperation = 4;
    static constexpr std::uint16_t kPendingTransparency = 2;
    static constexpr std::uint16_t kPendingMergeControl = 4;
    static constexpr std::uint16_t kPendingInputWindow = 8;

    // Enters GL/2 when not in it (the page's set-up the first time), then sends the pending
    // GL/2 state named in flags; flag 1 also makes the source transparent.
    void enterGL2(std::uint16_t flags);
    // Leaves GL/2 when in it (the cursor is then unknown), with reset the set-up goes again;
    // then sends the pending PCL state named in flags.
    void leaveGL2(std::uint16_t flags = 0, bool reset = false);
    void setGL2Mode(std::int16_t mode);
    void setPatternTransparency(std::int16_t value);
    void setSourceTransparency(std::int16_t value);
    void setPenWidth(std::int16_t width);
    void setLabelRotation(std::int16_t angle);

    // Paint selection: pens, fill types and paint modes.
    void setForceBlack(bool flag);
    void selectPen(std::int16_t pen);
    void setFillType(std::int16_t type);
    void setPaintMode(std::int16_t mode);
    // The paint of the kind for use 1 (pen) or 2 (fill); keep restores the paint mode.
    void selectPaint(std::int16_t kind, std::int16_t use, bool keep);
    void selectPaintFor(std::int16_t kind, std::int16_t use);
    void selectPaintForText(std::int16_t kind, std::int16_t use);

    // The page transform for the text output: scale (zero or non-finite factors count as 1),
    // origin turned to the page's orientation, angle; the identity without a transform.
    struct PageTransform {
        double scaleX = 1.0;
        double scaleY = 1.0;
        double originX = 0.0;
        double originY = 0.0;
        std::int16_t angle = 0;
    };
    PageTransform pageTransform();
    // The transform's scale, 1 for a missing, zero or non-finite factor.
    GScalePair transformScale();
    GPoint toPagePoint(std::int16_t x, std::int16_t y);
    GPoint toPageVector(std::int16_t x, std::int16_t y);

    bool inGL2() const { return paint_.inGL2 != 0; }
    std::int16_t paintMode() const { return paint_.paintMode; }
    std::uint16_t pendingPcl() const { return paint_.pendingPcl; }
    std::uint16_t pendingGL2() const { return paint_.pendingGL2; }
    void setPaletteModeForTest(std::int16_t mode) { paletteMode_ = mode; }

    // Fonts are deleted by id only (deleteSoftFont): nothing happens.
    std::int16_t deleteFont(const std::string& downloadName) override;
    std::int16_t setPenColor(GColorPaint& paint) override;
    std::int16_t setPenRaster(GRasterPaint& paint) override;
    std::int16_t setBrushColor(GColorPaint& paint) override;
    std::int16_t setBrushRaster(GRasterPaint& paint) override;
    // 1 when the text holds an escape byte.
    std::int16_t checkCommentText(const std::string& text) override;

    // Soft fonts. A download state here is the writer's own (GP5DLState); the printer-memory
    // budget is charged for every header and character, and the least recently used downloads
    // are evicted before each when it runs short. With the large-font capability a TrueType font
    // goes as format 16 (codes to 65535, glyph 0 sent once under 65535) and a bitmap font as
    // format 16 with its resolution segment; without it as format 15 and 20.
    // Answered by a TrueType header that no ESC )s#W can carry.
    static constexpr std::uint32_t kLargestFontHeader = 32767;
    // A new state for a font without one, its header sent (a TrueType font that cannot be
    // sent keeps a state of capacity 0); null for a font of neither kind.
    GP5DLState* downloadFont(GFont& font, std::int16_t downloadEncoding);
    // 1 when the header went out; 0 (nothing sent) when a required table is missing or short,
    // the header is too large for its command or its memory cannot be had.
    std::int16_t sendTrueTypeFontHeader(GTTFont& font);
    // Glyph 0 under code 65535 with the large-font capability, and the galley character of a
    // code page 932 font.
    void sendFirstTrueTypeGlyphs(GTTFont& font);
    // The characters of a run that the printer lacks: drawn is the text as the application
    // gave it (to find glyphs), sent the same text in the download encoding (its codes are the
    // PCL character codes).
    void downloadTrueTypeChars(GTTFont& font, const GTextString& drawn, const GTextString& sent);
    void downloadBitmapChars(const GBitmapFontScaled& font, const GTextString& drawn,
                             const GTextString& sent);
    void sendBitmapFontHeader(const GBitmapFontScaled& font);
    // One glyph under the code, then the parts of a composite not sent yet under 65535; the
    // bytes sent plus 10.
    std::uint32_t sendTrueTypeGlyph(GTTFont& font, GP5DLState& state, std::uint16_t glyph,
                                    std::uint16_t code);
    // The glyph of a code from "cmap" (3, 1), else (1, 0), formats 4 and 0; 0 for none.
    static std::uint16_t glyphForCode(const GTTFont& font, std::uint16_t code);
    // The advance width of the space's glyph in "hmtx"; 0 when it cannot be read.
    static std::uint16_t spaceAdvance(const GTTFont& font);
    // (em height x 72 + 72) / vertical resolution; 0 without a resolution.
    static std::int32_t softFontPointSize(const GBitmapFontScaled& font);
    // The byte that makes the bytes' sum 0 modulo 256.
    static std::uint8_t headerChecksum(const std::uint8_t* bytes, std::size_t count);
    // The sum of the big-endian 32-bit words, modulo 2 to the 32nd.
    static std::uint32_t tableChecksum(const std::uint8_t* bytes, std::size_t wordCount);
    // Leaves GL/2 and deletes the soft font of that id on the printer; the label font becomes
    // "No Font" when it had that id, and no font counts as selected.
    void deleteSoftFont(std::uint32_t id);
    // The GL/2 label font and the font last selected by id (-1: none).
    const std::string& labelFontName() const { return fonts_.labelFontName; }
    std::uint32_t labelFontId() const { return fonts_.labelFontId; }
    void setLabelFont(const std::string& name, std::uint32_t id) {
        fonts_.labelFontName = name;
        fonts_.labelFontId = id;
    }
    std::int32_t selectedFontId() const { return fonts_.selectedFontId; }
    void setSelectedFontId(std::int32_t id) { fonts_.selectedFontId = id; }

    // Text. A run prints with a printer-resident font of the device font lists or a soft font,
    // selected with the fewest commands the remembered font state allows; runs that no PCL font can
    // carry go glyph by glyph.
    std::uint16_t visitTextStringGraphic(GTextStringGraphic& run) override;
    struct TextRun;
    struct DeviceSelection;
    // A type-1 state for a printer-resident font that can stand in for the font, or null.
    GP5DLState* matchDeviceFont(GFont& font);
    static bool deviceFontMatches(const GDeviceFontDescription& device, const GFontSignature& font);
    void selectDeviceFont(const GFont& font, const GDeviceFontDescription& device,
                          std::int16_t encoding);
    void selectTrueTypeSoftFont(const GFont& font, std::int16_t encoding);
    void selectBitmapSoftFont(const GBitmapFontScaled& font, std::int16_t encoding);
    void selectLabelDeviceFont(const GFont& font, const GDeviceFontDescription& device,
                               std::int16_t encoding);
    // A rendered PCL selection ("ESC(19U ESC(s1p12v0s0b4148T") as GL/2 font definition
    // parameters ("SD1,629,2,1,4,12,5,0,6,0,7,4148").
    static std::string selectionToLabelFont(const std::string& selection);
    void setTextPath(std::int16_t value);
    void selectFontById(std::int32_t id);
    void setLabelDirection(double escapement);
    // A page position into PCL units: x x scale + offset - left offset, y x scale + offset.
    static GPoint transformPosition(std::int32_t x, std::int32_t y, const PageTransform& page,
                                    std::int32_t leftOffset);
    std::int16_t fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                   std::int16_t selector, const std::string*& missingCodes,
                                   std::int16_t reserved1, std::int16_t reserved2,
                                   const GDeviceFontDescription*& deviceFont) override;
    std::int16_t fontResourceCheck(GFont& font) override;
    // The remembered font state (selection text, font id, height, symbol set, vertical word).
    const std::string& fontSelection() const { return fonts_.labelFontName; }
    double fontHeight() const { return fonts_.fontHeight; }
    std::uint16_t fontSymbolSet() const { return fonts_.fontSymbolSet; }
    std::int16_t verticalWord() const { return fonts_.verticalWord; }
    double labelDirection() const { return fonts_.labelDirection; }
    std::int16_t labelRotation() const { return paint_.labelRotation; }

    // Glyph text: every glyph a character of a 256-code bitmap soft font addressed by compact
    // codes; wholly clipped characters are skipped, partly clipped ones go as GL/2 labels.
    struct TextClipBox {
        std::int16_t left = 0;
        std::int16_t right = 0;
        std::int16_t top = 0;
        std::int16_t bottom = 0;
    };
    std::uint16_t textOutput(GTextStringGraphic& run);
    TextClipBox textClipBox();
    // 0 write in PCL, 1 write as a GL/2 label, 2 skip.
    std::int16_t classifyCharacter(std::uint16_t code, const GFont& font,
                                   const GFontSignature& description, const TextClipBox& box,
                                   std::int32_t x, std::int32_t y) const;
    // What the classifier reads of a font, found once per run.
    struct CharacterClassifier {
        const GBitmapFont* glyphs = nullptr;
        GP5GlyphBoxCache* boxes = nullptr; // never null
        std::int32_t cellWidth = 0;
        std::int32_t baseline = 0;
        std::int32_t height = 0;
        bool cellWide = false;
        bool resident = false;
        std::int16_t classify(std::uint16_t code, const TextClipBox& box, std::int32_t x,
                              std::int32_t y) const;
    };
    CharacterClassifier classifierFor(const GFont& font, const GFontSignature& description) const;
    void buildGlyphFontHeader(const GBitmapFontScaled& font, std::uint8_t header[68]);

    // The output buffer's client: the bytes through the channel latch.
    void flushBuffer(OutputStreamContext* context, std::uint32_t userValue, std::uint8_t* buffer,
                     std::uint32_t length) override;

    // The capability words from the set kPcl5CapabilitiesId of configuration member
    // kCapabilitiesId; unchanged when either is missing.
    void readCapabilities();
    // PCL cursor positioning with a cache: GL/2 is left first; an unknown or forced axis goes
    // out whatever the cache holds.
    void moveCursor(std::int16_t x, std::int16_t y, bool forceX, bool forceY);
    // The same commands appended to the caller's text at the position, which moves on; the
    // text grows as needed.
    void appendCursorMove(std::int16_t x, std::int16_t y, bool forceX, bool forceY,
                          std::string& text, std::size_t& position);
    // The orientation command for the index (0 to 3) when it differs from the one sent.
    void setOrientation(std::uint16_t index);
    // With setting kJobInformationId at 1: the job-information flag on or off.
    void sendJobInfoFlag(bool on);
    // Setting kPageCopiesId of the page state, when present, into the copy count.
    void readPageCopies(const GState* page);

    OutputStreamContext* outputBuffer() const { return outputBuffer_; }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::int16_t patternId() const { return patternId_; }
    std::int16_t paletteMode() const { return paletteMode_; }
    std::int16_t secondPaletteMode() const { return secondPaletteMode_; }
    std::int16_t sideCounter() const { return sideCounter_; }
    std::int16_t currentDuplex() const { return currentDuplex_; }
    std::int16_t currentPaperSizeId() const { return currentPaperSizeId_; }
    std::int16_t copies() const { return copies_; }
    bool capability(CapabilityBit bit) const;
    const GDitherMatrix* ditherMatrix() const { return ditherMatrix_.get(); }

protected:
    // The page's colour set-up: the raster colour mode, the nine palettes and their colour
    // treatment, palette 1 selected.
    void setupPageColor();

private:
    friend class GP5PatternCache;
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void copyWriterFields(const GPcl5e& other);
    // The set kPcl5CapabilitiesId in configuration member kCapabilitiesId, or null.
    const GCapabilities* capabilitySet() const;
    // A fresh buffer, pattern cache, pool and mapper, the device font list and capabilities.
    void renewJobObjects();

    // Runs the template into the output buffer with slots A, B, ... set to the values.
    void emit(const char* text, std::initializer_list<std::int32_t> slots = {});
    // The bytes as they are through the output buffer.
    void emitRaw(const std::uint8_t* bytes, std::uint32_t count);
    void emitText(const std::string& text) {
        emitRaw(reinterpret_cast<const std::uint8_t*>(text.data()),
                static_cast<std::uint32_t>(text.size()));
    }

    // The steps of GL/2 shapes: polygons and their cache, points, curves, pens and fills.
    void closeSubpolygon();
    void beginPolygon(bool closed);
    void fillAndEdge();
    void endPolygon(std::uint16_t saved);
    void dropCachedPolygon() { paint_.cachedPolygon.reset(); }
    bool matchesCachedPolygon(const GVectorGraphic& polygon);
    void refillCachedPolygon() { fillAndEdge(); }
    void cachePolygon(const GVectorGraphic& polygon);
    // Decimal points "x,y,x,y" from the index on, as one text.
    void writePoints(const GPoint* points, std::size_t first, std::size_t count);
    void writeEncodedPoint(std::int32_t x, std::int32_t y, bool last);
    void writeLineTo(const GVectorGraphic& shape);
    void writeBezierTo(const GVectorGraphic& shape);
    void writeCurve(const GVectorGraphic& shape, bool closed, bool pie);
    void writeBox(GBox box);
    void applyPen(GPen& pen);
    bool penActive() const { return (paint_.paintBits & 1) != 0; }
    bool brushActive() const { return (paint_.paintBits & 2) != 0; }
    std::int16_t colorPatternId(const GRGBColor& rgb);
    // The fill of selectPaint: the current pattern (kinds 1 and 2), or a colour when the
    // palette is screened: black and white as screened vectors, other colours gray patterns.
    void selectPatternFill();
    void selectScreenedFill(const GRGBColor& rgb);
    GRGBColor grayOf(const GRGBColor& rgb) const;

    // The steps of a job start.
    void readResolution(const GState& document);
    void chooseDitherMatrix(GDocumentStart& command, const GState& document);

    // The steps of a page start.
    void resetPageCaches(std::uint16_t index);
    void writeDuplex(const GState& page);
    void writePaperSource(const GState& page);
    // Paper, media type, page size and margins, when the page names a media and the
    // configuration its page sizes; may turn the orientation for a custom paper.
    void writePaper(const GState& page, std::uint16_t& index, std::int16_t& degrees);
    void writeMediaType(const GMedia& media);
    void writePageSize(const GMedia& media, std::int16_t sizeId, const GSelectionString* entry,
                       bool custom, std::uint16_t index);
    void writeCustomMargins(const GMedia& media, std::uint16_t index);
    void registerStandardPaper(const GMedia& media, std::uint16_t index);
    std::int32_t standardLeftMargin(std::uint16_t index) const;
    void positionCustomPaper(const GMedia& media, std::int16_t degrees);
    void writePictureFrame(const GMedia& media, bool custom, std::uint16_t index);
    void writeRegistration(const GMedia& media, std::uint16_t index);

    OutputStreamContext* outputBuffer_ = nullptr;
    PclTemplateContext templates_{};
    std::unique_ptr<GP5PatternCache> patternCache_;
    std::int16_t currentPaperSizeId_ = -1;
    std::int16_t sideCounter_ = -1;
    std::int16_t currentDuplex_ = -1;
    std::int16_t edgeToEdge_ = 0;
    // Capability words.
    std::int16_t largeFont_ = 0;
    std::int16_t mergeControl_ = 1;
    std::int16_t rectangles_ = 0;
    std::int16_t printerReset_ = 1;
    std::int16_t placementSide_ = 0;
    std::int16_t placementSwap_ = 0;
    std::int16_t customFrame_ = 0;
    std::int16_t customSize_ = 0;
    std::int16_t duplexAllowed_ = 1;
    std::int16_t patternId_ = 1;
    std::uint8_t orientationSent_ = 0;
    // Where the printer's cursor stands.
    GP5Cursor cursor_;
    // The page's media turned to the page's orientation.
    GMedia mediaCopy_;
    std::uint16_t xResolution_ = kDefaultResolution;
    std::uint16_t yResolution_ = kDefaultResolution;
    std::int16_t paletteMode_ = 2;
    std::int16_t secondPaletteMode_ = 2;
    std::int16_t scaledResolution_ = 1;
    std::int16_t highResolution_ = 0;
    std::int16_t compression_ = 1;
    // The job's private copy of the halftone matrix (thresholds inverted where the job asks).
    std::unique_ptr<GDitherMatrix> ditherMatrix_;
    std::int16_t currentTray_ = 0;
    std::string mediaTypeName_;
    std::int16_t copies_ = 1;
    // The page's paper has no standard page-size code.
    bool isCustomPaper_ = false;

    // What the printer has of the GL/2 and paint state.
    GP5PaintState paint_;

    // The steps of a soft-font download.
    // The TrueType header of format 15 or 16; false when it cannot be made.
    struct TrueTypeHeader;
    bool buildTrueTypeFontHeader(GTTFont& font, std::uint32_t fontId, TrueTypeHeader& out);
    std::vector<std::uint8_t> buildBitmapFontHeader(const GBitmapFontScaled& font,
                                                    std::uint32_t fontId, bool format20);
    // A bitmap character under the code in one block, or a first block and continuations.
    void sendBitmapCharacter(std::uint16_t code, const std::uint8_t descriptor[16],
                             const std::vector<std::uint8_t>& bitmap);
    // Before every soft-font command.
    void emitFontCommand(const char* text, std::int32_t value);

    // The steps of a text run, by resident font, soft font or glyph.
    // Slots A to E of a resident font's selection.
    void setSelectionSlots(const GFont& font, const GDeviceFontDescription& device,
                           const DeviceSelection& selection);
    // The selection into the output in PCL or GL/2, the stored name of a disk font raw.
    void runSelection(const GFont& font, const GDeviceFontDescription& device,
                      const DeviceSelection& selection, bool gl2);
    GP5DLState* textDownloadState(GFont& font, std::int16_t encoding);
    void writeTextRun(GP5DLState& state, const GTextStringGraphic& run, const GTextString& sent,
                      const GTextString& drawn, const GFontSignature& description, bool sameText,
                      GFont& font);
    void writeCharacterLabel(const TextRun& text, std::uint16_t code, std::int32_t x,
                             std::int32_t y);
    // LB with the bytes, the terminator switched for one label when a byte is the usual one.
    void writeLabelBytes(const std::uint8_t* bytes, std::size_t count, bool endWithSemicolon);
    void flushPendingText();
    // Whether the run's first count codes advance along x only, with x advances given, and end
    // at or before right; control is set when a code is below 32.
    static bool fitsOnOneLine(const GTextEscapements* escapements, const GTextString& sent,
                              std::uint16_t count, std::int32_t x, std::int32_t right,
                              bool& control);
    // The x or y advance of the code at the index; 0 where the arrays are absent or short.
    static std::int16_t advanceAt(const GTextEscapements* escapements, std::uint16_t index, bool x);
    void sendGlyphBlockHeader(GFont& font, std::uint32_t blockFontId);
    void sendGlyphFontHeader(const GBitmapFontScaled& font, std::uint32_t blockFontId);
    void sendGlyph(const GBitmapFontScaled& font, std::uint16_t drawnCode,
                   std::uint16_t compactCode, std::uint32_t blockFontId);
    void selectGlyphFont(const GBitmapFontScaled& font, std::uint32_t blockFontId);
    void moveToGlyph(std::int32_t x, std::int32_t y);
    void writeGlyphCode(std::uint8_t code);
    void writeLabelMove(std::int32_t x, std::int32_t y);
    void writeGlyphLabel(std::uint16_t compactCode, std::uint32_t blockFontId);
    // A bitmap character of the glyph with rows of whole bytes; false when it has no rows.
    static bool bitmapCharacterOf(const GBitmapFontScaled& font, std::uint16_t code,
                                  std::uint8_t descriptor[16], std::vector<std::uint8_t>& rows);
    // What the printer has of the font selection, and the text waiting to go out.
    GP5FontState fonts_;
    GP5PendingText pending_;
    // The glyph boxes of the job's fonts, which place and clip the glyphs of every page.
    mutable GP5GlyphBoxCache glyphBoxes_;

    // The palettes and the steps of a raster image.
    void definePalettes(const std::function<void(std::int32_t)>* treatment);
    // The steps of rasterImage: the compressor for the row bytes (method: the one sent, 0 for
    // none); the cursor, presentation and start of an image at the box; one row piece into
    // the block at `at` (a pattern's row padded to patternRow, else with its transfer header
    // unless the compressor sends blocks), answering the bytes it took.
    GBitmapStrategy* imageCompressor(bool pattern, bool colourModes, std::uint32_t rowBytes,
                                     std::uint8_t depth, std::int16_t& method);
    void startRasterImage(const GBox& box, bool colourModes, bool hostScales, std::int16_t method,
                          std::uint16_t width, std::uint16_t height);
    std::uint32_t putRowPiece(std::uint8_t* at, const std::uint8_t* row, std::uint32_t piece,
                              bool pattern, std::uint32_t patternRow, bool withHeader);
    // The rows of an image through its pipeline into blocks, each block sent when full.
    struct ImageRows;
    void sendImageRows(ImageRows& image);
    void writeColourTreatment();
    std::uint16_t sendImageStrips(const GBitmap& bitmap, const GBox& source,
                                  const GBox& destination, bool preScaled, std::uint32_t rowBytes);
    // Non-zero until the first image of the job has reset the raster presentation.
    std::int16_t rasterWord_ = -1;
    // The palette table last sent and the palette id it went to.
    std::unique_ptr<GPaletteTable> palette_;
    std::int16_t paletteSentTo_ = 0;
};
