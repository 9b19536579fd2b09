// The PostScript writer: turns a job's commands into PostScript level 2 through the PostScript
// output library, whose context it owns and whose filled buffers it hands to the job's output
// channel. The document's settings become library options and setpagedevice requests; the job
// header goes out with the first page; every page has its header, coordinate transform and
// trailer. Application PostScript passes through unchanged, and a job the application makes
// whole (setting 600) passes without any of the writer's structure.
//
// Bytes reach the channel through the writers' shared latch: after the first failing write
// nothing more does, and the next visit answers the failure, which the chain carries as an
// error command.
//
// Stored form after the printing-language part: version 1, then storedWord, the latch's status
// and enabled words, x and y resolution and colorMode (16-bit each).
//
// What the printer has of the job's fonts (subfonts defined, procedure sets sent) lives in a
// held GPSFontDefinitions; the graphic state that goes out is the output library's.
// Next to read: language/GPrintingLanguage.h (the base: channel latch, budget, the visits the
// writers share), postscript/PSLibContext.h (the output library), postscript/GPSDLState.h (a
// font's download state).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/GPrintingLanguage.h"
#include "postscript/GPSFontDefinitions.h"
#include "postscript/MPSLibClient.h"
#include "postscript/PSLibContext.h"

class GBitmap;
class GBitmapFont;
class GClippingRegion;
class GDataBlock;
class GDownloadFace;
class GTextString;
class GTTFont;
struct GGlyphBox;
class GDeviceFontDescription;
class GDeviceFontList;
class GEncodingVector;
class GTextEscapements;
class GDLState;
class GFont;
class GFontSignature;
class GPSDLState;
class GTTFont;
struct GPSType42Tables;
class GDitherMatrix;
class GPaletteTable;
class GRGBColor;
class GTransformAttribute;
class GVectorGraphic;
struct PSLibBox;
struct PSLibPoint;
struct GPoint;

class GPostScript : public GPrintingLanguage, public MPSLibClient {
public:
    static constexpr std::uint16_t kClassId = 768;

    // What the output stands in: nothing yet, the writer's graphics, the application's data.
    static constexpr std::int16_t kNoOutput = 0;
    static constexpr std::int16_t kDriverGraphics = 1;
    static constexpr std::int16_t kApplicationData = 2;
    // The download kind of a TrueType font sent as Type 42 subfonts.
    static constexpr std::int16_t kType42Font = 4;

    GPostScript();
    // A writer with its pool, mapper and resident-font list.
    GPostScript(std::string name, GState* defaultState, GConfiguration* configuration,
                std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
                std::int16_t addOnMode);
    // A new library, pool and mapper; the job-independent fields copied; no media, no
    // application mode, empty strings.
    GPostScript(const GPostScript& other);
    GPostScript& operator=(const GPostScript& other);
    ~GPostScript() override;

    GPostScript* newSpecies() const override { return new GPostScript; }
    GPostScript* copy() const override { return new GPostScript(*this); }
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
    void resetState() override;

