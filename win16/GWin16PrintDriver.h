// The print driver object that the graphics interface's device contexts talk to: the
// platform-neutral print driver joined with the Windows driver base over the one shared driver
// core. It keeps the Windows state of a device context (the PDEVICE, the application's DC, the
// graphics attributes last handed on, the job's output channel, the band handler) and has one
// operation per graphics-interface entry point and per escape.
//
// Application buffers arrive with their byte sizes; every handler checks a size before it
// reads or writes. Fixed layouts (PDEVICE, GDIINFO) are read and written byte by byte.
//
// Next to read: win16/GWin16FontRealisation.h (font realisation, the font escapes and the
// application font's capture, which it holds), win16/GWin16FormEscapes.h (the stored forms,
// held too), driver/GPrintDriver.h (the platform-neutral driver).
#pragma once

#include "driver/GPrintDriver.h"
#include "fonts/GTextJustification.h"
#include "foundation/GAngle.h"
#include "foundation/GBox.h"
#include "foundation/GCountedPtr.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GPoint.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/gdi/LogicalObjects.h"
#include "win16/GWin16BandHandler.h"
#include "win16/GWin16Driver.h"
#include "win16/GWin16FontRealisation.h"
#include "win16/GWin16FormEscapes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeviceIndependentBitmap;
class FontPrivateBlock;
class GDownloadFace;
class GFont;
class GFontSignature;
class GRectangleGraphic;
class GTextStringGraphic;
class GFontTransform;
class GGraphicBundle;
class GAttribute;
class GBitmap;
class GCommand;
class GGraphicCommand;
class GVectorGraphic;
class GPrintChannel;

// The application buffers of one escape: input and output block, each with its byte size
// (0 with a null block).
struct GEscapeBuffers {
    const std::uint8_t* input = nullptr;
    std::uint32_t inputSize = 0;
    std::uint8_t* output = nullptr;
    std::uint32_t outputSize = 0;
};

// The scan-line run of OUTPUT: whether a run is open, whether its spans gather in the
// scan-line cache (bit 8 of the polygon capabilities), and the start command held back until
// the run's first span goes out.
struct GScanRun {
    std::int16_t open = 0;
    std::int16_t cached = 0;
    std::int16_t startPending = 0;
    GCommandPtr pendingStart;
};

// The text fields of a print driver: the text flag (1 while the application's DC draws a
// string only to have it captured), the captured string (2 x count bytes) and its count, the
// justification set by SETALLJUSTVALUES, and the text pen and brush with the colour they
// were made for. RESETDEVICE exchanges them between the two drivers.
struct GTextRecord {
    std::int16_t flag = 0;
    std::vector<std::uint8_t> buffer;
    std::uint16_t word = 0;
    std::unique_ptr<GTextJustification> support;
    GCountedPtr pen;
    GCountedPtr brush;
    std::uint32_t colour = 0xFFFFFFFF;
};

class GWin16PrintDriver : public GPrintDriver, public GWin16Driver, public GBandOwner {
public:
    // Template and seconds of the stored-job notification.
    static constexpr std::uint16_t kStoredJobTemplate = 11540;
    static constexpr std::int16_t kStoredJobSeconds = 20;

    GWin16PrintDriver(const std::string& printerName, const std::string& modelName,
                      const std::string& portName);
    ~GWin16PrintDriver() override;

    // --- The driver object ---------------------------------------------------------------
    GPrintDriver* asPrintDriver() override { return this; }
    GQueryDriver* asQueryDriver() override { return nullptr; }
    // Job-state reset: the print driver's, then the Windows job state.
    void startJob() override;
    void rebind(const GDriverIdentifier* identifier) override;
    void releaseJobResources() override;
    // The print driver's document start, carrying the job's output channel.
    GDocumentStart* makeDocumentStart(const std::string& documentName,
                                      const std::string& outputName) override;
    // Guarded: a command sent while a send is under way is deleted unless the output cache
    // lets its flush through. The first failure of the job sticks; it is the answer.
    std::uint16_t processCommand(GCommand* command) override;

    // 1 when the country code is one of the Middle-East list.
    static bool isMiddleEastCountry(std::int32_t countryCode);
    bool middleEastCountry() const { return middleEastCountry_ != 0; }
    std::int32_t countryCode() const { return countryCode_; }

