// The host's graphics interface: the part of the system that stands between an application and
// the printer driver. It finds the driver's entry points, owns the blocks the graphics interface
// hands to the driver (GDIINFO, PDEVICE, physical objects, memory bitmaps, application buffers)
// with the far references the driver resolves, and installs its own device-independent
// routines and font-engine hooks for the driver to call back.
#pragma once

#include "host/DriverLibrary.h"
#include "host/ShapeScanLines.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "platform/win16/gdi/HostInterface.h"
#include "platform/win16/gdi/LibraryEntry.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class GraphicsInterfaceHost {
public:
    explicit GraphicsInterfaceHost(const DriverLibrary& library);
    GraphicsInterfaceHost(const GraphicsInterfaceHost&) = delete;
    GraphicsInterfaceHost& operator=(const GraphicsInterfaceHost&) = delete;
    // Ends the references it made and the engine's fonts in its FONTINFO blocks.
    ~GraphicsInterfaceHost();

    // The entry points the host calls that the library does not export.
    std::vector<std::string> missing() const;
    // The host's routines (DMENUMOBJ, DMSCANLR, DMREALIZEOBJECT, DMEXTTEXTOUT, DMCOLORINFO,
    // font engine). They reach the bitmaps the driver hands them through the driver's far
    // references.
    platform::GraphicsInterface routines() const;
    // Hands the driver those routines.
    void installRoutines() const;
    // Makes the sample model's resource module loadable in the library, as installing the
    // printer puts it beside the driver.
    void installResourceModule() const;
    // The font engine realises fonts at the device's resolution (GDIINFO's logical pixels).
    void useDeviceResolution(const BYTE* gdiInfo) const;

    // What the graphics interface does to select a logical font into the device's context:
    // REALIZEOBJECT's size query, a FONTINFO block of that size filed in the far-reference
    // table, and the fill. Null when the driver realises no font.
    BYTE* realizeFont(BYTE* device, const std::vector<BYTE>& logicalFont);
    // REALIZEOBJECT's deletion of a font realizeFont made, then its reference retired and its
    // bytes freed.
    void deleteFont(BYTE* device, BYTE* font);
    // The far reference of a font realizeFont made and not deleted, else 0.
    FARREF fontReference(const BYTE* font) const;
    // The TEXTXFORM the driver filled when it realised the font, which the graphics interface
    // hands its text calls with the font; null for a font realizeFont did not make.
    const BYTE* textTransform(const BYTE* font) const;
    // The application's contexts draw on the device with the draw mode: a font the driver
    // selects into one is realised as by realizeFont, and its ExtTextOut goes to EXTTEXTOUT.
    void useContextsOn(BYTE* device, BYTE* drawMode);

    // A zero-filled block that lives as long as the host.
    BYTE* block(std::size_t size);
    // A block holding the bytes, or the text with its terminating zero.
    BYTE* block(const std::vector<BYTE>& bytes);
    BYTE* text(const std::string& text);
    // A far reference to a block of the host of that kind.
    FARREF reference(BYTE* block, std::size_t size, WORD kind);
    // A global memory block holding the bytes, freed with the host; 0 when it cannot be had.
    HANDLE16 globalBlock(const std::vector<BYTE>& bytes);
    // A 1-bit memory bitmap of the device: its 32-byte header (type 0, the bits referenced at
    // offset 10, the device's block at offset 18), its bits white.
    BYTE* memoryBitmap(BYTE* device, std::size_t deviceSize, INT16 width, INT16 height);

    // A pen or brush realised for the device or memory bitmap: REALIZEOBJECT's size query, a
    // block of that size and the fill. The logical object is kept, as the graphics interface
    // keeps it, for the figures it draws itself. Null when the driver realises none.
    BYTE* realize(BYTE* device, INT16 style, const std::vector<BYTE>& logical);
    // OUTPUT of a figure. One that the driver leaves to the graphics interface (-1) is broken
    // into scan lines drawn through OUTPUT: the inside in the brush, then the outline in the
    // pen (not for a null pen), each run of scan lines between begin and end scan lines. The
    // driver's answer, or 1 for a figure drawn so.
    INT16 draw(BYTE* device, INT16 style, GPoint* points, INT16 count, const BYTE* pen,
               const BYTE* brush, const BYTE* drawMode, const GBox* clip);

    // What became of one of the library's spool jobs (kSpoolJobOpen, kSpoolJobSpooled or
    // kSpoolJobDeleted) and its file.
    struct SpoolJob {
        INT16 state = kSpoolJobUnknown;
        std::filesystem::path file;
    };
    // The library's spool jobs from the handle on, in the order they were opened.
    std::vector<SpoolJob> spoolJobsFrom(INT16 first) const;

    // The escape with its buffers and their sizes.
    INT16 control(BYTE* device, INT16 escape, const BYTE* input, DWORD inputSize, BYTE* output,
                  DWORD outputSize) const;

    decltype(&LIBMAIN) libMain = nullptr;
    decltype(&WEP) wep = nullptr;
    decltype(&ENABLE) enable = nullptr;
    decltype(&DISABLE) disable = nullptr;
    decltype(&EXTDEVICEMODE) extDeviceMode = nullptr;
    decltype(&CONTROL) escape = nullptr;
    decltype(&REALIZEOBJECT) realizeObject = nullptr;
    decltype(&OUTPUT) output = nullptr;
    decltype(&EXTTEXTOUT) extTextOut = nullptr;
    decltype(&BITBLT) bitBlt = nullptr;
    decltype(&STRETCHDIB) stretchDIB = nullptr;
    decltype(&GDICREATEAPPLICATIONDC) createApplicationDC = nullptr;
    decltype(&GDISETDEVICESIZE) setDeviceSize = nullptr;