    // The job and its pages.
    std::uint16_t visitDocumentStart(GDocumentStart& command) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& command) override;
    std::uint16_t visitJobAbort(GJobAbort& command) override;
    std::uint16_t visitPageStart(GPageStart& command) override;
    std::uint16_t visitPageEnd(GPageEnd& command) override;
    // Only inside a page: the page's base transform again, then the attribute's origin,
    // rotation and scale. Outside a page nothing happens and the attribute stays changed.
    std::uint16_t visitTransformAttribute(GTransformAttribute& transform) override;

    // PostScript the application sends, and its procedure sets.
    std::uint16_t visitPassThroughCommand(GPassThroughCommand& command) override;
    std::uint16_t visitDownloadHeaderCommand(GDownloadHeaderCommand& command) override;
    // Setting 601 chooses PostScript's default coordinates for application data.
    std::uint16_t visitValueAttribute(GValueAttribute& attribute) override;
    // Moves between the writer's graphics and application data (kDriverGraphics,
    // kApplicationData); nothing when the mode is already in force.
    void switchOutputMode(std::int16_t mode);

    // Shapes, paths, scan lines, clips and graphic state. Outside a path a shape is framed by a new
    // path and its painting; inside one it joins the path.
    std::uint16_t visitArcGraphic(GArcGraphic& shape) override;
    std::uint16_t visitChordGraphic(GChordGraphic& shape) override;
    std::uint16_t visitPieGraphic(GPieGraphic& shape) override;
    std::uint16_t visitEllipseGraphic(GEllipseGraphic& shape) override;
    std::uint16_t visitRectangleGraphic(GRectangleGraphic& shape) override;
    std::uint16_t visitRoundedRectangleGraphic(GRoundedRectangleGraphic& shape) override;
    std::uint16_t visitPolyLineGraphic(GPolyLineGraphic& shape) override;
    std::uint16_t visitPolyLineToGraphic(GPolyLineToGraphic& shape) override;
    std::uint16_t visitPolygonGraphic(GPolygonGraphic& shape) override;
    std::uint16_t visitPolyBezierGraphic(GPolyBezierGraphic& shape) override;
    std::uint16_t visitPolyBezierToGraphic(GPolyBezierToGraphic& shape) override;
    std::uint16_t visitPathGraphic(GPathGraphic& path) override;
    std::uint16_t visitStartScanLine(GStartScanLine& command) override;
    std::uint16_t visitScanLineGraphic(GScanLineGraphic& line) override;
    std::uint16_t visitEndScanLine(GEndScanLine& command) override;
    std::uint16_t visitPen(GPen& pen) override;
    std::uint16_t visitDashedPen(GDashedPen& pen) override;
    std::uint16_t visitNoPen(GNoPen& pen) override;
    std::uint16_t visitBrush(GBrush& brush) override;
    std::uint16_t visitNoBrush(GNoBrush& brush) override;
    std::uint16_t visitCap(GCap& cap) override;
    std::uint16_t visitJoint(GJoint& joint) override;
    std::uint16_t visitMiterJoint(GMiterJoint& joint) override;
    std::uint16_t visitFillMode(GFillMode& mode) override;
    std::uint16_t visitRasterOperation(GRasterOperation& operation) override;
    std::uint16_t visitColorMap(GColorMap& map) override;
    std::uint16_t visitHalftone(GHalftone& halftone) override;
    std::uint16_t visitStringAttribute(GStringAttribute& attribute) override;
    std::uint16_t visitEnumAttribute(GEnumAttribute& attribute) override;
    std::uint16_t visitRangeAttribute(GRangeAttribute& attribute) override;
    std::uint16_t visitClipToPage(GClipToPage& clip) override;
    std::uint16_t visitClipToPath(GClipToPath& clip) override;
    std::uint16_t visitClipToRectangle(GClipToRectangle& clip) override;
    std::uint16_t visitClipToSingleRectangle(GClipToSingleRectangle& clip) override;

    // Images and pattern cells. A raster graphic is drawn where the page box and the clip leave
    // room for it.
    std::uint16_t visitRasterGraphic(GRasterGraphic& graphic) override;
    // One image, or with pattern set one pattern cell, through the row pipeline: its colour
    // space or palette, the move to the destination, the header and the rows in blocks. False
    // when the pipeline delivers nothing, and then nothing is written.
    bool writeImage(const GBitmap& bitmap, const GBox& source, const GBox& destination,
                    bool pattern, std::int16_t transparent);
    // The pattern cell of a raster paint; 1 when one was written, 0 for a paint without a
    // usable bitmap.
    std::int16_t writePatternImage(GRasterPaint& paint);
    // The colour space, or the palette of 2^bpp entries (those beyond the palette's zero);
    // 1 when a palette was written.
    std::int16_t writeRgbPalette(const GPaletteTable* palette, std::uint8_t bitsPerPixel);
    std::int16_t writeGrayPalette(const GPaletteTable* palette, std::uint8_t bitsPerPixel);

    // Font downloads. A release writes nothing: fonts stay defined on the printer for the rest of
    // the job.
    std::int16_t deleteFont(const std::string& downloadName) override;
    // The state for a font that has none: Type 3 bitmaps, TrueType outlines or Type 42 by the
    // font's kinds (bitmaps alone under force-bitmap), named by the download-name counter,
    // recorded in the font and, as a clone, in the pool. Null for a font of neither kind.
    GPSDLState* createDownloadState(GFont& font, std::int16_t downloadEncoding,
                                    std::int16_t textEncoding);
    // A printer-resident state for a font the lists hold, charged by its character range;
    // null when the font may not be replaced or nothing matches.
    GPSDLState* matchResidentFont(GFont& font);
    // Weight and italic equal; the encoding among the device font's; scalable, or the same
    // height at scales of exactly 1; the face followed by "," first found at the start of
    // the device face text or right after a ",".
    static bool residentFontMatches(const GDeviceFontDescription& device,
                                    const GFontSignature& description);
    // The number formed by the digits that start the first 31 characters of the name; 0
    // when it starts with no digit.
    static std::int32_t fontNumber(const std::string& downloadName);

    // What the printer has of the job's fonts: subfonts defined, procedure sets sent.
    GPSFontDefinitions& fontDefinitions() { return fontDefinitions_; }
    const GPSFontDefinitions& fontDefinitions() const { return fontDefinitions_; }
    // Font numbers come from two sources that name the same printer fonts: download faces
    // bring their own, text runs draw from the download-name counter. A text run skips the
    // numbers download faces hold; a download face takes its number from any text-run
    // state that has it, which moves to a fresh number and sends its characters again.
    std::int32_t nextTextRunNumber();
    void holdDownloadFaceNumber(std::int32_t number);

    // Type 3 bitmap fonts. The procedure set; answers its length.
    std::uint32_t sendType3ProcSet();
    // The header of the state's subfont, once per job, with the procedure set before the
    // first.
    void defineType3Font(GFont& font, std::uint16_t subfont);
    // The characters of the run that the state lacks, under the run's download codes.
    void downloadType3Chars(GBitmapFont& font, const GTextString& text,
                            const GTextString& download);
    // A font whole into subfont 0: a TrueType font as Type 42, a bitmap font under the Windows
    // Latin 1 glyph names.
    std::uint16_t visitDownloadFace(GDownloadFace& command) override;
    // The state of a download-face font of the kind: the font's own, while in use, else a new
    // one named by the font's number, not pooled.
    GPSDLState* downloadFaceState(GFont& font, std::int16_t kind);
    // Two upper-case hexadecimal digits for each byte, high nibble first.
    static void hexEncode(std::string& out, const std::uint8_t* bytes, std::uint32_t count);
    // Type 1 outline fonts, one per subfont of 256 codes. The procedure set; answers its length.
    std::uint32_t sendType1ProcSet();
    // The header of the state's subfont, once per job, with the procedure set before the
    // first; answers 1.
    std::int16_t defineType1Font(GFont& font, std::uint16_t subfont);
    // The characters of the run that the state lacks, in eexec batches per subfont.
    void downloadType1Chars(GTTFont& font, const GTextString& text, const GTextString& download);
    // The (download code, drawn code) pairs of the run's characters that the state lacks,
    // the subfonts in the order of their first character; they are marked in the state.
    static std::vector<std::pair<std::uint16_t, std::uint16_t>>
    collectNewChars(GDLState& state, const GTextString& text, const GTextString& download);
    // The private part of every subfont, encrypted for eexec in hexadecimal.
    static std::string buildPrivateDictionary();
    // Appends the entry "/Gxx n RD <charstring> ND " of the glyph's outline and answers its
    // length; 0 and nothing appended when the font has no outline, the outline is malformed
    // or its charstring is longer than one string can be (65535 bytes).
    static std::uint32_t buildCharstring(const GTTFont& font, std::uint16_t glyph,
                                         std::uint16_t code, std::uint16_t downloadCode,
                                         std::string& out, std::int16_t encoding);
    // The plain charstring of an outline block (a 10-byte header of metrics, then native
    // contours); false for a block shorter than its header or with a contour or record
    // that overruns the block.
    static bool charstringFromOutline(const std::uint8_t* block, std::uint32_t length,
                                      std::vector<std::uint8_t>& plain);
    // Writes 1, 2 or 5 bytes to out and answers the count.
    static std::uint32_t encodeCharstringNumber(std::int32_t value, std::uint8_t* out);
    // The bytes encrypted from the key; for the eexec key each as two upper-case hexadecimal
    // digits.
    static std::string encrypt(const std::uint8_t* bytes, std::uint32_t count, std::uint16_t key);
    static constexpr std::uint16_t kEexecKey = 55665;
    static constexpr std::uint16_t kCharstringKey = 4330;
    // Closes the batch, encrypts it and writes it as an eexec section.
    void writeEexecSection(std::string& batch);

    // Type 42 subfonts of TrueType fonts. The procedure set; answers its length.
    std::uint32_t sendType42ProcSet();
    // The state's subfont, once per job, with the procedure set before the first: the tables
    // in sfnts strings, glyf's data in the whole form and zeros for the glyphs otherwise, and
    // the font's glyph names. 0 when the font cannot be made; the subfont then stays undefined.
    std::int16_t defineType42Font(GTTFont& font, std::uint16_t subfont, bool whole);
    // The subfont's codes and glyphs and the glyf strings; 0 without loca, cmap, a usable cmap
    // subtable, glyphs or one of the tables every Type 42 font carries.
    std::int16_t buildGlyphTables(GTTFont& font, std::uint16_t subfont, GPSType42Tables& tables,
                                  bool whole) const;
    // The sfnts array, charged to the state; false, with nothing written, when a table cannot
    // be read.
    bool writeSfnts(GTTFont& font, const GPSType42Tables& tables, std::uint16_t subfont,
                    bool whole);
    // The glyphs of the run that the state lacks, copied into their subfonts' glyf strings.
    void downloadType42Glyphs(GTTFont& font, const GTextString& drawn, const GTextString& text);
    // The sum of the big-endian words, the last padded with zeros.
    static std::uint32_t tableChecksum(const std::uint8_t* bytes, std::uint32_t length);

    // Text and printer-resident fonts. A run takes the state that serves its font, has the
    // characters the printer lacks downloaded and is shown in the state's encoding; a resident font
    // is reencoded with the vector of the run's encoding.
    std::uint16_t visitTextStringGraphic(GTextStringGraphic& run) override;
    // The fill set-up, the font selection and the shows. 16-bit codes are shown subfont by
    // subfont (the high byte): with escapements one show per subfont in the order of first
    // occurrence, each character's displacement reaching to the next one of its subfont;
    // without, each stretch of one subfont in turn from where the last left off.
    void showText(GFont& font, std::int16_t kind, const GDeviceFontDescription* device,
                  std::int16_t encodingWord, const GPoint& position, const GTextString& text,
                  const GTextEscapements* escapements);
    // The 16-bit codes with their escapements (either may be null, not both): one show per
    // subfont, in the order of first occurrence.
    void showPlacedSubfonts(GFont& font, const GDeviceFontDescription* device,
                            std::int16_t encodingWord, const GPoint& position,
                            const GTextString& text, const std::int16_t* x, const std::int16_t* y,
                            std::int16_t bold);
    // The definition of the font the codes are shown in, recorded in the text state.
    void selectFont(GFont& font, std::int16_t encodingWord, const GDeviceFontDescription* device,
                    std::int16_t codeWidth, std::uint16_t subfont);
    // The 16-bit run as bytes of an encoding of the device font's: the low bytes for the
    // selection encodings 3 and 53 to 55; for Unicode the first single-byte encoding, tried
    // from the current text encoding's place on, that holds every code. Null otherwise.
    std::unique_ptr<GTextString> convertForResidentFont(const GTextString& run,
                                                        const GEncodingVector& encodings,
                                                        std::int16_t selectionEncoding) const;
    // The encoding's vector once per job (marked but not written in application mode).
    void sendEncodingVector(std::int16_t encoding);
    // Mappings 0 to 5; answers 1.
    std::int16_t sendAllEncodingVectors();
    // The mappings entry a resident font is reencoded with for the encoding word.
    static std::uint16_t mappingsEntryOf(std::int16_t encodingWord);
    // The PCL symbol set of an encoding as the text state records it.
    static std::uint16_t symbolSetOf(std::int16_t encoding);
    static bool isSingleByteEncoding(std::int16_t encoding);
    // The first description of the lists (only list 424 under restriction 2) that matches;
    // null when none does.
    const GDeviceFontDescription* findResidentDescription(const GFontSignature& description,
                                                          const GDeviceFontList** list);
    std::int16_t fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                   std::int16_t selector, const std::string*& missingCodes,
                                   std::int16_t reserved1, std::int16_t reserved2,
                                   const GDeviceFontDescription*& deviceFont) override;
    std::int16_t fontResourceCheck(GFont& font) override;
    std::int16_t currentTextEncoding() const { return textEncoding_; }

    std::int16_t setPenColor(GColorPaint& paint) override;
    std::int16_t setPenRaster(GRasterPaint& paint) override;
    std::int16_t setBrushColor(GColorPaint& paint) override;
    std::int16_t setBrushRaster(GRasterPaint& paint) override;

    // The library's client: its buffers go through the channel latch.
    GDitherMatrix* ditherMatrix() override { return ditherMatrix_; }
    void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) override;

    // The name of the standard procedure set; false when the library has none.
    bool procSetName(std::string& name) const;

    PSLibContext* library() const { return library_; }
    std::int16_t storedWord() const { return storedWord_; }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::int16_t colorMode() const { return colorMode_; }
    std::int16_t patternScaling() const { return patternScaling_; }
    std::int16_t enhancedQuality() const { return enhancedQuality_; }
    std::int16_t ascii85Data() const { return ascii85Data_; }
    std::int16_t headerPending() const { return headerPending_; }
    std::uint32_t pagesStarted() const { return pagesStarted_; }
    std::int16_t wrapApplicationPostScript() const { return wrapApplicationPostScript_; }
    std::int16_t forceBitmapFonts() const { return forceBitmapFonts_; }
    std::int16_t outputMode() const { return outputMode_; }
    std::int16_t defaultCoordinates() const { return defaultCoordinates_; }
    std::int16_t lastTray() const { return lastTray_; }
    const std::string& lastMediaType() const { return lastMediaType_; }
    std::int16_t residentFontRestriction() const { return residentFontRestriction_; }
    std::int16_t trueTypeDownloadMode() const { return trueTypeDownloadMode_; }
    std::int16_t applicationMode() const { return applicationMode_; }