    // --- Own operations in slot order ----------------------------------------------------
    virtual std::string helpFilePath();
    virtual std::int16_t bitBlt(std::uint8_t* destination, std::int16_t destinationX,
                                std::int16_t destinationY, std::uint8_t* source,
                                std::int16_t sourceX, std::int16_t sourceY, std::int16_t width,
                                std::int16_t height, std::uint32_t rasterOperation,
                                const std::uint8_t* brush, const std::uint8_t* drawMode);
    virtual std::uint32_t colorInfo(std::uint8_t* device, std::uint32_t color,
                                    std::uint8_t* physicalColor);
    // CONTROL: the escape dispatch.
    virtual std::int16_t escape(std::int16_t number, const GEscapeBuffers& buffers);
    // Ends an open job, then resets the job state.
    virtual void disable();
    // ENABLE: 0 on failure, 1 for an enabled device or information context, the GDIINFO size
    // for an inquiry. The buffer is the PDEVICE (at least 10 bytes) or the GDIINFO (110).
    virtual std::int16_t enable(std::uint8_t* buffer, std::uint32_t bufferSize, std::int16_t style,
                                const std::uint8_t* deviceMode, std::uint32_t deviceModeSize);
    virtual std::int16_t enumDFonts(std::uint8_t* device, const char* faceName,
                                    platform::EnumFontCallback callback, void* data);
    virtual std::int16_t enumObj(std::uint8_t* device, std::int16_t style,
                                 platform::EnumObjCallback callback, void* data);
    // The points hold pointsSize bytes; for the poly-polygon styles they are the block of
    // two far references (the point counts, the points) and count is the polygon count.
    virtual std::int16_t output(std::uint8_t* device, std::int16_t style, std::int16_t count,
                                const GPoint* points, std::uint32_t pointsSize,
                                const std::uint8_t* pen, const std::uint8_t* brush,
                                const std::uint8_t* drawMode, const GBox* clip);
    virtual std::uint32_t pixel(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                std::uint32_t physicalColor, const std::uint8_t* drawMode);
    // REALIZEOBJECT for the device, and for memory or band bitmaps.
    virtual std::uint32_t realizeObject(std::uint8_t* device, std::int16_t style,
                                        const std::uint8_t* logicalObject,
                                        std::uint8_t* physicalObject,
                                        const std::uint8_t* textTransform);
    virtual std::uint32_t realizeBitmapObject(std::uint8_t* device, std::int16_t style,
                                              const std::uint8_t* logicalObject,
                                              std::uint8_t* physicalObject,
                                              const std::uint8_t* textTransform);
    virtual std::int16_t scanLR(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                std::uint32_t physicalColor, std::int16_t style);
    // The text calls. The string holds stringSize bytes and the widths widthsSize bytes; a
    // count whose codes or widths do not fit them answers the failure value, 0x80000000 for
    // the text and 0 for the widths, which go into a buffer of widthsSize bytes.
    virtual std::uint32_t strBlt(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                 const GBox* clip, const char* string, std::uint32_t stringSize,
                                 std::int16_t count, const std::uint8_t* font,
                                 const std::uint8_t* drawMode, const std::uint8_t* textTransform);
    virtual std::uint32_t extTextOut(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                     const GBox* clip, const char* string, std::uint32_t stringSize,
                                     std::int16_t count, const std::uint8_t* font,
                                     const std::uint8_t* drawMode,
                                     const std::uint8_t* textTransform, const std::int16_t* widths,
                                     std::uint32_t widthsSize, const GBox* opaque,
                                     std::uint16_t options);
    virtual std::int16_t getCharWidth(std::uint8_t* device, std::int16_t* widths,
                                      std::uint32_t widthsSize, std::uint16_t first,
                                      std::uint16_t last, const std::uint8_t* font,
                                      const std::uint8_t* drawMode,
                                      const std::uint8_t* fontTransform);
    // Whether count codes (16-bit ones with ETO_GLYPH_INDEX, else bytes; a negative count
    // measures -count) and their widths, when given, fit the buffer sizes.
    static bool textFits(std::int16_t count, std::uint16_t options, std::uint32_t stringSize,
                         const std::int16_t* widths, std::uint32_t widthsSize);
    virtual std::int16_t fastBorder(const GBox* rectangle, std::int16_t horizontalBorder,
                                    std::int16_t verticalBorder, std::uint32_t rasterOperation,
                                    std::uint8_t* device, const std::uint8_t* brush,
                                    const std::uint8_t* drawMode, const GBox* clip);
    virtual std::int16_t setAttribute(std::uint8_t* device, std::int16_t state, std::int16_t index,
                                      std::int16_t attribute);
    virtual std::int16_t
    stretchDIB(std::uint8_t* device, std::int16_t getSet, std::int16_t destinationX,
               std::int16_t destinationY, std::int16_t destinationWidth,
               std::int16_t destinationHeight, std::int16_t sourceX, std::int16_t sourceY,
               std::int16_t sourceWidth, std::int16_t sourceHeight, const std::uint8_t* bits,
               std::uint32_t bitsSize, const std::uint8_t* bitmapInfo, std::uint32_t bitmapInfoSize,
               const std::uint8_t* conversionInfo, std::uint32_t rasterOperation,
               const std::uint8_t* brush, const std::uint8_t* drawMode, const GBox* clip);
    virtual std::int16_t setDIBitsToDevice(std::uint8_t* device, std::int16_t x, std::int16_t y,
                                           std::uint16_t firstScan, std::uint16_t scanCount,
                                           const GBox* clip, const std::uint8_t* drawMode,
                                           const std::uint8_t* bits, std::uint32_t bitsSize,
                                           const std::uint8_t* bitmapInfo,
                                           std::uint32_t bitmapInfoSize,
                                           const std::uint8_t* conversionInfo);
    // RESETDEVICE: takes over the job state of the old device context's driver.
    virtual std::int16_t resetDevice(GWin16PrintDriver& oldDriver);
    virtual std::uint16_t applicationDC() const { return applicationDC_; }
    // Internal status to escape answer.
    virtual std::int16_t escapeResult(std::uint16_t status);
    // STARTDOC with the name "Untitled Document".
    virtual std::int16_t startUntitledDocument();
    // The printable page at the resolution: sizes in millimetres and pixels; 1 when found.
    virtual std::int16_t pageMetrics(std::int16_t xResolution, std::int16_t yResolution,
                                     std::int16_t& millimetresX, std::int16_t& millimetresY,
                                     std::int16_t& pixelsX, std::int16_t& pixelsY);
    // Fills the GDIINFO (at least 110 bytes): 110, or 0 without capability composite or
    // with a short buffer.
    virtual std::int16_t fillGdiInfo(std::uint8_t* gdiInfo, std::uint32_t size);

