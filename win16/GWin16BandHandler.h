// Banding: when the print driver renders graphics itself, it draws into a band, a bitmap that
// covers a horizontal strip of the page. The graphics interface walks the bands of a page with
// NEXTBAND; the entry points clip and shift every drawing call into the current band, and a
// finished band goes to the printer through the print driver's own block transfer.
//
// The band handler holds the band bitmap and its header, the band geometry, the current band
// and the scale from page coordinates to band pixels. A page that needs more than one band
// starts with one band over the whole page (for the text), then walks its graphics bands top to
// bottom. The band memory is huge (whole 64 KB segments) and comes from the services factory.
#pragma once

#include "command/GPeripheral.h"
#include "foundation/GBox.h"
#include "win16/PDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the band handler asks of the print driver it belongs to (the Windows print driver).
class GBandOwner {
public:
    // TRUE when the driver renders graphics (non-text calls) into the band.
    virtual bool rendersGraphicsIntoBand() = 0;
    // The scale from page coordinates to band pixels of the current page.
    virtual GPageScale bandScale() = 0;
    // The single band of an unbanded page starts: the driver begins the page's output.
    virtual void beginBandPage() = 0;
    // The print driver's own block transfer from a memory bitmap to the device; the band is
    // sent through it with a colour table of colourCount entries (0x00BBGGRR; null for 24
    // bits per pixel).
    virtual std::int16_t bitBlt(std::int16_t destX, std::int16_t destY, const std::uint8_t* source,
                                std::int16_t sourceX, std::int16_t sourceY, std::int16_t width,
                                std::int16_t height, std::uint32_t rop, const std::uint8_t* brush,
                                const std::uint8_t* drawMode, const std::uint32_t* colourTable,
                                std::uint16_t colourCount) = 0;

protected:
    ~GBandOwner() = default;
};

class GWin16BandHandler {
public:
    // Answers of nextBand.
    static constexpr std::uint16_t kBand = 10000;
    static constexpr std::uint16_t kFirstBand = 10001;
    static constexpr std::uint16_t kPageDone = 10002;
    // Status of a band walk without band memory (maps to the out-of-memory escape result).
    static constexpr std::uint16_t kNoBandMemory = 3;