protected:
public:
    // The font selection last written; reset at every page start and at document end.
    struct GPSTextState {
        std::string fontName;
        float size = 0;
        std::uint16_t symbolSet = 0;
        std::int16_t codeWidth = 0;
        float skew = 0;
        float secondValue = 0;
        float xScale = 1.0f;
        float yScale = 1.0f;
        float angle = 0;
    };
    const GPSTextState& textState() const { return textState_; }

protected:
    PSLibContext* library_ = nullptr;
    std::int16_t storedWord_ = 1;
    std::uint16_t xResolution_ = 0;
    std::uint16_t yResolution_ = 0;
    std::int16_t colorMode_ = 0;
    std::int16_t patternScaling_ = 1;
    std::int16_t enhancedQuality_ = 0;
    std::int16_t ascii85Data_ = 1;
    GDitherMatrix* ditherMatrix_ = nullptr;
    std::int16_t headerPending_ = 0;
    std::uint32_t pagesStarted_ = 0;
    std::int16_t wrapApplicationPostScript_ = 0;
    std::int16_t forceBitmapFonts_ = 0;
    std::int16_t outputMode_ = kNoOutput;
    std::int16_t defaultCoordinates_ = 0;
    std::int16_t currentX_ = 0;
    std::int16_t currentY_ = 0;
    std::int16_t lastTray_ = 0;
    std::string lastMediaType_;
    std::int16_t residentFontRestriction_ = 2;
    std::int16_t trueTypeDownloadMode_ = 1;
    std::int16_t textEncoding_ = 0;
    std::int16_t applicationMode_ = 0;
    GPSTextState textState_;
    GPSFontDefinitions fontDefinitions_;
    // The Type 3 character line being written, kept so that its storage is reused.
    std::string type3Line_;