    // --- The band handler's owner ------------------------------------------------------
    bool rendersGraphicsIntoBand() override { return rasterOnly(0); }
    GPageScale bandScale() override { return pageScale(); }
    void beginBandPage() override;
    std::int16_t bitBlt(std::int16_t destinationX, std::int16_t destinationY,
                        const std::uint8_t* source, std::int16_t sourceX, std::int16_t sourceY,
                        std::int16_t width, std::int16_t height, std::uint32_t rasterOperation,
                        const std::uint8_t* brush, const std::uint8_t* drawMode,
                        const std::uint32_t* colourTable, std::uint16_t colourCount) override;

    // --- Accessors of the device context -------------------------------------------------
    GWin16BandHandler& bandHandler() { return bandHandler_; }
    GWin16FontRealisation& fonts() { return fonts_; }
    // The band bitmap header, drawn into in place of the PDEVICE while a band is current.
    std::uint8_t* bandDevice();
    std::uint8_t* device() const { return device_; }
    // The 32-bit key at offset 2 of the enabled PDEVICE, 0 without one.
    std::uint32_t driverKey() const override;
    bool isRealizingFont() const { return fonts_.isRealizing(); }
    std::int16_t textHookFlag() const { return text_.flag; }
    const GTextRecord& textRecord() const { return text_; }
    GTextRecord& textRecord() { return text_; }
    std::int16_t xScale() const { return xScale_; }
    std::int16_t yScale() const { return yScale_; }
    std::uint16_t jobError() const { return jobError_; }

    // --- Application fonts: the font realisation captures them ---------------------------
    std::uint32_t realizeAppFont(const GAppFontRequest& request, GPoint direction,
                                 const std::uint8_t*& physicalFont) override {
        return fonts_.realizeAppFont(request, direction, physicalFont);
    }
    std::uint32_t releaseAppFont(std::uint32_t& value) override {
        return fonts_.releaseAppFont(value);
    }
    void captureFont(std::uint32_t value, const std::uint8_t* physicalFont, std::uint32_t size) {
        fonts_.captureFont(value, physicalFont, size);
    }

    // --- Stored jobs, location, device fonts ---------------------------------------------
    virtual std::int16_t notifyStoredJob();
    // The printer's "Location" text, or the text unchanged when the printer's key is missing.
    static void printerLocation(const std::string& printerName, std::string& text);
    // A printer-resident family name with a code-page suffix is cut to the family: TRUE.
    static bool deviceFontFamilyName(std::string& faceName);

    // --- Job control ---------------------------------------------------------------------
    virtual std::int16_t startDocument(const GEscapeBuffers& buffers);
    virtual std::int16_t newFrame(const GEscapeBuffers& buffers);
    virtual std::int16_t endDocument(const GEscapeBuffers& buffers);
    virtual std::int16_t setAbortDC(const GEscapeBuffers& buffers);
    virtual std::int16_t abortDocument(const GEscapeBuffers& buffers);
    virtual std::int16_t nextBand(const GEscapeBuffers& buffers);
    virtual std::int16_t bandInfo(const GEscapeBuffers& buffers);
    virtual std::int16_t passThrough(const GEscapeBuffers& buffers);
    virtual std::int16_t rawPclXl(const GEscapeBuffers& buffers);
    std::int16_t systemCharSet() override;
    // The text encoding of a character set (and, for GB 2312, of the face name); Turkish
    // locales (country code 90) take ANSI as Turkish.
    virtual std::int16_t codePageForCharSet(std::uint8_t charSet, const std::string& faceName);
    std::uint16_t checkDeviceContext() override;
    void drawFinishedPath(GPathGraphic& path, std::int16_t argument) override;
    bool closeNestedPath(std::int16_t argument) override;
    // END_PATH's path information, kept for the finished path when the input holds it whole.
    void keepPathInformation(const GEscapeBuffers& buffers);