    // BANDINFOSTRUCT: graphics flag, text flag (16 bits each), rectangle (four 16-bit values).
    static constexpr std::size_t kBandInfoSize = 12;
    // The colours of a band of one bit in three planes, by the 3-bit value a bitmap over it
    // reads (blue in bit 0, green in bit 1, red in bit 2), as colour references.
    static constexpr std::array<std::uint32_t, 8> kEightColours = {
        0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

    GWin16BandHandler() = default;
    GWin16BandHandler(const GWin16BandHandler&) = delete;
    GWin16BandHandler& operator=(const GWin16BandHandler&) = delete;
    ~GWin16BandHandler();

    // Sets the page up for the owner: page size in device pixels and the pixel format.
    void setup(GBandOwner* owner, std::int16_t width, std::int16_t height,
               std::uint8_t bitsPerPixel, std::uint8_t planes);
    // Sets the page up from a bitmap description (a memory-bitmap header's width, height,
    // planes and bits per pixel), only when all four are non-zero; a description with a zero
    // field leaves the handler as it was.
    void setupIfComplete(GBandOwner* owner, const std::uint8_t* description);
    // No banding: the page is not cut into bands and no band is current.
    void clear();
    // Takes the other handler's band state and memory; the other is left without them.
    void takeStateFrom(GWin16BandHandler& other);

    // The next band of the page: kFirstBand, kBand or kPageDone, or kNoBandMemory when the
    // band memory cannot be had. The rectangle comes back in page coordinates.
    std::uint16_t nextBand(GBox& rectangle, const GPageScale& scales);
    // TRUE when the page is cut into bands; for an unbanded page, starts its single band on
    // the first call that draws into it.
    bool isBanding();
    bool inGraphicsBand() const;
    bool inFirstBand() const;
    // Ends the single band of an unbanded page (sending it); kBand when there is none.
    std::uint16_t finishSingleBand();
    // Fills a BANDINFOSTRUCT (kBandInfoSize bytes).
    void bandInfo(std::uint8_t* out) const;

    // The band bitmap header (a memory-bitmap header without a PDEVICE), which stands in for
    // the PDEVICE while drawing into the band.
    std::uint8_t* bandBitmap() { return s_.header.data(); }
    const std::uint8_t* bandBitmap() const { return s_.header.data(); }
    // The header that pens, brushes and fonts for the band are realised against: the band's own,
    // or, while the band has no memory yet (after STARTDOC, before the first band), a header of
    // the band's format over one row of its own. A physical object depends on the format only,
    // so one realised early works once the band has memory.
    std::uint8_t* objectTarget();
    // FALSE when the band has no memory: nothing may be drawn into it then.
    bool hasBandMemory() const { return s_.memory != nullptr; }
    bool banding() const { return s_.banding != 0; }
    // A call that may write the band's bits (text or graphics) is routed into it: the band
    // memory is cleared again before the next graphics band. Calls that only realise objects
    // or ask about text leave it clean, so a band that nothing drew into is not cleared again.
    void markDrawn() { s_.drawn = true; }
    bool drawn() const { return s_.drawn; }
    void clearCurrentBand() { s_.currentBand = 0; }

    // Band geometry, for callers and tests.
    std::int16_t currentBand() const { return s_.currentBand; }
    std::int16_t bandCount() const { return s_.bandCount; }
    std::int16_t bandHeight() const;
    std::uint16_t segments() const { return s_.segments; }
    const GBox& bandRectangle() const { return s_.bandRect; }
    float xScale() const { return s_.xScale; }
    float yScale() const { return s_.yScale; }

    // Clipping and scaling of drawing calls into the current band. Products are truncated
    // toward zero; comparisons against the band are unsigned except in clipFirstPointY.
    bool isScaled() const;
    // TRUE when either coordinate changed.
    bool scalePoint(std::int16_t& x, std::int16_t& y) const;
    void scaleRect(GBox& rectangle) const;
    // Scales the point; FALSE when it lies outside the band, else y becomes band-relative.
    bool clipPoint(std::int16_t& x, std::int16_t& y, bool& scaled) const;
    // The first point of an output call: as clipPoint for y alone, compared signed.
    bool clipFirstPointY(std::int16_t& y, bool& scaled) const;
    // Scales the destination of a block transfer and cuts it to the band (the source y
    // follows the cut at the top; the source x never moves); FALSE when it misses the band.
    bool clipBlt(std::int16_t& destX, std::int16_t& destY, std::int16_t& sourceY,
                 std::int16_t& width, std::int16_t& height, bool& scaled) const;
    // Scales a text position and makes it band-relative; the clip and opaque rectangles are
    // replaced by scaled, cut, band-relative copies (the band itself when neither is given).
    bool clipText(std::int16_t& x, std::int16_t& y, const GBox*& clip, const GBox*& opaque);
    // A clip rectangle scaled and limited to the band's top and bottom (in scaled page
    // coordinates), then clipPoint.
    bool clipStrBltRect(std::int16_t& x, std::int16_t& y, const GBox*& clip, bool& scaled);
    // A vertical span (start, length) cut to the band; the second coordinate advances with a
    // cut at the top; FALSE when it misses the band.
    bool clipSpan(std::int16_t& start, std::int16_t& second, std::int16_t& length) const;

private:
    // Everything but the owner: the state that moves between handlers.
    struct State {
        std::int16_t banding = 0;
        std::int16_t singleBandStarted = 0;
        std::array<std::uint8_t, pdevice::kBitmapHeaderSize> header{};
        std::uint8_t* memory = nullptr;
        // Something may have written the memory since it was last cleared.
        bool drawn = false;
        // The most rows the band bitmap has had since the memory was last cleared: drawing
        // never reaches below them.
        std::int16_t reachableRows = 0;
        // Rows of a whole band; the bitmap of the last band ends with the page.
        std::int16_t bandRows = 0;
        // Segments of the band and of the memory as it was allocated.
        std::uint16_t segments = 0;
        std::uint16_t memorySegments = 0;
        std::int16_t pageWidth = 0;
        std::int16_t pageHeight = 0;
        std::int16_t scaledWidth = 0;
        std::int16_t scaledHeight = 0;
        GBox bandRect{};
        std::int16_t currentBand = 0;
        std::int16_t bandCount = 0;
        std::int16_t firstBand = 0;
        GBox clipScratch{};
        GBox opaqueScratch{};
        float xScale = 0.0f;
        float yScale = 0.0f;
    };

    bool computeGeometry(std::int16_t width, std::int16_t height, bool recomputeSegments);
    // Band rectangle of the current band (clearing the memory of a graphics band) and the
    // rectangle handed back in page coordinates.
    void setBandRectangle(GBox& handedBack);
    std::uint16_t sendBand();
    void allocateBandMemory();
    // The band bitmap's height (and plane size) in rows.
    void setBitmapRows(std::int16_t rows);
    // Fills the rows drawing may have reached with white, only when something may have
    // written them since.
    void clearBand();
    void freeBandMemory();
    // Cuts a vertical span to the band and makes it band-relative; the cut at the top in cut.
    bool cutToBand(std::int16_t& start, std::int16_t& length, std::int16_t& cut) const;
    GBox bandRelative(const GBox& box) const;

    GBandOwner* owner_ = nullptr;
    State s_;
    // The stand-in of objectTarget and the far reference of its row, which stay with this
    // handler.
    std::array<std::uint8_t, pdevice::kBitmapHeaderSize> formatHeader_{};
    std::vector<std::uint8_t> formatRow_;
    std::uint32_t formatRowReference_ = 0;
};