private:
    template <class F> void find(F& entry, const char* name);
    static BOOL selectContextFont(HANDLE16 dc, HANDLE16 font, const BYTE* logicalFont,
                                  DWORD logicalFontSize, void* client);
    static BOOL contextTextOut(HANDLE16 dc, HANDLE16 font, INT16 x, INT16 y, UINT16 options,
                               const char* text, UINT16 count, const INT16* widths, void* client);
    // OUTPUT of the scan lines in the brush, else the pen.
    void drawScanLines(BYTE* device, const ShapeScanLines& lines, const BYTE* pen,
                       const BYTE* brush, const BYTE* drawMode, const GBox* clip);
    // Deletes an engine font still realised into the FONTINFO block, ends its reference and
    // frees it.
    void releaseFont(BYTE* block, FARREF made);

    const DriverLibrary& library_;
    std::vector<std::string> missing_;
    decltype(&GDIFARREFERENCE) farReference_ = nullptr;
    decltype(&GDIENDFARREFERENCE) endFarReference_ = nullptr;
    decltype(&GDIINSTALLROUTINES) installRoutines_ = nullptr;
    decltype(&GDIREGISTERSTRINGMODULE) registerStringModule_ = nullptr;
    decltype(&GDIGLOBALBLOCK) globalBlock_ = nullptr;
    decltype(&GDIGLOBALFREE) globalFree_ = nullptr;
    decltype(&GDISETCONTEXTROUTINES) setContextRoutines_ = nullptr;
    decltype(&GDISPOOLJOB) spoolJob_ = nullptr;
    BYTE* contextDevice_ = nullptr;
    BYTE* contextDrawMode_ = nullptr;
    std::map<HANDLE16, BYTE*> contextFonts_;
    std::deque<std::vector<BYTE>> blocks_;
    std::vector<FARREF> references_;
    std::vector<HANDLE16> globalBlocks_;
    std::map<const BYTE*, FARREF> fonts_;
    std::map<const BYTE*, const BYTE*> textTransforms_;
    // Physical pens and brushes -> their logical objects.
    std::map<const BYTE*, std::vector<BYTE>> logicalObjects_;
};