    // --- Device query escapes ------------------------------------------------------------
    virtual std::int16_t queryEscapeSupport(const GEscapeBuffers& buffers);
    virtual std::int16_t queryDibSupport(const GEscapeBuffers& buffers);
    virtual std::int16_t physicalPageSize(const GEscapeBuffers& buffers);
    virtual std::int16_t printingOffset(const GEscapeBuffers& buffers);
    virtual std::int16_t technology(const GEscapeBuffers& buffers);
    virtual std::int16_t scalingFactor(const GEscapeBuffers& buffers);
    virtual std::int16_t drawPatternRect(const GEscapeBuffers& buffers);
    virtual std::int16_t setLineCap(const GEscapeBuffers& buffers);
    virtual std::int16_t setLineJoin(const GEscapeBuffers& buffers);
    virtual std::int16_t setMiterLimit(const GEscapeBuffers& buffers);
    using GPrintDriver::setArcDirection;
    virtual std::int16_t setArcDirection(const GEscapeBuffers& buffers);
    virtual std::int16_t setPolyMode(const GEscapeBuffers& buffers);
    virtual std::int16_t extDeviceCaps(const GEscapeBuffers& buffers);
    virtual std::int16_t refreshQueryConfiguration(const GEscapeBuffers& buffers);

    // --- Escapes and escape module -------------------------------------------------------
    // The escape module: numbers the dispatch does not handle itself, and their support.
    virtual std::int16_t escapeModuleExecute(std::int16_t number, const GEscapeBuffers& buffers);
    virtual std::int16_t escapeModuleQuery(std::int16_t number);
    virtual std::int16_t openChannel(const GEscapeBuffers& buffers);
    virtual std::int16_t closeChannel(const GEscapeBuffers& buffers);
    virtual std::int16_t postScriptIgnore(const GEscapeBuffers& buffers);
    virtual std::int16_t encapsulatedPostScript(const GEscapeBuffers& buffers);
    virtual std::int16_t escape36(const GEscapeBuffers& buffers);
    virtual std::int16_t deviceUnits(const GEscapeBuffers& buffers);
    virtual std::int16_t escape4114(const GEscapeBuffers& buffers);
    virtual std::int16_t epsPrinting(const GEscapeBuffers& buffers);
    virtual std::int16_t setBounds(const GEscapeBuffers& buffers);
    virtual std::int16_t setClipBox(const GEscapeBuffers& buffers);
    virtual std::int16_t setScreenAngle(const GEscapeBuffers& buffers);
    virtual std::int16_t escape4113(const GEscapeBuffers& buffers);
    virtual std::int16_t postScriptData(const GEscapeBuffers& buffers);
    virtual std::int16_t downloadHeader(const GEscapeBuffers& buffers);
    // Whether the job's options ask for stored forms and the chain can store them; a pending
    // document start is sent first.
    bool formsAvailable();

    // --- Vector output -------------------------------------------------------------------
    std::int16_t outputPolyPolygon(std::uint16_t style, std::uint16_t polygonCount,
                                   const std::uint32_t* pointCounts, const GPoint* points,
                                   const std::uint8_t* pen, const std::uint8_t* brush,
                                   const std::uint8_t* drawMode) override;
    // Kinds of the far references in a poly-polygon's points block: the 16-bit point counts,
    // one per polygon, and the points of all polygons one after the other.
    static constexpr std::uint16_t kPolyPolygonCountsKind = 0x5043;
    static constexpr std::uint16_t kPolyPolygonPointsKind = 0x5050;
    // Size of that block: the two far references.
    static constexpr std::uint32_t kPolyPolygonBlockSize = 8;