private:
    template <class In> bool restorePart(In& in);
    void copyWriterFields(const GPostScript& other);
    // A new library context in place of the old one, and a new pool and mapper.
    void renewLibrary();
    void renewDownloadState();

    // The steps of a job start: the settings it reads, the dither matrix.
    void readDocumentSettings(GDocumentStart& command);
    void readPageSettings(GState& page);
    void readMedia(GState& page, std::uint16_t& width, std::uint16_t& height);
    void readPageSnippets();
    // The job's TrueType download mode: as Type 1 when bitmap fonts are forced, else by the
    // setting.
    void chooseTrueTypeDownloadMode(GState* settings);
    void chooseDitherMatrix();

    // The steps of shapes, pens, clips and blank image rows.
    using ClosedArcEmitter = std::uint16_t (*)(PSLibContext*, const PSLibBox&, PSLibPoint,
                                               PSLibPoint);
    void beginShape();
    void endShape();
    void setCurrentPoint(const GPoint& point);
    std::uint16_t writeClosedArc(GVectorGraphic& shape, ClosedArcEmitter emit);
    void writePoints(const GPoint* points, std::uint32_t count);
    void lineTo(const GVectorGraphic& shape);
    void bezierTo(const GVectorGraphic& shape);
    void writePen(GPen& pen, const std::int16_t* dashes, std::uint16_t dashCount);
    std::int16_t writeClipMode(const GClippingRegion& region);
    // Rows of the byte value in the image data's compression.
    void writeBlankRows(std::int32_t rows, std::uint32_t rowBytes, std::uint8_t value,
                        std::int16_t compression);
    std::uint16_t grayOf(const GRGBColor& rgb);

    // The name of procset 0, " begin", the Type 3 and Type 42 procedure sets (and for a
    // header the application asks for, the encoding vectors), " end"; both flags set after.
    void writeFontProcSets(bool encodingVectors);

    // One character line and its data rows (none when the bitmap is missing or shorter than
    // its metrics); answers the bytes counted: the line unless dataOnly, and the rows.
    std::uint32_t writeType3Char(const char* procedure, std::int32_t fontNumber, std::uint16_t code,
                                 const GGlyphBox& box, const std::uint8_t* bitmap,
                                 std::uint32_t bytes, std::uint16_t subfont, bool dataOnly);
    // The glyph's data put into its glyf string, when the font delivers it whole and one string
    // holds it; data keeps what the font delivered.
    void writeType42Glyph(GTTFont& font, const GPSType42Tables& tables, std::int32_t fontNumber,
                          std::uint16_t subfont, std::uint16_t glyph,
                          std::unique_ptr<GDataBlock>& data);
};