    // The primitives of OUTPUT; each answers 1, or -1 where the graphics interface must
    // simulate the shape. Point arrays hold at least the points the primitive reads.
    virtual std::int16_t beginScanLines(const std::uint8_t* pen, const std::uint8_t* brush,
                                        const std::uint8_t* drawMode);
    virtual std::int16_t scanLines(std::uint16_t count, const GPoint* points);
    virtual std::int16_t endScanLines();
    // Counts whose sum exceeds the points given draw nothing; 0 for a polygon mode outside
    // 1 to 3.
    virtual std::int16_t polyPolygon(std::int16_t fillMode, std::uint16_t polygonCount,
                                     const std::uint32_t* pointCounts, const GPoint* points,
                                     std::size_t totalPoints, const std::uint8_t* pen,
                                     const std::uint8_t* brush, const std::uint8_t* drawMode,
                                     const GBox* clip);
    virtual std::int16_t polygon(std::int16_t fillMode, std::uint16_t count, const GPoint* points,
                                 const std::uint8_t* pen, const std::uint8_t* brush,
                                 const std::uint8_t* drawMode, const GBox* clip);
    virtual std::int16_t polyline(std::uint16_t count, const GPoint* points,
                                  const std::uint8_t* pen, const std::uint8_t* drawMode,
                                  const GBox* clip);
    virtual std::int16_t lineSegments(std::uint16_t count, const GPoint* points,
                                      const std::uint8_t* pen, const std::uint8_t* drawMode,
                                      const GBox* clip);
    // Arc, chord and pie: box corner, box corner, start point, end point.
    virtual std::int16_t arc(const GPoint* points, const std::uint8_t* pen,
                             const std::uint8_t* drawMode, const GBox* clip);
    virtual std::int16_t chord(const GPoint* points, const std::uint8_t* pen,
                               const std::uint8_t* brush, const std::uint8_t* drawMode,
                               const GBox* clip);
    virtual std::int16_t ellipse(const GPoint* points, const std::uint8_t* pen,
                                 const std::uint8_t* brush, const std::uint8_t* drawMode,
                                 const GBox* clip);
    virtual std::int16_t pie(const GPoint* points, const std::uint8_t* pen,
                             const std::uint8_t* brush, const std::uint8_t* drawMode,
                             const GBox* clip);
    virtual std::int16_t bezier(std::uint16_t count, const GPoint* points, const std::uint8_t* pen,
                                const std::uint8_t* brush, const std::uint8_t* drawMode,
                                const GBox* clip, std::int16_t open, std::int16_t alternate);
    virtual std::int16_t rectangle(const GPoint* points, const std::uint8_t* pen,
                                   const std::uint8_t* brush, const std::uint8_t* drawMode,
                                   const GBox* clip);
    // Box corners and the size of the corner ellipse.
    virtual std::int16_t roundedRectangle(const GPoint* points, const std::uint8_t* pen,
                                          const std::uint8_t* brush, const std::uint8_t* drawMode,
                                          const GBox* clip);

    // The block transfer of BITBLT: a source-less raster operation fills a rectangle, any
    // other makes a raster graphic of the source memory bitmap. The colour table (colourCount
    // entries, red in the low byte) colours the source; without one a 1-bit source takes the
    // draw mode's text colour for 0 bits and its background colour for 1 bits.
    std::int16_t blockTransfer(std::int16_t destinationX, std::int16_t destinationY,
                               const std::uint8_t* source, std::int16_t sourceX,
                               std::int16_t sourceY, std::int16_t width, std::int16_t height,
                               std::uint32_t rasterOperation, const std::uint8_t* brush,
                               const std::uint8_t* drawMode, const std::uint32_t* colourTable,
                               std::uint16_t colourCount);
    // Hands the raster command the brush, the clip and the raster operation 0xF000 | ROP3
    // that changed since the last command, and answers it.
    GCommand* attachRasterState(GGraphicCommand* command, const std::uint8_t* brush,
                                const std::uint8_t* drawMode, std::uint8_t rop3, const GBox* clip);
    // The top-left 8 x 8 pixels of a device bitmap (its 32-byte header in a block of `size`
    // bytes) as a pattern tile; empty when the bitmap is smaller or cannot be read.
    virtual GBitmap patternBitmap(const std::uint8_t* bitmap, std::uint32_t size);

    // Hands the command the attributes that changed since the last command (fill mode 2:
    // none) and answers it; while a path is recorded the command goes into the path and the
    // answer is null.
    GCommand* attachGraphicState(GGraphicCommand* command, const std::uint8_t* pen,
                                 const std::uint8_t* brush, const std::uint8_t* drawMode,
                                 const GBox* clip, std::int16_t fillMode);
    // Forgets the attributes last handed on, so that all go out again.
    void resetStateCache();
    // The shape of a polyline or polygon outline, and of a run of Bezier curves; new.
    GVectorGraphic* outlineCommand(std::uint16_t count, const GPoint* points);
    GVectorGraphic* bezierCommand(std::uint16_t count, const GPoint* points);
    // Each answers the attribute to hand on, marked changed so that the writers emit it also
    // where they emitted it before, or null when it is the one handed on last.
    GAttribute* selectPen(const std::uint8_t* pen);
    GAttribute* selectBrush(const std::uint8_t* brush, const std::uint8_t* drawMode, bool force);
    GAttribute* selectClip(const GBox* clip);
    GAttribute* selectFillMode(std::int16_t mode);
    GAttribute* selectRasterOperation(std::uint16_t code, std::int16_t kind);
    GAttribute* selectDrawModeRop(const std::uint8_t* drawMode);
    // The operation index of the ternary raster operation of a ROP2 code (0xF0 outside 1 to
    // 16); and the ROP2 code of the 16 standard ternary codes that read no source: 1, or 0
    // for any other code (out unchanged).
    static std::uint8_t rop2ToRop3Byte(std::uint16_t rop2);
    static std::int16_t rop3ToRop2(std::uint32_t rop, std::uint16_t& rop2);

    // --- Realised objects ----------------------------------------------------------------
    // The pen and brush realisations and deletions, into and from the 12-byte physical
    // block; a null block asks for its size (12).
    virtual std::uint32_t realizePen(const std::uint8_t* logicalPen, std::uint8_t* block);
    virtual std::uint32_t deletePen(std::uint8_t* block);
    virtual std::uint32_t realizeBrush(const std::uint8_t* logicalBrush, std::uint8_t* block,
                                       const std::uint8_t* textTransform) = 0;
    virtual std::uint32_t deleteBrush(std::uint8_t* block) = 0;
    // The same for a memory or band bitmap, realised by the raster engine (fonts by the
    // graphics interface) into the block the graphics interface sized; a deletion answers the
    // engine's answer (1 for a font).
    virtual std::uint32_t realizeBitmapPen(std::uint8_t* bitmap, const std::uint8_t* logicalPen,
                                           std::uint8_t* block);
    virtual std::uint32_t deleteBitmapPen(std::uint8_t* bitmap, std::uint8_t* block);
    virtual std::uint32_t realizeBitmapBrush(std::uint8_t* bitmap, const std::uint8_t* logicalBrush,
                                             std::uint8_t* block,
                                             const std::uint8_t* textTransform) = 0;
    virtual std::uint32_t deleteBitmapBrush(std::uint8_t* bitmap, std::uint8_t* block) = 0;
    virtual std::uint32_t realizeBitmapFont(std::uint8_t* bitmap, const std::uint8_t* logicalFont,
                                            std::uint8_t* physicalFont,
                                            const std::uint8_t* textTransform) = 0;
    virtual std::uint32_t deleteBitmapFont(std::uint8_t* bitmap, std::uint8_t* physicalFont);
    // The last character code of a physical font (FONTINFO), 0 without one.
    virtual std::uint16_t lastCharCode(const std::uint8_t* physicalFont) = 0;
    virtual std::int16_t enumPens(platform::EnumObjCallback callback, void* data);
    virtual std::int16_t enumBrushes(platform::EnumObjCallback callback, void* data) = 0;

    // --- Fonts ---------------------------------------------------------------------------
    // REALIZEOBJECT for a font and its deletion, by the font realisation.
    virtual std::uint32_t realizeFont(const std::uint8_t* logicalFont, std::uint8_t* fontInfo,
                                      std::uint8_t* textTransform) {
        return fonts_.realizeFont(logicalFont, fontInfo, textTransform);
    }
    virtual std::uint32_t deleteFont(std::uint8_t* physicalFont) {
        return fonts_.deleteFont(physicalFont);
    }
    // Whether the font engine lists the face's first font as a TrueType font.
    static bool isTrueTypeFace(const char* faceName);

    // --- Text output ---------------------------------------------------------------------
    // The physical font (a FONTINFO filed in the far-reference table with its size) as a
    // bounded view that stays until the font is deleted, so that the fonts tied to it may
    // keep it; null for null bytes. A FONTINFO that is not filed views no bytes.
    static const platform::FontInfo* physicalFontView(const std::uint8_t* fontInfo);
    static void forgetPhysicalFontView(const std::uint8_t* fontInfo);
    // A copy of the font of the physical font's current kind (the lowest kind flag set), tied
    // to it; null without a private block or a font filed. The kind goes where given.
    std::unique_ptr<GFont> currentFont(const platform::FontInfo& font,
                                       std::uint32_t* kind = nullptr);
    // A copy of the physical font's font of the kind, tied to it; null when none is filed.
    std::unique_ptr<GFont> fontOfKind(const platform::FontInfo& font, std::uint32_t kind) const;
    // Sets a kind flag of the physical font's private block, where its bytes hold one.
    static void setKindFlag(const platform::FontInfo& font, std::uint32_t kind,
                            std::uint16_t value);
    // A box filled with the RGB colour under the clip, always sent, with PATCOPY.
    virtual GRectangleGraphic* opaqueRectangle(const GBox& rectangle, std::uint32_t colour,
                                               const GBox* clip);
    // The underline and strike-out bars the transform asks for, each null when not asked.
    virtual void textDecorations(const std::uint8_t* textTransform, const GFont& font,
                                 GPoint position, std::int16_t width, GGraphicCommand*& underline,
                                 GGraphicCommand*& strikeOut);
    // A bar from offset to offset + thickness below the cell's top (the ascent's baseline),
    // width long along the escapement.
    virtual GGraphicCommand* decorationBar(GPoint position, std::int16_t offset,
                                           std::int16_t thickness, std::int16_t width, GAngle angle,
                                           std::int16_t ascent);
    // The background of an opaque-mode run: a box of the background colour under the cells
    // of `cell` height and `advance` width at (x, y), turned with a turned run.
    GGraphicCommand* cellBackground(const GFont& used, GPoint position, std::int16_t cell,
                                    std::uint16_t advance, std::uint32_t background,
                                    const GBox* clip);
    // The bundle of an opaque box: no pen, a brush of the RGB colour, PATCOPY, the clip.
    GGraphicBundle* opaqueBundle(std::uint32_t colour, const GBox* clip);
    // The bar from s to e below the cell's top at `position`, width long along the angle, in
    // the bundle: a rectangle at right angles, else a polygon.
    static GGraphicCommand* turnedBar(GPoint position, std::int16_t s, std::int16_t e,
                                      std::int16_t width, GAngle angle, GGraphicBundle* bundle);
    // The font kind the text needs: 0 the printer's own, 1 outlines, 2 bitmaps.
    virtual std::uint32_t fontKindForText(const GTextStringGraphic& text, const GFont& font,
                                          const FontPrivateBlock& block);
    // A new font of kind 1 or 2 whose face carries the kind's suffix; null for other kinds.
    virtual GFont* makeFontOfKind(const platform::FontInfo& font, const GFontTransform& transform,
                                  const GFontSignature& description, std::uint32_t kind);
    // The text at the position (the top of the cell; a positive count moves it to the
    // baseline) in the font of the kind the text needs, which it holds; null without a font.
    // A string of codes that do not fit its stringSize bytes gives null.
    virtual GTextStringGraphic* makeTextString(const std::uint8_t* string, std::uint32_t stringSize,
                                               std::int16_t count, const std::int16_t* widths,
                                               std::uint16_t options,
                                               const platform::FontInfo& font, GPoint position,
                                               GTextJustification* justification);
    // The font of the kind the text needs: the font given when that is the current kind, else
    // a new copy (the caller owns it), made and filed first when the kind is missing.
    virtual GFont* fontForText(const GTextStringGraphic& text, const platform::FontInfo& physical,
                               GFont* font, std::uint32_t currentKind);
    // The text with the text colour's pen and brush, the clip (without an opaque box) and the
    // draw mode's raster operation over a transparent background; deleted and null while a
    // path is recorded.
    GCommand* attachTextState(GTextStringGraphic* text, const std::uint8_t* drawMode,
                              bool hasOpaqueBox, const GBox* clip);
    // Moves the point by the distance along the normal of a baseline at the angle.
    static void offsetAlongNormal(GPoint& point, GAngle angle, std::int32_t distance);
    // The value truncated toward zero and kept to 16 bits, with their wrap-around.
    static std::int16_t truncatedWord(double value);

    // --- Download faces and application-font text ---------------------------------------
    // Every face DOWNLOADFACE sends passes here: unchanged.
    virtual GDownloadFace* downloadFaceHook(GDownloadFace* face, const std::uint8_t* drawMode);
    GCommand* makeAppFontText(const std::string& text, std::uint32_t value,
                              const std::uint8_t* physicalFont, const GRGBColor& colour,
                              const GMedia& media, std::uint8_t charSet) override;
    // The state of an application font's text: copy-pen through the language's code, no pen,
    // the colour's dither brush, clipped to the application DC's page.
    GGraphicBundle* appFontTextBundle(const GRGBColor& colour);
    // The attribute a physical pen or brush names, null when it is absent.
    MPersistent* realisedPen(const std::uint8_t* block) const;
    MPersistent* realisedBrush(const std::uint8_t* block) const;
    // The same for the tag of the block kind.
    MPersistent* realisedObject(const std::uint8_t* block, std::uint32_t tag) const;
    // Dash pattern lengths of the device, in pixels, from its x and y resolution.
    void dashLengths(std::int16_t& dot, std::int16_t& dash, std::int16_t& gap) const;

protected:
    // Fields the job-control, escape and output code work on.
    std::uint8_t* device_ = nullptr;
    std::uint16_t applicationDC_ = 0;
    GTextRecord text_;
    std::uint16_t jobError_ = 0;
    std::int16_t middleEastCountry_ = 0;
    std::int32_t countryCode_ = 0;
    GScanRun scanRun_;
    // Set when a pass-through sent the pending document start: the next NEXTBAND of an
    // unbanded page answers the page without a page start.
    std::int16_t bandFlag_ = 0;
    // The polygon mode of a new job (polylines), and the current one (SET_POLY_MODE).
    static constexpr std::int16_t kDefaultPolygonMode = 1;
    std::int16_t polygonMode_ = 0;
    std::int16_t lineCapAtDefault_ = 0;
    std::int16_t lineJoinAtDefault_ = 0;
    // The path information of the END_PATH being carried out, when it came whole.
    std::optional<std::array<std::uint8_t, platform::kPathInfoSize>> pathInformation_;
    // The graphic attributes last handed to the command stream (not owned).
    const MPersistent* currentPen_ = nullptr;
    const MPersistent* currentBrush_ = nullptr;
    const MPersistent* currentFillMode_ = nullptr;
    const MPersistent* currentRasterOperation_ = nullptr;
    // -1 until setting 0x3A7 was read.
    std::int16_t rectangleMode_ = -1;
    GPrintChannel* outputChannel_ = nullptr;
    std::int16_t openDocument_ = 0;
    std::int16_t abortGuard_ = 0;
    std::int16_t xScale_ = 1;
    std::int16_t yScale_ = 1;
    // The forms stored on the printer's disk during the job.
    GWin16FormEscapes forms_{*this};
    // Font realisation, the font escapes and the application font's capture.
    GWin16FontRealisation fonts_{*this};
    std::int16_t jobPageCount_ = 0;
    GWin16BandHandler bandHandler_;

    void deleteOutputChannel();
    // Fills the physical block and files the object in the resource manager by its key.
    void fileObject(std::uint8_t* block, MPersistent* object, std::uint32_t tag);
    // Takes the object of the block out of the resource manager and ends the block's
    // references; the current pen or brush is forgotten when it is that object.
    void unfileObject(std::uint8_t* block, std::uint32_t tag);

private:
    // Job control: STARTDOC with a name and an optional DOCINFO block; the job information
    // of the machine, the application and the companion module into the job options.
    std::int16_t beginDocument(const std::string& documentName, const std::uint8_t* docInfo,
                               std::uint32_t docInfoSize);
    void collectJobInformation();
    // The document of a page escape: an untitled one when none was started, and its start
    // sent when pending (the status). The automatic STARTDOC's answer, 1 to go on.
    std::int16_t startPageDocument(std::uint16_t& status);
    // The page start, and the end of a page with the page rules; each sets the page flags
    // when it succeeds.
    std::uint16_t sendPageStart();
    std::uint16_t endPageSequence();
    // The page as GETPHYSPAGESIZE reports it, empty when it cannot.
    GBox physicalPage();
    // Whether the instructions of a manual-duplex job are due once the job ended.
    bool manualDuplexFollowUp(std::uint16_t status, const GPeripheral* filter);
    // The stored-job name and notification of a job the printer keeps.
    void noteStoredJob();

    // A finished path drawn with the pen and, filled, the brush of its path information.
    void drawPathWithInformation(const GPathGraphic& path, bool filled);
    // Attaches the state and sends the command unless it went into the path; 1.
    std::int16_t send(GGraphicCommand* command, const std::uint8_t* pen, const std::uint8_t* brush,
                      const std::uint8_t* drawMode, const GBox* clip, std::int16_t fillMode);
    // The poly-polygon of OUTPUT's points block: its far references resolved with their sizes.
    std::int16_t polyPolygonBlock(std::int16_t fillMode, std::uint16_t polygonCount,
                                  const std::uint8_t* block, const std::uint8_t* pen,
                                  const std::uint8_t* brush, const std::uint8_t* drawMode,
                                  const GBox* clip);
    // The printable page of a system paper size at the resolution; 1 when found.
    std::int16_t metricsForPaper(std::int16_t paperSize, std::int16_t xResolution,
                                 std::int16_t yResolution, GPoint& millimetres, GPoint& pixels);
    // The raster graphic of a device-independent bitmap whose bits hold `rows` rows, from the
    // source box (y counted from the bottom row) into the destination box, cut to the clip.
    // Each box runs from its corner to the corner plus the call's extents: a destination
    // whose right lies left of its left is mirrored, one whose bottom lies above its top
    // turns the rows over.
    std::int16_t sendDib(const DeviceIndependentBitmap& dib, const std::uint8_t* bits,
                         std::uint32_t bitsSize, std::int32_t rows, GBox destination, GBox source,
                         std::uint32_t rasterOperation, const std::uint8_t* brush,
                         const std::uint8_t* drawMode, const GBox* clip);
    // BITBLT with a raster operation that reads the source.
    std::int16_t bitBltFromSource(std::int16_t destinationX, std::int16_t destinationY,
                                  const std::uint8_t* source, std::int16_t sourceX,
                                  std::int16_t sourceY, std::int16_t width, std::int16_t height,
                                  std::uint32_t rasterOperation, const std::uint8_t* brush,
                                  const std::uint8_t* drawMode, const std::uint32_t* colourTable,
                                  std::uint16_t colourCount);
    // The band pixel format of a raster job: bits per pixel and planes.
    void bandPixelFormat(std::int16_t& bitsPerPixel, std::int16_t& planes) const;
};
